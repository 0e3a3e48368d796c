/*
 * Draws pages, parts of spreads and single items on a cairo context, from back to front. The
 * public draw calls move the origin to the corner of the requested area and pass items to
 * DrawItem, which picks the route for images, paths or plain children; nested items come back to
 * it through DrawChildren. Between these calls the context stays in pasteboard coordinates: a
 * method that needs an item's inner coordinates applies the matrix within its own save and
 * restore. The borrowed image cache, output images and stamps act only on what is drawn after they
 * are set.
 */
#include "render/PageRenderer.h"

#include "CreateObject.h"
#include "GraphicsData.h"
#include "IAdornmentShape.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "IPathFillRule.h"
#include "IPlacedImages.h"
#include "Utils.h"
#include "ISpreadList.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "render/CairoGraphicsPort.h"
#include "render/ItemPaint.h"
#include "render/SpreadItems.h"
#include "render/TextDrawing.h"
#include "render/TextDrawingOnPath.h"
#include "text/InlinePlacement.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kx {

namespace {

// Multiplies m onto the current matrix instead of replacing it, so the caller's origin and scale
// stay in force. cairo refuses a matrix that cannot be inverted, and the context then stays in an
// error state that stops all later drawing; callers therefore test Invertible first.
void SetMatrix(cairo_t* cairo, const PMMatrix& m)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty());
    cairo_transform(cairo, &matrix);
}

// Replaces the current path with the item's outline, each polygon closed and made of straight
// lines. Without path geometry, or with no paths in it, the bounds stand in as a rectangle, so
// such an item can still be filled, clipped to and stroked. Points are in inner coordinates: the
// item's matrix has to be set before the call.
void AddPaths(cairo_t* cairo, const IPathGeometry* path, const PMRect& bounds)
{
    cairo_new_path(cairo);
    if (path == nullptr || path->GetNumPaths() == 0) {
        cairo_rectangle(cairo, bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
        return;
    }
    for (int32 i = 0; i < path->GetNumPaths(); ++i) {
        const std::vector<PMPoint> points = path->GetPath(i);
        if (points.empty())
            continue;
        cairo_move_to(cairo, points[0].X(), points[0].Y());
        for (std::size_t n = 1; n < points.size(); ++n)
            cairo_line_to(cairo, points[n].X(), points[n].Y());
        cairo_close_path(cairo);
    }
}

} // namespace

PMRect PageBoundsOnPasteboard(const UIDRef& page)
{
    IDataBase* dataBase = page.GetDataBase();
    // Other objects have geometry too, so the class decides; the empty rectangle is what makes
    // DrawPage return false.
    if (dataBase == nullptr || dataBase->GetClass(page.GetUID()) != kPageBoss)
        return PMRect();
    InterfacePtr<IGeometry> geometry(page, UseDefaultIID());
    return geometry != nullptr ? PasteboardBounds(geometry) : PMRect();
}

PageRenderer::PageRenderer(cairo_t* cairo, Target target)
    : m_cairo(cairo), m_target(target)
{
}

PageRenderer::~PageRenderer() = default;

