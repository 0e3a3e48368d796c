// Pages as SWF frames: the items of each page (its master's first) in the renderer's order, as
// shapes: fills, placed images, the glyph outlines of text, strokes.
#include "render/SwfWriter.h"

#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "IPathFillRule.h"
#include "IPlacedImages.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "render/ImageSurfaces.h"
#include "render/PageRenderer.h"
#include "render/SpreadItems.h"
#include "render/TableDrawing.h"
#include "text/ComposeLines.h"
#include "text/InlinePlacement.h"
#include "text/TextFrameModel.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace kx {

namespace {

constexpr double kCurveTolerance = 0.025; // frame pixels: half a twip

using Polygon = std::vector<PMPoint>;

// The corners go round the rectangle in order, so under rotation or skew they still outline a
// convex parallelogram, which ClipToConvex needs when Image passes it as the cutting polygon.
std::vector<PMPoint> Corners(const PMRect& r, const PMMatrix& m)
{
    return {m.TransformPoint(r.LeftTop()), m.TransformPoint(PMPoint(r.Right(), r.Top())),
        m.TransformPoint(r.RightBottom()), m.TransformPoint(PMPoint(r.Left(), r.Bottom()))};
}

// The edge back to the start is not written: a triangle becomes its start and two straight edges.
// An empty polygon gives a contour without edges.
SwfContour ContourOf(const Polygon& polygon)
{
    SwfContour contour;
    if (polygon.empty())
        return contour;
    contour.start = polygon.front();
    for (std::size_t i = 1; i < polygon.size(); ++i)
        contour.edges.push_back({false, PMPoint(), polygon[i]});
    return contour;
}

// The item's paths in frame pixels; its path's bounding box when it has no path.
std::vector<Polygon> PolygonsOf(const IPathGeometry* path, const PMRect& bounds, const PMMatrix& toFrame)
{
    std::vector<Polygon> polygons;
    if (path == nullptr || path->GetNumPaths() == 0) {
        polygons.push_back(Corners(bounds, toFrame));
        return polygons;
    }
    for (int32 i = 0; i < path->GetNumPaths(); ++i) {
        Polygon points = path->GetPath(i);
        for (PMPoint& p : points)
            p = toFrame.TransformPoint(p);
        // A lone point encloses nothing and is dropped here, before contours are made, so that
        // Spline's polygons and contours keep the same indexes.
        if (points.size() >= 2)
            polygons.push_back(std::move(points));
    }
    return polygons;
}

// A cairo path (device space) as closed contours of lines and quadratic curves.
std::vector<SwfContour> ContoursOf(const cairo_path_t* path)
{
    std::vector<SwfContour> contours;
    bool open = false;
    PMPoint current;
    // Each element is a header followed by its points, and header.length counts them all, so
    // points are read from data[1] on and the step lands on the next header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* data = &path->data[i];
        auto point = [data](int n) { return PMPoint(data[n].point.x, data[n].point.y); };
        switch (data->header.type) {
        case CAIRO_PATH_MOVE_TO:
            contours.push_back({point(1), {}});
            open = true, current = point(1);
            break;
        case CAIRO_PATH_LINE_TO:
            // A segment may follow a close without a move; it then begins a new contour at the
            // current point.
            if (!open)
                contours.push_back({current, {}}), open = true;
            contours.back().edges.push_back({false, PMPoint(), point(1)});
            current = point(1);
            break;
        case CAIRO_PATH_CURVE_TO:
            if (!open)
                contours.push_back({current, {}}), open = true;
            AddCubicAsQuadratics(current, point(1), point(2), point(3), kCurveTolerance, contours.back().edges);
            current = point(3);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            // Closing takes the current point back to the contour's start, from where a segment
            // without a move would go on.
            if (open)
                current = contours.back().start;
            open = false;
            break;
        }
    }
    // Moves that draw nothing leave contours without edges. Dropping them lets callers take an
    // empty result to mean that there is nothing to paint.
    std::erase_if(contours, [](const SwfContour& c) { return c.edges.empty(); });
    return contours;
}

struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};

