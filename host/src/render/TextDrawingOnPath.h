#pragma once
// Text on a path, drawn cluster by cluster where the composer set it on the path (host internal).

#include "UIDRef.h"

#include <cairo.h>

namespace kx {

// Draws the text on the path of the page item `item`; the context's matrix maps pasteboard
// coordinates. Draws nothing for an item without text on its path.
void DrawTextOnPath(cairo_t* cairo, const UIDRef& item);

} // namespace kx