bool PageRenderer::DrawPage(const UIDRef& page)
{
    const PMRect bounds = PageBoundsOnPasteboard(page);
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return false;
    InterfacePtr<IHierarchy> node(page, UseDefaultIID());
    const UIDRef spread(page.GetDataBase(), node != nullptr ? node->GetSpreadUID() : kInvalidUID);
    cairo_save(m_cairo);
    // For a page whose left edge is at 612 the shift is -612, which puts that edge on the origin.
    // The clip rectangle that follows can then be given in pasteboard coordinates.
    cairo_translate(m_cairo, -bounds.Left(), -bounds.Top());
    cairo_rectangle(m_cairo, bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
    cairo_clip(m_cairo);
    DrawPaper(bounds);
    DrawMasterItems(page);
    // The whole spread is drawn, not a selection for this page: an item reaching over from the
    // neighbouring page shows its part here, and the clip cuts off the rest.
    DrawSpreadItems(spread);
    cairo_restore(m_cairo);
    return true;
}

bool PageRenderer::DrawSpreadArea(const UIDRef& spreadRef, const PMRect& area)
{
    InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
    if (spread == nullptr)
        return false;
    cairo_save(m_cairo);
    cairo_translate(m_cairo, -area.Left(), -area.Top());
    cairo_rectangle(m_cairo, area.Left(), area.Top(), area.Width(), area.Height());
    cairo_clip(m_cairo);
    // Paper and master items of the pages come before any spread item. If each page were finished
    // in turn, the paper of a later page would cover an item that crosses onto it.
    for (int32 i = 0; i < spread->GetNumPages(); ++i) {
        const UIDRef page(spreadRef.GetDataBase(), spread->GetNthPageUID(i));
        const PMRect bounds = PageBoundsOnPasteboard(page);
        DrawPaper(bounds);
        // DrawMasterItems clips to the master page's size, which need not be this page's size;
        // this clip keeps its items off the neighbouring pages. The restore brings back the wider
        // clip of the area.
        cairo_save(m_cairo);
        cairo_rectangle(m_cairo, bounds.Left(), bounds.Top(), bounds.Width(), bounds.Height());
        cairo_clip(m_cairo);
        DrawMasterItems(page);
        cairo_restore(m_cairo);
    }
    DrawSpreadItems(spreadRef);
    cairo_restore(m_cairo);
    return true;
}

bool PageRenderer::DrawItemAlone(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<IHierarchy> node(geometry, UseDefaultIID());
    // Pages have geometry as well, so they are turned away by class. The null tests come first
    // because the class lookup goes through the item's database.
    if (geometry == nullptr || node == nullptr || item.GetDataBase()->GetClass(item.GetUID()) == kPageBoss)
        return false;
    if (IsAnchoredOutOfSight(item))
        return true; // anchored in text that no frame shows: nothing to draw
    // The box includes the stroke, so the outer half of a stroke on the top or left edge does not
    // fall at negative coordinates.
    const PMRect bounds = geometry->GetStrokeBoundingBox(InnerToPasteboardMatrix(geometry));
    cairo_save(m_cairo);
    cairo_translate(m_cairo, -bounds.Left(), -bounds.Top());
    DrawItem(item);
    cairo_restore(m_cairo);
    return true;
}

void PageRenderer::DrawPaper(const PMRect& r)
{
    cairo_save(m_cairo);
    cairo_set_source_rgb(m_cairo, 1, 1, 1);
    cairo_rectangle(m_cairo, r.Left(), r.Top(), r.Width(), r.Height());
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

// The master spread's page at the same position is drawn moved onto the page.
void PageRenderer::DrawMasterItems(const UIDRef& pageRef)
{
    const PageMaster master = MasterOfPage(pageRef);
    if (master.spread.GetDataBase() == nullptr)
        return;
    const PMRect& from = master.page;
    const PMRect to = PageBoundsOnPasteboard(pageRef);
    cairo_save(m_cairo);
    // With the master page at left 0 and the target page at left 612, everything moves right by
    // 612. The clip below uses the master page's own rectangle because the shift already carries
    // it onto the target page.
    cairo_translate(m_cairo, to.Left() - from.Left(), to.Top() - from.Top());
    cairo_rectangle(m_cairo, from.Left(), from.Top(), from.Width(), from.Height());
    cairo_clip(m_cairo);
    DrawSpreadItems(master.spread);
    cairo_restore(m_cairo);
}

void PageRenderer::DrawSpreadItems(const UIDRef& spreadRef)
{
    for (const UIDRef& item : SpreadItems(spreadRef))
        DrawItem(item);
}

// Adornments come last, over the item's fill, contents and stroke. kNone returns instead of
// breaking, so such an object gets no adornments either.
void PageRenderer::DrawItem(const UIDRef& item)
{
    switch (ItemKindOf(item)) {
    case ItemKind::kNone:
        return;
    case ItemKind::kImage:
        DrawImageItem(item);
        break;
    case ItemKind::kPath:
        // The item's stroke is finished in here, so text along the path lies over it.
        DrawSplineItem(item);
        DrawTextOnPath(m_cairo, item, m_target == Target::kScreen);
        break;
    case ItemKind::kChildren:
        DrawChildren(item);
        break;
    }
    DrawAdornments(item);
}

// Each child applies its own matrix to the pasteboard, so the parent's inner matrix must not be in
// force when this is called.
void PageRenderer::DrawChildren(const UIDRef& item)
{
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (node == nullptr)
        return;
    for (int32 i = 0; i < node->GetChildCount(); ++i)
        DrawItem(UIDRef(item.GetDataBase(), node->GetChildUID(i)));
}

// Paints in three passes: fill, then contents (text with its anchored items, or clipped children),
// then stroke. The stroke comes after the contents so that a placed picture does not hide its
// inner half. Each pass that needs inner coordinates sets and restores the matrix itself, since
// the contents are drawn in pasteboard coordinates.
void PageRenderer::DrawSplineItem(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<IPathGeometry> path(item, UseDefaultIID());
    if (geometry == nullptr)
        return;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    // Leaving here also skips the item's text and children, and keeps a singular matrix away from
    // cairo.
    if (!Invertible(toPasteboard))
        return; // an item squashed flat paints nothing
    const PMRect bounds = geometry->GetPathBoundingBox();
    InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID());
    InterfacePtr<IPathFillRule> fillRule(item, UseDefaultIID());
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    const cairo_fill_rule_t rule = fillRule != nullptr && fillRule->IsEvenOdd() ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                : CAIRO_FILL_RULE_WINDING;

    cairo_save(m_cairo);
    SetMatrix(m_cairo, toPasteboard);
    cairo_set_fill_rule(m_cairo, rule);
    if (style != nullptr) {
        if (auto fill = SwatchColour(dataBase, style->GetFillSwatch())) {
            // Stamps need real polygons; an item without paths takes the other branch, where its
            // bounds are filled. The matrix is already set, so stamps are placed in the item's
            // inner coordinates.
            if (m_stamps != nullptr && path != nullptr && path->GetNumPaths() > 0)
            {
                std::vector<std::vector<PMPoint>> polygons;
                for (int32 i = 0; i < path->GetNumPaths(); ++i)
                    polygons.push_back(path->GetPath(i));
                m_stamps->Fill(m_cairo, polygons, rule, fill->red, fill->green, fill->blue);
            }
            else
            {
                AddPaths(m_cairo, path, bounds);
                cairo_set_source_rgb(m_cairo, fill->red, fill->green, fill->blue);
                cairo_fill(m_cairo);
            }
        }
    }
    cairo_restore(m_cairo);

    if (frame != nullptr && frame->IsTextFrame()) {
        DrawFrameText(m_cairo, item, m_target == Target::kScreen);
        // Items anchored in the frame's text stand in its lines, unclipped.
        for (const UIDRef& anchored : AnchoredItemsShownIn(item))
            DrawItem(anchored);
    } else {
        // Child items (placed content) show inside the frame's path only.
        cairo_save(m_cairo);
        // The outline is built under the item's matrix, then the outer matrix is put back before
        // clipping. cairo keeps path points already transformed, so the clip stays in place while
        // the children start from pasteboard coordinates. Left in force, the item's matrix would
        // be applied to them a second time.
        cairo_matrix_t outer;
        cairo_get_matrix(m_cairo, &outer);
        SetMatrix(m_cairo, toPasteboard);
        AddPaths(m_cairo, path, bounds);
        cairo_set_matrix(m_cairo, &outer);
        cairo_clip(m_cairo);
        DrawChildren(item);
        cairo_restore(m_cairo);
    }

    if (style != nullptr && style->GetStrokeWeight() > 0) {
        if (auto stroke = SwatchColour(dataBase, style->GetStrokeSwatch())) {
            cairo_save(m_cairo);
            SetMatrix(m_cairo, toPasteboard);
            AddPaths(m_cairo, path, bounds);
            cairo_set_source_rgb(m_cairo, stroke->red, stroke->green, stroke->blue);
            // The width is measured under the item's matrix: a weight of 1 on an item scaled to
            // 200% comes out 2 points wide.
            cairo_set_line_width(m_cairo, style->GetStrokeWeight());
            cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_MITER);
            cairo_stroke(m_cairo);
            cairo_restore(m_cairo);
        }
    }
}