// The path that `addToPath` adds in the text frame's inner space, as contours in frame pixels.
template <typename AddToPath>
std::vector<SwfContour> FrameInnerContours(const UIDRef& frame, const PMMatrix& pasteboardToFrame, AddToPath addToPath)
{
    // The composed lines belong to the frame's multi-column item, not to the frame itself, hence
    // the lookup through MultiColumnItemOf.
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    if (composed == nullptr || geometry == nullptr)
        return {};
    // The left matrix applies first: inner space to pasteboard, then pasteboard to frame pixels.
    const PMMatrix toFrame = InnerToPasteboardMatrix(geometry) * pasteboardToFrame;
    const PMRect bounds = geometry->GetPathBoundingBox();
    // Unbounded: Pango leaves out glyphs outside the surface's clip.
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
    std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, toFrame.A(), toFrame.B(), toFrame.C(), toFrame.D(), toFrame.Tx(), toFrame.Ty());
    cairo_transform(cairo.get(), &matrix);
    // Lines stand in the frame's inner space from the top left corner of its path's box.
    cairo_translate(cairo.get(), bounds.Left(), bounds.Top());
    addToPath(cairo.get(), *composed);
    // Cairo keeps path points in device space and converts them back through the current matrix
    // when copying. With the matrix still set, the copy would come out in the frame's inner units.
    cairo_identity_matrix(cairo.get()); // the path in frame pixels
    std::unique_ptr<cairo_path_t, CairoDeleter> path(cairo_copy_path(cairo.get()));
    // A failed copy still returns a path object, with the error in its status, so the status has
    // to be tested too.
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS)
        return {};
    return ContoursOf(path.get());
}

void AddLinePaths(cairo_t* cairo, const std::vector<ComposedLine>& lines)
{
    for (const ComposedLine& line : lines) {
        if (line.layout == nullptr)
            continue;
        // Pango lays the line's outline from the current point, taken as the left end of the
        // baseline, so each line needs its own move.
        cairo_move_to(cairo, line.originX, line.baseline);
        pango_cairo_layout_line_path(cairo, line.PangoLine());
    }
}

// The outlines of the glyphs of the text frame's composed lines and table cells, laid out as on screen.
std::vector<SwfContour> TextContours(const UIDRef& frame, const PMMatrix& pasteboardToFrame)
{
    return FrameInnerContours(frame, pasteboardToFrame, [](cairo_t* cairo, const ComposedFrame& composed) {
        AddLinePaths(cairo, composed.lines);
        for (const ComposedTable& table : composed.tables)
            for (const ComposedTableRow& row : table.rows)
                for (const ComposedTableCell& cell : row.cells)
                    AddLinePaths(cairo, cell.lines);
    });
}

// The rules around the cells of one of the frame's composed tables.
std::vector<SwfContour> TableRuleContours(const UIDRef& frame, const PMMatrix& pasteboardToFrame, std::size_t tableIndex)
{
    return FrameInnerContours(frame, pasteboardToFrame, [tableIndex](cairo_t* cairo, const ComposedFrame& composed) {
        // The frame's composition is looked up anew for this call, so the index is checked against
        // the tables found now.
        if (tableIndex >= composed.tables.size())
            return;
        for (const ComposedTableRow& row : composed.tables[tableIndex].rows)
            for (const ComposedTableCell& cell : row.cells)
                cairo_rectangle(cairo, cell.left, row.top, cell.width, row.height);
    });
}

// The pixels of an image surface as premultiplied alpha, red, green, blue bytes.
SwfBitmap BitmapOf(cairo_surface_t* image)
{
    SwfBitmap bitmap;
    const unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // The JPEG bytes, when the surface carries them, stay the surface's property; they are copied
    // below so that the bitmap can outlive it.
    cairo_surface_get_mime_data(image, CAIRO_MIME_TYPE_JPEG, &jpeg, &jpegSize);
    if (jpeg != nullptr)
        bitmap.jpeg.assign(reinterpret_cast<const char*>(jpeg), jpegSize);
    // Cairo may hold back drawing, so pending work must be finished before the pixels are read
    // directly.
    cairo_surface_flush(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    // In other formats a pixel is not four 8-bit channels. The bitmap then keeps a size of 0 and
    // no pixels, but any JPEG bytes already copied.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return bitmap;
    bitmap.width = cairo_image_surface_get_width(image);
    bitmap.height = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    bitmap.argb.reserve(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4);
    for (int y = 0; y < bitmap.height; ++y) {
        // The stride is in bytes and may exceed width * 4, so each row is found from the start of
        // the data instead of running on from the row before.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t p = row[x];
            // RGB24 leaves the top byte undefined, so it is written as opaque. Shifting the whole
            // value gives the same byte order on any machine: 0x80402010 in ARGB32 becomes 80, 40,
            // 20, 10.
            bitmap.argb += static_cast<char>(format == CAIRO_FORMAT_RGB24 ? 0xFF : p >> 24);
            bitmap.argb += static_cast<char>((p >> 16) & 0xFF);
            bitmap.argb += static_cast<char>((p >> 8) & 0xFF);
            bitmap.argb += static_cast<char>(p & 0xFF);
        }
    }
    return bitmap;
}

