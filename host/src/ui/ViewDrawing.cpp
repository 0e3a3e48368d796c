// Drawing a widget headless: its Draw paints through a cairo graphics port into a picture of the
// widget's size.

#include "ui/UIDriver.h"

#include "IControlView.h"
#include "IViewPort.h"
#include "render/CairoGraphicsPort.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace kx::ui
{

namespace
{

// Hands a widget's Draw the graphics port and bounds it asks a view port for. The graphics port is
// borrowed, not owned, so it must outlive this object; DrawWidget declares it first in the same
// block.
class HeadlessViewPort final : public IViewPort
{
public:
    HeadlessViewPort(IGraphicsPort* port, const PMRect& bounds) : m_port(port), m_bounds(bounds) {}
    IGraphicsPort* GetGraphicsPort() const override { return m_port; }
    PMRect GetBounds() const override { return m_bounds; }

private:
    IGraphicsPort* m_port;
    PMRect m_bounds;
};

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Largest side drawn, in points: a picture of a widget never needs more.
constexpr int32 kMaxPictureSide = 8192;

} // namespace

// Relies on rgb holding width * height * 3 bytes, as DrawWidget leaves it. In a picture 4 pixels
// wide, (1, 2) is pixel 2 * 4 + 1 = 9, so its red byte is at 27. An empty picture has no inside,
// so every position gives black.
std::array<uint8, 3> ViewPicture::At(int32 x, int32 y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0};
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

ViewPicture DrawWidget(const IPMUnknown* root, const WidgetID& widgetId)
{
    ViewPicture picture;
    IControlView* view = FindWidget(root, widgetId);
    if (view == nullptr || !view->IsVisible())
        return picture;
    const PMRect frame = view->GetFrame();
    // Part pixels are cut off: a frame 120.7 points wide gives 120 columns, and one of 0.9 gives 0
    // and is turned away below.
    const double width = std::floor(double(frame.Width()));
    const double height = std::floor(double(frame.Height()));
    // Written as a negated "all in range" so that a NaN size, for which each comparison is false,
    // is rejected as well. It must precede the casts to int and the allocation.
    if (!(width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide))
        return picture;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height)));
    // Declared after the surface, so it is destroyed before it.
    std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    // cairo_create passes on a surface's error in the context's status, so this one check covers
    // both objects.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return picture;
    cairo_set_source_rgb(context.get(), 1, 1, 1);
    cairo_paint(context.get());
    {
        // The block ends the life of both ports before the pixels are read.
        CairoGraphicsPort port(context.get());
        HeadlessViewPort viewPort(&port, PMRect(0, 0, width, height));
        // A plug-in's drawing must not take the host down.
        try
        {
            // If this throws, the picture is still returned with whatever was painted up to then.
            view->Draw(&viewPort, &port);
        }
        catch (...)
        {
            std::fprintf(stderr, "pagehost: a custom view failed to draw\n");
        }
    }
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface.get());
    picture.width = int32(width);
    picture.height = int32(height);
    picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int32 y = 0; y < picture.height; ++y)
    {
        // Rows are found by the stride in bytes, since cairo may pad a row beyond four bytes a
        // pixel.
        const auto* row = reinterpret_cast<const uint32*>(data + std::size_t(y) * std::size_t(stride));
        for (int32 x = 0; x < picture.width; ++x)
        {
            // RGB24 keeps a pixel in a native-endian 32-bit word with the top byte unused, so
            // shifts work on either byte order: 0x00FF8040 gives 255, 128, 64.
            const uint32 pixel = row[x];
            const std::size_t at = (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 3;
            picture.rgb[at] = uint8(pixel >> 16);
            picture.rgb[at + 1] = uint8(pixel >> 8);
            picture.rgb[at + 2] = uint8(pixel);
        }
    }
    return picture;
}

} // namespace kx::ui
