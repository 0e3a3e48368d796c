// PNG pixels through libpng's progressive reader: it takes the rows as the inflated stream
// delivers them and, once the last row of the last pass is in, ends the stream itself ("extra
// compressed data" is a warning there, never inflated). The sequential reader instead inflates
// whatever follows the last row to its end before it reads the end chunk.

#include "document/PngPixels.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace kx
{

namespace
{

// Fed to libpng in pieces of this size.
constexpr std::size_t kFeedBytes = 64 * 1024;

// Ancillary chunks whose data is compressed and that no drawing uses.
constexpr png_byte kSkippedChunks[] = {'i', 'C', 'C', 'P', '\0', 'z', 'T', 'X', 't', '\0',
                                       'i', 'T', 'X', 't', '\0', 't', 'E', 'X', 't', '\0'};

// Everything the callbacks touch lives here, outside the frame of the jump point: after a
// longjmp only what was written through this object is read.
struct Decoding
{
    uint64 maxPixels = 0;
    const PngRowsFor* rowsFor = nullptr;
    PngSize size;
    bool tooLarge = false;
    int finalPass = 0;     // 6 for an interlaced image: libpng's row callbacks end there
    bool complete = false; // the last row of the final pass is in
    bool ended = false;
    uint8* rows = nullptr;
    std::size_t stride = 0;
    std::string error;
};

// The size the header chunk (IHDR, right after the signature) claims, read before libpng checks
// the chunk's CRC: a claim of too many pixels is refused as such however damaged the rest.
bool ClaimedSize(std::span<const uint8> bytes, PngSize& size)
{
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    auto big32 = [&bytes](std::size_t at)
    {
        return uint32(bytes[at]) << 24 | uint32(bytes[at + 1]) << 16 | uint32(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    size.width = big32(16), size.height = big32(20);
    return true;
}

Decoding& StateOf(png_structp png)
{
    return *static_cast<Decoding*>(png_get_progressive_ptr(png));
}

void OnError(png_structp png, png_const_charp message)
{
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    if (decoding->error.empty())
        decoding->error = message != nullptr ? message : "damaged";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The header is read: the same transformations as cairo's reader (8-bit RGBA out), then rows.
void OnInfo(png_structp png, png_infop info)
{
    Decoding& decoding = StateOf(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    decoding.size.width = width, decoding.size.height = height;
    if (uint64(width) * height > decoding.maxPixels)
    {
        decoding.tooLarge = true;
        png_error(png, "too many pixels");
    }
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    decoding.size.alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (depth < 8)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    decoding.finalPass = interlace != PNG_INTERLACE_NONE ? 6 : 0;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        png_error(png, "unexpected row layout");
    uint8* rows = nullptr;
    std::size_t stride = 0;
    try
    {
        rows = (*decoding.rowsFor)(decoding.size, stride);
    }
    catch (...)
    {
        rows = nullptr;
    }
    if (rows == nullptr || stride < std::size_t(width) * 4)
        png_error(png, "no room for the pixels");
    // An interlaced image is combined pass by pass into rows that start blank.
    if (interlace != PNG_INTERLACE_NONE)
        for (png_uint_32 y = 0; y < height; ++y)
            std::fill_n(rows + y * stride, std::size_t(width) * 4, uint8(0));
    decoding.rows = rows, decoding.stride = stride;
}

// With interlace handling libpng calls this for every row of every pass, `row` null where a
// pass adds nothing to it.
void OnRow(png_structp png, png_bytep row, png_uint_32 number, int pass)
{
    Decoding& decoding = StateOf(png);
    if (number >= decoding.size.height)
        return;
    if (row != nullptr)
        png_progressive_combine_row(png, decoding.rows + number * decoding.stride, row);
    if (pass == decoding.finalPass && number + 1 == decoding.size.height)
        decoding.complete = true;
}

void OnEnd(png_structp png, png_infop)
{
    StateOf(png).ended = true;
}

// Only C frames and this function's plain locals lie between setjmp and a jump.
bool Feed(png_structp png, png_infop info, std::span<const uint8> bytes, Decoding& decoding)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                int(sizeof kSkippedChunks / 5));
    png_set_progressive_read_fn(png, &decoding, OnInfo, OnRow, OnEnd);
    for (std::size_t at = 0; at < bytes.size() && !decoding.ended; at += kFeedBytes)
    {
        const std::size_t length = std::min(kFeedBytes, bytes.size() - at);
        png_process_data(png, info, const_cast<png_bytep>(bytes.data() + at), length);
    }
    return decoding.ended && decoding.complete;
}

} // namespace

PngResult DecodePngPixels(std::span<const uint8> bytes, uint64 maxPixels, const PngRowsFor& rowsFor,
                          PngSize& size, std::string& error)
{
    Decoding decoding;
    decoding.maxPixels = maxPixels;
    decoding.rowsFor = &rowsFor;
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
    {
        error = "not a PNG image";
        return PngResult::kDamaged;
    }
    if (ClaimedSize(bytes, size) && uint64(size.width) * size.height > maxPixels)
        return PngResult::kTooLarge;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, OnError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool decoded = info != nullptr && Feed(png, info, bytes, decoding);
    png_destroy_read_struct(&png, &info, nullptr);
    size = decoding.size;
    if (decoded)
        return PngResult::kDecoded;
    if (decoding.tooLarge)
        return PngResult::kTooLarge;
    error = decoding.error.empty() ? "it ends before its image is complete" : decoding.error;
    return PngResult::kDamaged;
}

} // namespace kx
