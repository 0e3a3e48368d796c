// JPEG files compressed by libjpeg-turbo for tests: a CMYK image of one colour as Adobe writes
// it (each stored value 255 minus the ink, YCCK in the file, an Adobe marker).
#pragma once

// jpeglib.h needs the standard C declarations first.
#include <cstdio>
#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace crafted_jpeg
{

inline std::vector<std::uint8_t> AdobeCmyk(int width, int height,
                                           std::array<std::uint8_t, 4> inverted)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = JDIMENSION(width), info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), inverted.begin(), inverted.end());
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> bytes(data, data + size);
    jpeg_destroy_compress(&info);
    std::free(data);
    return bytes;
}

} // namespace crafted_jpeg