// Turns page items into the shapes of a frame, walking down the hierarchy: Item picks the way to
// draw, and Spline and Children call back into Item for what they hold. Shapes are appended back
// to front, so the order of calls is the stacking order. One builder serves the whole movie, which
// must outlive it, so that bitmaps are shared between frames.
class MovieBuilder {
public:
    explicit MovieBuilder(SwfMovie& movie) : m_movie(movie) {}

    // The items of the spread that overlap `area` (pasteboard), mapped by `pasteboardToFrame`.
    void SpreadItemsIn(const UIDRef& spread, const PMRect& area, const PMMatrix& pasteboardToFrame, SwfFrame& frame)
    {
        for (const UIDRef& item : SpreadItems(spread)) {
            InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
            if (geometry == nullptr)
                continue;
            const PMRect b = PasteboardBounds(geometry);
            // Boxes that merely touch the area are kept, as the comparisons are strict.
            if (b.Right() < area.Left() || b.Left() > area.Right() || b.Bottom() < area.Top() || b.Top() > area.Bottom())
                continue;
            Item(item, pasteboardToFrame, nullptr, frame.shapes);
        }
    }

private:
    // `clip`: the polygons of the frame holding the item (frame pixels), or none.
    void Item(const UIDRef& item, const PMMatrix& pasteboardToFrame, const std::vector<Polygon>* clip,
        std::vector<SwfShape>& shapes)
    {
        switch (ItemKindOf(item)) {
        case ItemKind::kNone:
            break;
        case ItemKind::kImage:
            Image(item, pasteboardToFrame, clip, shapes);
            break;
        case ItemKind::kPath:
            Spline(item, pasteboardToFrame, shapes);
            break;
        case ItemKind::kChildren:
            Children(item, pasteboardToFrame, clip, shapes);
            break;
        }
    }

