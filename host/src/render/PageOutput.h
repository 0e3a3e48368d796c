#pragma once
// Pages of a document as files and images (host internal): PDF, EPS, PostScript, PNG and JPEG,
// drawn by the page renderer for output (no screen adornments).
//
// Every writer builds the whole file in memory and then replaces the target atomically (a
// temporary file in the same folder, then a rename): a failed write (no permission, missing
// folder, full disk) leaves no partial file and an older file as it was. Each returns kSuccess, or
// kFailure with the reason in *reason when one is given.

#include "BaseTypes.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "render/OutputImages.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace kx {

struct PDFSettings {
    int32 version = 15;      // 14 for PDF 1.4, 15 for PDF 1.5
    PMString title;          // the document's name in the file's information
    OutputImageSettings images; // resolution and compression of placed images
};

// One PDF page per page, each the size of its page. A placed image that cannot be read is left
// out of the pages drawn; the reason for each such image (once per file) is added to *leftOut.
ErrorCode WritePagesPDF(const std::vector<UIDRef>& pages, const PMString& path, const PDFSettings& settings,
    PMString* reason = nullptr, std::vector<std::string>* leftOut = nullptr);
ErrorCode PagesPDF(const std::vector<UIDRef>& pages, std::string& bytes, const PDFSettings& settings,
    PMString* reason = nullptr, std::vector<std::string>* leftOut = nullptr);
// One EPS file of one page; its %%BoundingBox is the page (0 0 width height).
ErrorCode WritePageEPS(const UIDRef& page, const PMString& path, PMString* reason = nullptr);
// A PostScript document of the pages (level 3), as bytes or into a file.
ErrorCode PagesPostScript(const std::vector<UIDRef>& pages, std::string& bytes, PMString* reason = nullptr);
ErrorCode WritePagesPostScript(const std::vector<UIDRef>& pages, const PMString& path, PMString* reason = nullptr);

// A raster of a page, a spread rectangle or an item: `pixelsPerPoint` = scale × resolution / 72.
// nullptr when the object cannot be drawn or the image would be empty or too large. The caller
// destroys the surface.
cairo_surface_t* RenderPageImage(const UIDRef& page, double pixelsPerPoint, bool forScreen = false);
cairo_surface_t* RenderSpreadAreaImage(const UIDRef& spread, const PMRect& area, double pixelsPerPoint,
    bool forScreen = false);
cairo_surface_t* RenderItemImage(const UIDRef& item, double pixelsPerPoint);

// The image as PNG or JPEG bytes; JPEG quality from 1 to 100, `pixelsPerInch` stored in the file.
ErrorCode EncodePNG(cairo_surface_t* image, std::string& bytes);
ErrorCode EncodeJPEG(cairo_surface_t* image, int quality, bool progressive, double pixelsPerInch, std::string& bytes);

// Writes bytes to the path atomically.
ErrorCode WriteBytes(const PMString& path, const std::string& bytes, PMString* reason = nullptr);

} // namespace kx
