// Page items anchored in text: drawn where composition puts them (their box on the anchor's
// baseline, moving with the text) in every output, read back by independent renderers
// (pdftoppm, Ghostscript, our SWF reader's painter) and by zbarimg; not drawn in overset text.
#include "IFrameList.h"
#include "IWaxRun.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "render/SwfRaster.h"
#include "render/SwfReader.h"
#include "render/SwfWriter.h"
#include "text/TextFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace kx::test {
namespace {

// The pixels of one colour in a raster: their bounding box and count.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive
    long count = 0;
};

Ink InkOf(const Raster& raster, std::uint32_t colour)
{
    Ink ink;
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x)
            if (Near(raster.Pixel(x, y), colour, 60)) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

// The dark modules of a Code 128 symbol as zint encodes it: its --dump row, four modules per
// hexadecimal digit.
std::string Code128Modules(const std::string& data)
{
    std::string dump;
    if (RunTool("zint --dump -b 20 -d '" + data + "'", &dump) != 0)
        return {};
    std::string modules;
    for (char c : dump.substr(0, dump.find('\n'))) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            continue;
        const int value = std::stoi(std::string(1, c), nullptr, 16);
        for (int bit = 3; bit >= 0; --bit)
            modules += (value >> bit) & 1 ? '1' : '0';
    }
    return modules;
}

class InlineDrawingTest : public TextFixtureOn<RenderFixture> {
protected:
    void SetUp() override
    {
        TextFixtureOn<RenderFixture>::SetUp();
        red = Swatch("Red", {1, 0, 0});
        black = Swatch("Ink", {0, 0, 0});
    }

    // A text frame at kFrame (page coordinates) with `text`; its story in `story`.
    UIDRef TextFrame(const char* text, PMRect onPage = kFrame)
    {
        return NewFrame(text, story, OnPage(onPage));
    }
    // A red rectangle of `width` × `height` points, made away from the text and then anchored.
    UIDRef AnchoredRectangle(TextIndex at, double width = 40, double height = 30)
    {
        const UIDRef item = Rectangle(PMRect(kAway.X(), kAway.Y(), kAway.X() + width, kAway.Y() + height));
        Paint(item, red);
        EXPECT_EQ(Anchor(story, at, item), kSuccess);
        return item;
    }
    // The item's path box on the page, as geometry queries answer it.
    PMRect OnPageBounds(const UIDRef& item) const
    {
        const PMRect page = PageBoundsOnPasteboard(Page());
        const PMRect box = PasteboardBounds(InterfacePtr<IGeometry>(item, UseDefaultIID()));
        return PMRect(box.Left() - page.Left(), box.Top() - page.Top(), box.Right() - page.Left(),
            box.Bottom() - page.Top());
    }
    // The baseline of the story's first line, in page coordinates.
    double FirstBaseline() const
    {
        InterfacePtr<IWaxStrand> wax(story, UseDefaultIID());
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        return kFrame.Top() + line->GetBaseline();
    }

    Raster PdfRaster(int dpi = 72)
    {
        const std::string pdf = m_folder.file("inline.pdf");
        EXPECT_EQ(WritePagesPDF({Page()}, pdf, PDFSettings{}), kSuccess);
        EXPECT_EQ(RunTool("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '"
                      + m_folder.file("inline-pdf") + "'"),
            0);
        return Raster(m_folder.file("inline-pdf.png"));
    }
    Raster EpsRaster()
    {
        const std::string eps = m_folder.file("inline.eps");
        EXPECT_EQ(WritePageEPS(Page(), eps), kSuccess);
        EXPECT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile='"
                      + m_folder.file("inline-eps.png") + "' '" + eps + "'"),
            0);
        return Raster(m_folder.file("inline-eps.png"));
    }
    Raster SwfRaster()
    {
        const SwfFile swf = ReadSwf(WriteSwf(PagesMovie({Page()}, 1.0, 600, 800, 12)));
        EXPECT_TRUE(swf.valid);
        return Raster(PaintSwfFrame(swf, 0, [](const std::string&) { return nullptr; }));
    }

    static constexpr PMRect kFrame{50, 50, 550, 300};
    static constexpr PMPoint kAway{400, 600};

    InterfacePtr<ITextModel> story;
    UID red, black;
};

// One raster per way a page is drawn, at one pixel per point.
struct Output {
    const char* name;
    std::function<Raster()> draw;
};

