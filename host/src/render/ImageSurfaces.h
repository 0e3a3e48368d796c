#pragma once
// Placed images as cairo surfaces (host internal): PNG through cairo, JPEG through libjpeg-turbo.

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
cairo_surface_t* LoadImageSurface(const std::string& path, std::string* reason = nullptr);

// The images of one drawing, each loaded once.
class ImageSurfaceCache {
public:
    ImageSurfaceCache() = default;
    ImageSurfaceCache(const ImageSurfaceCache&) = delete;
    ImageSurfaceCache& operator=(const ImageSurfaceCache&) = delete;
    ~ImageSurfaceCache();
    // Borrowed; nullptr when the image cannot be loaded (the drawing leaves it out).
    cairo_surface_t* Get(const std::string& path);
    // Why each image that could not be loaded was left out, by path.
    const std::map<std::string, std::string>& Failures() const { return m_failures; }

private:
    std::map<std::string, cairo_surface_t*> m_surfaces;
    std::map<std::string, std::string> m_failures;
};

} // namespace kx
