// The palette's modes: the widget groups each mode shows, the mode icons and their pressed
// look, the mode switches, the first mode, and the frame-setting rows shown by palette height.
// A widget missing from the palette is skipped, never used.
#pragma once

#include "IDTypes.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IPanelControlData;

// Show (true) or hide every widget of a group.
void ShowHideBasicUI(IPanelControlData* panel, bool show);
void ShowHideNewBasicUI(IPanelControlData* panel, bool show);
void ShowHideGridUI(IPanelControlData* panel, bool show);
void ShowHideCalcUI(IPanelControlData* panel, bool show);
void ShowPageQUI(IPanelControlData* panel, bool show);
void ShowPersistInfoUI(IPanelControlData* panel, bool show);
void ShowHideKestrixAdvancedUI(IPanelControlData* panel, bool show);
// The six mode icons (not UpdateStatus, not NewBasic); their stand-in 0xAFEC0 the other way.
void ShowFourIconsUI(IPanelControlData* panel, bool show);
// Shows the FrameSetting icon whatever the flag says.
void ShowAboutUI(IPanelControlData* panel, bool show);
// The two update buttons, then a redraw of the palette; nothing without the palette's view.
void ShowUpdateStatusInfoUI(IPanelControlData* panel, bool show);
// Moves the list out of sight above the palette (the flag is not used) and redraws it.
void ShowListboxUI(IPanelControlData* panel, bool show);
// All seven icons normal, then the one named mode ("Basic", "Calc", "PageQ", "Link",
// "FrameSetting", "Advanced", "UpdateStatus") pressed.
void ShowSelectedPaletteIcon(IPanelControlData* panel, PMString mode);
// Frame-setting rows A, B and C for a palette of this height (only while the frame settings
// group is shown; the limits 195 and 1000 change nothing).
void HandlePanelSize(IPanelControlData* panel, PMReal height);
// The palette's size: 207 wide, 195 to 1000 high.
PMPoint ConstrainPaletteDimensions(const PMPoint& desired);

// Switches to the mode of the icon (0xAFE13, 0xAFE14, 0xAFE15, 0xAFE16, 0xAFEC6, 0xAFE2E,
// 0xAFEE9, 0xAFEEE): CurrentPanelView, groups, list frame and content, pressed icon, and the
// FrameSetting frame list from `selection`. The Tags mode lists MergeFieldList as it stands:
// the caller builds it first. False (nothing done) for any other widget or without the
// palette's view.
bool SwitchPaletteMode(IPanelControlData* panel, const WidgetID& icon, const UIDList& selection);
// The first mode: "Basic" with its groups; the caller presses the "Basic" icon
// (ShowSelectedPaletteIcon) once the settings are loaded.
void ShowInitialPaletteMode(IPanelControlData* panel);
