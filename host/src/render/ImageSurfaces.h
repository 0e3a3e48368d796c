#pragma once
// Placed images as cairo surfaces (host internal): PNG through libpng (document/PngPixels.h: no
// more of its data inflated than its rows need), JPEG through libjpeg-turbo
// (document/JpegPixels.h), the same decoders as the import previews.

#include <cairo.h>

#include <cstddef>
#include <map>
#include <string>

namespace kx {

// The largest image file that is read.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t(512) * 1024 * 1024;
// The most pixels an image may have (200 MB decoded): a few bytes of header can claim more than
// memory holds.
inline constexpr unsigned long long kMaxImagePixels = 50ULL * 1000 * 1000;

// A new image surface of the PNG or JPEG file (by content, not by extension), or nullptr and
// `reason` when the file is missing, no regular file (a folder, a FIFO, a device), larger than
// kMaxImageFileBytes, more than kMaxImagePixels by its header, unreadable, damaged or neither
// format. A JPEG surface carries the file's
// bytes as its JPEG data, so that PDF output embeds the original image. The caller destroys it.
// With a minimum size (the device pixels the image is drawn at), a JPEG is decoded at 1/2, 1/4
// or 1/8 of its size when that still gives at least the minimum; such a smaller surface carries
// no JPEG data.
cairo_surface_t* LoadImageSurface(const std::string& path, std::string* reason = nullptr, int minWidth = 0,
    int minHeight = 0);

// The images of one drawing, each loaded once.
class ImageSurfaceCache {
public:
    ImageSurfaceCache() = default;
    ImageSurfaceCache(const ImageSurfaceCache&) = delete;
    ImageSurfaceCache& operator=(const ImageSurfaceCache&) = delete;
    ~ImageSurfaceCache();
    // Borrowed until the next call; nullptr when the image cannot be loaded (the drawing leaves it
    // out). With a minimum size, an image decoded smaller than asked before is decoded anew.
    cairo_surface_t* Get(const std::string& path, int minWidth = 0, int minHeight = 0);
    // The bytes of the pixels of the images loaded.
    std::size_t PixelBytes() const { return m_pixelBytes; }
    // Lets the images loaded go (the reasons of those left out stay).
    void LetImagesGo();
    // Why each image that could not be loaded was left out, by path.
    const std::map<std::string, std::string>& Failures() const { return m_failures; }

private:
    struct Loaded {
        cairo_surface_t* surface = nullptr;
        bool full = true; // decoded at the file's own size
    };
    std::map<std::string, Loaded> m_surfaces;
    std::map<std::string, std::string> m_failures;
    std::size_t m_pixelBytes = 0;
};

} // namespace kx
