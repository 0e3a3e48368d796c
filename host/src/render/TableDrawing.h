#pragma once
// Tables of text frames, drawn from their composition (host internal).

#include "text/ComposeLines.h"

#include <cairo.h>

namespace kx {

// Width of the cell rules when the table gives none.
inline constexpr double kDefaultTableRuleWeight = 0.5;

// Draws the composed tables of `frame`: each cell's text and a rule around each cell (black,
// the table's stroke weight). The context's user space is the frame's inner space (ComposeLines.h).
void DrawComposedTables(cairo_t* cairo, const ComposedFrame& frame);

} // namespace kx
