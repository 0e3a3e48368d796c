// The cairo graphics port: what a drawer asks of it lands on the surface.
#include "GraphicsData.h"
#include "IAdornmentShape.h"
#include "IGraphicsPort.h"
#include "InterfacePtr.h"
#include "render/CairoGraphicsPort.h"
#include "render/DrawingFonts.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace {

// Owns a white cairo image and the context drawing on it. A test hands the context to a port, then
// reads the surface back. The destructor releases both handles, so keep it as a local that
// outlives the port, and don't copy it.
struct Raster {
    Raster(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), context(cairo_create(surface))
    {
        // A new image surface starts zeroed, which reads as black. Without this paint InkedPixels
        // would count every untouched pixel, since it takes white for blank.
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
    }
    ~Raster()
    {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    // 0xRRGGBB of the pixel at (x, y).
    std::uint32_t Pixel(int x, int y)
    {
        // Cairo may still hold back drawing; the flush must come before the bytes are read
        // directly.
        cairo_surface_flush(surface);
        // The stride counts bytes and may exceed four per pixel, so the row is found before the
        // cast to 32-bit pixels.
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        // RGB24 keeps each pixel in a native 32-bit word whose top byte is unused; the mask drops
        // it.
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // Counts pixels that are not pure white, so faint smoothed edges count too. x1 and y1 are
    // exclusive, and the box must lie within the surface because nothing clips it.
    int InkedPixels(int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Pixel(x, y) != 0xFFFFFF ? 1 : 0;
        return count;
    }
    // Must stay declared before the context: members are initialised in declaration order, and the
    // context is created from the surface.
    cairo_surface_t* surface;
    cairo_t* context;
};

TEST(GraphicsPort, FillsStrokesAndRestoresColour)
{
    Raster raster(100, 100);
    kx::CairoGraphicsPort port(raster.context);
    IGraphicsPort* drawer = &port;
    drawer->setrgbcolor(1, 0, 0);
    // Red is saved here and blue is set inside the pair, so the second rectangle comes out red
    // only if grestore brings the colour back.
    drawer->gsave();
    drawer->setrgbcolor(0, 0, 1);
    drawer->newpath();
    // The last two arguments are width and height: this covers 10 to 30 both ways, with the probe
    // at (20, 20) in its middle.
    drawer->rectpath(10, 10, 20, 20);
    drawer->fill();
    drawer->grestore();
    drawer->newpath();
    drawer->rectpath(50, 10, 20, 20);
    drawer->fill();
    // Four units centred on y = 80 cover 78 to 82, so row 80 is inked and row 85 stays white.
    drawer->setlinewidth(4);
    drawer->newpath();
    drawer->moveto(10, 80);
    drawer->lineto(90, 80);
    drawer->stroke();
    EXPECT_EQ(raster.Pixel(20, 20), 0x0000FFu);
    EXPECT_EQ(raster.Pixel(60, 20), 0xFF0000u);
    EXPECT_EQ(raster.Pixel(50, 80), 0xFF0000u);
    EXPECT_EQ(raster.Pixel(50, 85), 0xFFFFFFu);
}

TEST(GraphicsPort, EvenOddFillLeavesTheHoleOfNestedRectangles)
{
    Raster raster(100, 100);
    kx::CairoGraphicsPort port(raster.context);
    for (bool evenOdd : {false, true}) {
        // Both passes share one raster, so each first wipes it with white.
        port.setgray(1);
        port.newpath();
        port.rectpath(0, 0, 100, 100);
        port.fill();
        port.setgray(0);
        port.newpath();
        port.rectpath(10, 10, 80, 80);
        // Both rectangles run the same way round, so (50, 50) has winding number 2: filled by the
        // nonzero rule, left open by even-odd. (20, 20) lies in the outer one alone and is black
        // either way.
        port.rectpath(30, 30, 40, 40);
        evenOdd ? port.eofill() : port.fill();
        EXPECT_EQ(raster.Pixel(50, 50), evenOdd ? 0xFFFFFFu : 0u) << "even-odd " << evenOdd;
        EXPECT_EQ(raster.Pixel(20, 20), 0u);
    }
}

TEST(GraphicsPort, UnbalancedRestoreAndSingularMatrixLeaveTheContextUsable)
{
    Raster raster(50, 50);
    kx::CairoGraphicsPort port(raster.context);
    // Cairo errors are sticky: an unmatched restore or a singular matrix that reached the context
    // would disable all later drawing. The green square at its plain coordinates shows that
    // neither call had an effect.
    port.grestore();
    port.concat(PMMatrix(0, 0, 0, 0, 0, 0));
    port.setrgbcolor(0, 1, 0);
    port.rectpath(0, 0, 10, 10);
    port.fill();
    EXPECT_EQ(cairo_status(raster.context), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(raster.Pixel(5, 5), 0x00FF00u);
}

TEST(GraphicsPort, ShowsTextOnItsBaselineInTheSelectedFont)
{
    Raster raster(200, 60);
    kx::CairoGraphicsPort port(raster.context);
    port.show(10, 40, "nothing without a font");
    EXPECT_EQ(raster.InkedPixels(0, 0, 200, 60), 0);
    EXPECT_EQ(port.stringwidth("x"), 0);
    EXPECT_FALSE(port.selectfont("DejaVu Sans", 0));
    EXPECT_FALSE(port.selectfont("", 12));

    ASSERT_TRUE(port.selectfont("DejaVu Sans", 20));
    const PMReal width = port.stringwidth("Label 7");
    // A loose range, so the test does not hang on exact glyph metrics.
    EXPECT_GT(width, 50);
    EXPECT_LT(width, 100);
    port.show(10, 40, "Label 7");
    EXPECT_GT(raster.InkedPixels(10, 20, 10 + static_cast<int>(width), 40), 50); // glyphs above the baseline
    EXPECT_EQ(raster.InkedPixels(0, 45, 200, 60), 0);                           // no descenders
    // The text starts at x = 10 and should end at 10 + width; the check begins two pixels further
    // right to allow for smoothing and rounding.
    EXPECT_EQ(raster.InkedPixels(static_cast<int>(width) + 12, 0, 200, 60), 0);
}

// A font of the font manager draws as the same font selected by name.
TEST(GraphicsPort, SelectsAFontObjectAsItsName)
{
    Raster byName(200, 40), byFont(200, 40);
    kx::CairoGraphicsPort namePort(byName.context), fontPort(byFont.context);
    InterfacePtr<IPMFont> font(kx::NewPMFont("DejaVu Sans", "Bold"));
    // The cast selects the font-object overload, which a bare nullptr would not name.
    EXPECT_FALSE(fontPort.selectfont(static_cast<const IPMFont*>(nullptr), 12));
    EXPECT_FALSE(fontPort.selectfont(font.get(), -1));
    ASSERT_TRUE(namePort.selectfont("DejaVu Sans Bold", 14));
    ASSERT_TRUE(fontPort.selectfont(font.get(), 14));
    EXPECT_NEAR(fontPort.stringwidth("Shirt-Red/XL"), namePort.stringwidth("Shirt-Red/XL"), 0.01);
    // The instance takes its size from the matrix: a scale of 14 both ways matches selectfont at
    // 14.
    InterfacePtr<IFontInstance> instance(font->QueryFontInstance(PMMatrix(14, 0, 0, 14, 0, 0)));
    ASSERT_NE(instance, nullptr);
    EXPECT_NEAR(instance->MeasureWidth("Shirt-Red/XL"), fontPort.stringwidth("Shirt-Red/XL"), 0.01);
    namePort.show(5, 30, "Shirt-Red/XL");
    fontPort.show(5, 30, "Shirt-Red/XL");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(byName.Pixel(x, y), byFont.Pixel(x, y)) << x << ", " << y;
}

// 24-bit RGB rows of the caller: 3 × 2 pixels, each row padded to 12 bytes.
struct Picture {
    // Reading rows as 9 bytes instead of 12 would start the second row on the 0xEE padding. The
    // dark pixel has three different channel values, so swapped channels show up.
    unsigned char bytes[24] = {
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xEE, 0xEE, 0xEE, // red green blue, padding
        0x10, 0x20, 0x30, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE, // dark, yellow, black
    };
    AGMImageRecord record{};
    Picture()
    {
        record.bounds = {0, 0, 3, 2};
        // Points into this very object, so a copied Picture would still refer to the bytes of the
        // first.
        record.pixels = bytes;
        record.bytesPerRow = 12;
        record.colorSpace = kAGMImageRGB;
        record.bitsPerPixel = 24;
    }
};

TEST(GraphicsPort, PaintsAPictureAtTheCurrentOriginThroughTheMatrix)
{
    Raster raster(20, 20);
    kx::CairoGraphicsPort port(raster.context);
    Picture picture;
    port.translate(2, 3);
    port.image(&picture.record, PMMatrix(), 0);
    const std::uint32_t expected[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x102030, 0xFFFF00, 0x000000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(raster.Pixel(2 + x, 3 + y), expected[y][x]) << x << ", " << y;
    EXPECT_EQ(raster.InkedPixels(0, 0, 20, 3), 0);
    EXPECT_EQ(raster.InkedPixels(5, 0, 20, 20), 0);

    // Twice the size, further right (still moved by 2, 3): the outer corners of the picture's
    // corner pixels keep their colours (smoothing blends the inner ones).
    port.image(&picture.record, PMMatrix(2, 0, 0, 2, 10, 0), 0);
    // Scaled by 2 and shifted by 10 on top of the translation, the picture covers x 12 to 18 and y
    // 3 to 9 - 2 = 7, so 17 and 6 are its last column and row.
    EXPECT_EQ(raster.Pixel(12, 3), 0xFF0000u);
    EXPECT_EQ(raster.Pixel(17, 3), 0x0000FFu);
    EXPECT_EQ(raster.Pixel(12, 6), 0x102030u);
    EXPECT_EQ(raster.Pixel(17, 6), 0x000000u);
    EXPECT_EQ(raster.InkedPixels(18, 0, 20, 20), 0);

    // The port's colour and path are as they were.
    port.newpath();
    // With the translation this starts at (2, 18). The image is painted between building the path
    // and filling it, so a black (3, 19) needs both the path and the port's colour to survive;
    // Raster itself left the context's source white.
    port.rectpath(0, 15, 4, 4);
    port.image(&picture.record, PMMatrix(), 0);
    port.fill();
    EXPECT_EQ(raster.Pixel(3, 19), 0x000000u);
    EXPECT_EQ(cairo_status(raster.context), CAIRO_STATUS_SUCCESS);
}

TEST(GraphicsPort, PaintsNothingForARecordItCannotRead)
{
    // Each entry spoils one property of a fresh Picture, so a failure points to a single check.
    // The last two bounds have zero and negative width.
    const auto spoil = std::initializer_list<void (*)(AGMImageRecord&)>{
        [](AGMImageRecord& r) { r.pixels = nullptr; },
        [](AGMImageRecord& r) { r.bytesPerRow = 8; }, // shorter than 3 pixels
        [](AGMImageRecord& r) { r.colorSpace = 0; },
        [](AGMImageRecord& r) { r.bitsPerPixel = 32; },
        [](AGMImageRecord& r) { r.bounds = {0, 0, 0, 2}; },
        [](AGMImageRecord& r) { r.bounds = {3, 0, 0, 2}; },
    };
    int n = 0;
    for (auto change : spoil) {
        // The lambdas have no names, so a failure is identified by its index, counted from 0.
        SCOPED_TRACE(n++);
        Raster raster(20, 20);
        kx::CairoGraphicsPort port(raster.context);
        Picture picture;
        change(picture.record);
        port.image(&picture.record, PMMatrix(), 0);
        EXPECT_EQ(raster.InkedPixels(0, 0, 20, 20), 0);
    }
    Raster raster(20, 20);
    kx::CairoGraphicsPort port(raster.context);
    Picture picture;
    port.image(nullptr, PMMatrix(), 0);
    port.image(&picture.record, PMMatrix(0, 0, 0, 0, 0, 0), 0); // flat
    EXPECT_EQ(raster.InkedPixels(0, 0, 20, 20), 0);
    EXPECT_EQ(cairo_status(raster.context), CAIRO_STATUS_SUCCESS);
}

TEST(GraphicsPort, AnswersItsInterfaceAndLivesWithItsOwner)
{
    Raster raster(10, 10);
    auto port = std::make_unique<kx::CairoGraphicsPort>(raster.context);
    GraphicsData data(port.get());
    {
        // The smart pointer releases its reference at the end of the block, yet the unique_ptr
        // still owns the port; the calls after the block rely on it being alive.
        InterfacePtr<IGraphicsPort> held(data.GetGraphicsPort(), UseDefaultIID());
        ASSERT_NE(held.get(), nullptr);
        EXPECT_EQ(held.get(), port.get());
    }
    EXPECT_EQ(port->QueryInterface(IID_IHIERARCHY), nullptr);
    port->gsave();
    EXPECT_EQ(port->SaveDepth(), 1);
}

} // namespace
