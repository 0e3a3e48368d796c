#include "render/PageOutput.h"

#include "FileUtils.h"
#include "IDFile.h"
#include "IGeometry.h"
#include "InterfacePtr.h"
#include "ProgressBar.h"
#include "StreamUtil.h"
#include "render/PageRenderer.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <map>

namespace kx {

namespace {

// Larger images are refused rather than allocated (about 400 MB of pixels).
constexpr double kMaxPixels = 100.0 * 1000 * 1000;
constexpr int kMaxSide = 30000;
// The pixels of pictures an export keeps loaded between its pages.
constexpr std::size_t kKeptPictureBytes = std::size_t(64) << 20;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void SetReason(PMString* reason, const PMString& text)
{
    if (reason != nullptr)
        *reason = text;
}

// Ends a vector surface and checks that every drawing on it succeeded.
ErrorCode Finish(cairo_surface_t* surface, PMString* reason)
{
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        return kSuccess;
    SetReason(reason, PMString(std::string("drawing failed: ") + cairo_status_to_string(status)));
    return kFailure;
}

bool DrawOnePage(cairo_surface_t* surface, const UIDRef& page, ImageSurfaceCache& placedImages,
                 OutputImages* images, PathStamps* stamps = nullptr)
{
    cairo_t* cairo = cairo_create(surface);
    PageRenderer renderer(cairo, PageRenderer::Target::kOutput);
    renderer.ShareImageCache(&placedImages);
    renderer.SetOutputImages(images);
    renderer.SetPathStamps(stamps);
    const bool drawn = renderer.DrawPage(page);
    cairo_show_page(cairo);
    cairo_destroy(cairo);
    return drawn;
}

// Each page on a page of the vector surface, sized to it; false (and the surface destroyed) at
// anything that is not a page. The pictures loaded for a page stay for the next pages (a
// catalogue places the same pictures again and again) until they hold more than
// kKeptPictureBytes of pixels after a page, when they are let go (cairo keeps what it still has
// to write until the page is finished): an export holds at most that and one page's pictures. A
// picture placed on many pages carries the same unique id each time it is loaded and is stored
// once in the file. Pictures left out are named once, in path order.
// The progress bar titled `title` tells each page as it is drawn; its cancel button stops the
// output (false, the surface destroyed).
bool DrawPages(cairo_surface_t* surface, const std::vector<UIDRef>& pages,
    void (*setSize)(cairo_surface_t*, double, double), const char* title, PMString* reason,
    OutputImages* images = nullptr, std::vector<std::string>* leftOut = nullptr)
{
    std::map<std::string, std::string> failures;
    ImageSurfaceCache placedImages;
    // A PDF places the shapes its paths repeat (a catalogue's barcode digits) as forms.
    PathStamps stamps;
    PathStamps* pdfStamps =
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_PDF ? &stamps : nullptr;
    const int32 count = static_cast<int32>(pages.size());
    RangeProgressBar progress(PMString(title), 0, count, kTrue);
    for (int32 i = 0; i < count; ++i) {
        const UIDRef& page = pages[static_cast<std::size_t>(i)];
        progress.SetTaskText(PMString("page " + std::to_string(i + 1) + " of " + std::to_string(count)));
        progress.SetPosition(i);
        if (progress.WasCancelled()) {
            cairo_surface_destroy(surface);
            SetReason(reason, "cancelled");
            return false;
        }
        const PMRect bounds = PageBoundsOnPasteboard(page);
        if (bounds.Width() <= 0 || bounds.Height() <= 0) {
            cairo_surface_destroy(surface);
            SetReason(reason, "not a page");
            return false;
        }
        setSize(surface, bounds.Width(), bounds.Height());
        DrawOnePage(surface, page, placedImages, images, pdfStamps);
        failures.insert(placedImages.Failures().begin(), placedImages.Failures().end());
        if (images != nullptr)
            images->EndPage();
        if (placedImages.PixelBytes() > kKeptPictureBytes)
            placedImages.LetImagesGo();
    }
    if (leftOut != nullptr)
        for (const auto& [path, why] : failures)
            leftOut->push_back(why);
    return true;
}

cairo_surface_t* NewRaster(const PMRect& area, double pixelsPerPoint)
{
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        return nullptr;
    const double w = std::ceil(area.Width() * pixelsPerPoint - 1e-6), h = std::ceil(area.Height() * pixelsPerPoint - 1e-6);
    if (!(w >= 1 && h >= 1) || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

template <class Draw>
cairo_surface_t* Raster(const PMRect& area, double pixelsPerPoint, Draw draw)
{
    cairo_surface_t* surface = NewRaster(area, pixelsPerPoint);
    if (surface == nullptr)
        return nullptr;
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1); // the pasteboard and empty areas are white
    cairo_paint(cairo);
    cairo_scale(cairo, pixelsPerPoint, pixelsPerPoint);
    const bool drawn = draw(cairo);
    cairo_destroy(cairo);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return surface;
}

std::string Number(PMReal value)
{
    PMString text;
    text.AppendNumber(value);
    return text.GrabCString();
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

} // namespace

ErrorCode WriteBytes(const PMString& path, const std::string& bytes, PMString* reason)
{
    IDFile file;
    if (path.empty() || !FileUtils::PMStringToIDFile(path, file)) {
        SetReason(reason, "no file path");
        return kFailure;
    }
    return StreamUtil::WriteWholeFile(file, bytes, reason);
}

ErrorCode WritePagesPDF(const std::vector<UIDRef>& pages, const PMString& path, const PDFSettings& settings,
    PMString* reason, std::vector<std::string>* leftOut)
{
    std::string bytes;
    if (PagesPDF(pages, bytes, settings, reason, leftOut) != kSuccess)
        return kFailure;
    return WriteBytes(path, bytes, reason);
}

ErrorCode PagesPDF(const std::vector<UIDRef>& pages, std::string& bytes, const PDFSettings& settings, PMString* reason,
    std::vector<std::string>* leftOut)
{
    bytes.clear();
    if (pages.empty()) {
        SetReason(reason, "no pages");
        return kFailure;
    }
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, 612, 792);
    cairo_pdf_surface_restrict_to_version(surface, settings.version <= 14 ? CAIRO_PDF_VERSION_1_4 : CAIRO_PDF_VERSION_1_5);
    if (!settings.title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, settings.title.GrabCString());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "pagehost");
    OutputImages images(settings.images);
    if (!DrawPages(surface, pages, cairo_pdf_surface_set_size, "Exporting PDF", reason, &images, leftOut))
        return kFailure;
    return Finish(surface, reason);
}

ErrorCode WritePageEPS(const UIDRef& page, const PMString& path, PMString* reason)
{
    const PMRect bounds = PageBoundsOnPasteboard(page);
    if (bounds.Width() <= 0 || bounds.Height() <= 0) {
        SetReason(reason, "not a page");
        return kFailure;
    }
    std::string bytes;
    cairo_surface_t* surface = cairo_ps_surface_create_for_stream(AppendBytes, &bytes, bounds.Width(), bounds.Height());
    cairo_ps_surface_set_eps(surface, TRUE);
    // The bounding box is the page, not the ink: a page that does not reach its edges still
    // places at its full size.
    cairo_t* cairo = cairo_create(surface);
    PageRenderer renderer(cairo, PageRenderer::Target::kOutput);
    renderer.DrawPage(page);
    cairo_show_page(cairo);
    cairo_destroy(cairo);
    if (Finish(surface, reason) != kSuccess)
        return kFailure;
    // cairo writes the ink's box; EPS consumers place by %%BoundingBox, which must be the page.
    const std::string box = "%%BoundingBox: 0 0 " + std::to_string(static_cast<long>(std::ceil(bounds.Width() - 1e-6)))
        + " " + std::to_string(static_cast<long>(std::ceil(bounds.Height() - 1e-6)));
    const std::string hiResBox = "%%HiResBoundingBox: 0 0 " + Number(bounds.Width()) + " " + Number(bounds.Height());
    auto replaceLine = [&bytes](const std::string& key, const std::string& line) {
        const std::size_t at = bytes.find(key);
        if (at == std::string::npos)
            return;
        const std::size_t end = bytes.find('\n', at);
        bytes.replace(at, end == std::string::npos ? std::string::npos : end - at, line);
    };
    replaceLine("%%BoundingBox:", box);
    replaceLine("%%HiResBoundingBox:", hiResBox);
    return WriteBytes(path, bytes, reason);
}

ErrorCode PagesPostScript(const std::vector<UIDRef>& pages, std::string& bytes, PMString* reason)
{
    bytes.clear();
    if (pages.empty()) {
        SetReason(reason, "no pages");
        return kFailure;
    }
    cairo_surface_t* surface = cairo_ps_surface_create_for_stream(AppendBytes, &bytes, 612, 792);
    cairo_ps_surface_restrict_to_level(surface, CAIRO_PS_LEVEL_3);
    if (!DrawPages(surface, pages, cairo_ps_surface_set_size, "Printing", reason))
        return kFailure;
    return Finish(surface, reason);
}

ErrorCode WritePagesPostScript(const std::vector<UIDRef>& pages, const PMString& path, PMString* reason)
{
    std::string bytes;
    if (PagesPostScript(pages, bytes, reason) != kSuccess)
        return kFailure;
    return WriteBytes(path, bytes, reason);
}

cairo_surface_t* RenderPageImage(const UIDRef& page, double pixelsPerPoint, bool forScreen)
{
    const PMRect bounds = PageBoundsOnPasteboard(page);
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return nullptr;
    return Raster(bounds, pixelsPerPoint, [&](cairo_t* cairo) {
        PageRenderer renderer(cairo, forScreen ? PageRenderer::Target::kScreen : PageRenderer::Target::kOutput);
        return renderer.DrawPage(page);
    });
}

cairo_surface_t* RenderSpreadAreaImage(const UIDRef& spread, const PMRect& area, double pixelsPerPoint, bool forScreen)
{
    return Raster(area, pixelsPerPoint, [&](cairo_t* cairo) {
        PageRenderer renderer(cairo, forScreen ? PageRenderer::Target::kScreen : PageRenderer::Target::kOutput);
        return renderer.DrawSpreadArea(spread, area);
    });
}

cairo_surface_t* RenderItemImage(const UIDRef& item, double pixelsPerPoint)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (geometry == nullptr)
        return nullptr;
    const PMRect bounds = geometry->GetStrokeBoundingBox(InnerToPasteboardMatrix(geometry));
    return Raster(bounds, pixelsPerPoint, [&](cairo_t* cairo) {
        PageRenderer renderer(cairo, PageRenderer::Target::kOutput);
        return renderer.DrawItemAlone(item);
    });
}

ErrorCode EncodePNG(cairo_surface_t* image, std::string& bytes)
{
    bytes.clear();
    if (image == nullptr)
        return kFailure;
    return cairo_surface_write_to_png_stream(image, AppendBytes, &bytes) == CAIRO_STATUS_SUCCESS ? kSuccess : kFailure;
}

ErrorCode EncodeJPEG(cairo_surface_t* image, int quality, bool progressive, double pixelsPerInch, std::string& bytes)
{
    bytes.clear();
    if (image == nullptr || cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24)
        return kFailure;
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);

    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
    };
    // The library writes the buffer's address through &buffer, so it lives in memory and holds
    // its last value after a jump.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return kFailure;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX; // cairo's RGB24 in little-endian memory order
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::max(1, std::min(quality, 100)), TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    const long density = std::lround(pixelsPerInch);
    if (density > 0 && density <= 65535) {
        info.density_unit = 1; // dots per inch
        info.X_density = info.Y_density = static_cast<UINT16>(density);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    bytes.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return kSuccess;
}

} // namespace kx
