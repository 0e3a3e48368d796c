// Draws the installer's pictures into a folder: the logo, the About picture, the three step
// dots and their transparency mask, in the file formats the program loads.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Draws simple shapes into RGBA pixel buffers in memory and writes them out as PNG, JPEG and TIFF.
// Disc, Box and Text reach the pixels through Set, which clips and blends; main composes the
// pictures from these shapes and hands them to the savers. Shapes cover what was drawn before
// them, so the order of drawing calls matters. The savers return false on a failure they detect,
// and main turns that into the exit code.
struct Image
{
    int width, height;
    std::vector<std::uint8_t> rgba;
    Image(int w, int h, std::uint32_t fill) : width(w), height(h), rgba(size_t(w) * h * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x, y, fill, 255);
    }
    void Set(int x, int y, std::uint32_t rgb, int alpha)
    {
        // Clipping here lets shapes run past the edges without checks of their own.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        // Blends by alpha / 255. Red 0x1F (31) at alpha 127 over white gives (31 * 127 + 255 *
        // 128) / 255 = 143; at alpha 255 the new colour replaces the old one exactly. The pixel
        // itself stays opaque.
        const int a = alpha;
        p[0] = std::uint8_t((((rgb >> 16) & 0xFF) * a + p[0] * (255 - a)) / 255);
        p[1] = std::uint8_t((((rgb >> 8) & 0xFF) * a + p[1] * (255 - a)) / 255);
        p[2] = std::uint8_t(((rgb & 0xFF) * a + p[2] * (255 - a)) / 255);
        p[3] = 255;
    }
    // A filled disc with a soft edge.
    void Disc(double cx, double cy, double radius, std::uint32_t rgb)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Distance is measured from the pixel's centre, hence the 0.5.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // Coverage falls from 1 to 0 across one pixel around the edge: with radius 21, a
                // centre at distance 20.5 is fully covered, one at 21 half and one at 21.5 not at
                // all.
                const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
                if (cover > 0)
                    Set(x, y, rgb, int(cover * 255));
            }
    }
    void Box(int left, int top, int w, int h, std::uint32_t rgb)
    {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x)
                Set(x, y, rgb, 255);
    }
};

// 5 x 7 capitals, one row per byte (bit 4 = leftmost column).
struct Glyph
{
    char letter;
    // Top row first. 0x0E is 01110, which sets the three middle columns.
    std::array<std::uint8_t, 7> rows;
};
static constexpr std::array<Glyph, 11> FONT = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
}};

// Draws a set glyph bit as a square of scale x scale pixels. A character that FONT lacks draws
// nothing but still takes up its width, so new wording may need new glyphs.
void Text(Image& image, int left, int top, int scale, const std::string& text, std::uint32_t rgb)
{
    for (char c : text)
    {
        for (const Glyph& glyph : FONT)
            if (glyph.letter == c)
                for (int row = 0; row < 7; ++row)
                    for (int column = 0; column < 5; ++column)
                        if (glyph.rows[row] & (0x10 >> column))
                            image.Box(left + column * scale, top + row * scale, scale, scale, rgb);
        // The gap is one pixel at any scale. At scale 2 a letter advances 11 pixels, so the six of
        // "DORVEL" starting at 44 end within the logo's width of 110.
        left += 5 * scale + 1;
    }
}

void Logo(Image& image, int left, int top)
{
    image.Disc(left + 22, top + 22.5, 21, 0x1F5FBF);
    // The white disc turns the blue one into a ring; the bar comes after it, or the disc would
    // cover part of the bar.
    image.Disc(left + 22, top + 22.5, 12, 0xFFFFFF);
    image.Box(left + 10, top + 10, 8, 26, 0x1F5FBF);
    Text(image, left + 44, top + 15, 2, "DORVEL", 0x1F3F7F);
}

bool SavePNG(const Image& image, const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are tightly packed. The call returns 0 on
    // failure.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

bool SaveTIFF(const Image& image, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Puts the whole picture into one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image.height);
    bool ok = true;
    std::vector<std::uint8_t> row(size_t(image.width) * 3);
    for (int y = 0; y < image.height && ok; ++y)
    {
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = image.rgba[(size_t(y) * image.width + x) * 4 + c];
        // A failed row ends the loop and becomes the result; the file is closed in either case.
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
    }
    TIFFClose(tiff);
    return ok;
}

bool SaveJPEG(const Image& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // Must be set before jpeg_create_compress, which may already report errors through it. The
    // standard handler ends the process on a fatal error, so it does not come back here as false.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and must precede jpeg_set_quality, whose tables it
    // would reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(size_t(image.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which drives the loop.
    while (info.next_scanline < info.image_height)
    {
        const int y = info.next_scanline;
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = image.rgba[(size_t(y) * image.width + x) * 4 + c];
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only now, so the result of closing counts.
    return std::fclose(file) == 0;
}

// The background has the dot's own colour, so the picture has no round outline; the mask in main,
// of the same size and centre, supplies that shape.
Image Dot(std::uint32_t rgb)
{
    Image dot(14, 13, rgb);
    dot.Disc(6, 5, 3, 0xFFFFFF);
    dot.Disc(7, 6.5, 5.5, rgb);
    dot.Disc(5.5, 5, 1.6, 0xFFFFFF);
    return dot;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: dorvel-installer-pictures <folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";

    Image logo(110, 45, 0xFFFFFF);
    Logo(logo, 0, 0);

    Image about(385, 163, 0xFFFFFF);
    // One step darker in red and green every 16 rows: from 0xE8F0FF at the top to 0xDEE6FF in the
    // last band (162 / 16 = 10). Blue stays at 0xFF.
    for (int y = 0; y < about.height; ++y)
        about.Box(0, y, about.width, 1, 0xE8F0FF - (std::uint32_t(y / 16) * 0x010100));
    Logo(about, 24, 24);
    Text(about, 24, 100, 3, "INSTALLER", 0x1F3F7F);

    Image mask(14, 13, 0xFFFFFF);
    mask.Disc(7, 6.5, 6, 0x000000);

    // Stops at the first picture that fails, so later ones are not written. The folder must exist
    // already.
    const bool ok = SavePNG(logo, folder + "Dorvel_Logo.png") &&
                    SaveJPEG(about, folder + "About.jpg") && SavePNG(mask, folder + "mask.png") &&
                    SaveTIFF(Dot(0x2F6FE0), folder + "DotBlue.tiff") &&
                    SaveTIFF(Dot(0x8A8A8A), folder + "DotGray.tiff") &&
                    SaveTIFF(Dot(0xD4D4D4), folder + "DotGrayDisabled.tiff");
    if (!ok)
        std::fputs("dorvel-installer-pictures: could not write the pictures\n", stderr);
    return ok ? 0 : 1;
}
