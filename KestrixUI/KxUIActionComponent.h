// The palette plug-in's menu actions: About, refreshing the palette's lists, the two help pages,
// the three special-code samples, writing linked frames back to the data source, the even and
// odd pages of the page list, and the entries of the Projects submenu.
#pragma once

#include "IDTypes.h"
#include "PMString.h"

class IPanelControlData;

// The sample special-code block of an action; empty for other actions.
PMString SampleTextOfAction(const ActionID& action);
// Refills the design, template and script lists of the palette from the loaded setting's
// folders; the script list shows "None".
void RefreshPaletteLists(IPanelControlData* panel);