TEST_F(InlineDrawingTest, AnchoredRectangleStandsOnTheBaselineInEveryOutput)
{
    TextFrame("Price  each");
    const UIDRef item = AnchoredRectangle(6);
    const PMRect placed = OnPageBounds(item);
    // Independent of the placement: the item's own size, its bottom on the first baseline, its
    // left edge after "Price " and inside the frame.
    EXPECT_NEAR(placed.Width(), 40, 1e-6);
    EXPECT_NEAR(placed.Height(), 30, 1e-6);
    EXPECT_NEAR(placed.Bottom(), FirstBaseline(), 1e-6);
    EXPECT_GT(placed.Left(), kFrame.Left() + 20);
    EXPECT_LT(placed.Right(), kFrame.Right());
    EXPECT_GE(placed.Top(), kFrame.Top() - 1e-6);

    const Output outputs[] = {
        {"PDF read by pdftoppm", [this] { return PdfRaster(); }},
        {"EPS read by Ghostscript", [this] { return EpsRaster(); }},
        {"SWF painted from the file", [this] { return SwfRaster(); }},
        {"JPEG and snapshot raster", [this] { return Raster(RenderPageImage(Page(), 1.0)); }},
        {"layout view", [this] { return Raster(RenderPageImage(Page(), 1.0, true)); }},
    };
    for (const Output& output : outputs) {
        const Raster raster = output.draw();
        ASSERT_TRUE(raster.Valid()) << output.name;
        const Ink ink = InkOf(raster, 0xFF0000);
        EXPECT_NEAR(ink.left, placed.Left(), 1) << output.name;
        EXPECT_NEAR(ink.top, placed.Top(), 1) << output.name;
        EXPECT_NEAR(ink.right + 1, placed.Right(), 1) << output.name;
        EXPECT_NEAR(ink.bottom + 1, placed.Bottom(), 1) << output.name;
        EXPECT_GT(ink.count, 38 * 28) << output.name;
        EXPECT_TRUE(Near(raster.Pixel(int(kAway.X()) + 20, int(kAway.Y()) + 15), 0xFFFFFF)) << output.name;
    }
}

TEST_F(InlineDrawingTest, AnchoredItemMovesWithTheTextBeforeItAndBackOnUndo)
{
    TextFrame("Price  each");
    const UIDRef item = AnchoredRectangle(6);
    // Drawing and asking for geometry change nothing in the document.
    InterfacePtr<IDocument> document = Document();
    const int32 steps = CmdUtils::UndoStepCount(document);
    const bool modified = DataBase()->IsModified();
    const std::vector<uint8> image = Image();
    const Ink before = InkOf(PdfRaster(), 0xFF0000);
    const PMRect placedBefore = OnPageBounds(item);
    EXPECT_EQ(CmdUtils::UndoStepCount(document), steps);
    EXPECT_EQ(DataBase()->IsModified(), modified);
    EXPECT_EQ(Image(), image);

    ASSERT_EQ(Process(Insert(story, 0, "Special offer: ")), kSuccess);
    const Ink after = InkOf(PdfRaster(), 0xFF0000);
    const PMRect placedAfter = OnPageBounds(item);
    EXPECT_GT(after.left - before.left, 60); // the width of the inserted words
    EXPECT_NEAR(after.left, placedAfter.Left(), 1);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_NEAR(placedAfter.Top(), placedBefore.Top(), 1e-6);

    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    EXPECT_EQ(CmdUtils::UndoStepCount(document), steps);
    EXPECT_EQ(DataBase()->IsModified(), modified);
    EXPECT_EQ(Image(), image);
    const Ink undone = InkOf(PdfRaster(), 0xFF0000);
    EXPECT_EQ(undone.left, before.left);
    EXPECT_NEAR(OnPageBounds(item).Left(), placedBefore.Left(), 1e-6);
}

TEST_F(InlineDrawingTest, AnchoredPictureShowsItsImageInTheLine)
{
    TextFrame("Colour  swatch");
    const UIDRef frame = Place(MakePng(), kAway); // 40 × 20 points: yellow, then magenta
    ASSERT_EQ(Anchor(story, 7, frame), kSuccess);
    const PMRect placed = OnPageBounds(frame);
    EXPECT_NEAR(placed.Bottom(), FirstBaseline(), 1e-6);

    const Raster raster = PdfRaster();
    const int y = int(placed.Top() + 10);
    EXPECT_TRUE(Near(raster.Pixel(int(placed.Left() + 10), y), 0xFFFF00)) << std::hex << raster.Pixel(int(placed.Left() + 10), y);
    EXPECT_TRUE(Near(raster.Pixel(int(placed.Left() + 30), y), 0xFF00FF)) << std::hex << raster.Pixel(int(placed.Left() + 30), y);
    EXPECT_TRUE(Near(raster.Pixel(int(kAway.X()) + 10, int(kAway.Y()) + 10), 0xFFFFFF));
}

