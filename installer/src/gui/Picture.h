// Pictures: RGBA pixels loaded from PNG, JPEG or TIFF files.
#pragma once

#include "gui/FolderItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Fl_RGB_Image;

namespace gui
{

class Picture
{
public:
    Picture(int width, int height);
    ~Picture();

    // Nothing when the file is missing or cannot be read (by its extension: .png, .jpg,
    // .jpeg, .tif, .tiff).
    static std::shared_ptr<Picture> Open(const FolderItem& file);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Row-major RGBA, 4 bytes per pixel.
    std::vector<std::uint8_t>& Pixels() { return _rgba; }
    const std::vector<std::uint8_t>& Pixels() const { return _rgba; }

    // Uses a grey picture as transparency mask, drawn at (0, 0) at its own size: black is
    // opaque, white transparent; pixels outside the mask stay as they are.
    void ApplyMask(const Picture& mask);
    bool SavePNG(const std::string& path) const;

    // The image FLTK draws (made on first use, dropped when the pixels change).
    Fl_RGB_Image* Image();

private:
    int _width, _height;
    std::vector<std::uint8_t> _rgba;
    std::unique_ptr<Fl_RGB_Image> _image;
};

} // namespace gui
