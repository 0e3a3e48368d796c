#pragma once
// The pixels of a JPEG file, decoded by libjpeg-turbo, for everything the host draws or previews.
//
// Decoding ends at the last scanline: whatever the file holds after it is never read. CMYK files
// come out as RGB; a file may be decoded at 1/2, 1/4 or 1/8 of its size at a fraction of the cost.

#include "BaseTypes.h"

#include <cstddef>
#include <functional>
#include <span>

namespace kx
{

struct JpegSize
{
    uint32 width = 0;
    uint32 height = 0;
};

// How a pixel's 4 bytes lie: red, green, blue, 255; or one 32-bit word 0xFFRRGGBB in the
// machine's byte order (cairo's RGB24).
enum class JpegPixelOrder
{
    kRGBA,
    kNativeXRGB
};

// Where the pixels go: the caller's rows for an image of `size` (the size decoded), 4 bytes a
// pixel, `stride` bytes apart. nullptr refuses the image.
using JpegRowsFor = std::function<uint8*(const JpegSize& size, std::size_t& stride)>;

enum class JpegResult
{
    kDecoded,
    kTooLarge,
    kDamaged
};

// Decodes the JPEG file held in `bytes` into the rows that `rowsFor` gives, straight from the
// decoder, its pixels in `order`. `claimed` gets the size
// its header claims; more than `maxPixels` is refused (kTooLarge) before any row is asked for.
// With a minimum size (both above 0) the image is decoded at the smallest of 1/8, 1/4 and 1/2 of
// its size that still has that many pixels each way, and `reduced` says whether it was. kDamaged:
// not a JPEG, a damaged one, or rows refused. Nothing is thrown; libjpeg's warnings are not
// printed.
JpegResult DecodeJpegPixels(std::span<const uint8> bytes, uint64 maxPixels, int minWidth,
                            int minHeight, JpegPixelOrder order, const JpegRowsFor& rowsFor,
                            JpegSize& claimed, bool& reduced);

} // namespace kx