    void Children(const UIDRef& item, const PMMatrix& pasteboardToFrame, const std::vector<Polygon>* clip,
        std::vector<SwfShape>& shapes)
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        // The children get the same clip as their parent, so an image inside a group is still cut
        // to the frame that holds the group.
        for (int32 i = 0; node != nullptr && i < node->GetChildCount(); ++i)
            Item(UIDRef(item.GetDataBase(), node->GetChildUID(i)), pasteboardToFrame, clip, shapes);
    }

    // Fill, then the text or the placed content, then the stroke; one shape for fill and stroke
    // when the fill is one shape and nothing lies between them.
    // The cell rules of the text frame's tables, stroked as the screen draws them.
    static void TableRules(const UIDRef& item, const PMMatrix& toFrame, const PMMatrix& pasteboardToFrame,
        std::vector<SwfShape>& shapes)
    {
        const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(item));
        if (composed == nullptr)
            return;
        // The length of a transformed unit step is the scale along the inner x axis, and rotation
        // does not change it: at scale 2, a 1 point rule becomes 2 pixels wide.
        const PMPoint unit = toFrame.TransformDistance(PMPoint(1, 0));
        for (std::size_t index = 0; index < composed->tables.size(); ++index) {
            SwfShape rules;
            rules.contours = TableRuleContours(item, pasteboardToFrame, index);
            if (rules.contours.empty())
                continue;
            const double weight = composed->tables[index].strokeWeight;
            rules.line = RGBColour{0, 0, 0};
            rules.lineWidth = (weight > 0 ? weight : kDefaultTableRuleWeight) * std::hypot(unit.X(), unit.Y());
            shapes.push_back(std::move(rules));
        }
    }

    // Builds the item's outline once and uses copies of it for the fill, the mask and the stroke.
    // The positions in `shapes` noted on the way tell later steps what was added since.
    void Spline(const UIDRef& item, const PMMatrix& pasteboardToFrame, std::vector<SwfShape>& shapes)
    {
        IDataBase* dataBase = item.GetDataBase();
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        InterfacePtr<IPathGeometry> path(item, UseDefaultIID());
        if (geometry == nullptr)
            return;
        const PMMatrix toFrame = InnerToPasteboardMatrix(geometry) * pasteboardToFrame;
        if (!Invertible(toFrame))
            return; // an item squashed flat paints nothing
        const std::vector<Polygon> polygons = PolygonsOf(path, geometry->GetPathBoundingBox(), toFrame);
        InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID());
        InterfacePtr<IGraphicFrameData> frameData(item, UseDefaultIID());
        SwfShape outline;
        for (const Polygon& polygon : polygons)
            outline.contours.push_back(ContourOf(polygon));
        std::optional<RGBColour> fill, stroke;
        if (style != nullptr) {
            fill = SwatchColour(dataBase, style->GetFillSwatch());
            if (style->GetStrokeWeight() > 0)
                stroke = SwatchColour(dataBase, style->GetStrokeSwatch());
        }
        // SWF fills a shape even-odd: a path filled by the non-zero rule goes in as one shape per
        // region that winds.
        InterfacePtr<IPathFillRule> fillRule(item, UseDefaultIID());
        // An item without a fill rule interface counts as non-zero.
        const bool nonZero = polygons.size() > 1 && (fillRule == nullptr || !fillRule->IsEvenOdd());
        std::size_t fillShapes = 0;
        if (fill && nonZero) {
            for (const std::vector<std::size_t>& group : NonZeroGroups(polygons)) {
                SwfShape& region = shapes.emplace_back();
                // A group is a polygon followed by those directly inside it, so even-odd filling
                // cuts the inner ones out. An inner polygon that winds has a group of its own and
                // is filled again there: two nested squares turning the same way give a ring and
                // the inner square, together a full area.
                for (std::size_t index : group)
                    region.contours.push_back(outline.contours[index]);
                region.fill = fill;
                ++fillShapes;
            }
        } else if (fill) {
            shapes.push_back(outline);
            shapes.back().fill = fill;
            ++fillShapes;
        }
        // Marks the end of the fill shapes; if the size is still the same at the stroke, no
        // content lies over the fill.
        const std::size_t contentAt = shapes.size();
        if (frameData != nullptr && frameData->IsTextFrame()) {
            SwfShape text;
            text.contours = TextContours(item, pasteboardToFrame);
            text.fill = RGBColour{0, 0, 0};
            if (!text.contours.empty())
                shapes.push_back(std::move(text));
            TableRules(item, toFrame, pasteboardToFrame, shapes);
            // Anchored items get no clip, so the text frame's path does not cut their images.
            for (const UIDRef& anchored : AnchoredItemsShownIn(item))
                Item(anchored, pasteboardToFrame, nullptr, shapes);
        } else {
            // What the frame holds shows inside its path: images are cut to it, anything else
            // goes under a mask of the path.
            const std::size_t maskAt = shapes.size();
            // The mask has to stand before the shapes it covers, because its `clips` counts the
            // shapes after it. Whether it is needed is known only once the children are in.
            shapes.push_back(outline);
            shapes.back().fill = RGBColour{0, 0, 0};
            Children(item, pasteboardToFrame, &polygons, shapes);
            // With the mask at 5 and a size of 8 afterwards, 8 - 5 - 1 = 2 shapes are held.
            const auto held = static_cast<int32>(shapes.size() - maskAt - 1);
            // The images were cut to the polygons as they were added, so they need no mask. An
            // empty frame passes this test as well, which removes the mask and leaves no stray
            // black shape.
            if (std::all_of(shapes.begin() + static_cast<std::ptrdiff_t>(maskAt) + 1, shapes.end(),
                    [](const SwfShape& shape) { return shape.bitmap >= 0; }))
                shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(maskAt));
            else
                shapes[maskAt].clips = held;
        }
        if (!stroke)
            return;
        const PMPoint unit = toFrame.TransformDistance(PMPoint(1, 0));
        const double width = style->GetStrokeWeight() * std::hypot(unit.X(), unit.Y());
        // The stroke joins the last shape only when that is the one fill. With no fill, several
        // regions or content on top, it needs the whole outline as a shape of its own.
        if (fillShapes != 1 || shapes.size() != contentAt)
            shapes.push_back(std::move(outline)); // the stroke over the content
        shapes.back().line = stroke;
        shapes.back().lineWidth = width;
    }

    // A placed image fills its inner bounds, placed by its matrix, within the frame holding it.
    void Image(const UIDRef& item, const PMMatrix& pasteboardToFrame, const std::vector<Polygon>* clip,
        std::vector<SwfShape>& shapes)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        InterfacePtr<ILinkResource> resource(item, UseDefaultIID());
        IDFile file;
        if (geometry == nullptr || resource == nullptr || !Utils<IURIUtils>()->URIToIDFile(resource->GetURI(), file))
            return;
        const PMMatrix toFrame = InnerToPasteboardMatrix(geometry) * pasteboardToFrame;
        const PMRect bounds = geometry->GetPathBoundingBox();
        const std::string path = file.GetString().GetUTF8String();
        cairo_surface_t* image = m_images.Get(path);
        const int width = image != nullptr ? cairo_image_surface_get_width(image) : 0;
        const int height = image != nullptr ? cairo_image_surface_get_height(image) : 0;
        // The image's size is divided by below and the matrix must not be flat, so both are
        // checked before a bitmap is added to the movie.
        if (width <= 0 || height <= 0 || bounds.Width() <= 0 || bounds.Height() <= 0 || !Invertible(toFrame))
            return; // a missing or unreadable file draws nothing
        // Bitmaps are kept by file path: a logo placed on ten pages is stored once, and its ten
        // shapes carry the same index.
        auto known = m_bitmapOfFile.find(path);
        if (known == m_bitmapOfFile.end()) {
            m_movie.bitmaps.push_back(BitmapOf(image));
            known = m_bitmapOfFile.emplace(path, static_cast<int32>(m_movie.bitmaps.size() - 1)).first;
        }
        SwfShape shape;
        shape.bitmap = known->second;
        PMMatrix bitmapToInner;
        // Pixels are scaled to the inner bounds and then moved to their corner: an image 200
        // pixels wide in bounds 100 wide gets a scale of 0.5.
        bitmapToInner.Scale(bounds.Width() / width, bounds.Height() / height);
        bitmapToInner.Translate(bounds.Left(), bounds.Top());
        shape.bitmapToFrame = bitmapToInner * toFrame;
        const Polygon covered = Corners(bounds, toFrame);
        if (clip == nullptr) {
            shape.contours.push_back(ContourOf(covered));
        } else {
            for (const Polygon& polygon : *clip) {
                // The image's parallelogram is the convex side of the cut, so the frame's own
                // polygon may have any shape. Each polygon is cut separately, which keeps holes as
                // contours of their own.
                const Polygon part = ClipToConvex(polygon, covered);
                if (!part.empty())
                    shape.contours.push_back(ContourOf(part));
            }
        }
        // An image wholly outside its frame leaves no contours and adds no shape.
        if (!shape.contours.empty())
            shapes.push_back(std::move(shape));
    }

    SwfMovie& m_movie;
    ImageSurfaceCache m_images;
    std::map<std::string, int32> m_bitmapOfFile;
};

} // namespace

