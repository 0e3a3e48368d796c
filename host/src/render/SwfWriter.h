#pragma once
// A small SWF (Flash) writer of our own (host internal): an uncompressed file ("FWS", version 10)
// with a frame size, a frame rate, and one frame per page holding the page's items as shapes
// (DefineShape with a solid fill and a line style, straight edges), placed by PlaceObject2 and
// removed before the next frame. Text and images are not part of the shapes.

#include "BaseTypes.h"
#include "PMPoint.h"
#include "UIDRef.h"
#include "render/ItemPaint.h"

#include <optional>
#include <string>
#include <vector>

namespace kx {

struct SwfShape {
    std::vector<std::vector<PMPoint>> paths; // closed paths, in frame pixels (y down)
    std::optional<RGBColour> fill;
    std::optional<RGBColour> line;
    double lineWidth = 0; // pixels
};

struct SwfFrame {
    std::vector<SwfShape> shapes;
};

// The file's bytes: frame size in pixels (1 pixel = 20 twips), frames per second.
std::string WriteSwf(int32 width, int32 height, double frameRate, const std::vector<SwfFrame>& frames);

// The shapes of a page, drawn into a frame of `width` × `height` pixels: the page scaled by
// `scale` (1 = one pixel per point) and centred in the frame.
SwfFrame PageFrame(const UIDRef& page, double scale, int32 width, int32 height);

} // namespace kx
