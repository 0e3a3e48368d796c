// Internal: the information alerts that the file functions show.
#pragma once

#include "PMString.h"

void DorvelInformationAlert(const PMString& text);
