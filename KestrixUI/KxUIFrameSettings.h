// The frame settings at work: loading the selected page item's object settings into the
// frame-setting widgets, storing the widgets into it, the image fitting and alignment, and the
// text scaling and frame fitting of the first selected text frame.
#pragma once

#include "IDTypes.h"
#include "PMString.h"
#include "UIDRef.h"

class IPanelControlData;

// The page items of the active layout selection. False when there is no palette suite, no
// layout selection, or text is selected (then items are left as the suite gave them).
bool GetSelectedPageItems(UIDList& items);
// The first selected page item's object settings into the widgets; the item is never written.
// False when the selection could not be asked (see GetSelectedPageItems).
bool LoadSelectedItemSettings();

// Shows (and then loads the selected item's settings into) or hides the frame-settings group
// with its scale-text and fit-frame buttons, shows its rows for the palette's height and redraws
// the palette. With text selected the group is shown but neither loaded nor its rows updated.
void ShowTextScaleInfoUI(IPanelControlData* panel, bool show);

// Fits and aligns the images of items (groups opened) by mode "First" or "Second"; the mode is
// stored into the object settings when exactly one item results.
void scaleImages(UIDList items, PMString mode, PMString horizontal, PMString vertical);

// What a frame-setting widget does when its observer is told `message`: store the widgets into
// the one selected item (every message; alignment buttons first mark themselves), alternate the
// fit icon, fit the selected images, scale the text of / fit the first selected text frame.
// Buttons act on the pressed message only. Answers true when the widget is a frame-setting one.
bool HandleFrameSettingWidget(IPanelControlData* panel, const UIDList& selection,
                              const WidgetID& widget, const ClassID& message);
