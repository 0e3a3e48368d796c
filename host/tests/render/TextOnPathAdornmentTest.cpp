// Text adornments of text on a path: a run on a path says so (IPathText) and hands out glyph
// matrices that set each glyph's box on the path, so a highlight draws one box per glyph there.
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "GraphicsData.h"
#include "IAttrReport.h"
#include "ICompositionStyle.h"
#include "IGraphicsPort.h"
#include "ITextAdornment.h"
#include "ITextAttributes.h"
#include "IWaxRun.h"
#include "objectmodel/HostModules.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "text/ComposeOnPath.h"
#include "text/TextFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::test {
namespace {

// Registers a test attribute and a test adornment with the host, marks a stretch of path text with
// the attribute, renders the page and checks what the adornment was handed. The attribute's report
// asks for the adornment in TellComposition; the adornment's Draw then paints its boxes and
// appends a SeenRun to g_seen, the one channel from drawing back to the test bodies. A test
// therefore marks first, renders second and reads g_seen last. SetUp empties that global, so no
// test sees another's runs.
constexpr ClassID kTestPathMarkAttrBoss{0x7F0C01};
constexpr ClassID kTestGlyphBoxAdornmentBoss{0x7F0C02};
// The number 0x7F0C01 recurs as class, interface and implementation ID; the tables further down
// use each in its own role.
constexpr PMIID IID_ITESTPATHMARK{0x7F0C01};
constexpr ImplementationID kTestPathMarkImpl{0x7F0C01};
constexpr ImplementationID kTestPathMarkReportImpl{0x7F0C02};
constexpr ImplementationID kTestGlyphBoxAdornmentImpl{0x7F0C03};

class ITestPathMark : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTPATHMARK;
    virtual int32 Get() const = 0;
};

// Carries no state: ReadWrite has nothing to stream, and TellComposition never reads the value.
// That the attribute is on the text is what counts.
class TestPathMark : public CPMUnknown<ITestPathMark> {
public:
    using CPMUnknown::CPMUnknown;
    int32 Get() const override { return 1; }
    void ReadWrite(IPMStream*, ImplementationID) {}
};

class TestPathMarkReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override { return kFalse; }
    bool16 LastsThroughStyleChange() const override { return kTrue; }
    bool16 AutomaticContinuation() const override { return kFalse; }
    bool16 CanBeInStyle() const override { return kFalse; }
    bool16 RequiresRecomposition() const override { return kFalse; }
    void TellComposition(ICompositionStyle*, IDrawingStyle* drawing) const override
    {
        // Without a drawing style nothing is asked for. The null last argument means the adornment
        // gets no data of its own, which is why its Draw leaves the data parameter unnamed.
        if (drawing != nullptr)
            drawing->AddTextAdornment(kTestGlyphBoxAdornmentBoss, kTestPathMarkAttrBoss, nullptr);
    }
    void AppendDescription(PMString*, IDataBase*, const AttributeBossList*) const override {}
    bool16 SurvivesReplace() const override { return kTrue; }
    bool16 OmitFromFocusCache() const override { return kFalse; }
};

// What the adornment saw of a run.
struct SeenRun {
    bool onPath = false;
    // True only if both the text-on-path object and the path item could be queried from the run.
    bool pathObjects = false;
    TextIndex origin = 0;
    int32 span = 0;
    // The two vectors grow together, so entry i of both belongs to glyph i of the run.
    std::vector<PMPoint> baselineStarts, baselineEnds; // each glyph's baseline, run x added back
};
// One entry for each Draw call that got past its null checks, in drawing order.
std::vector<SeenRun> g_seen;

