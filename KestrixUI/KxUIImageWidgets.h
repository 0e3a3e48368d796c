// The image controls of the frame settings: the nine-button alignment grid, the fit-to-content
// icon and the pair of image fitting buttons. They show their state only by their icons.
#pragma once

#include "IDTypes.h"
#include "PMString.h"

class IPanelControlData;

// Gives all nine alignment buttons the unmarked icon, then marked the marked one.
void SetImageAlignmentWidgets(IPanelControlData* panel, const WidgetID& marked);
// Marks the cell named by horizontal ("Left", "Center", "Right") and vertical ("Top",
// "Center", "Bottom"); two empty texts mark the centre; any other pair changes nothing.
void SetImageAlignment(IPanelControlData* panel, PMString horizontal, PMString vertical);
// The first marked cell's names; "Center", "Center" when none is marked.
void GetImageAlignment(IPanelControlData* panel, PMString& horizontal, PMString& vertical);
void SetImageFitFrameSetting(IPanelControlData* panel, bool on);
// "First" on: the first button carries its on icon, its partner its off icon; and conversely.
void SetImageScaleFrameSetting(IPanelControlData* panel, bool first);
