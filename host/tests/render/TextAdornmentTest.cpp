// Text adornments of plug-in attributes drawn with the text of a frame on screen: the wax runs
// they get stand where the composer put the characters, background adornments draw behind the
// glyphs and foreground ones over them, and output draws none.
#include "CreateObject.h"
#include "GraphicsData.h"
#include "IAttrReport.h"
#include "ICompositionStyle.h"
#include "ITextAdornment.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "IWaxRun.h"
#include "WideString.h"
#include "objectmodel/HostModules.h"
#include "render/CairoGraphicsPort.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "text/TextFrameModel.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

constexpr ClassID kTestMarkAttrBoss{0x7F0B01};
constexpr ClassID kTestBackAdornmentBoss{0x7F0B02};
constexpr ClassID kTestFrontAdornmentBoss{0x7F0B03};
constexpr PMIID IID_ITESTMARKDATA{0x7F0B01};
constexpr ImplementationID kTestMarkDataImpl{0x7F0B01};
constexpr ImplementationID kTestMarkReportImpl{0x7F0B02};
constexpr ImplementationID kTestBackAdornmentImpl{0x7F0B03};
constexpr ImplementationID kTestFrontAdornmentImpl{0x7F0B04};

// What an adornment was given, in call order.
struct DrawCall {
    char pass;
    int32 flags;
    TextIndex origin;
    int32 span;
    double x, width, baseline, top, bottom;
    int32 glyphs;
    double glyphWidth, lastGlyphTx;
};
std::vector<DrawCall> g_calls;

// 1: background highlight, 2: foreground box, 3: both.
class ITestMarkData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTMARKDATA;
    virtual int32 Get() const = 0;
    virtual void Set(int32 mark) = 0;
};

class TestMarkData : public CPMUnknown<ITestMarkData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 Get() const override { return m_mark; }
    void Set(int32 mark) override { m_mark = mark; }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(m_mark); }

private:
    int32 m_mark = 0;
};

class TestMarkReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override { return kFalse; }
    bool16 LastsThroughStyleChange() const override { return kTrue; }
    bool16 AutomaticContinuation() const override { return kFalse; }
    bool16 CanBeInStyle() const override { return kFalse; }
    bool16 RequiresRecomposition() const override { return kFalse; }
    void TellComposition(ICompositionStyle*, IDrawingStyle* drawing) const override
    {
        InterfacePtr<ITestMarkData> data(this, UseDefaultIID());
        if (drawing == nullptr || data == nullptr)
            return;
        // The foreground one first: the host orders by priority, not by the order asked.
        if (data->Get() & 2)
            drawing->AddTextAdornment(kTestFrontAdornmentBoss, kTestMarkAttrBoss, nullptr);
        if (data->Get() & 1)
            drawing->AddTextAdornment(kTestBackAdornmentBoss, kTestMarkAttrBoss, nullptr);
    }
    void AppendDescription(PMString*, IDataBase*, const AttributeBossList*) const override {}
    bool16 SurvivesReplace() const override { return kTrue; }
    bool16 OmitFromFocusCache() const override { return kFalse; }
};

// Fills the run's box, from the line's top to its bottom, in green (behind the text) or red
// (over it). Draws whatever the flags say, so that output proves the host leaves it out.
template <bool Front> class TestBoxAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    Text::DrawPriority GetDrawPriority() const override
    {
        return Front ? Text::kTAPassPriForeground : Text::kTAPassPriBackground - 0.54;
    }
    void GetInkBounds(PMRect*, const IWaxRun*, const IPMUnknown*) const override {}
    void Draw(GraphicsData* graphics, int32 flags, const IWaxRun* run, IWaxRenderData*, const IWaxGlyphs* glyphs,
        const IPMUnknown*) override
    {
        InterfacePtr<IWaxLine> line(run != nullptr ? run->QueryWaxLine() : nullptr);
        IGraphicsPort* port = graphics != nullptr ? graphics->GetGraphicsPort() : nullptr;
        if (line == nullptr || port == nullptr)
            return;
        const int32 count = glyphs != nullptr ? glyphs->GetGlyphCount() : 0;
        g_calls.push_back(DrawCall{Front ? 'F' : 'B', flags, run->GetTextOrigin(), run->GetTextSpan(),
            run->GetXPosition(), run->GetWidth(), run->GetYPosition(), line->GetTop(), line->GetBottom(), count,
            glyphs != nullptr ? double(glyphs->GetTotalWidth()) : 0.0,
            count > 0 ? double(glyphs->GetGlyphMatrix(count - 1).Tx()) : 0.0});
        port->gsave();
        if (Front)
            port->setrgbcolor(1, 0, 0);
        else
            port->setrgbcolor(0, 0.8, 0);
        port->newpath();
        port->rectpath(run->GetXPosition(), line->GetTop(), run->GetWidth(), line->GetBottom() - line->GetTop());
        port->fill();
        port->grestore();
    }
    IPMUnknown* SplitAt(TextIndex, const IWaxRun*, const IPMUnknown*) override { return nullptr; }
};

