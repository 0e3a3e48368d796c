// Picture bombs for tests and benchmarks: the bytes of a small PNG or baseline JPEG with the size
// in its header changed, so that a few hundred bytes claim gigabytes of pixels.
#pragma once

#include <string>

// `image` (a PNG, or a JPEG with a baseline frame header) claiming width x height pixels; the
// image unchanged when it is neither.
inline std::string PictureBomb(std::string image, unsigned width, unsigned height)
{
    auto put16 = [&image](std::size_t at, unsigned value)
    {
        image[at] = static_cast<char>((value >> 8) & 0xFF);
        image[at + 1] = static_cast<char>(value & 0xFF);
    };
    if (image.size() >= 24 && image.compare(1, 3, "PNG") == 0)
    {
        // IHDR right after the signature: width, then height, 32 bits each.
        put16(16, width >> 16), put16(18, width), put16(20, height >> 16), put16(22, height);
        return image;
    }
    const std::size_t frame = image.find("\xFF\xC0"); // SOF0: length, precision, height, width
    if (frame != std::string::npos && frame + 9 <= image.size())
        put16(frame + 5, height), put16(frame + 7, width);
    return image;
}
