#pragma once
// Placed images as a PDF export preset wants them (host internal): downsampled to a resolution
// at their placed size, and stored as JPEG of a quality (opaque images only).

#include "BaseTypes.h"

#include <cairo.h>

#include <map>
#include <memory>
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
    // The JPEG data made before for the copy of unique id `id`; nil when none was kept.
    std::shared_ptr<const std::string> EncodedBefore(const std::string& id) const;
    // Keeps the copy's JPEG data for later pages (while the kept data stay small); returns it.
    std::shared_ptr<const std::string> KeepEncoded(const std::string& id,
                                                   std::shared_ptr<const std::string> jpeg);

    OutputImageSettings m_settings;
    std::map<std::tuple<cairo_surface_t*, int, int>, cairo_surface_t*> m_prepared;
    // By the copies' unique ids: a picture placed on many pages is encoded once.
    std::map<std::string, std::shared_ptr<const std::string>> m_encoded;
    std::size_t m_encodedBytes = 0;
};

} // namespace kx