constexpr InterfaceEntry kMarkInterfaces[] = {
    {IID_ITESTMARKDATA, kTestMarkDataImpl}, {IID_IATTRREPORT, kTestMarkReportImpl}};
constexpr InterfaceEntry kBackInterfaces[] = {{IID_ITEXTADORNMENT, kTestBackAdornmentImpl}};
constexpr InterfaceEntry kFrontInterfaces[] = {{IID_ITEXTADORNMENT, kTestFrontAdornmentImpl}};
constexpr ClassDescription kTestClasses[] = {
    {kTestMarkAttrBoss, kInvalidClass, kMarkInterfaces, "kTestMarkAttrBoss"},
    {kTestBackAdornmentBoss, kInvalidClass, kBackInterfaces, "kTestBackAdornmentBoss"},
    {kTestFrontAdornmentBoss, kInvalidClass, kFrontInterfaces, "kTestFrontAdornmentBoss"},
};
const std::vector<ImplementationFactory> kTestFactories = {
    MakePersistentFactory<TestMarkData>(kTestMarkDataImpl),
    MakeFactory<TestMarkReport>(kTestMarkReportImpl),
    MakeFactory<TestBoxAdornment<false>>(kTestBackAdornmentImpl),
    MakeFactory<TestBoxAdornment<true>>(kTestFrontAdornmentImpl),
};
const HostModuleRegistration registration{{kTestFactories, kTestClasses}};

constexpr double kScale = 2; // pixels per point

class TextAdornmentTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        g_calls.clear();
    }
    // A text frame at (36, 36) on the page, 300 points wide.
    UIDRef Frame(const char* text)
    {
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), OnPage(PMRect(36, 36, 336, 236)),
            WideString(text));
        m_story.reset(Utils<ITextUtils>()->QueryTextModel(frame));
        return frame;
    }
    void Mark(TextIndex at, int32 length, int32 mark)
    {
        InterfacePtr<ITestMarkData> data(static_cast<ITestMarkData*>(::CreateObject(kTestMarkAttrBoss, IID_ITESTMARKDATA)));
        ASSERT_NE(data, nullptr);
        data->Set(mark);
        InterfacePtr<ICommand> apply(
            Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(m_story, at, length, data, kCharAttrStrandBoss));
        ASSERT_EQ(CmdUtils::ProcessCommand(apply), kSuccess);
    }
    // The width of `text` in the composer's default font at 12 points, measured by the port.
    static double WidthOf(const char* text)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t* cairo = cairo_create(surface);
        double width = 0;
        {
            CairoGraphicsPort port(cairo);
            port.selectfont("DejaVu Sans", 12);
            width = port.stringwidth(text);
        }
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        return width;
    }
    // Pixels near `colour` in the page rectangle (points) of a raster at kScale.
    static int Count(const Raster& raster, const PMRect& r, std::uint32_t colour, int tolerance = 40)
    {
        int count = 0;
        for (int y = int(r.Top() * kScale); y < int(r.Bottom() * kScale); ++y)
            for (int x = int(r.Left() * kScale); x < int(r.Right() * kScale); ++x)
                count += Near(raster.Pixel(x, y), colour, tolerance) ? 1 : 0;
        return count;
    }

    InterfacePtr<ITextModel> m_story;
};

} // namespace