// As a data-tag highlight: on a path, one light green box per glyph (across its width, down the
// line from its top to its bottom, through the glyph's matrix moved by the run's x position);
// elsewhere one box for the run.
class TestGlyphBoxAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    // Below the background pass's own priority, as the glyphs are to stand on the boxes; the pixel
    // check in the first test allows for dark ink over the green.
    Text::DrawPriority GetDrawPriority() const override { return Text::kTAPassPriBackground - 0.54; }
    // Leaves the caller's rectangle as it came, so the boxes add nothing to the ink bounds.
    void GetInkBounds(PMRect*, const IWaxRun*, const IPMUnknown*) const override {}
    void Draw(GraphicsData* graphics, int32, const IWaxRun* run, IWaxRenderData*, const IWaxGlyphs* glyphs,
        const IPMUnknown*) override
    {
        InterfacePtr<IWaxLine> line(run != nullptr ? run->QueryWaxLine() : nullptr);
        IGraphicsPort* port = graphics != nullptr ? graphics->GetGraphicsPort() : nullptr;
        // A null run leaves line null, so this check also covers the run that is dereferenced
        // below. Returning here records nothing in g_seen.
        if (line == nullptr || port == nullptr || glyphs == nullptr)
            return;
        InterfacePtr<IPathText> pathText(run, UseDefaultIID());
        InterfacePtr<IPMUnknown> textOnPath(pathText != nullptr ? pathText->QueryTextOnPath(IID_IUNKNOWN) : nullptr);
        InterfacePtr<IPMUnknown> pathItem(pathText != nullptr ? pathText->QueryPathItem(IID_IUNKNOWN) : nullptr);
        // A run without IPathText is still recorded, with both flags false, so a test can tell it
        // from a run that was not drawn.
        SeenRun seen{pathText != nullptr && pathText->IsOnPath(), textOnPath != nullptr && pathItem != nullptr,
            run->GetTextOrigin(), run->GetTextSpan(), {}, {}};
        const double top = line->GetTop(), bottom = line->GetBottom(), baseline = line->GetBaseline();
        // The saved state brings the earlier colour back at grestore; without it, later drawing on
        // this port would start out light green.
        port->gsave();
        port->setrgbcolor(0.8, 1.0, 0.8);
        for (int32 i = 0; i < glyphs->GetGlyphCount(); ++i) {
            PMMatrix m = glyphs->GetGlyphMatrix(i);
            // Only the x translation changes; the turning part A to D and Ty stay. With Tx 12 in a
            // run at x 50 the glyph's box starts from 62.
            m = PMMatrix(m.A(), m.B(), m.C(), m.D(), m.Tx() + run->GetXPosition(), m.Ty());
            const double width = glyphs->GetGlyphWidth(i);
            // The corners go round the box: top left, top right, bottom right, bottom left.
            // Another order would cross the outline. They are transformed one by one because a
            // turned glyph's box is not parallel to the axes.
            const PMPoint corners[] = {m.TransformPoint(PMPoint(0, top)), m.TransformPoint(PMPoint(width, top)),
                m.TransformPoint(PMPoint(width, bottom)), m.TransformPoint(PMPoint(0, bottom))};
            port->newpath();
            port->moveto(corners[0].X(), corners[0].Y());
            for (int c = 1; c < 4; ++c)
                port->lineto(corners[c].X(), corners[c].Y());
            port->closepath();
            port->fill();
            // The start and the end lie one glyph width apart in the glyph's own direction, so the
            // pair tells the test both place and angle.
            seen.baselineStarts.push_back(m.TransformPoint(PMPoint(0, baseline)));
            seen.baselineEnds.push_back(m.TransformPoint(PMPoint(width, baseline)));
        }
        port->grestore();
        g_seen.push_back(std::move(seen));
    }
    // The adornment has no data, so a split has none to hand to the second part.
    IPMUnknown* SplitAt(TextIndex, const IWaxRun*, const IPMUnknown*) override { return nullptr; }
};

constexpr InterfaceEntry kMarkInterfaces[] = {
    {IID_ITESTPATHMARK, kTestPathMarkImpl}, {IID_IATTRREPORT, kTestPathMarkReportImpl}};
constexpr InterfaceEntry kBoxInterfaces[] = {{IID_ITEXTADORNMENT, kTestGlyphBoxAdornmentImpl}};
constexpr ClassDescription kTestClasses[] = {
    {kTestPathMarkAttrBoss, kInvalidClass, kMarkInterfaces, "kTestPathMarkAttrBoss"},
    {kTestGlyphBoxAdornmentBoss, kInvalidClass, kBoxInterfaces, "kTestGlyphBoxAdornmentBoss"},
};
// The attribute takes the persistent factory, as the class with a ReadWrite; the report and the
// adornment hold nothing to store.
const std::vector<ImplementationFactory> kTestFactories = {
    MakePersistentFactory<TestPathMark>(kTestPathMarkImpl),
    MakeFactory<TestPathMarkReport>(kTestPathMarkReportImpl),
    MakeFactory<TestGlyphBoxAdornment>(kTestGlyphBoxAdornmentImpl),
};
// Must stay below kTestFactories: that vector is built at run time, and objects in one source file
// are initialised in the order they are defined.
const HostModuleRegistration registration{{kTestFactories, kTestClasses}};

class TextOnPathAdornmentTest : public TextFixtureOn<RenderFixture> {
protected:
    void SetUp() override
    {
        TextFixtureOn<RenderFixture>::SetUp();
        g_seen.clear();
    }
    // Applies the attribute to the characters from at up to, but not including, at + length. A
    // failed ASSERT ends only this helper, not the test that called it.
    static void Mark(ITextModel* story, TextIndex at, int32 length)
    {
        InterfacePtr<IPMUnknown> mark(::CreateObject(kTestPathMarkAttrBoss, IID_ITESTPATHMARK));
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, at, length, mark, kCharAttrStrandBoss)),
            kSuccess);
    }
};

