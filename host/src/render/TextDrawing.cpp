#include "render/TextDrawing.h"

namespace kx {

void DrawFrameText(cairo_t*, const UIDRef&)
{
    // Composition does not yet hand out its line layouts; frames draw their fill and stroke only.
}

} // namespace kx
