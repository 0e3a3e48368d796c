// What plug-ins draw through the graphics port with the host's other services: a label on a page
// item in the font manager's default font (screen only), and an import provider's preview picture
// centred in a view.
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "GraphicsData.h"
#include "IAdornmentShape.h"
#include "IClassIDData.h"
#include "IFontMgr.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "StreamUtil.h"
#include "objectmodel/HostModules.h"
#include "render/CairoGraphicsPort.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

// Label adornments: a black box 14 points high along the item's bottom edge, "Label 7" in white
// in the default font at 9 points, 3 points in and 4 up from the box's bottom.
// The same label asking only for the frame's draw order, 30 points higher.
constexpr ClassID kTestLabelAdornmentBoss{0x7E0101};
constexpr ClassID kTestFrameLabelAdornmentBoss{0x7E0102};
constexpr ImplementationID kTestLabelAdornmentImpl{0x7E0101};
constexpr ImplementationID kTestFrameLabelAdornmentImpl{0x7E0102};

std::vector<AdornmentDrawOrder> g_orders; // of every call

template <int32 Orders> class TestLabelAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetDrawOrderBits() override { return Orders; }
    void DrawAdornment(IShape* shape, AdornmentDrawOrder order, GraphicsData* data, int32 flags) override
    {
        g_orders.push_back(order);
        if ((flags & kDrawFlagForScreen) == 0 || (flags & kDrawFlagForOutput) != 0 || data == nullptr)
            return;
        InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fontMgr != nullptr ? fontMgr->QueryFont(fontMgr->GetDefaultFontName()) : nullptr);
        InterfacePtr<IGeometry> geometry(shape, UseDefaultIID());
        IGraphicsPort* port = data->GetGraphicsPort();
        if (font == nullptr || geometry == nullptr || port == nullptr)
            return;
        PMRect box = geometry->GetPathBoundingBox();
        if (Orders == kAfterFrame)
            box.MoveRel(0, -30);
        port->gsave();
        port->setrgbcolor(0, 0, 0);
        port->selectfont(font, 9);
        port->newpath();
        port->rectpath(box.Left(), box.Bottom() - 14, box.Width(), 14);
        port->fill();
        port->setrgbcolor(1, 1, 1);
        port->show(box.Left() + 3, box.Bottom() - 4, "Label 7");
        port->grestore();
    }
    PMRect GetPaintedAdornmentBounds(IShape*, AdornmentDrawOrder, const PMRect& r, const PMMatrix&) override { return r; }
    void AddToContentInkBounds(IShape*, PMRect*) override {}
    PMReal GetPriority() override { return 0; }
    void Inval(IShape*, AdornmentDrawOrder) override {}
    bool16 WillPrint() override { return kFalse; }
    bool16 WillDraw(IShape*, AdornmentDrawOrder, GraphicsData*, int32) override { return kFalse; }
    bool16 HitTest(IShape*, AdornmentDrawOrder, IControlView*, const PMRect&) override { return kFalse; }
};

const ImplementationFactory kTestFactories[] = {
    MakeFactory<TestLabelAdornment<kAllDrawOrders>>(kTestLabelAdornmentImpl),
    MakeFactory<TestLabelAdornment<kAfterFrame>>(kTestFrameLabelAdornmentImpl),
};
constexpr InterfaceEntry kTestInterfaces[] = {{IID_IADORNMENTSHAPE, kTestLabelAdornmentImpl}};
constexpr InterfaceEntry kTestFrameInterfaces[] = {{IID_IADORNMENTSHAPE, kTestFrameLabelAdornmentImpl}};
constexpr ClassDescription kTestClasses[] = {
    {kTestLabelAdornmentBoss, kInvalidClass, kTestInterfaces, "kTestLabelAdornmentBoss"},
    {kTestFrameLabelAdornmentBoss, kInvalidClass, kTestFrameInterfaces, "kTestFrameLabelAdornmentBoss"},
};
const HostModuleRegistration testRegistration{{kTestFactories, kTestClasses, {}}};

using PlugInDrawingTest = RenderFixture;

