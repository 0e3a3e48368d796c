#pragma once
// Draws pages, spread areas and page items of a document on a cairo context (host internal).
//
// Coordinates: the renderer maps the area it is asked to draw so that its top-left corner lands on
// the context's current origin, one unit per point (the caller scales for a resolution). Items are
// drawn in hierarchy order (back to front): their fill (with the item's fill rule), placed image
// (clipped to the frame), text, children, stroke, and, when drawing for the screen, the item's
// adornments through the graphics port. Output (print and export) never draws adornments.

#include "PMRect.h"
#include "UIDRef.h"
#include "render/ImageSurfaces.h"
#include "render/OutputImages.h"
#include "render/PathStamps.h"

#include <cairo.h>

namespace kx {

class PageRenderer {
public:
    enum class Target { kOutput, kScreen };
    PageRenderer(cairo_t* cairo, Target target);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // The page: paper, its master's items, then the items of its spread, clipped to the page.
    // false (nothing drawn) when `page` is not a page.
    bool DrawPage(const UIDRef& page);
    // The rectangle `area` (pasteboard coordinates) of the spread: pages as paper, masters, items.
    bool DrawSpreadArea(const UIDRef& spread, const PMRect& area);
    // One page item with its children and nothing else, its pasteboard bounds' top-left at the
    // origin. false when `item` is not a page item.
    bool DrawItemAlone(const UIDRef& item);
    // Placed images go through `images` (borrowed; nullptr draws them as placed).
    void SetOutputImages(OutputImages* images) { m_outputImages = images; }
    // Placed images are loaded through `images` (borrowed) instead of the renderer's own cache:
    // the pages of one file then load each image once and share one copy of it in the file.
    void ShareImageCache(ImageSurfaceCache* images) { m_sharedImages = images; }
    // Filled paths go through `stamps` (borrowed; for PDF output): their shapes met before in the
    // file are placed as forms.
    void SetPathStamps(PathStamps* stamps) { m_stamps = stamps; }

private:
    void DrawPaper(const PMRect& pasteboardRect);
    void DrawMasterItems(const UIDRef& page);
    void DrawSpreadItems(const UIDRef& spread);
    void DrawItem(const UIDRef& item);
    void DrawSplineItem(const UIDRef& item);
    void DrawImageItem(const UIDRef& item);
    void DrawAdornments(const UIDRef& item);
    void DrawChildren(const UIDRef& item);

    cairo_t* m_cairo;
    Target m_target;
    ImageSurfaceCache m_images;
    ImageSurfaceCache* m_sharedImages = nullptr;
    OutputImages* m_outputImages = nullptr;
    PathStamps* m_stamps = nullptr;
};

// The page's bounds in pasteboard coordinates; an empty rectangle for anything but a page.
PMRect PageBoundsOnPasteboard(const UIDRef& page);

} // namespace kx
