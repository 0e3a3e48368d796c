#include "render/ImageSurfaces.h"

#include "base/RegularFileRead.h"
#include "document/PngPixels.h"
#include "render/OutputImages.h"

#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <functional>
#include <string_view>
#include <vector>

#include <jpeglib.h>

namespace kx {

namespace {

void SetReason(std::string* reason, std::string text)
{
    if (reason != nullptr)
        *reason = std::move(text);
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

std::string TooManyPixels(const std::string& path, unsigned long long width, unsigned long long height)
{
    if (width * height <= kMaxImagePixels)
        return {};
    return "\"" + path + "\" is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the "
        + std::to_string(kMaxImagePixels / 1000000) + " million an image may have";
}

void DestroyBytes(void* bytes)
{
    delete static_cast<std::vector<unsigned char>*>(bytes);
}

enum class JpegResult { kDecoded, kDamaged, kTooLarge };

// Decodes into a surface made before the decoder's jump point, so that a corrupt file leaks nothing.
// An image larger than kMaxImagePixels is refused after its header, whose size `claimed` gets.
// (No object with a destructor is made between setjmp and a jump.)
JpegResult DecodeJpeg(const std::vector<unsigned char>& bytes, cairo_surface_t** out, int minWidth, int minHeight,
    bool& reduced, unsigned long long (&claimed)[2])
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.output_message = [](j_common_ptr) {};
    cairo_surface_t* volatile surface = nullptr; // set after the jump point
    std::vector<unsigned char> row;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        if (surface != nullptr)
            cairo_surface_destroy(surface);
        return JpegResult::kDamaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    claimed[0] = info.image_width;
    claimed[1] = info.image_height;
    if (claimed[0] * claimed[1] > kMaxImagePixels) {
        jpeg_destroy_decompress(&info);
        return JpegResult::kTooLarge;
    }
    // libjpeg decodes at 1/2, 1/4 or 1/8 at a fraction of the cost: the smallest that still
    // gives the pixels drawn.
    reduced = false;
    if (minWidth > 0 && minHeight > 0)
        for (unsigned denominator : {8u, 4u, 2u})
            if ((info.image_width + denominator - 1) / denominator >= unsigned(minWidth)
                && (info.image_height + denominator - 1) / denominator >= unsigned(minHeight)) {
                info.scale_num = 1;
                info.scale_denom = denominator;
                reduced = true;
                break;
            }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        OnJpegError(reinterpret_cast<j_common_ptr>(&info));
    row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(info.output_components));
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        auto* target = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &row[static_cast<std::size_t>(x * info.output_components)];
            std::uint32_t r = p[0], g = p[1], b = p[2];
            if (cmyk) {
                // Adobe writes CMYK JPEGs inverted: each stored value is 255 minus the ink.
                const std::uint32_t k = p[3];
                r = r * k / 255, g = g * k / 255, b = b * k / 255;
            }
            target[x] = (r << 16) | (g << 8) | b;
        }
    }
    // Whatever follows the last scanline is left unread.
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    *out = surface;
    return JpegResult::kDecoded;
}

// cairo's pixels: 32 bits in native byte order, alpha in the top byte (255 for RGB24), colours
// premultiplied by alpha, rounded as cairo does.
uint32_t CairoPixel(const unsigned char* rgba, bool alpha)
{
    if (!alpha)
        return 0xFF000000u | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    const uint32_t a = rgba[3];
    auto premultiplied = [a](uint32_t colour) {
        const uint32_t t = colour * a + 0x80;
        return ((t >> 8) + t) >> 8;
    };
    return a << 24 | premultiplied(rgba[0]) << 16 | premultiplied(rgba[1]) << 8 | premultiplied(rgba[2]);
}

