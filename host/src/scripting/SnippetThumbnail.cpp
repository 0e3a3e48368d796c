// The snippet's thumbnail: the outlines of its items drawn in grey on white, as a JPEG.

#include "scripting/Snippet.h"

#include "IHierarchy.h"
#include "IPageItems.h"
#include "Utils.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace kx {

namespace {

constexpr uint8 kPaper = 255;
constexpr uint8 kOutline = 64;
constexpr uint8 kImageFill = 192;
constexpr int kJpegQuality = 80;

// One byte per pixel, rows from top to bottom without padding. `pixels` must hold width * height
// bytes before anything is drawn.
struct Gray {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> pixels;

    // Right and bottom are exclusive: 2 to 5 fills columns 2, 3 and 4. Clamping keeps writes
    // inside the buffer, and a reversed range fills nothing.
    void FillRect(int32 left, int32 top, int32 right, int32 bottom, uint8 value)
    {
        left = std::clamp(left, 0, width), right = std::clamp(right, 0, width);
        top = std::clamp(top, 0, height), bottom = std::clamp(bottom, 0, height);
        for (int32 y = top; y < bottom; ++y)
            std::fill_n(pixels.begin() + y * width + left, std::max(0, right - left), value);
    }
    // Here right and bottom are inclusive, unlike in FillRect, hence the + 1: a frame from 0 to 9
    // covers columns 0 to 9, with one-pixel edges.
    void FrameRect(int32 left, int32 top, int32 right, int32 bottom, uint8 value)
    {
        FillRect(left, top, right + 1, top + 1, value);
        FillRect(left, bottom, right + 1, bottom + 1, value);
        FillRect(left, top, left + 1, bottom + 1, value);
        FillRect(right, top, right + 1, bottom + 1, value);
    }
};

struct JpegError {
    // Must stay the first member: OnJpegError casts the manager's address back to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. The handler must not return, so
// it jumps back into CompressGray.
void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Only plain C data lives in this frame, so that the error jump skips no destructor.
bool CompressGray(const uint8* pixels, int32 width, int32 height, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    // Yields 0 when first set and 1 after the jump from OnJpegError. It must be set before the
    // first libjpeg call that can fail.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With a null `out`, libjpeg allocates the buffer itself and hands it to the caller.
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * static_cast<JDIMENSION>(width));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Copies the result out of libjpeg's malloc'ed buffer; an empty vector means that compression
// failed.
std::vector<uint8> EncodeJpeg(const Gray& image)
{
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = CompressGray(image.pixels.data(), image.width, image.height, &out, &size);
    std::vector<uint8> bytes;
    if (ok && out != nullptr)
        bytes.assign(out, out + size);
    std::free(out);
    return bytes;
}

} // namespace

SnippetThumbnail MakeSnippetThumbnail(const UIDList& items, int32 maxSide)
{
    SnippetThumbnail thumbnail;
    Utils<IGeometryFacade> geometry;
    if (!geometry || items.IsEmpty() || maxSide < 1)
        return thumbnail;
    // Every item with its descendants, each with its own outline.
    UIDList all(items.GetDataBase());
    for (UID uid : items) {
        all.Append(uid);
        InterfacePtr<IHierarchy> hierarchy(items.GetDataBase(), uid, UseDefaultIID());
        if (hierarchy != nullptr)
            hierarchy->GetDescendents(&all);
    }
    // Only the items themselves set the frame; descendants that reach beyond it are cut off at the
    // image's edge.
    const PMRect bounds = geometry->GetItemsBounds(items);
    const double width = bounds.Right() - bounds.Left(), height = bounds.Bottom() - bounds.Top();
    // The negated comparisons also catch NaN. A selection without width or height, such as a
    // straight horizontal line, gets no thumbnail.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return thumbnail;
    // The longer side becomes `maxSide`, for small items too. Bounds of 200 by 100 with a limit of
    // 50 give a scale of 0.25 and an image of 50 by 25; a side that would round to 0 becomes 1.
    const double scale = maxSide / std::max(width, height);
    Gray image;
    image.width = std::max<int32>(1, static_cast<int32>(std::lround(width * scale)));
    image.height = std::max<int32>(1, static_cast<int32>(std::lround(height * scale)));
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), kPaper);
    auto x = [&](PMReal value) { return static_cast<int32>(std::floor((value - bounds.Left()) * scale)); };
    auto y = [&](PMReal value) { return static_cast<int32>(std::floor((value - bounds.Top()) * scale)); };
    for (UID uid : all) {
        const PMRect box = geometry->GetItemsBounds(UIDList(items.GetDataBase(), uid));
        if (!(box.Right() > box.Left()) || !(box.Bottom() > box.Top()))
            continue;
        InterfacePtr<IGraphicFrameData> frame(items.GetDataBase(), uid, UseDefaultIID());
        const int32 l = x(box.Left()), t = y(box.Top());
        // The far edge of the bounds maps to the image's width, one past the last pixel. In the
        // 50-pixel example it is pulled back from 50 to 49, so that its outline stays visible.
        const int32 r = std::min(x(box.Right()), image.width - 1), b = std::min(y(box.Bottom()), image.height - 1);
        if (frame != nullptr && frame->HasContent())
            image.FillRect(l, t, r, b, kImageFill);
        // Drawn after the fill so that the outline stays on top.
        image.FrameRect(l, t, r, b, kOutline);
    }
    thumbnail.jpeg = EncodeJpeg(image);
    // The size stays unset when encoding fails, so a thumbnail has dimensions only together with
    // its JPEG.
    if (!thumbnail.jpeg.empty()) {
        thumbnail.width = image.width;
        thumbnail.height = image.height;
    }
    return thumbnail;
}

} // namespace kx