TEST_F(TextAdornmentTest, RunsStandWhereTheComposerPutTheirCharacters)
{
    // "12.50" on the first line, and a run that goes on over the paragraph's end to the next line.
    Frame("Price 12.50 each\rSecond line");
    Mark(6, 5, 1);
    Mark(12, 8, 1);
    Raster screen(RenderPageImage(Page(), kScale, true));
    ASSERT_TRUE(screen.Valid());

    ASSERT_EQ(g_calls.size(), 3u);
    struct Expected {
        TextIndex origin;
        int32 span;
        double x, width;
        int32 glyphs;
    };
    const Expected expected[] = {
        {6, 5, WidthOf("Price "), WidthOf("12.50"), 5},
        {12, 5, WidthOf("Price 12.50 "), WidthOf("each"), 4}, // the paragraph end shows no glyph
        {17, 3, 0, WidthOf("Sec"), 3},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const DrawCall& call = g_calls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(call.flags, kDrawFlagForScreen);
        EXPECT_EQ(call.origin, expected[i].origin);
        EXPECT_EQ(call.span, expected[i].span);
        EXPECT_NEAR(call.x, expected[i].x, 0.5);
        EXPECT_NEAR(call.width, expected[i].width, 0.5);
        EXPECT_EQ(call.glyphs, expected[i].glyphs);
        EXPECT_NEAR(call.glyphWidth, call.width, 0.5);
        EXPECT_GT(call.lastGlyphTx, 0);
        EXPECT_LT(call.lastGlyphTx, call.width);
        EXPECT_LT(call.top, call.baseline);
        EXPECT_LT(call.baseline, call.bottom);
    }
    // Line boxes: 12-point text, automatic leading 14.4, lines one under the other.
    EXPECT_NEAR(g_calls[0].top, 0, 0.01);
    EXPECT_NEAR(g_calls[0].bottom, 14.4, 0.01);
    EXPECT_NEAR(g_calls[2].top, 14.4, 0.01);

    // On the page: green where the composer says, nothing before or after it on the line.
    const double left = 36 + g_calls[0].x, right = left + g_calls[0].width;
    EXPECT_GT(Count(screen, PMRect(left + 1, 37, right - 1, 49), 0x00CC00), 100);
    EXPECT_EQ(Count(screen, PMRect(36, 36, left - 1, 50), 0x00CC00), 0);
    EXPECT_EQ(Count(screen, PMRect(right + 1, 36, 36 + g_calls[1].x - 1, 50), 0x00CC00), 0);
    // Behind the text: the glyphs of "12.50" still show in it.
    EXPECT_GT(Count(screen, PMRect(left, 36, right, 50), 0x000000, 60), 20);
}

TEST_F(TextAdornmentTest, BackgroundDrawsBehindTheGlyphsAndForegroundOverThem)
{
    Frame("Plain front back\r");
    Mark(6, 5, 2);  // "front": a box over the glyphs
    Mark(12, 4, 3); // "back": both
    Raster screen(RenderPageImage(Page(), kScale, true));
    ASSERT_TRUE(screen.Valid());
    std::string order;
    for (const DrawCall& call : g_calls)
        order += call.pass;
    EXPECT_EQ(order, "BFF"); // every background call before every foreground call

    // "front" and "back" are covered in red: no glyph shows through.
    const double frontLeft = 36 + g_calls[1].x, frontRight = frontLeft + g_calls[1].width;
    EXPECT_GT(Count(screen, PMRect(frontLeft + 1, 37, frontRight - 1, 49), 0xFF0000), 200);
    EXPECT_EQ(Count(screen, PMRect(frontLeft + 1, 37, frontRight - 1, 49), 0x000000, 60), 0);
    // "Plain" has no adornment and shows black glyphs on white.
    EXPECT_GT(Count(screen, PMRect(36, 36, 36 + WidthOf("Plain"), 50), 0x000000, 60), 20);
    EXPECT_EQ(Count(screen, PMRect(36, 36, 36 + WidthOf("Plain"), 50), 0xFF0000), 0);
}

TEST_F(TextAdornmentTest, OutputDrawsNoTextAdornment)
{
    Frame("Price 12.50 each\r");
    Mark(0, 16, 3);
    Raster output(RenderPageImage(Page(), kScale, false));
    ASSERT_TRUE(output.Valid());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Count(output, PMRect(36, 36, 336, 60), 0x00CC00), 0);
    EXPECT_EQ(Count(output, PMRect(36, 36, 336, 60), 0xFF0000), 0);

    const std::string pdf = m_folder.file("page.pdf");
    ASSERT_EQ(WritePagesPDF({Page()}, PMString(pdf), PDFSettings{}), kSuccess);
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(RunTool("pdftoppm -png -r 144 -singlefile '" + pdf + "' '" + m_folder.file("page") + "'"), 0);
    Raster rasterised(m_folder.file("page.png"));
    ASSERT_TRUE(rasterised.Valid());
    EXPECT_GT(Count(rasterised, PMRect(36, 36, 336, 50), 0x000000, 60), 50); // the text is there
    EXPECT_EQ(Count(rasterised, PMRect(36, 36, 336, 60), 0x00CC00), 0);
    EXPECT_EQ(Count(rasterised, PMRect(36, 36, 336, 60), 0xFF0000), 0);
}

TEST_F(TextAdornmentTest, AnAdornmentWhosePlugInIsMissingIsLeftOut)
{
    Frame("Price 12.50 each\r");
    InterfacePtr<ICompositionState> state(m_story, UseDefaultIID());
    Mark(0, 5, 1);
    state->Update();
    // The report asked for a class that no plug-in declares.
    state->DrawingStyles().at(0).style->AddTextAdornment(ClassID(0x7F0BFF), kTestMarkAttrBoss, nullptr);
    Raster screen(RenderPageImage(Page(), kScale, true));
    ASSERT_TRUE(screen.Valid());
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].origin, 0);
}

} // namespace kx::test