SwfMovie PagesMovie(const std::vector<UIDRef>& pages, double scale, int32 width, int32 height, double frameRate)
{
    SwfMovie movie;
    movie.width = width, movie.height = height, movie.frameRate = frameRate;
    MovieBuilder builder(movie);
    for (const UIDRef& page : pages) {
        // The frame is added before the checks, so a page that cannot be drawn still gives an
        // empty frame and frame numbers match page numbers.
        SwfFrame& frame = movie.frames.emplace_back();
        const PMRect bounds = PageBoundsOnPasteboard(page);
        InterfacePtr<IHierarchy> node(page, UseDefaultIID());
        if (node == nullptr || bounds.Width() <= 0)
            continue;
        // Pasteboard to frame: the page's corner to the origin, scaled, centred in the frame.
        PMMatrix toFrame;
        toFrame.Translate(-bounds.Left(), -bounds.Top());
        toFrame.Scale(scale, scale);
        // A page 600 wide at scale 0.5 takes 300 pixels; in a frame 400 wide it moves right by
        // (400 - 300) / 2 = 50. A page larger than the frame gets a negative move and overhangs
        // equally on both sides.
        toFrame.Translate((width - bounds.Width() * scale) / 2, (height - bounds.Height() * scale) / 2);
        const PageMaster master = MasterOfPage(page);
        // The master's items go in first so that they lie beneath the page's own.
        if (master.spread.GetDataBase() != nullptr) {
            PMMatrix masterToFrame;
            // A master page at left 0 shown on a page at left 612 moves its items right by 612,
            // before the page's own mapping applies.
            masterToFrame.Translate(bounds.Left() - master.page.Left(), bounds.Top() - master.page.Top());
            // The items are picked by the master page's bounds, as they still stand at the
            // master's place on the pasteboard.
            builder.SpreadItemsIn(master.spread, master.page, masterToFrame * toFrame, frame);
        }
        builder.SpreadItemsIn(UIDRef(page.GetDataBase(), node->GetSpreadUID()), bounds, toFrame, frame);
    }
    return movie;
}

} // namespace kx
