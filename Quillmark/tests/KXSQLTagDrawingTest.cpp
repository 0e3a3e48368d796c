// What the tag highlight and the data label draw: on screen only, while the switch says so.
#include "KXSQLTextMergeFixture.h"

#include "IClassIDData.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "ISpreadList.h"
#include "ITextOnPath.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "render/PageOutput.h"

#include <cairo.h>

#include <cstdio>
#include <memory>

using namespace kxsql::test;

namespace
{

// Header and record are parallel lists of entries that each end in a CR, so A, the second name,
// takes WWWWWWWW, the second value. The value is wide on purpose of the counts below: its box has
// to cover hundreds of pixels and clearly more than a box behind "[A]".
const WideString kHeader(u"ID\rA\r");
const WideString kRecord(u"7\rWWWWWWWW\r");
const PMString kSettings("127.0.0.1;3306;editor;;shop;items;ID;;;mySQL;;;;;;;;;;;;;");
// Written as 0xRRGGBB, the order in which CountColour takes the three low bytes of a pixel apart.
constexpr std::uint32_t kLightGrey = 0xE6E6E6;
constexpr std::uint32_t kLightGreen = 0xCCFFCC;

struct SurfaceFree
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Counts the pixels whose three colour channels each lie within the tolerance: for 0xE6 (230) and
// 6, values from 224 to 236 match. A null surface gives -1, which tells a failed rendering from a
// page without the colour.
int CountColour(cairo_surface_t* surface, std::uint32_t colour, int tolerance = 6)
{
    if (surface == nullptr)
        return -1;
    // Cairo asks for a flush before the pixel memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    int count = 0;
    for (int y = 0; y < height; ++y)
    {
        // The stride is in bytes and can be more than four times the width, so it is added to the
        // byte pointer before the cast to pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < width; ++x)
        {
            bool near = true;
            // The top byte, at shift 24, stays out of the comparison because it holds no colour.
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((row[x] >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
            count += near ? 1 : 0;
        }
    }
    return count;
}

class KXSQLTagDrawingTest : public TextMergeTest
{
protected:
    UIDRef Page() const
    {
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        return UIDRef(document.GetDataBase(), pages->GetNthPageUID(0));
    }
    // Moves a rectangle given from the page's top left corner to pasteboard coordinates. At scale
    // 1.0 the same numbers then serve as pixel positions in the page image, which the label test
    // relies on.
    PMRect OnPage(const PMRect& r) const
    {
        const PMRect page = PasteboardBounds(InterfacePtr<IGeometry>(Page(), UseDefaultIID()));
        return PMRect(r.Left() + page.Left(), r.Top() + page.Top(), r.Right() + page.Left(),
                      r.Bottom() + page.Top());
    }
    // Renders afresh on each call, so the count follows the document's present state. The
    // temporary Surface lives until the count is done and then frees the image.
    int Screen(std::uint32_t colour) const
    {
        return CountColour(Surface(kx::RenderPageImage(Page(), 1.0, true)).get(), colour);
    }
    int Output(std::uint32_t colour) const
    {
        return CountColour(Surface(kx::RenderPageImage(Page(), 1.0, false)).get(), colour);
    }
    // The page as a PDF file, rasterised by pdftoppm.
    int InPDF(std::uint32_t colour) const
    {
        const std::string pdf = folder.Path("page.pdf").string();
        if (kx::WritePagesPDF({Page()}, pdf.c_str(), kx::PDFSettings{}) != kSuccess)
            return -1;
        const std::string prefix = folder.Path("page").string();
        // At 72 dpi one pixel is one PDF point, so counts compare with those of Screen and Output.
        // With -singlefile the page number is left off the name, and the image is exactly the
        // prefix plus ".png".
        if (std::system(("pdftoppm -png -r 72 -singlefile '" + pdf + "' '" + prefix + "'").c_str()) != 0)
            return -1;
        return CountColour(Surface(cairo_image_surface_create_from_png((prefix + ".png").c_str())).get(), colour);
    }
};

TEST_F(KXSQLTagDrawingTest, TaggedRunsAreGreyOnScreenWhileHilitedOnly)
{
    const UIDRef placed = NewFrame(document, OnPage(PMRect(40, 40, 400, 200)), IPathUtils::kTextFrame,
                                   0, "Plain text [A] more plain text");
    InterfacePtr<ITextModel> text(Story(placed));
    handleTextToModel(text, kHeader, kRecord, "7", kSettings, Doc());
    Utils<IKXSQLFacade> facade;
    // Anti-aliased glyph edges give a few grey pixels of their own.
    const int edges = Screen(kLightGrey);
    EXPECT_LT(edges, 100) << "the switch is off in a new document";
    ASSERT_EQ(facade->SetTagHilited(document, 1), kSuccess);
    EXPECT_GT(Screen(kLightGrey), edges + 400) << "a box behind the merged value";
    EXPECT_LT(Output(kLightGrey), edges + 20);
    const int inPDF = InPDF(kLightGrey);
    // InPDF gives -1 when writing or rasterising fails, which would pass the upper bound below
    // unnoticed.
    EXPECT_GE(inPDF, 0);
    EXPECT_LT(inPDF, edges + 40);

    // Only tagged runs: untagging the value takes the box away.
    Utils<IKXSQLFacade>()->GetBoxTags(text, kHeader, kRecord, "7", kSettings, false, false, "Quillmark");
    // The switch is still on here; GetBoxTags has put "[A]" back as plain text. The margin of 20
    // allows for the different glyph edges of the restored text.
    EXPECT_LT(Screen(kLightGrey), edges + 20);
}

// Highlighted while Show Tags shows the field text: the box covers "[A]", and with the value shown
// again, the value as before.
TEST_F(KXSQLTagDrawingTest, TheHighlightCoversWhatTheTagDisplayShows)
{
    const UIDRef placed = NewFrame(document, OnPage(PMRect(40, 40, 400, 200)),
                                   IPathUtils::kTextFrame, 0, "Plain text [A] more plain text");
    InterfacePtr<ITextModel> text(Story(placed));
    handleTextToModel(text, kHeader, kRecord, "7", kSettings, Doc());
    Utils<IKXSQLFacade> facade;
    const int edges = Screen(kLightGrey);
    ASSERT_EQ(facade->SetTagHilited(document, 1), kSuccess);
    const int value = Screen(kLightGrey);
    // 0 shows the field text and 1, further down, the value again; the highlight stays on through
    // both.
    ASSERT_EQ(facade->SetTagDisplayed(document, 0), kSuccess);
    const int field = Screen(kLightGrey);
    EXPECT_GT(field, edges + 100) << "a box behind \"[A]\"";
    EXPECT_LT(field, value - 200) << "narrower than \"WWWWWWWW\"";
    ASSERT_EQ(facade->SetTagDisplayed(document, 1), kSuccess);
    // The same state is drawn as when the value was first counted, so the counts must agree
    // exactly, without a margin.
    EXPECT_EQ(Screen(kLightGrey), value);
}

TEST_F(KXSQLTagDrawingTest, TaggedRunsInTableCellsAreGreyToo)
{
    const UIDRef placed = NewFrame(document, OnPage(PMRect(40, 40, 400, 300)), IPathUtils::kTextFrame,
                                   0, "<KXTB TableStyle=\"\">[A]\tplain\rplain\t[A]</KXTB>");
    InterfacePtr<ITextModel> text(Story(placed));
    handleTextToModel(text, kHeader, kRecord, "7", kSettings, Doc());
    // The story itself holds just these three characters and no cell text, so the grey counted
    // below must come from the cells.
    ASSERT_EQ(U8(TextOf(text)), "\uFEFF\x16\uFEFF");
    const int edges = Screen(kLightGrey);
    ASSERT_EQ(Utils<IKXSQLFacade>()->SetTagHilited(document, 1), kSuccess);
    // Twice the 400 asked of a single value in the first test, as two cells hold the value.
    EXPECT_GT(Screen(kLightGrey), edges + 800) << "both merged values in their cells";
    EXPECT_LT(Output(kLightGrey), edges + 20);
}

TEST_F(KXSQLTagDrawingTest, TaggedRunsOnAPathGetGreenBoxes)
{
    const UIDRef oval = Utils<IPathUtils>()->CreateOvalSpline(SpreadLayer(document), OnPage(PMRect(60, 60, 460, 360)));
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddTextOnPathCmdBoss));
    add->SetItemList(UIDList(oval));
    ASSERT_EQ(CmdUtils::ProcessCommand(add), kSuccess);
    InterfacePtr<ITextModel> onPath(GetTextModelFromTOP(oval), IID_ITEXTMODEL);
    ASSERT_NE(onPath, nullptr);
    // The path has a story of its own, apart from the fixture's, so the text goes into onPath and
    // the merge runs on it.
    Insert(onPath, 0, u"Round [A] round");
    handleTextToModel(onPath, kHeader, kRecord, "7", kSettings, Doc());
    ASSERT_EQ(U8(TextOf(onPath)), "Round WWWWWWWW round");
    const int before = Screen(kLightGreen);
    ASSERT_EQ(Utils<IKXSQLFacade>()->SetTagHilited(document, 1), kSuccess);
    const int green = Screen(kLightGreen);
    EXPECT_GT(green, before + 300);
    EXPECT_LT(Output(kLightGreen), before + 20);

    // The text-on-path object tells itself apart from a text frame's columns.
    InterfacePtr<IFrameList> frames(onPath->QueryFrameList());
    ASSERT_NE(frames, nullptr);
    InterfacePtr<IPMUnknown> mark(UIDRef(document.GetDataBase(), frames->GetNthFrameUID(0)), IID_ITOPFRAMEMARK);
    EXPECT_NE(mark, nullptr);
    // The counterpart: the fixture's ordinary text frame is asked for the same interface and must
    // not have it.
    InterfacePtr<IPMUnknown> none(UIDRef(document.GetDataBase(), InterfacePtr<IFrameList>(story->QueryFrameList())->GetNthFrameUID(0)),
                                  IID_ITOPFRAMEMARK);
    EXPECT_EQ(none, nullptr);
}

TEST_F(KXSQLTagDrawingTest, LabelShowsTheBuildNumberAtTheBottomLeftOnScreen)
{
    const UIDRef item = NewFrame(document, OnPage(PMRect(100, 100, 300, 200)));
    SetKXSQLData(item, "c", "7", kSettings, "o;", "42", "");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
    command->SetItemList(UIDList(item));
    // The command reads which adornment to add from its class ID, so this is set before the
    // command is processed.
    InterfacePtr<IClassIDData>(command, UseDefaultIID())->Set(kKXSQLLblAdornmentBoss);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);

