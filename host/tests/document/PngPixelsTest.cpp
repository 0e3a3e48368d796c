// PNG pixels as the host decodes them for drawing and previews: files of each colour type,
// written chunk by chunk, decoded to 8-bit RGBA, and files that claim, hide or lack data
// refused or decoded no further than their rows.

#include "document/PngPixels.h"
#include "CraftedPng.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kx::test
{
namespace
{

using namespace crafted_png;
using Rgba = std::array<int, 4>;

// Pictures are built as strings of PNG chunks, decoded through one helper and compared pixel by
// pixel with what their rows say. The decoder learns the picture's size and then asks the caller
// for memory through a callback; the helper answers with a buffer kept in the result, or refuses.
// Everything a test checks is gathered there: the outcome, the size, the error text, how often
// rows were asked for and the pixels. Rows are laid out with 8 spare bytes each, so a decoder that
// assumed packed rows would put pixels in the wrong place.
struct Decoded
{
    PngResult result = PngResult::kDamaged;
    PngSize size;
    std::string error;
    int rowsAsked = 0;
    std::vector<uint8> pixels; // 4 bytes a pixel, rows `width` * 4 + 8 bytes apart

    Rgba At(uint32 x, uint32 y) const
    {
        // Good only for a decoded picture and a point inside it. In a picture 5 wide a row takes
        // 28 bytes, so pixel (4, 2) starts at 2 * 28 + 16 = 72.
        const uint8* p = &pixels[y * (size.width * 4 + 8) + x * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded Decode(const std::string& png, bool refuseRows = false)
{
    Decoded out;
    // The callback fills the result by reference, so it must not outlive this function.
    const PngRowsFor rowsFor = [&](const PngSize& size, std::size_t& stride) -> uint8*
    {
        // Counted before the refusal, so a refused request shows up as well.
        ++out.rowsAsked;
        if (refuseRows)
            return nullptr;
        stride = std::size_t(size.width) * 4 + 8; // rows need not be packed
        // The known filler makes the spare bytes equal in all buffers, which lets a test compare
        // whole buffers, and keeps unwritten pixels from looking like black.
        out.pixels.assign(stride * size.height, 0xEE);
        return out.pixels.data();
    };
    const std::span<const uint8> bytes(reinterpret_cast<const uint8*>(png.data()), png.size());
    out.result = DecodePngPixels(bytes, 50'000'000, rowsFor, out.size, out.error);
    return out;
}

// Values above 127 wrap to the matching byte, and zeros are kept, because the text is built byte
// by byte and not from a C string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

// Adam7 passes: first column, column step, first row, row step.
constexpr std::array<std::array<uint32, 4>, 7> kAdam7 = {{
    {0, 8, 0, 8},
    {4, 8, 0, 8},
    {0, 4, 4, 8},
    {2, 4, 0, 4},
    {0, 2, 2, 4},
    {1, 2, 0, 2},
    {0, 1, 1, 2},
}};

// The filtered rows of an 8-bit truecolour image whose pixel (x, y) is colour(x, y), in the
// order of the Adam7 passes when interlaced.
std::string RowsOf(uint32 width, uint32 height, bool interlaced,
                   const std::function<std::string(uint32, uint32)>& colour)
{
    std::string rows;
    // A plain image is one pass that starts at 0, 0 and steps by 1. The other six entries are then
    // all zero, and their step of 0 would never end, so the loop below must stop after the first.
    const auto passes = interlaced ? kAdam7 : std::array<std::array<uint32, 4>, 7>{{{0, 1, 0, 1}}};
    for (std::size_t p = 0; p < (interlaced ? passes.size() : 1); ++p)
    {
        const auto [x0, dx, y0, dy] = passes[p];
        // A 2 x 1 image has pixels in the first and sixth passes only: the others start at a
        // column or row outside it. Writing filter bytes for them would shift all that follows.
        if (x0 >= width || y0 >= height)
            continue; // an empty pass has no rows at all
        for (uint32 y = y0; y < height; y += dy)
        {
            // Each row of each pass starts with its filter type; 0 means the bytes are stored as
            // they are.
            rows += '\0';
            for (uint32 x = x0; x < width; x += dx)
                rows += colour(x, y);
        }
    }
    return rows;
}

// Red tells the column and green the row, so a misplaced pixel shows. Values stay within a byte up
// to x = 12 and y = 25; larger pictures would wrap and repeat colours.
std::string Gradient(uint32 x, uint32 y)
{
    return Bytes({int(x * 20), int(y * 10), 0x33});
}

struct PictureCase
{
    const char* what;
    std::string png;
    PngResult result;
    uint32 width, height;
    bool alpha;
    // Samples only, checked when the picture is expected to decode; refused pictures leave the
    // list empty.
    std::vector<std::pair<std::array<uint32, 2>, Rgba>> pixels; // (x, y) and RGBA
};

TEST(PngPixelsTest, EachPictureIsDecodedOrRefusedWithItsReason)
{
    const std::string palette = []
    {
        std::string chunks;
        // Two colours, opaque red and green with alpha 0x40, so a palette picture can show both a
        // full and a partial alpha.
        Chunk(chunks, "PLTE", Bytes({255, 0, 0, 0, 255, 0}));
        Chunk(chunks, "tRNS", Bytes({255, 0x40}));
        return chunks;
    }();
    // Compressed text before the image: 16 MB of zeros behind a keyword, never needed.
    const std::string text = []
    {
        std::string chunks;
        // The length is given because the text contains zeros: seven letters, the zero that ends
        // the keyword and the zero that names the compression method make 9.
        Chunk(chunks, "zTXt",
              std::string("Comment\0\0", 9) + Deflated(std::string(16 << 20, '\0'), Z_FINISH));
        return chunks;
    }();
    // The colour expected at the sampled points of pictures made by RgbPngWith.
    const Rgba kColour{0x20, 0x80, 0xE0, 255};
    // These rows take 493 bytes, 224 of them in the last pass. The damaged case keeps the first
    // 246, which end inside the sixth pass.
    const std::string interlacedRows = RowsOf(9, 17, true, Gradient);
    // Expected values follow from the sample depth. The 2-bit row 00 01 10 11 holds greys 0 to 3,
    // scaled by 85 to 0, 85, 170 and 255. A 16-bit grey of 0x1234 keeps its high byte, 0x12. In
    // the interlaced picture, pixel (8, 16) is 8 * 20 and 16 * 10, so 160 in both red and green.
    const PictureCase cases[] = {
        {"truecolour",
         RgbPngWith(5, 3, After::kNothing),
         PngResult::kDecoded,
         5,
         3,
         false,
         {{{0, 0}, kColour}, {{4, 2}, kColour}}},
        {"bytes that are no deflate data after the last row, never inflated",
         RgbPngWith(96, 96, After::kGarbage),
         PngResult::kDecoded,
         96,
         96,
         false,
         {{{0, 0}, kColour}, {{95, 95}, kColour}}},
        {"a stream that goes on after the last row and never ends",
         RgbPngWith(96, 96, After::kUnended),
         PngResult::kDecoded,
         96,
         96,
         false,
         {{{95, 95}, kColour}}},
        {"16 MB of zeros deflated after the last row",
         RgbPngWith(96, 96, After::kZeros, 16 << 20),
         PngResult::kDecoded,
         96,
         96,
         false,
         {{{95, 95}, kColour}}},
        {"a compressed text chunk of 16 MB",
         Png(1, 1, 8, 2, Deflated(Bytes({0, 1, 2, 3}), Z_FINISH), text),
         PngResult::kDecoded,
         1,
         1,
         false,
         {{{0, 0}, {1, 2, 3, 255}}}},
        {"palette with a transparent entry",
         Png(2, 1, 8, 3, Deflated(Bytes({0, 0, 1}), Z_FINISH), palette),
         PngResult::kDecoded,
         2,
         1,
         true,
         {{{0, 0}, {255, 0, 0, 255}}, {{1, 0}, {0, 255, 0, 0x40}}}},
        {"grey of 2 bits",
         Png(4, 1, 2, 0, Deflated(Bytes({0, 0b00011011}), Z_FINISH)),
         PngResult::kDecoded,
         4,
         1,
         false,
         {{{0, 0}, {0, 0, 0, 255}}, {{1, 0}, {85, 85, 85, 255}}, {{3, 0}, {255, 255, 255, 255}}}},
        {"grey and alpha of 16 bits",
         Png(1, 1, 16, 4, Deflated(Bytes({0, 0x12, 0x34, 0x80, 0x00}), Z_FINISH)),
         PngResult::kDecoded,
         1,
         1,
         true,
         {{{0, 0}, {0x12, 0x12, 0x12, 0x80}}}},
        {"interlaced, 9 x 17",
         Png(9, 17, 8, 2, Deflated(RowsOf(9, 17, true, Gradient), Z_FINISH), "", 1),
         PngResult::kDecoded,
         9,
         17,
         false,
         {{{0, 0}, {0, 0, 0x33, 255}},
          {{5, 3}, {100, 30, 0x33, 255}},
          {{8, 16}, {160, 160, 0x33, 255}}}},
        {"interlaced, 1 x 1",
         Png(1, 1, 8, 2, Deflated(RowsOf(1, 1, true, Gradient), Z_FINISH), "", 1),
         PngResult::kDecoded,
         1,
         1,
         false,
         {{{0, 0}, {0, 0, 0x33, 255}}}},
        {"a stream that ends after half of the rows",
         RgbPngWith(8, 8, After::kCutShort),
         PngResult::kDamaged,
         8,
         8,
         false,
         {}},
        {"interlaced, its last pass missing",
         Png(9, 17, 8, 2, Deflated(interlacedRows.substr(0, interlacedRows.size() / 2), Z_FINISH),
             "", 1),
         PngResult::kDamaged,
         9,
         17,
         false,
         {}},
        {"60000 x 60000 pixels claimed",
         Png(60000, 60000, 8, 2, Deflated("", Z_FINISH)),
         PngResult::kTooLarge,
         60000,
         60000,
         false,
         {}},
        {"no PNG", "GIF89a", PngResult::kDamaged, 0, 0, false, {}},
    };
    for (const PictureCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Decoded decoded = Decode(c.png);
        EXPECT_EQ(decoded.result, c.result) << decoded.error;
        // The size is checked for refused pictures too: a header that could be read is reported
        // even when its rows are missing or too many.
        EXPECT_EQ(decoded.size.width, c.width);
        EXPECT_EQ(decoded.size.height, c.height);
        // 60000 x 60000 is 3.6 billion pixels. The refusal has to come from the claimed size
        // alone, before the callback would allocate a buffer for it.
        if (c.result == PngResult::kTooLarge)
        {
            EXPECT_EQ(decoded.rowsAsked, 0) << "refused before any row is asked for";
        }
        // Past this point alpha and pixels are read, which mean nothing for a picture that did not
        // decode.
        if (c.result != PngResult::kDecoded)
            continue;
        EXPECT_EQ(decoded.size.alpha, c.alpha);
        for (const auto& [at, rgba] : c.pixels)
            EXPECT_EQ(decoded.At(at[0], at[1]), rgba) << "pixel " << at[0] << "," << at[1];
    }
}

// Every pixel of an interlaced image is the one its plain twin has.
TEST(PngPixelsTest, AnInterlacedImageIsItsPlainTwin)
{
    // Small and narrow sizes leave some passes empty; 8 x 8 fills one whole Adam7 block, and 12 x
    // 7 ends partway through one.
    for (const auto [width, height] :
         {std::array<uint32, 2>{2, 1}, {5, 1}, {1, 5}, {3, 3}, {8, 8}, {12, 7}})
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Decoded plain = Decode(
            Png(width, height, 8, 2, Deflated(RowsOf(width, height, false, Gradient), Z_FINISH)));
        const Decoded interlaced = Decode(Png(
            width, height, 8, 2, Deflated(RowsOf(width, height, true, Gradient), Z_FINISH), "", 1));
        ASSERT_EQ(plain.result, PngResult::kDecoded) << plain.error;
        ASSERT_EQ(interlaced.result, PngResult::kDecoded) << interlaced.error;
        // Whole buffers are compared, spare bytes included: a write past the end of a row in just
        // one of the two would show here.
        EXPECT_EQ(interlaced.pixels, plain.pixels);
    }
}

TEST(PngPixelsTest, RowsRefusedByTheCallerFailCleanly)
{
    // The picture itself is sound, so the failure can only come from the callback returning null.
    const Decoded decoded = Decode(RgbPngWith(4, 4, After::kNothing), true);
    EXPECT_EQ(decoded.result, PngResult::kDamaged);
    // Asked once and not again after the refusal; the error text must still say something.
    EXPECT_EQ(decoded.rowsAsked, 1);
    EXPECT_FALSE(decoded.error.empty());
}

} // namespace
} // namespace kx::test
