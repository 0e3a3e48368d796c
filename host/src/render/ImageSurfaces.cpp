/*
 * Loads a PNG or JPEG file into a cairo image surface and keeps the loaded surfaces by path. The
 * file is read whole, its first bytes choose the decoder, and the decoder writes into rows of a
 * surface that is created once the image's size is known. Each loaded surface is given an id made
 * from its path and content. The cache owns the surfaces it returns, remembers failures as null
 * entries, and replaces a reduced image when a later request needs more pixels.
 */
#include "render/ImageSurfaces.h"

#include "base/RegularFileRead.h"
#include "document/JpegPixels.h"
#include "document/PngPixels.h"
#include "render/OutputImages.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace kx {

namespace {

void SetReason(std::string* reason, std::string text)
{
    if (reason != nullptr)
        *reason = std::move(text);
}

// Empty when the claim is within the limit. 10000 x 6000 is 60 million pixels, over the 50 million
// allowed, and gives the message. The 64-bit parameters keep the product of two 32-bit sizes from
// overflowing.
std::string TooManyPixels(const std::string& path, unsigned long long width, unsigned long long height)
{
    if (width * height <= kMaxImagePixels)
        return {};
    return "\"" + path + "\" is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the "
        + std::to_string(kMaxImagePixels / 1000000) + " million an image may have";
}

// cairo hands back only a void pointer, so the cast must name the same type that LoadImageSurface
// allocates.
void DestroyBytes(void* bytes)
{
    delete static_cast<std::vector<unsigned char>*>(bytes);
}

// cairo's pixels: 32 bits in native byte order, alpha in the top byte (255 for RGB24), colours
// premultiplied by alpha, rounded as cairo does.
uint32_t CairoPixel(const unsigned char* rgba, bool alpha)
{
    if (!alpha)
        return 0xFF000000u | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    const uint32_t a = rgba[3];
    auto premultiplied = [a](uint32_t colour)
    {
        // Rounded division by 255 without a divide: colour 200 at alpha 128 gives t = 25728, then
        // (100 + 25728) >> 8 = 100, and 200 * 128 / 255 is 100.4.
        const uint32_t t = colour * a + 0x80;
        return ((t >> 8) + t) >> 8;
    };
    return a << 24 | premultiplied(rgba[0]) << 16 | premultiplied(rgba[1]) << 8 |
           premultiplied(rgba[2]);
}

// A new surface of the format and size, whose rows a decoder fills; set in `surface` (also when
// it failed: the caller destroys it). nullptr refuses the rows.
uint8* SurfaceRows(cairo_surface_t*& surface, cairo_format_t format, uint32_t width,
                   uint32_t height, std::size_t& stride)
{
    // Assigned before the status check, so that the caller also gets a surface in an error state
    // to destroy.
    surface = cairo_image_surface_create(format, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // The decoder has to step by cairo's stride, since cairo may pad a row beyond width * 4.
    stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    return cairo_image_surface_get_data(surface);
}

// The PNG as a new surface (ARGB32 when it has transparency, else RGB24), decoded straight into
// the surface's rows; nullptr when it is refused (`result` says why, `size` what it claims).
cairo_surface_t* DecodePngSurface(const std::vector<unsigned char>& bytes, PngResult& result,
                                  PngSize& size)
{
    cairo_surface_t* surface = nullptr;
    const PngRowsFor rowsFor = [&surface](const PngSize& claimed, std::size_t& stride)
    {
        return SurfaceRows(surface, claimed.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                           claimed.width, claimed.height, stride);
    };
    std::string error;
    result = DecodePngPixels(bytes, kMaxImagePixels, rowsFor, size, error);
    if (result != PngResult::kDecoded)
    {
        // Still null when the decoder gave up before it asked for rows, for example on a bad
        // header.
        if (surface != nullptr)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    for (uint32_t y = 0; y < size.height; ++y)
        for (unsigned char *p = pixels + y * stride, *end = p + std::size_t(size.width) * 4;
             p < end; p += 4)
        {
            // The conversion is done in place: the decoder left R, G, B, A bytes, and the whole
            // pixel is read before its four bytes are overwritten. memcpy stores the 32-bit value
            // in native byte order, as cairo expects.
            const uint32_t pixel = CairoPixel(p, size.alpha);
            std::memcpy(p, &pixel, 4);
        }
    // cairo must be told that the pixels were changed behind its back, or it may go on using what
    // it cached.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The JPEG as a new RGB24 surface, at 1/2, 1/4 or 1/8 of its size when that still gives the
// minimum (`reduced`); nullptr when it is refused (`result` says why, `claimed` what its header
// claims).
cairo_surface_t* DecodeJpegSurface(const std::vector<unsigned char>& bytes, int minWidth,
                                   int minHeight, JpegResult& result, JpegSize& claimed,
                                   bool& reduced)
{
    cairo_surface_t* surface = nullptr;
    const JpegRowsFor rowsFor = [&surface](const JpegSize& size, std::size_t& stride)
    { return SurfaceRows(surface, CAIRO_FORMAT_RGB24, size.width, size.height, stride); };
    // The decoder is asked for cairo's own pixel order, so no conversion pass follows as it does
    // for PNG. The size passed to the callback is that of the rows to fill; `claimed` is that of
    // the header.
    result = DecodeJpegPixels(bytes, kMaxImagePixels, minWidth, minHeight,
                              JpegPixelOrder::kNativeXRGB, rowsFor, claimed, reduced);
    if (result != JpegResult::kDecoded)
    {
        if (surface != nullptr)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The same file content at the same path gives the same id.
void MarkUnique(cairo_surface_t* surface, const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Size and hash change the id when the file is rewritten under the same name. std::hash need
    // not give the same value in another run, so the id holds only within this process.
    const std::size_t hash
        = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    SetUniqueId(surface, path + "#" + std::to_string(bytes.size()) + "-" + std::to_string(hash));
}

} // namespace

// The minimum size matters for JPEG only; a PNG is decoded in full. `reason` may be null and is
// left untouched on success.
cairo_surface_t* LoadImageSurface(const std::string& path, std::string* reason, int minWidth, int minHeight)
{
    std::vector<unsigned char> bytes;
    std::string why;
    if (!ReadRegularFile(path, kMaxImageFileBytes, bytes, why)) {
        SetReason(reason, why);
        return nullptr;
    }
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, so memcmp never reads past the end of a short file.
    if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
        PngResult result = PngResult::kDamaged;
        PngSize size;
        cairo_surface_t* surface = DecodePngSurface(bytes, result, size);
        if (surface != nullptr)
        {
            MarkUnique(surface, path, bytes);
            return surface;
        }
        SetReason(reason, result == PngResult::kTooLarge
                              ? TooManyPixels(path, size.width, size.height)
                              : "\"" + path + "\" is a damaged PNG image");
        return nullptr;
    }
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        SetReason(reason, "\"" + path + "\" is neither a PNG nor a JPEG image");
        return nullptr;
    }
    JpegResult result = JpegResult::kDamaged;
    JpegSize claimed;
    bool reduced = false;
    cairo_surface_t* surface =
        DecodeJpegSurface(bytes, minWidth, minHeight, result, claimed, reduced);
    if (surface == nullptr)
    {
        SetReason(reason, result == JpegResult::kTooLarge
                              ? TooManyPixels(path, claimed.width, claimed.height)
                              : "\"" + path + "\" is a damaged JPEG image");
        return nullptr;
    }
    if (reduced) {
        // Not the file's pixels: output must not take the file's bytes for them.
        MarkUnique(surface, path + "@" + std::to_string(cairo_image_surface_get_width(surface)), bytes);
        return surface;
    }
    // The id is computed from the bytes, so this must come before they are moved away.
    MarkUnique(surface, path, bytes);
    auto* kept = new std::vector<unsigned char>(std::move(bytes));
    // On success the surface owns the bytes and calls DestroyBytes when it lets them go. On
    // failure cairo has not taken them, so they are freed here, and the surface is still returned,
    // just without its JPEG data.
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, kept->data(), kept->size(), DestroyBytes, kept)
        != CAIRO_STATUS_SUCCESS)
        delete kept;
    return surface;
}

namespace
{

// Stride times height, row padding included: a stride of 4000 and 500 rows make 2000000 bytes.
// Null, the entry of a failed image, counts as 0.
std::size_t PixelBytesOf(cairo_surface_t* surface)
{
    return surface != nullptr ? std::size_t(cairo_image_surface_get_stride(surface)) *
                                    std::size_t(cairo_image_surface_get_height(surface))
                              : 0;
}

} // namespace

ImageSurfaceCache::~ImageSurfaceCache()
{
    LetImagesGo();
}

// Pointers handed out by Get are dangling afterwards. The null entries of failed images go too, so
// those paths are tried again at the next Get.
void ImageSurfaceCache::LetImagesGo()
{
    for (auto& [path, loaded] : m_surfaces)
        if (loaded.surface != nullptr)
            cairo_surface_destroy(loaded.surface);
    m_surfaces.clear();
    m_pixelBytes = 0;
}

cairo_surface_t* ImageSurfaceCache::Get(const std::string& path, int minWidth, int minHeight)
{
    auto found = m_surfaces.find(path);
    if (found != m_surfaces.end()) {
        const Loaded& loaded = found->second;
        // A failed image is not retried, and a full one serves any request. A reduced one serves
        // only a request with a minimum that it meets: 1000 x 750 does for 800 x 600, but not for
        // 2000 x 1500 or for a request without a minimum.
        const bool enough = loaded.surface == nullptr || loaded.full
            || (minWidth > 0 && minHeight > 0 && cairo_image_surface_get_width(loaded.surface) >= minWidth
                && cairo_image_surface_get_height(loaded.surface) >= minHeight);
        if (enough)
            return loaded.surface;
        // The byte count is read from the surface, so it has to be taken off before the surface is
        // destroyed; `loaded` refers into the map and is invalid after the erase.
        m_pixelBytes -= PixelBytesOf(loaded.surface);
        cairo_surface_destroy(loaded.surface);
        m_surfaces.erase(found);
    }
    std::string reason;
    Loaded loaded;
    loaded.surface = LoadImageSurface(path, &reason, minWidth, minHeight);
    loaded.full = minWidth <= 0 || minHeight <= 0;
    // emplace keeps the first reason recorded for a path if loading it fails again later.
    if (loaded.surface == nullptr)
        m_failures.emplace(path, std::move(reason));
    m_pixelBytes += PixelBytesOf(loaded.surface);
    // The path is not in the map at this point, so the insertion takes place and the map becomes
    // the owner.
    return m_surfaces.emplace(path, loaded).first->second.surface;
}

} // namespace kx
