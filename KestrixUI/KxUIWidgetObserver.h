// The one observer of the catalogue palette's panel: it attaches to the palette's widgets when
// the panel is shown (and fills the palette), detaches when it is hidden, and turns each change
// of a watched widget into one palette action.
#pragma once

#include "IDTypes.h"

#include <span>

struct ObservedPaletteWidget
{
    WidgetID widget;
    PMIID protocol; // text (edit boxes), tri-state (buttons, check boxes) or string list
};

// The watched widgets, each on the one interface it is watched on.
std::span<const ObservedPaletteWidget> ObservedPaletteWidgets();
