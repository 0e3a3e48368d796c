// Build labels: the label command, its undo step, saving, and the label adornment on screen (not
// in output, nor in an exported PDF).
#include "KxMainFixture.h"

#include "KestrixLblDisplay.h"
#include "IAdornmentShape.h"
#include "IKxIOInputOutput.h"
#include "KxMainLabels.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"

#include <cairo.h>

using namespace kxmain::test;

namespace
{

// The fixture adds nothing to KxMainTest; its own name gives these tests their own suite.
// Googletest makes a new fixture object for each test, so no test may count on a document or label
// that another one left behind.
class KxMainLabelTest : public KxMainTest
{
};

TEST_F(KxMainLabelTest, ANewItemHasAnEmptyLabel)
{
    const UIDRef document = NewDocument();
    EXPECT_EQ(LabelOf(NewFrame(document, PMRect(10, 10, 50, 50))), (Label{"", 0, 0, 0}));
}

TEST_F(KxMainLabelTest, TheLabelCommandIsOneUndoStepWithItsOwnNames)
{
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(10, 10, 50, 50));
    // Undo and redo are checked against whole byte images as well as LabelOf, so a change that the
    // label's four values don't show would fail the test too.
    const std::vector<uint8> before = Image(document);
    Main()->InsertPersistentDataOneObjectCmd(frame, "3-Preview");
    // The caller passes just the text. The width 60, size 12 and visibility 1 come from the remote
    // call or the command behind it.
    EXPECT_EQ(LabelOf(frame), (Label{"3-Preview", 60, 12, 1}));
    const std::vector<uint8> labelled = Image(document);
    // The name is asked before the undo, while the label is still the last step; after it the same
    // step is looked up under its redo name.
    EXPECT_EQ(CmdUtils::UndoStepName(Doc(document)), PMString("Undo Kestrix Tag"));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc(document)));
    EXPECT_EQ(LabelOf(frame), (Label{"", 0, 0, 0}));
    EXPECT_EQ(Image(document), before);
    EXPECT_EQ(CmdUtils::RedoStepName(Doc(document)), PMString("Redo Kestrix Tag"));
    ASSERT_TRUE(CmdUtils::RedoLastStep(Doc(document)));
    EXPECT_EQ(Image(document), labelled);

    // An empty text is stored with the same numbers.
    Main()->InsertPersistentDataOneObjectCmd(frame, "");
    // The numbers tell an item labelled with an empty text (60, 12, 1) from one never labelled (0,
    // 0, 0).
    EXPECT_EQ(LabelOf(frame), (Label{"", 60, 12, 1}));
}

TEST_F(KxMainLabelTest, TheCommandFailsOnAnEmptyListAndSkipsItemsWithoutLabels)
{
    const UIDRef document = NewDocument();
    InterfacePtr<ICommand> empty(CmdUtils::CreateCommand(kKestrixLblCmdBoss));
    // The data is filled in, so the missing item list is what makes the command fail.
    InterfacePtr<IKestrixLblData>(empty, UseDefaultIID())->Set("x", 60, 12, 1);
    EXPECT_NE(CmdUtils::ProcessCommand(empty), kSuccess);

    const UIDRef frame = NewFrame(document, PMRect(10, 10, 50, 50));
    InterfacePtr<ICommand> mixed(CmdUtils::CreateCommand(kKestrixLblCmdBoss));
    // The item without a label stands first, so the command has to go on past it to reach the
    // frame.
    UIDList items(document.GetDataBase(), document.GetUID()); // the document has no label
    items.Append(frame.GetUID());
    mixed->SetItemList(items);
    InterfacePtr<IKestrixLblData>(mixed, UseDefaultIID())->Set("Shirt\tx", 60, 12, 1);
    EXPECT_EQ(CmdUtils::ProcessCommand(mixed), kSuccess);
    EXPECT_EQ(LabelOf(frame).text, "Shirt\tx");
}

TEST_F(KxMainLabelTest, LabelsSurviveSavingAndReopening)
{
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(10, 10, 50, 50));
    Main()->InsertPersistentDataOneObjectCmd(frame, "12-Preview\tmore");
    const std::string path = folder.Text("labels.indd");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(PMString(path.c_str()))), kSuccess);
    // The UID is taken before the close because the frame's UIDRef points to the database of the
    // closed document. The UID stays valid in the saved file and is joined to the reopened
    // database below.
    const UID uid = frame.GetUID();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    UIDRef reopened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&reopened, IDFile(PMString(path.c_str()))), kSuccess);
    EXPECT_EQ(LabelOf(UIDRef(reopened.GetDataBase(), uid)), (Label{"12-Preview\tmore", 60, 12, 1}));
}

