#pragma once
// What the header of a PNG or JPEG file says about the image: its size in pixels and its
// resolution. Only the header is read; the pixels are left to whoever draws the image.

#include "BaseTypes.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kx {

enum class ImageFormat : int32 { kUnknown = 0, kPNG = 1, kJPEG = 2 };

struct ImageHeader {
    ImageFormat format = ImageFormat::kUnknown;
    int32 pixelWidth = 0;
    int32 pixelHeight = 0;
    // Pixels per inch; 72 when the file does not say.
    double xResolution = 72;
    double yResolution = 72;

    // The size in points at the image's resolution.
    double PointWidth() const { return pixelWidth * 72.0 / xResolution; }
    double PointHeight() const { return pixelHeight * 72.0 / yResolution; }
};

// Reads the header from the first bytes of a file. On failure returns nothing and sets
// `error` to the reason ("not a PNG or JPEG image", "damaged: ...").
std::optional<ImageHeader> ParseImageHeader(std::span<const uint8> bytes, std::string& error);

// Reads the file's header (at most the first megabyte of a JPEG, the chunks before the image
// data of a PNG). On failure `error` is a sentence naming the file.
std::optional<ImageHeader> ReadImageHeader(const std::filesystem::path& file, std::string& error);

} // namespace kx
