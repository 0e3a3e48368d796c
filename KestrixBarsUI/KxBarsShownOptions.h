// The barcode dialog's option widgets (font pop-ups, text and add-on switches, bar width) and the
// option globals: while the dialog is open, what the widgets show is what the next barcode uses.
#pragma once

#include "IPanelControlData.h"

// The sentence that refuses a bar width the engine cannot draw.
inline constexpr const char* kBarWidthRefusal =
    "The bar width must be a whole number from 1 to 100 %.";

// Shows the option globals in the dialog's option widgets and remembers what they show. A font
// family that is not installed shows the first family (and its first style).
void ShowOptions(IPanelControlData* panel);

// The options that the user changed in the widgets since they were shown become the option
// globals (so a family pop-up that shows another family because FontName is not installed
// changes nothing until a family is chosen). kFalse, with nothing taken, when a changed bar width
// is no whole number from 1 to 100. Nothing without a panel.
bool16 TakeShownOptions(IPanelControlData* panel);
