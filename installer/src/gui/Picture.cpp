/*
 * Decodes image files into one common form, packed 8-bit RGBA rows from the top down, and writes
 * that form back as PNG. Open picks a decoder by file extension, and each decoder returns null on
 * failure. The pixel buffer also backs the FLTK image that Image makes on demand, so the two are
 * tied together in lifetime.
 */
#include "gui/Picture.h"

#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace gui
{

namespace
{

std::string LowerExtension(const FolderItem& file)
{
    // Lower case lets "A.PNG" and "a.png" reach the same decoder.
    std::string extension = file.Path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::shared_ptr<Picture> OpenPNG(const std::string& path)
{
    png_image image{};
    // libpng's simplified API needs a zeroed structure with the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return nullptr;
    // Set after the header is read: it makes libpng convert palette, grey or opaque files to RGBA,
    // which fits the width * height * 4 bytes of the Picture. The row stride of 0 below means rows
    // without padding.
    image.format = PNG_FORMAT_RGBA;
    auto picture = std::make_shared<Picture>(image.width, image.height);
    if (!png_image_finish_read(&image, nullptr, picture->Pixels().data(), 0, nullptr))
    {
        png_image_free(&image);
        return nullptr;
    }
    return picture;
}

std::shared_ptr<Picture> OpenJPEG(const std::string& path)
{
    Fl_JPEG_Image jpeg(path.c_str());
    if (jpeg.fail() || jpeg.w() <= 0 || jpeg.h() <= 0 || jpeg.count() < 1)
        return nullptr;
    const int depth = jpeg.d();
    const int lineBytes = jpeg.ld() ? jpeg.ld() : jpeg.w() * depth;
    const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data()[0]);
    auto picture = std::make_shared<Picture>(jpeg.w(), jpeg.h());
    auto& out = picture->Pixels();
    for (int y = 0; y < jpeg.h(); ++y)
        for (int x = 0; x < jpeg.w(); ++x)
        {
            const std::uint8_t* p = data + y * lineBytes + x * depth;
            std::uint8_t* q = &out[(y * jpeg.w() + x) * 4];
            q[0] = p[0];
            // With fewer than three channels the first one is repeated, which gives grey. JPEG has
            // no transparency, so alpha is full.
            q[1] = depth >= 3 ? p[1] : p[0];
            q[2] = depth >= 3 ? p[2] : p[0];
            q[3] = 255;
        }
    return picture;
}

std::shared_ptr<Picture> OpenTIFF(const std::string& path)
{
    // These handlers belong to the whole process: from here on libtiff prints no messages for
    // other users either.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff)
        return nullptr;
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // A missing tag leaves its 0 and is refused. At the limit of 16384 by 16384 the raster alone
    // takes 1 GiB.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return nullptr;
    std::vector<std::uint32_t> raster(static_cast<size_t>(width) * height);
    // The orientation is asked for because libtiff's default puts the bottom row first, while
    // Picture starts at the top.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT,
                                   0))
        return nullptr;
    auto picture = std::make_shared<Picture>(width, height);
    auto& out = picture->Pixels();
    for (size_t i = 0; i < raster.size(); ++i)
    {
        // Each raster element packs four channels into one integer; the macros take them out
        // whatever the machine's byte order.
        out[i * 4 + 0] = TIFFGetR(raster[i]);
        out[i * 4 + 1] = TIFFGetG(raster[i]);
        out[i * 4 + 2] = TIFFGetB(raster[i]);
        out[i * 4 + 3] = TIFFGetA(raster[i]);
    }
    return picture;
}

} // namespace

Picture::Picture(int width, int height)
    : _width(width), _height(height), _rgba(static_cast<size_t>(width) * height * 4, 0)
{
}

// Defined here because the header only declares Fl_RGB_Image, and the unique_ptr needs the full
// type to delete it.
Picture::~Picture() = default;

std::shared_ptr<Picture> Picture::Open(const FolderItem& file)
{
    if (!file.Exists() || file.Directory())
        return nullptr;
    const std::string extension = LowerExtension(file);
    const std::string path = file.Path().string();
    if (extension == ".png")
        return OpenPNG(path);
    if (extension == ".jpg" || extension == ".jpeg")
        return OpenJPEG(path);
    if (extension == ".tif" || extension == ".tiff")
        return OpenTIFF(path);
    return nullptr;
}

void Picture::ApplyMask(const Picture& mask)
{
    const int width = std::min(_width, mask._width), height = std::min(_height, mask._height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint8_t* m = &mask._rgba[(y * mask._width + x) * 4];
            // The weights add up to 100, so grey stays within 0 to 255. A mask pixel (200, 100,
            // 50) gives 12450 / 100 = 124 and alpha 131. The new alpha replaces the old one.
            const int grey = (m[0] * 30 + m[1] * 59 + m[2] * 11) / 100;
            _rgba[(y * _width + x) * 4 + 3] = static_cast<std::uint8_t>(255 - grey);
        }
    // FLTK may have cached a drawn form of the old pixels, so the image is dropped and made again
    // by Image.
    _image.reset();
}

bool Picture::SavePNG(const std::string& path) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = _width;
    image.height = _height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, _rgba.data(), 0, nullptr) != 0;
}

Fl_RGB_Image* Picture::Image()
{
    if (!_image)
        _image = std::make_unique<Fl_RGB_Image>(_rgba.data(), _width, _height, 4);
    return _image.get();
}

} // namespace gui