// A placed image fills its inner bounds (0, 0, width, height), placed by its matrix.
void PageRenderer::DrawImageItem(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<ILinkResource> resource(item, UseDefaultIID());
    IDFile file;
    if (geometry == nullptr || resource == nullptr || !Utils<IURIUtils>()->URIToIDFile(resource->GetURI(), file))
        return;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    const PMRect bounds = geometry->GetPathBoundingBox();
    ImageSurfaceCache& images = m_sharedImages != nullptr ? *m_sharedImages : m_images;
    // A raster needs no more of a picture's pixels than it draws it at; vector output keeps them.
    int minWidth = 0, minHeight = 0;
    // The target surface decides, not m_target: output drawn to an image surface is sized as a
    // raster too. For other surfaces both minimums stay 0.
    if (cairo_surface_get_type(cairo_get_target(m_cairo)) == CAIRO_SURFACE_TYPE_IMAGE && Invertible(toPasteboard)) {
        cairo_save(m_cairo);
        SetMatrix(m_cairo, toPasteboard);
        // The two edges of the bounds are measured as device vectors, so rotation and skew do not
        // distort the result. A picture of 100 by 50 points, turned by 90 degrees at 2 pixels per
        // point, gives (0, 200) and a second edge of length 100, so it asks for 200 by 100 pixels.
        double wx = bounds.Width(), wy = 0, hx = 0, hy = bounds.Height();
        cairo_user_to_device_distance(m_cairo, &wx, &wy);
        cairo_user_to_device_distance(m_cairo, &hx, &hy);
        cairo_restore(m_cairo);
        // The cap of 1e6 is applied before the cast, which would be undefined for a value beyond
        // int. At least 1 is asked for, so a tiny picture is not confused with the 0 used for
        // vector output.
        minWidth = std::max(1, static_cast<int>(std::ceil(std::min(std::hypot(wx, wy), 1e6))));
        minHeight = std::max(1, static_cast<int>(std::ceil(std::min(std::hypot(hx, hy), 1e6))));
    }
    cairo_surface_t* image = images.Get(file.GetString().GetUTF8String(), minWidth, minHeight);
    const int width = image != nullptr ? cairo_image_surface_get_width(image) : 0;
    const int height = image != nullptr ? cairo_image_surface_get_height(image) : 0;
    // Also guards the scale below, which divides by the pixel size and would be singular for empty
    // bounds.
    if (width <= 0 || height <= 0 || bounds.Width() <= 0 || bounds.Height() <= 0 || !Invertible(toPasteboard))
        return; // a missing or unreadable file draws nothing
    cairo_save(m_cairo);
    SetMatrix(m_cairo, toPasteboard);
    cairo_translate(m_cairo, bounds.Left(), bounds.Top());
    // The scale uses the size of the surface actually received, which need not be the file's full
    // size. A surface of 600 by 300 pixels in bounds of 200 by 100 is scaled by 1/3 both ways.
    cairo_scale(m_cairo, bounds.Width() / width, bounds.Height() / height);
    if (m_outputImages != nullptr)
        m_outputImages->SetSource(m_cairo, image);
    else
        cairo_set_source_surface(m_cairo, image, 0, 0);
    // Applies to the source just set, so it has to follow both branches. Repeating the border
    // pixels keeps the picture's edges from blending with the transparency outside it.
    cairo_pattern_set_extend(cairo_get_source(m_cairo), CAIRO_EXTEND_PAD);
    cairo_rectangle(m_cairo, 0, 0, width, height);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void PageRenderer::DrawAdornments(const UIDRef& item)
{
    if (m_target != Target::kScreen)
        return;
    InterfacePtr<IPageItemAdornmentList> adornments(item, UseDefaultIID());
    InterfacePtr<IShape> shape(item, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (adornments == nullptr || shape == nullptr || geometry == nullptr)
        return;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    if (!Invertible(toPasteboard))
        return;
    for (ClassID adornmentClass : adornments->GetAdornmentClasses()) {
        InterfacePtr<IAdornmentShape> adornment(
            static_cast<IAdornmentShape*>(CreateObject(adornmentClass, IID_IADORNMENTSHAPE)));
        if (adornment == nullptr)
            continue; // the adornment's plug-in is not installed
        // Shape and frame are drawn as one: one call, at the first of the orders it asks for.
        const int32 orders = adornment->GetDrawOrderBits();
        // An adornment that asks for neither order is not drawn at all; one that asks for both is
        // called once, with kAfterShape.
        if ((orders & (kAfterShape | kAfterFrame)) == 0)
            continue;
        const AdornmentDrawOrder order = (orders & kAfterShape) != 0 ? kAfterShape : kAfterFrame;
        cairo_save(m_cairo);
        SetMatrix(m_cairo, toPasteboard);
        {
            // The inner block ends the port's life before the context is restored.
            CairoGraphicsPort port(m_cairo);
            GraphicsData data(&port);
            adornment->DrawAdornment(shape, order, &data, kDrawFlagForScreen);
        }
        // cairo_restore does not bring back the path. Points left over by an adornment would join
        // the next rectangle added without a new path, as in DrawImageItem, and be filled with it.
        cairo_new_path(m_cairo);
        cairo_restore(m_cairo);
    }
}

} // namespace kx
