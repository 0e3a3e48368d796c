// The cairo graphics port: what a drawer asks of it lands on the surface.
#include "GraphicsData.h"
#include "IAdornmentShape.h"
#include "IGraphicsPort.h"
#include "InterfacePtr.h"
#include "render/CairoGraphicsPort.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

struct Raster {
    Raster(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), context(cairo_create(surface))
    {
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
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    int InkedPixels(int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Pixel(x, y) != 0xFFFFFF ? 1 : 0;
        return count;
    }
    cairo_surface_t* surface;
    cairo_t* context;
};

TEST(GraphicsPort, FillsStrokesAndRestoresColour)
{
    Raster raster(100, 100);
    kx::CairoGraphicsPort port(raster.context);
    IGraphicsPort* drawer = &port;
    drawer->setrgbcolor(1, 0, 0);
    drawer->gsave();
    drawer->setrgbcolor(0, 0, 1);
    drawer->newpath();
    drawer->rectpath(10, 10, 20, 20);
    drawer->fill();
    drawer->grestore();
    drawer->newpath();
    drawer->rectpath(50, 10, 20, 20);
    drawer->fill();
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
        port.setgray(1);
        port.newpath();
        port.rectpath(0, 0, 100, 100);
        port.fill();
        port.setgray(0);
        port.newpath();
        port.rectpath(10, 10, 80, 80);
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
    EXPECT_GT(width, 50);
    EXPECT_LT(width, 100);
    port.show(10, 40, "Label 7");
    EXPECT_GT(raster.InkedPixels(10, 20, 10 + static_cast<int>(width), 40), 50); // glyphs above the baseline
    EXPECT_EQ(raster.InkedPixels(0, 45, 200, 60), 0);                           // no descenders
    EXPECT_EQ(raster.InkedPixels(static_cast<int>(width) + 12, 0, 200, 60), 0);
}

TEST(GraphicsPort, AnswersItsInterfaceAndLivesWithItsOwner)
{
    Raster raster(10, 10);
    auto port = std::make_unique<kx::CairoGraphicsPort>(raster.context);
    GraphicsData data(port.get());
    {
        InterfacePtr<IGraphicsPort> held(data.GetGraphicsPort(), UseDefaultIID());
        ASSERT_NE(held.get(), nullptr);
        EXPECT_EQ(held.get(), port.get());
    }
    EXPECT_EQ(port->QueryInterface(IID_IHIERARCHY), nullptr);
    port->gsave();
    EXPECT_EQ(port->SaveDepth(), 1);
}

} // namespace
