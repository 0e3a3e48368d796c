#pragma once
// Placed images as a PDF export preset wants them (host internal): downsampled to a resolution
// at their placed size, and stored as JPEG of a quality (opaque images only).

#include "BaseTypes.h"

#include <cairo.h>

#include <map>
#include <string>
#include <tuple>

namespace kx {

struct OutputImageSettings {
    int32 resolution = 0;  // pixels per inch at the placed size; 0 keeps the images' own pixels
    int32 jpegQuality = 0; // 1 to 100; 0 keeps images as placed (a JPEG file's own bytes)
};

// Marks `surface` with `id` (CAIRO_MIME_TYPE_UNIQUE_ID): cairo's PDF output stores surfaces of
// the same id once.
void SetUniqueId(cairo_surface_t* surface, const std::string& id);

class OutputImages {
public:
    explicit OutputImages(const OutputImageSettings& settings) : m_settings(settings) {}
    ~OutputImages();
    OutputImages(const OutputImages&) = delete;
    OutputImages& operator=(const OutputImages&) = delete;

    // Sets `image` as the source of `cairo`, whose user space is the image's pixels: the image
    // itself, or a copy made to the settings (kept by this object, one per image and size).
    void SetSource(cairo_t* cairo, cairo_surface_t* image);
    // Lets the copies made for the page go (cairo keeps what it still has to write): the images
    // of the next page may reuse their addresses. A copy carries its image's unique id with its
    // size, so the same copy made for a later page is stored once in the file.
    void EndPage();

private:
    cairo_surface_t* Prepared(cairo_surface_t* image, int width, int height);

    OutputImageSettings m_settings;
    std::map<std::tuple<cairo_surface_t*, int, int>, cairo_surface_t*> m_prepared;
};

} // namespace kx
