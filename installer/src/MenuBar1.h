// The menu bar shared by the application and the wizard window; made on first use.
#pragma once

#include "gui/MenuBar.h"

gui::MenuBar& MenuBar1();
