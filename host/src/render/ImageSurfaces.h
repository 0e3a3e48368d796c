#pragma once
// Placed images as cairo surfaces (host internal): PNG through cairo, JPEG through libjpeg-turbo.

#include <cairo.h>

#include <map>
#include <string>

namespace kx {

// A new image surface of the PNG or JPEG file (by content, not by extension), or nullptr when the
// file is missing, unreadable or neither format. A JPEG surface carries the file's bytes as its
// JPEG data, so that PDF output embeds the original image. The caller destroys it.
cairo_surface_t* LoadImageSurface(const std::string& path);

// The images of one drawing, each loaded once.
class ImageSurfaceCache {
public:
    ImageSurfaceCache() = default;
    ImageSurfaceCache(const ImageSurfaceCache&) = delete;
    ImageSurfaceCache& operator=(const ImageSurfaceCache&) = delete;
    ~ImageSurfaceCache();
    // Borrowed; nullptr when the image cannot be loaded.
    cairo_surface_t* Get(const std::string& path);

private:
    std::map<std::string, cairo_surface_t*> m_surfaces;
};

} // namespace kx
