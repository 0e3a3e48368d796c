// JPEG pixels through libjpeg-turbo's decompressor, which reports errors by calling error_exit:
// that must not return, so it jumps back to the jump point in Run.

#include "document/JpegPixels.h"

// jpeglib.h needs the standard C declarations first.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <bit>
#include <cstring>
#include <vector>

namespace kx
{

namespace
{

// Everything decoding touches lives here, outside the frame of the jump point: after a longjmp
// only what was written through this object is read.
struct Decoding
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    std::vector<uint8> row;
    bool tooLarge = false;
};

void OnError(j_common_ptr common)
{
    std::longjmp(static_cast<Decoding*>(common->client_data)->jump, 1);
}

void OnMessage(j_common_ptr) {}

// libjpeg-turbo writes RGB pixels in the order asked for itself, 255 in the fourth byte.
J_COLOR_SPACE ColourSpaceOf(JpegPixelOrder order)
{
    if (order == JpegPixelOrder::kRGBA)
        return JCS_EXT_RGBA;
    return std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
}

void PutPixel(uint8* target, uint32 red, uint32 green, uint32 blue, JpegPixelOrder order)
{
    if (order == JpegPixelOrder::kRGBA)
    {
        target[0] = uint8(red), target[1] = uint8(green), target[2] = uint8(blue), target[3] = 255;
        return;
    }
    const uint32 pixel = 0xFF000000u | red << 16 | green << 8 | blue;
    std::memcpy(target, &pixel, 4);
}

// Only C frames and this function's plain locals lie between setjmp and a jump.
bool Run(Decoding& decoding, std::span<const uint8> bytes, uint64 maxPixels, int minWidth,
         int minHeight, JpegPixelOrder order, const JpegRowsFor& rowsFor, JpegSize& claimed,
         bool& reduced)
{
    jpeg_decompress_struct& info = decoding.info;
    if (setjmp(decoding.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    info.client_data = &decoding;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    claimed.width = info.image_width, claimed.height = info.image_height;
    if (uint64(claimed.width) * claimed.height > maxPixels)
    {
        decoding.tooLarge = true;
        return false;
    }
    reduced = false;
    if (minWidth > 0 && minHeight > 0)
        for (unsigned denominator : {8u, 4u, 2u})
            if ((info.image_width + denominator - 1) / denominator >= unsigned(minWidth) &&
                (info.image_height + denominator - 1) / denominator >= unsigned(minHeight))
            {
                info.scale_num = 1;
                info.scale_denom = denominator;
                reduced = true;
                break;
            }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : ColourSpaceOf(order);
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
        return false;
    const JpegSize size{info.output_width, info.output_height};
    uint8* rows = nullptr;
    std::size_t stride = 0;
    try
    {
        rows = rowsFor(size, stride);
        if (cmyk)
            decoding.row.resize(std::size_t(size.width) * 4);
    }
    catch (...)
    {
        rows = nullptr;
    }
    if (rows == nullptr || stride < std::size_t(size.width) * 4)
        return false;
    while (info.output_scanline < info.output_height)
    {
        uint8* target = rows + std::size_t(info.output_scanline) * stride;
        JSAMPROW scanlines[] = {cmyk ? decoding.row.data() : target};
        if (jpeg_read_scanlines(&info, scanlines, 1) != 1)
            return false;
        if (!cmyk)
            continue;
        for (const uint8* p = decoding.row.data(); p < decoding.row.data() + decoding.row.size();
             p += 4, target += 4)
        {
            // Adobe writes CMYK JPEGs inverted: each stored value is 255 minus the ink.
            const uint32 k = p[3];
            PutPixel(target, p[0] * k / 255, p[1] * k / 255, p[2] * k / 255, order);
        }
    }
    // Whatever follows the last scanline is left unread (jpeg_destroy_decompress ends it).
    return true;
}

} // namespace

JpegResult DecodeJpegPixels(std::span<const uint8> bytes, uint64 maxPixels, int minWidth,
                            int minHeight, JpegPixelOrder order, const JpegRowsFor& rowsFor,
                            JpegSize& claimed, bool& reduced)
{
    Decoding decoding;
    decoding.info.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = OnError;
    decoding.errors.output_message = OnMessage;
    decoding.info.client_data = &decoding;
    reduced = false;
    const bool decoded =
        Run(decoding, bytes, maxPixels, minWidth, minHeight, order, rowsFor, claimed, reduced);
    jpeg_destroy_decompress(&decoding.info);
    if (decoded)
        return JpegResult::kDecoded;
    return decoding.tooLarge ? JpegResult::kTooLarge : JpegResult::kDamaged;
}

} // namespace kx
