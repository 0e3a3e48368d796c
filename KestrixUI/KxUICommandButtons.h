// The palette's command buttons and grid fields: design saves, updates of linked items, the
// connection settings, the grid dialog, moving text frames, the grid guides and the image of the
// calculation settings. Buttons act on the pressed message (kTrueStateMessage) only; the grid
// fields on every message.
#pragma once

#include "IDTypes.h"
#include "UIDRef.h"

class IPanelControlData;

// What the widget does when its observer is told message, with the palette's selection. True
// when the widget is one of these.
bool HandleCommandButton(IPanelControlData* panel, const UIDList& selection, const WidgetID& widget,
                         const ClassID& message);
