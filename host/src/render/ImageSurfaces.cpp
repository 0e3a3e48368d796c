#include "render/ImageSurfaces.h"

#include "base/RegularFileRead.h"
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

// The size a PNG's header block (IHDR, right after the signature) claims.
bool PngSize(const std::vector<unsigned char>& bytes, unsigned long long& width, unsigned long long& height)
{
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [&](std::size_t at) {
        return (static_cast<unsigned long long>(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8)
            | bytes[at + 3];
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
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
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    *out = surface;
    return JpegResult::kDecoded;
}

struct PngReader {
    const std::vector<unsigned char>* bytes;
    std::size_t position = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes->size() - reader->position < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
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
        unsigned long long width = 0, height = 0;
        if (PngSize(bytes, width, height)) {
            if (std::string tooLarge = TooManyPixels(path, width, height); !tooLarge.empty()) {
                SetReason(reason, std::move(tooLarge));
                return nullptr;
            }
        }
        PngReader reader{&bytes};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            MarkUnique(surface, path, bytes);
            return surface;
        }
        cairo_surface_destroy(surface);
        SetReason(reason, "\"" + path + "\" is a damaged PNG image");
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