// The PNG as a new surface (ARGB32 when it has transparency, else RGB24), decoded straight into
// the surface's rows; nullptr when it is refused (`result` says why, `size` what it claims).
cairo_surface_t* DecodePngSurface(const std::vector<unsigned char>& bytes, PngResult& result, PngSize& size)
{
    cairo_surface_t* surface = nullptr;
    const PngRowsFor rowsFor = [&surface](const PngSize& claimed, std::size_t& stride) -> uint8* {
        surface = cairo_image_surface_create(claimed.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
            static_cast<int>(claimed.width), static_cast<int>(claimed.height));
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
        return cairo_image_surface_get_data(surface);
    };
    std::string error;
    result = DecodePngPixels(bytes, kMaxImagePixels, rowsFor, size, error);
    if (result != PngResult::kDecoded) {
        if (surface != nullptr)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    for (uint32_t y = 0; y < size.height; ++y)
        for (unsigned char *p = pixels + y * stride, *end = p + std::size_t(size.width) * 4; p < end; p += 4) {
            const uint32_t pixel = CairoPixel(p, size.alpha);
            std::memcpy(p, &pixel, 4);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The same file content at the same path gives the same id.
void MarkUnique(cairo_surface_t* surface, const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::size_t hash
        = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    SetUniqueId(surface, path + "#" + std::to_string(bytes.size()) + "-" + std::to_string(hash));
}

} // namespace

cairo_surface_t* LoadImageSurface(const std::string& path, std::string* reason, int minWidth, int minHeight)
{
    std::vector<unsigned char> bytes;
    std::string why;
    if (!ReadRegularFile(path, kMaxImageFileBytes, bytes, why)) {
        SetReason(reason, why);
        return nullptr;
    }
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
        PngResult result = PngResult::kDamaged;
        PngSize size;
        cairo_surface_t* surface = DecodePngSurface(bytes, result, size);
        if (surface != nullptr) {
            MarkUnique(surface, path, bytes);
            return surface;
        }
        SetReason(reason, result == PngResult::kTooLarge ? TooManyPixels(path, size.width, size.height)
                                                         : "\"" + path + "\" is a damaged PNG image");
        return nullptr;
    }
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        SetReason(reason, "\"" + path + "\" is neither a PNG nor a JPEG image");
        return nullptr;
    }
    cairo_surface_t* surface = nullptr;
    bool reduced = false;
    unsigned long long claimed[2] = {0, 0};
    switch (DecodeJpeg(bytes, &surface, minWidth, minHeight, reduced, claimed)) {
    case JpegResult::kDamaged: SetReason(reason, "\"" + path + "\" is a damaged JPEG image"); return nullptr;
    case JpegResult::kTooLarge: SetReason(reason, TooManyPixels(path, claimed[0], claimed[1])); return nullptr;
    case JpegResult::kDecoded: break;
    }
    if (reduced) {
        // Not the file's pixels: output must not take the file's bytes for them.
        MarkUnique(surface, path + "@" + std::to_string(cairo_image_surface_get_width(surface)), bytes);
        return surface;
    }
    MarkUnique(surface, path, bytes);
    auto* kept = new std::vector<unsigned char>(std::move(bytes));
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, kept->data(), kept->size(), DestroyBytes, kept)
        != CAIRO_STATUS_SUCCESS)
        delete kept;
    return surface;
}

ImageSurfaceCache::~ImageSurfaceCache()
{
    for (auto& [path, loaded] : m_surfaces)
        if (loaded.surface != nullptr)
            cairo_surface_destroy(loaded.surface);
}

cairo_surface_t* ImageSurfaceCache::Get(const std::string& path, int minWidth, int minHeight)
{
    auto found = m_surfaces.find(path);
    if (found != m_surfaces.end()) {
        const Loaded& loaded = found->second;
        const bool enough = loaded.surface == nullptr || loaded.full
            || (minWidth > 0 && minHeight > 0 && cairo_image_surface_get_width(loaded.surface) >= minWidth
                && cairo_image_surface_get_height(loaded.surface) >= minHeight);
        if (enough)
            return loaded.surface;
        cairo_surface_destroy(loaded.surface);
        m_surfaces.erase(found);
    }
    std::string reason;
    Loaded loaded;
    loaded.surface = LoadImageSurface(path, &reason, minWidth, minHeight);
    loaded.full = minWidth <= 0 || minHeight <= 0;
    if (loaded.surface == nullptr)
        m_failures.emplace(path, std::move(reason));
    return m_surfaces.emplace(path, loaded).first->second.surface;
}

} // namespace kx
