// The palette's modes as the widget observer needs them: the mode of a mode icon, the start mode
// shown with the palette, and the pressed look of the mode icons. Each mode shows its widget
// groups and fills the list widget with its rows.
#pragma once

#include "IDTypes.h"
#include "PMString.h"
#include "UIDRef.h"

class IPanelControlData;

// What pressing the mode icon (Basic, Calc, PageQ, Tags, NewBasic, FrameSetting, Advanced,
// UpdateStatus) does. The Tags mode lists MergeFieldList as it stands: the caller builds it
// first. False (nothing done) for any other widget.
bool SwitchPaletteMode(IPanelControlData* panel, const WidgetID& icon, const UIDList& selection);
// The palette's start: mode "Basic", only the Basic and Grid groups and the mode icons shown;
// the caller presses the "Basic" icon once the settings are loaded.
void ShowInitialPaletteMode(IPanelControlData* panel);
// All seven icons normal, then the icon named mode ("Link" for Tags) pressed.
void ShowSelectedPaletteIcon(IPanelControlData* panel, PMString mode);