TEST_F(InlineDrawingTest, AnchoredBarcodeGroupIsReadFromThePdf)
{
    const std::string modules = Code128Modules("KX-4711");
    ASSERT_GT(modules.size(), 60u) << "zint --dump gave nothing";
    constexpr double kModule = 1.5;
    UIDList bars(DataBase());
    for (std::size_t start = 0; start < modules.size();) {
        std::size_t end = start;
        while (end < modules.size() && modules[end] == modules[start])
            ++end;
        if (modules[start] == '1') {
            const double left = kAway.X() + start * kModule, right = kAway.X() + end * kModule;
            const UIDRef bar = Rectangle(PMRect(left, kAway.Y(), right, kAway.Y() + 50));
            Paint(bar, black);
            bars.Append(bar.GetUID());
        }
        start = end;
    }
    InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
    group->SetItemList(bars);
    ASSERT_EQ(CmdUtils::ProcessCommand(group), kSuccess);
    const UIDRef barcode(DataBase(), group->GetItemList()->First());

    TextFrame("Order code:  (while stocks last)");
    ASSERT_EQ(Anchor(story, 12, barcode), kSuccess);
    const PMRect placed = OnPageBounds(barcode);
    EXPECT_NEAR(placed.Bottom(), FirstBaseline(), 1e-6);

    const Raster raster = PdfRaster(300);
    ASSERT_TRUE(raster.Valid());
    std::string decoded;
    RunTool("zbarimg -q '" + m_folder.file("inline-pdf.png") + "'", &decoded);
    EXPECT_EQ(decoded, "CODE-128:KX-4711\n");
    // Where the bars stood before they were anchored, the page is blank.
    const double pixelsPerPoint = 300.0 / 72;
    EXPECT_TRUE(Near(raster.Pixel(int((kAway.X() + 1) * pixelsPerPoint), int((kAway.Y() + 25) * pixelsPerPoint)), 0xFFFFFF));
}

TEST_F(InlineDrawingTest, AnchoredTextFrameShowsItsOwnText)
{
    const UIDRef inner = Utils<ITextUtils>()->CreateTextFrame(
        LayerOfSpread(0), OnPage(PMRect(kAway.X(), kAway.Y(), kAway.X() + 120, kAway.Y() + 40)), WideString("INNER TEXT"));
    Paint(inner, red);
    TextFrame("Note:  end");
    ASSERT_EQ(Anchor(story, 6, inner), kSuccess);
    const PMRect placed = OnPageBounds(inner);
    EXPECT_NEAR(placed.Bottom(), FirstBaseline(), 1e-6);

    const Raster raster = PdfRaster();
    const Ink fill = InkOf(raster, 0xFF0000);
    EXPECT_NEAR(fill.left, placed.Left(), 1);
    EXPECT_NEAR(fill.top, placed.Top(), 1);
    // The inner frame's glyphs, black on its red fill, on its first line.
    long glyphs = 0;
    for (int y = int(placed.Top()); y < int(placed.Top()) + 16; ++y)
        for (int x = int(placed.Left()); x < int(placed.Right()); ++x)
            glyphs += Near(raster.Pixel(x, y), 0x000000, 90) ? 1 : 0;
    EXPECT_GT(glyphs, 40);
    EXPECT_NEAR(fill.bottom + 1, placed.Bottom(), 1);
    EXPECT_TRUE(Near(raster.Pixel(int(kAway.X()) + 60, int(kAway.Y()) + 20), 0xFFFFFF));
}

TEST_F(InlineDrawingTest, AnchoredItemInOversetTextIsNotDrawn)
{
    // One line fits; the anchor stands in the second paragraph.
    TextFrame("First line\rSecond  line", PMRect(50, 50, 550, 70));
    const UIDRef item = AnchoredRectangle(18, 20, 10);
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    ASSERT_TRUE(frames->IsOverset());
    EXPECT_EQ(InkOf(PdfRaster(), 0xFF0000).count, 0);
    EXPECT_EQ(InkOf(Raster(RenderPageImage(Page(), 1.0, true)), 0xFF0000).count, 0);
    const Raster alone(RenderItemImage(item, 1.0));
    EXPECT_EQ(InkOf(alone, 0xFF0000).count, 0);

    // Without the first paragraph the anchor is shown, and the item with it.
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    ASSERT_EQ(Process(cmds->DeleteCmd(0, 11)), kSuccess);
    ASSERT_FALSE(frames->IsOverset());
    const Ink shown = InkOf(PdfRaster(), 0xFF0000);
    EXPECT_GT(shown.count, 18 * 8);
    EXPECT_NEAR(shown.bottom + 1, FirstBaseline(), 1);
}

} // namespace
} // namespace kx::test
