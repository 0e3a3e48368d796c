// The page-item helpers' one user-interface function, compiled only by the palette.
#pragma once

#include "IDTypes.h"
#include "PMString.h"

// Sets the title of the palette that holds the panel; nothing without application or panels.
void ChangePaletteName(const WidgetID& panelWidget, PMString title);
