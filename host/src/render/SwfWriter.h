#pragma once
// A small SWF (Flash) writer of our own (host internal): an uncompressed file ("FWS", version 10)
// with a frame size, a frame rate, and one frame per page holding the page's items as shapes
// (DefineShape with a solid or bitmap fill and a line style, straight and quadratic edges), placed
// by PlaceObject2 and removed before the next frame; a mask (a clip depth) keeps what a frame holds
// inside its path. Text is drawn as the outlines of its glyphs; placed images are bitmaps
// (DefineBitsLossless2, or DefineBitsJPEG2 for baseline JPEG files) filling the part of their frame
// that they cover.

#include "BaseTypes.h"
#include "PMMatrix.h"
#include "PMPoint.h"
#include "UIDRef.h"
#include "render/ItemPaint.h"

#include <optional>
#include <string>
#include <vector>

namespace kx {

// An edge of a contour: a straight line, or a quadratic curve through `control`.
struct SwfEdge {
    bool curved = false;
    PMPoint control;
    PMPoint to;
};

// A closed contour in frame pixels (y down): the writer goes back to the start after the last edge.
struct SwfContour {
    PMPoint start;
    std::vector<SwfEdge> edges;
};

// An image of the file, defined once and used by any number of shapes.
struct SwfBitmap {
    int32 width = 0, height = 0;
    std::string argb; // premultiplied alpha, red, green, blue per pixel, rows top to bottom
    std::string jpeg; // when not empty, the JPEG file's own bytes are written instead of `argb`
};

struct SwfShape {
    std::vector<SwfContour> contours;
    std::optional<RGBColour> fill;
    std::optional<RGBColour> line;
    double lineWidth = 0; // pixels
    int32 bitmap = -1;      // index into the movie's bitmaps: the shape is filled with it (not `fill`)
    PMMatrix bitmapToFrame; // bitmap pixels to frame pixels
    int32 clips = 0;        // more than 0: a mask, not drawn, that clips this many shapes after it
};

struct SwfFrame {
    std::vector<SwfShape> shapes;
};

struct SwfMovie {
    int32 width = 0, height = 0; // pixels (1 pixel = 20 twips)
    double frameRate = 20;       // frames per second
    std::vector<SwfBitmap> bitmaps;
    std::vector<SwfFrame> frames;
};

// The file's bytes.
std::string WriteSwf(const SwfMovie& movie);

// The movie of the pages, one frame each: every page scaled by `scale` (1 = one pixel per point)
// and centred in a frame of `width` × `height` pixels.
SwfMovie PagesMovie(const std::vector<UIDRef>& pages, double scale, int32 width, int32 height, double frameRate);

// A cubic Bézier curve from `from` as quadratic edges, each within `tolerance` of the curve.
void AddCubicAsQuadratics(const PMPoint& from, const PMPoint& c1, const PMPoint& c2, const PMPoint& to,
    double tolerance, std::vector<SwfEdge>& edges);

// The part of a polygon inside a convex polygon (either orientation); fewer than three points when
// nothing is left.
std::vector<PMPoint> ClipToConvex(const std::vector<PMPoint>& polygon, const std::vector<PMPoint>& convex);

// The polygons of a path filled by the non-zero rule, as groups that each fill even-odd (as SWF
// fills a shape) and together cover what the path covers: a polygon whose inside winds, with the
// polygons directly inside it. Polygons are taken not to cross one another.
std::vector<std::vector<std::size_t>> NonZeroGroups(const std::vector<std::vector<PMPoint>>& polygons);

} // namespace kx
