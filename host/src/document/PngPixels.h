#pragma once
// The pixels of a PNG file, decoded by libpng, for everything the host draws or previews.
//
// Only the image data that the header's size needs is inflated: the rows are taken as the
// compressed stream delivers them, and whatever the stream holds after the last row (a few
// kilobytes can inflate to gigabytes) is never inflated. Text and colour-profile chunks are
// skipped unread, so their compressed data is never inflated either.

#include "BaseTypes.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace kx
{

struct PngSize
{
    uint32 width = 0;
    uint32 height = 0;
    bool alpha = false; // the file has an alpha channel or a transparent colour
};

// Where the pixels go: the caller's rows for an image of `size`, 4 bytes a pixel (red, green,
// blue, alpha; alpha 255 without transparency), `stride` bytes apart. nullptr refuses the image.
using PngRowsFor = std::function<uint8*(const PngSize& size, std::size_t& stride)>;

enum class PngResult
{
    kDecoded,
    kTooLarge,
    kDamaged
};

// Decodes the PNG file held in `bytes` into the rows that `rowsFor` gives. An image of more
// than `maxPixels` is refused after its header (kTooLarge; `size` holds what it claims), before
// any row is asked for. kDamaged: not a PNG, a damaged one, one that ends before its last row or
// its end chunk, or rows refused; `error` then says why. Nothing is thrown; libpng's warnings
// are not printed.
PngResult DecodePngPixels(std::span<const uint8> bytes, uint64 maxPixels, const PngRowsFor& rowsFor,
                          PngSize& size, std::string& error);

} // namespace kx