    Surface screen(kx::RenderPageImage(Page(), 1.0, true));
    ASSERT_NE(screen, nullptr);
    // The square's corner area (the text stands at its left, so look at its top right).
    const int stride = cairo_image_surface_get_stride(screen.get());
    cairo_surface_flush(screen.get());
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(screen.get()) + y * stride)[x] & 0xFFFFFF;
    };
    // The item's bottom left corner is at (100, 200), so this is pixel (112, 187), 12 to the right
    // and 13 up. The colour must match exactly here, without CountColour's tolerance.
    EXPECT_EQ(pixel(100 + 12, 200 - 13), kLightGrey & 0xFFFFFF) << "inside the square";
    int dark = 0;
    // Scans x 101 to 113 and y 186 to 199. The grey's low byte, 0xE6, is far above 0x60, so only
    // the dark strokes of the number count.
    for (int y = 186; y < 200; ++y)
        for (int x = 101; x < 114; ++x)
            dark += (pixel(x, y) & 0xFF) < 0x60 ? 1 : 0;
    EXPECT_GT(dark, 5) << "the number";
    // No text is typed or merged in this test, so no glyph edges add grey and the count can be
    // exactly zero.
    EXPECT_EQ(Output(kLightGrey), 0) << "not printed";
}

} // namespace