TEST_F(KxMainLabelTest, ShowAndHideReachEveryPageOfTheFrontDocumentInOneStepEach)
{
    const UIDRef document = NewDocument();
    AddSpread(document, 1);
    AddSpread(document, 1);
    std::vector<UIDRef> items;
    for (int32 spread = 0; spread < 3; ++spread)
    {
        // Spread 0 goes with page 1, spread 1 with page 2 and spread 2 with page 3, so an
        // adornment that reached just the first page would leave two items bare.
        const PMRect margin = MarginBox(document, spread + 1);
        items.push_back(NewFrame(document, PMRect(margin.Left(), margin.Top(), margin.Left() + 20,
                                                  margin.Top() + 20),
                                 IPathUtils::kGraphicFrame, spread));
    }
    // Asks the items anew at each call, so the same lambda serves before and after every show,
    // hide and undo.
    auto adorned = [&items]
    {
        std::vector<bool> shown;
        for (const UIDRef& item : items)
            shown.push_back(InterfacePtr<IPageItemAdornmentList>(item, UseDefaultIID())
                                ->HasAdornment(kKestrixLblAdornmentBoss) != kFalse);
        return shown;
    };
    // Without a front document nothing changes.
    Main()->ShowPersistData();
    EXPECT_EQ(adorned(), (std::vector<bool>{false, false, false}));

    // The window makes the document the front one. The call above has to come before it to test
    // the case without a front document.
    OpenWindow(document);
    // Counted after the window is open, so the difference below is the step of ShowPersistData
    // alone.
    const int32 steps = CmdUtils::UndoStepCount(Doc(document));
    Main()->ShowPersistData();
    EXPECT_EQ(adorned(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(CmdUtils::UndoStepCount(Doc(document)), steps + 1);
    Main()->HidePersistData();
    EXPECT_EQ(adorned(), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc(document)));
    // One undo takes back the hide on all three pages and leaves the show in place.
    EXPECT_EQ(adorned(), (std::vector<bool>{true, true, true}));
}

TEST_F(KxMainLabelTest, DisplayTextsOfLabels)
{
    struct Case
    {
        const char* label;
        const char* shown;
        bool preview;
    };
    // A label of digits and "-Preview" shows its digits, whatever follows. Any other shows its
    // first tab field, a slash and its fifth field: "Shirt-Red\ta\tb\tc\tXL" gives "Shirt-Red/XL",
    // and a missing fifth field leaves the slash at the end. The match is case-sensitive, so
    // "4-preview" is an ordinary label.
    for (const Case& c : {Case{"1-Preview", "1", true}, Case{"12-Preview\tx", "12", true},
                          Case{"7-Preview-A", "7", true}, Case{"Preview", "Preview/", false},
                          Case{"Shirt-Red\ta\tb\tc\tXL", "Shirt-Red/XL", false},
                          Case{"", "/", false}, Case{"4-preview", "4-preview/", false}})
    {
        const kxmain::LabelDisplay display = kxmain::MakeLabelDisplay(c.label);
        EXPECT_EQ(display.text.GetUTF8String(), c.shown) << c.label;
        EXPECT_EQ(display.preview, c.preview) << c.label;
    }
    // Both widths fit 8 points a character plus 3: 2 * 8 + 3 = 19 and 8 + 3 = 11. The drawing test
    // below relies on the 19.
    EXPECT_EQ(kxmain::PreviewBoxWidth("12"), 19);
    EXPECT_EQ(kxmain::PreviewBoxWidth("1"), 11);
}

// Black pixels along the bottom edge of the frame: where the label box is drawn.
int32 DarkPixelsInRow(cairo_surface_t* image, int32 row, int32 fromX, int32 toX)
{
    // Cairo requires a flush before the pixels are read directly, or pending drawing may be
    // missing from them.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int32 dark = 0;
    for (int32 x = fromX; x < toX; ++x)
    {
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels and
        // x after it.
        const auto* pixel = reinterpret_cast<const uint32_t*>(data + row * stride) + x;
        const uint32_t rgb = *pixel & 0xFFFFFF;
        // A pixel is dark when red, green and blue are all below 40, so a strong single colour
        // doesn't count.
        dark += ((rgb >> 16) & 0xFF) < 40 && ((rgb >> 8) & 0xFF) < 40 && (rgb & 0xFF) < 40 ? 1 : 0;
    }
    return dark;
}

TEST_F(KxMainLabelTest, TheScreenShowsThePreviewBoxAndOutputDoesNot)
{
    const UIDRef document = NewDocument();
    const PMRect margin = MarginBox(document, 1);
    const UIDRef frame = NewFrame(document, PMRect(margin.Left(), margin.Top(), margin.Left() + 100,
                                                   margin.Top() + 60));
    const UIDRef plain = NewFrame(document, PMRect(margin.Left(), margin.Top() + 100,
                                                   margin.Left() + 100, margin.Top() + 160));
    Main()->InsertPersistentDataOneObjectCmd(frame, "12-Preview");
    ShowBuiltOrderPersist(UIDList(frame));
    // This item gets the adornment but no label, so an empty area there is due to the missing
    // label and not to a missing adornment.
    InterfacePtr<IPageItemAdornmentList>(plain, UseDefaultIID())->AddAdornment(kKestrixLblAdornmentBoss);

    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const UIDRef page(document.GetDataBase(), pages->GetNthPageUID(0));
    InterfacePtr<IGeometry> pageGeometry(page, UseDefaultIID());
    const PMRect pageBox = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(page));
    // One pixel a point; rows and columns counted from the page's top left.
    const int32 row = ToInt32(margin.Top() + 60 - 7 - pageBox.Top());
    const int32 left = ToInt32(margin.Left() - pageBox.Left());
    cairo_surface_t* screen = kx::RenderPageImage(page, 1.0, true);
    cairo_surface_t* output = kx::RenderPageImage(page, 1.0, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(output, nullptr);
    // The box is 19 points wide: dark from the frame's left edge to 19 points right of it.
    EXPECT_GE(DarkPixelsInRow(screen, row, left + 1, left + 18), 8);
    // Starts 2 points right of the 19 point box and ends 10 points short of the frame's right
    // edge, so neither edge is counted.
    EXPECT_EQ(DarkPixelsInRow(screen, row, left + 21, left + 90), 0);
    EXPECT_EQ(DarkPixelsInRow(output, row, left + 1, left + 18), 0);
    // The never-labelled item draws nothing.
    EXPECT_EQ(DarkPixelsInRow(screen, row + 100, left + 1, left + 90), 0);
    cairo_surface_destroy(screen);
    cairo_surface_destroy(output);

    // A PDF of the page, drawn back by pdftoppm at one pixel a point, shows no box either.
    InterfacePtr<IKxIOInputOutput> io(static_cast<IKxIOInputOutput*>(
        ::CreateObject(kKxIOInputOutputBoss, IID_IKXIOINPUTOUTPUT)));
    ASSERT_NE(io, nullptr);
    ASSERT_EQ(io->ExportAsPDF(Doc(document), folder.Text("labels.pdf").c_str(), "[Press Quality]",
                              "1", false, ""),
              0);
    // With -singlefile the image is named labels.png, without a page number, which is the name
    // read below.
    ASSERT_EQ(kx::test::RunTool("pdftoppm -png -r 72 -singlefile '" + folder.Text("labels.pdf") +
                                "' '" + folder.Text("labels") + "'"),
              0);
    // Cairo returns an error surface instead of null when the file can't be read, so the status is
    // checked before any pixel is, and the surface is destroyed in both cases.
    cairo_surface_t* pdf = cairo_image_surface_create_from_png(folder.Text("labels.png").c_str());
    EXPECT_EQ(cairo_surface_status(pdf), CAIRO_STATUS_SUCCESS);
    if (cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS)
    {
        // An equal width shows that the PDF page has the scale and extent of the page image, so
        // the same row and columns can be used.
        EXPECT_EQ(cairo_image_surface_get_width(pdf), ToInt32(pageBox.Width()));
        EXPECT_EQ(DarkPixelsInRow(pdf, row, left + 1, left + 18), 0);
    }
    cairo_surface_destroy(pdf);
}

} // namespace