// Pixels near `colour` in [x0, x1) × [y0, y1).
int Count(const Raster& raster, int x0, int y0, int x1, int y1, std::uint32_t colour, int tolerance = 24)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Near(raster.Pixel(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

} // namespace

TEST_F(PlugInDrawingTest, LabelInTheDefaultFontShowsOnScreenOnly)
{
    const UIDRef item = Rectangle(PMRect(100, 100, 300, 200));
    for (ClassID adornment : {kTestLabelAdornmentBoss, kTestFrameLabelAdornmentBoss}) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
        command->SetItemList(UIDList(item));
        InterfacePtr<IClassIDData>(command, UseDefaultIID())->Set(adornment);
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    }

    g_orders.clear();
    Raster screen(RenderPageImage(Page(), 1.0, true));
    // Once each per drawing: the first order each asks for.
    EXPECT_EQ(g_orders, (std::vector<AdornmentDrawOrder>{kAfterShape, kAfterFrame}));
    Raster output(RenderPageImage(Page(), 1.0, false));
    ASSERT_TRUE(screen.Valid());
    EXPECT_GT(Count(screen, 100, 156, 300, 170, 0x000000), 2000); // the frame-order label
    // The box fills the item's width along its bottom; white text in it, about as wide as the
    // port measures "Label 7" (9-point DejaVu Sans: some 32 points), nothing white beyond.
    EXPECT_GT(Count(screen, 100, 186, 300, 200, 0x000000), 2000);
    EXPECT_GT(Count(screen, 103, 188, 136, 196, 0xFFFFFF, 160), 20); // light glyph pixels
    EXPECT_EQ(Count(screen, 140, 186, 300, 200, 0xFFFFFF, 160), 0);
    EXPECT_EQ(Count(screen, 100, 100, 300, 155, 0x000000), 0);
    EXPECT_EQ(Count(output, 100, 100, 300, 200, 0x000000), 0);
}

// As a design preview view does it: the provider paints the file into an RGB buffer of the view's
// size on a grey ground, and the view paints the buffer centred in its frame.
TEST_F(PlugInDrawingTest, PreviewPictureOfAnImportProviderIsPaintedCentred)
{
    // The file: 40 × 20, left half yellow, right half magenta.
    const std::string path = m_folder.file("design.png");
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 1, 1, 0);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 1, 0, 1);
        cairo_rectangle(cairo, 20, 0, 20, 20);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    constexpr int32 kWidth = 60, kHeight = 40;
    std::vector<uint8> pixels(std::size_t(kWidth * kHeight * 3), 128);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(PMString(path))));
    ASSERT_NE(stream, nullptr);
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    bool painted = false;
    for (int32 i = 0; i < registry->GetServiceProviderCount(kImportProviderService) && !painted; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
        InterfacePtr<IImportProvider> import(provider, UseDefaultIID());
        InterfacePtr<IImportPreview> preview(provider, UseDefaultIID());
        if (import != nullptr && preview != nullptr && import->CanImportThisStream(stream) == IImportProvider::kFullImport)
            painted = preview->Create24bitRGBPreview(pixels.data(), kWidth, kHeight, stream, kTrue) == kSuccess;
        stream->Seek(0, kSeekFromStart);
    }
    ASSERT_TRUE(painted);

    AGMImageRecord picture{};
    picture.bounds = {0, 0, kWidth, kHeight};
    picture.pixels = pixels.data();
    picture.bytesPerRow = kWidth * 3;
    picture.colorSpace = kAGMImageRGB;
    picture.bitsPerPixel = 24;
    Raster view(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 50));
    cairo_t* cairo = cairo_create(view.Surface());
    {
        CairoGraphicsPort port(cairo);
        port.gsave();
        port.setrgbcolor(1, 1, 1);
        port.rectpath(0, 0, 100, 50);
        port.fill();
        port.translate(50 - kWidth / 2, 25 - kHeight / 2);
        port.image(&picture, PMMatrix(), 0);
        port.grestore();
    }
    cairo_destroy(cairo);
    // The picture keeps its proportions: 60 × 30 in the middle of the 60 × 40 buffer.
    EXPECT_EQ(view.Pixel(19, 24), 0xFFFFFFu);  // left of the buffer
    EXPECT_EQ(view.Pixel(22, 6), 0x808080u);   // the buffer's grey band above the picture
    EXPECT_EQ(view.Pixel(22, 43), 0x808080u);  // and below it
    EXPECT_EQ(view.Pixel(30, 25), 0xFFFF00u);  // yellow half
    EXPECT_EQ(view.Pixel(70, 25), 0xFF00FFu);  // magenta half
    EXPECT_EQ(view.Pixel(81, 25), 0xFFFFFFu);  // right of the buffer
}

} // namespace kx::test
