#pragma once
// Text of text frames, drawn with the layouts that composition made (host internal).

#include "UIDRef.h"

#include <cairo.h>

namespace kx {

// Draws the composed lines of the text frame `frame`; the context's matrix maps pasteboard
// coordinates. Draws nothing for a frame without composed text. For the screen, the text
// adornments of its runs draw too (TextAdornments.h), output leaves them out.
void DrawFrameText(cairo_t* cairo, const UIDRef& frame, bool forScreen);

} // namespace kx
