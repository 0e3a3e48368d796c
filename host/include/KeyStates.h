#pragma once
// Modifier keys held now. Headless, they are what a test or script last set.

#include "BaseTypes.h"

bool16 IsShiftKeyPressed();
bool16 IsOptionAltKeyPressed();
bool16 IsCommandKeyPressed(); // Command on the Mac, Control elsewhere
bool16 IsControlKeyPressed();