TEST_F(TextOnPathAdornmentTest, HighlightDrawsOneBoxPerGlyphAlongThePath)
{
    // A circle of radius 100 around (300, 300); "round" (characters 6 to 10) is marked.
    const UIDRef item = Oval(PMRect(200, 200, 400, 400));
    InterfacePtr<ITextModel> story = NewTextOnPath(item, u"Round round the catalogue goes");
    ASSERT_NE(story, nullptr);
    Mark(story, 6, 5);
    // At scale 1.0 one pixel is one point, so page coordinates serve as pixel coordinates below.
    // The last argument is true for the screen and false for output.
    Raster screen(RenderPageImage(Page(), 1.0, true));
    ASSERT_EQ(g_seen.size(), 1u);
    const SeenRun& seen = g_seen.front();
    EXPECT_TRUE(seen.onPath);
    EXPECT_TRUE(seen.pathObjects);
    EXPECT_EQ(seen.origin, 6);
    EXPECT_EQ(seen.span, 5);
    // One box per glyph, each on the glyph's place on the path (item inner space = page here).
    std::vector<PathGlyph> marked;
    for (const PathGlyph& glyph : GlyphsOnPathOf(item))
        if (glyph.index >= 6 && glyph.index < 11)
            marked.push_back(glyph);
    ASSERT_EQ(seen.baselineStarts.size(), marked.size());
    ASSERT_EQ(marked.size(), 5u);
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    const PMMatrix toPage = InnerToPasteboardMatrix(geometry);
    const PMRect page = PageBoundsOnPasteboard(Page());
    for (std::size_t i = 0; i < marked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seen.baselineStarts[i].X(), marked[i].x, 1e-6);
        EXPECT_NEAR(seen.baselineStarts[i].Y(), marked[i].y, 1e-6);
        // The end is the start moved by the advance along the glyph's angle: at 0° only x grows,
        // at 90° only y, which points down.
        EXPECT_NEAR(seen.baselineEnds[i].X(), marked[i].x + marked[i].advance * std::cos(marked[i].angle), 1e-6);
        EXPECT_NEAR(seen.baselineEnds[i].Y(), marked[i].y + marked[i].advance * std::sin(marked[i].angle), 1e-6);
        // The light green box shows just outside the circle behind the glyph (up from its baseline).
        const double c = std::cos(marked[i].angle), s = std::sin(marked[i].angle);
        // Half the advance along the direction (c, s), then 1.5 points along its normal (s, -c).
        // At 0° that is 1.5 points above the baseline; at 90°, on the circle's right side, it is
        // 1.5 points further right, so outside the circle.
        const PMPoint inBox = toPage.TransformPoint(PMPoint(marked[i].x + c * marked[i].advance / 2 + s * 1.5,
            marked[i].y + s * marked[i].advance / 2 - c * 1.5));
        const int px = int(inBox.X() - page.Left()), py = int(inBox.Y() - page.Top());
        // 0xCCFFCC is the fill colour in bytes (0.8 × 255 = 204 = 0xCC). The point may also hit
        // the glyph itself, so dark ink passes too.
        EXPECT_TRUE(Near(screen.Pixel(px, py), 0xCCFFCC, 40) || Near(screen.Pixel(px, py), 0x000000, 200))
            << std::hex << screen.Pixel(px, py);
    }
    // Green only near the path: nothing on a straight line from the item's top left corner.
    int greenNearPath = 0, greenElsewhere = 0;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            // Much tighter than the check above: only nearly pure box colour is counted, not edges
            // blended with paper or ink.
            if (!Near(screen.Pixel(x, y), 0xCCFFCC, 12))
                continue;
            // Measured from the pixel's centre: pixel (410, 300) gives about 110.5 and counts as
            // near the path. The band reaches a little inside radius 100 for what hangs below the
            // baseline.
            const double radius = std::hypot(x + 0.5 - 300, y + 0.5 - 300);
            (radius > 94 && radius < 120 ? greenNearPath : greenElsewhere) += 1;
        }
    EXPECT_GT(greenNearPath, 100);
    EXPECT_EQ(greenElsewhere, 0);

    // Output leaves the highlight out.
    g_seen.clear();
    Raster output(RenderPageImage(Page(), 1.0, false));
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(TextOnPathAdornmentTest, OversetMarkedTextGetsNoRun)
{
    const UIDRef item = Oval(PMRect(200, 200, 230, 230)); // about 94 points of path
    InterfacePtr<ITextModel> story = NewTextOnPath(item, u"Short bit and then a long tail that cannot fit");
    ASSERT_NE(story, nullptr);
    // Characters 30 to 39 lie in the tail that finds no room on the path, so no run holds them and
    // Draw is not called for them.
    Mark(story, 30, 10);
    Raster screen(RenderPageImage(Page(), 1.0, true));
    EXPECT_TRUE(g_seen.empty());
}

} // namespace
} // namespace kx::test
