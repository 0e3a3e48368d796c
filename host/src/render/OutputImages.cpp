// Placed images for PDF export: resolution and JPEG compression of a preset.

#include "render/OutputImages.h"

#include "render/PageOutput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kx {

namespace {

// Pixels per inch of one image pixel step (dx, dy) on the device (PDF units are points).
double PixelsPerInch(cairo_t* cairo, double dx, double dy)
{
    cairo_user_to_device_distance(cairo, &dx, &dy);
    const double length = std::hypot(dx, dy);
    return length > 0 ? 72 / length : 0;
}

bool IsOpaque(cairo_surface_t* image)
{
    if (cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24)
        return true;
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

// A copy of the image at width × height pixels, in the image's format (RGB24 when opaque).
cairo_surface_t* Resampled(cairo_surface_t* image, int width, int height, bool opaque)
{
    cairo_surface_t* copy = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(copy);
    cairo_scale(cairo, double(width) / cairo_image_surface_get_width(image), double(height) / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cairo, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(copy);
    return copy;
}

// JPEG data of copies kept between pages, up to this many bytes in all.
constexpr std::size_t kMostEncodedBytes = std::size_t(64) << 20;

} // namespace

std::shared_ptr<const std::string> OutputImages::EncodedBefore(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    const auto found = m_encoded.find(id);
    return found != m_encoded.end() ? found->second : nullptr;
}

std::shared_ptr<const std::string>
OutputImages::KeepEncoded(const std::string& id, std::shared_ptr<const std::string> jpeg)
{
    if (!id.empty() && m_encodedBytes + jpeg->size() <= kMostEncodedBytes)
    {
        m_encodedBytes += jpeg->size();
        m_encoded.emplace(id, jpeg);
    }
    return jpeg;
}

void SetUniqueId(cairo_surface_t* surface, const std::string& id)
{
    auto* bytes = static_cast<unsigned char*>(std::malloc(id.size()));
    if (bytes == nullptr)
        return;
    std::memcpy(bytes, id.data(), id.size());
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, bytes, id.size(), std::free, bytes)
        != CAIRO_STATUS_SUCCESS)
        std::free(bytes);
}

OutputImages::~OutputImages()
{
    EndPage();
}

void OutputImages::EndPage()
{
    for (auto& entry : m_prepared)
        cairo_surface_destroy(entry.second);
    m_prepared.clear();
}

void OutputImages::SetSource(cairo_t* cairo, cairo_surface_t* image)
{
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    int newWidth = width, newHeight = height;
    if (m_settings.resolution > 0) {
        // Each direction on its own: a stretched image keeps its pixels where it has no more
        // than it needs.
        const double ppiX = PixelsPerInch(cairo, 1, 0), ppiY = PixelsPerInch(cairo, 0, 1);
        if (ppiX > m_settings.resolution + 0.5)
            newWidth = std::max(1, static_cast<int>(std::lround(width * m_settings.resolution / ppiX)));
        if (ppiY > m_settings.resolution + 0.5)
            newHeight = std::max(1, static_cast<int>(std::lround(height * m_settings.resolution / ppiY)));
    }
    cairo_surface_t* source = Prepared(image, newWidth, newHeight);
    cairo_set_source_surface(cairo, source, 0, 0);
    if (source != image) {
        cairo_matrix_t toPixels;
        cairo_matrix_init_scale(&toPixels, double(newWidth) / width, double(newHeight) / height);
        cairo_pattern_set_matrix(cairo_get_source(cairo), &toPixels);
    }
}

cairo_surface_t* OutputImages::Prepared(cairo_surface_t* image, int width, int height)
{
    const bool resized = width != cairo_image_surface_get_width(image) || height != cairo_image_surface_get_height(image);
    if (!resized && m_settings.jpegQuality <= 0)
        return image; // as placed: a JPEG file keeps its own bytes
    const auto key = std::make_tuple(image, width, height);
    if (auto found = m_prepared.find(key); found != m_prepared.end())
        return found->second;
    const bool opaque = IsOpaque(image);
    cairo_surface_t* prepared = Resampled(image, width, height, opaque);
    const unsigned char* id = nullptr;
    unsigned long idLength = 0;
    cairo_surface_get_mime_data(image, CAIRO_MIME_TYPE_UNIQUE_ID, &id, &idLength);
    std::string preparedId;
    if (id != nullptr && idLength > 0)
    {
        preparedId = std::string(reinterpret_cast<const char*>(id), idLength) + "@" +
                     std::to_string(width) + "x" + std::to_string(height) + "q" +
                     std::to_string(m_settings.jpegQuality);
        SetUniqueId(prepared, preparedId);
    }
    if (m_settings.jpegQuality > 0 && opaque) {
        // The PDF stores the surface's JPEG data as it is (DCT), in place of its pixels. The
        // same copy on a later page (its id) has the same JPEG data: encoded once.
        std::shared_ptr<const std::string> jpeg = EncodedBefore(preparedId);
        if (jpeg == nullptr)
        {
            auto encoded = std::make_shared<std::string>();
            if (EncodeJPEG(prepared, m_settings.jpegQuality, false, 0, *encoded) == kSuccess)
                jpeg = KeepEncoded(preparedId, std::move(encoded));
        }
        if (jpeg != nullptr)
        {
            // cairo holds a reference to the data until it lets the surface go.
            auto* held = new std::shared_ptr<const std::string>(jpeg);
            const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg->data());
            if (cairo_surface_set_mime_data(
                    prepared, CAIRO_MIME_TYPE_JPEG, bytes, jpeg->size(),
                    [](void* data)
                    { delete static_cast<std::shared_ptr<const std::string>*>(data); },
                    held) != CAIRO_STATUS_SUCCESS)
                delete held;
        }
    }
    m_prepared.emplace(key, prepared);
    return prepared;
}

} // namespace kx
