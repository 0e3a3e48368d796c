// Page previews, preview frames, their deletion and naming, and page-design files.
#include "KxMainFixture.h"

#include "DorvelStyleHandlers.h"
#include "ISwatchList.h"

using namespace kxmain::test;

namespace
{

// Exercises the calls that draw preview frames from a grid or a page-design file, delete them,
// write names into them and save them as a design. Tests first draw or label frames, then collect
// them with Previews and compare geometry, labels, stories and fills. Where a call must leave the
// document alone, or be undone exactly, the test compares the document's Image before and after.
// DeletePreview takes no document argument, so its test opens a window first and the call works on
// the front spread.
class KxMainPreviewTest : public KxMainTest
{
protected:
    // The frames the preview drew, in creation order.
    static std::vector<UIDRef> Previews(const UIDRef& document, int32 spreadIndex = 0)
    {
        std::vector<UIDRef> frames;
        // This substring search is looser than the rule DeletePreview follows: it would also
        // collect "Previews" or "Preview-3", which DeletePreview leaves in place. It therefore
        // suits only documents whose labels came from the drawing calls.
        for (const UIDRef& item : ItemsOf(document, spreadIndex))
            if (LabelOf(item).text.find("Preview") != std::string::npos)
                frames.push_back(item);
        return frames;
    }
};

TEST_F(KxMainPreviewTest, AGridOfTwoRowsAndThreeColumns)
{
    const UIDRef document = NewDocument();
    const PMRect margin = MarginBox(document, 1);
    // A gap that makes 90-point cells on a 300-point margin area.
    const PMReal gap = (margin.Width() - 3 * 90) / 2;
    // The arguments are two rows, three columns, the gap between columns, the gap between rows,
    // and false for filling row by row. On a margin 300 points wide the column gap is (300 - 270)
    // / 2 = 15, so the columns start at 0, 105 and 210.
    EXPECT_EQ(Main()->CreateNewPage(1, Doc(document), 2, 3, gap, 10, false), PMString());
    const std::vector<UIDRef> frames = Previews(document);
    ASSERT_EQ(frames.size(), 6u);
    const PMReal cellHeight = (margin.Height() - 10) / 2;
    for (std::size_t n = 0; n < frames.size(); ++n)
    {
        SCOPED_TRACE(n);
        // Filling by rows makes the index run through the three columns before the row changes: n
        // = 4 gives row 1, column 1. With a 15-point gap that frame starts 105 points from the
        // margin's left edge.
        const int32 row = int32(n) / 3, column = int32(n) % 3;
        const PMRect bounds = PathBounds(frames[n]);
        EXPECT_NEAR(bounds.Left() - margin.Left(), column * (90 + gap), 1e-6);
        EXPECT_NEAR(bounds.Width(), 90, 1e-6);
        EXPECT_NEAR(bounds.Top() - margin.Top(), row * (cellHeight + 10), 1e-6);
        // Labels count from 1 while n counts from 0, so the frame at n = 4 must be labelled
        // "5-Preview".
        EXPECT_EQ(LabelOf(frames[n]), (Label{std::to_string(n + 1) + "-Preview", 60, 12, 1}));
        EXPECT_EQ(StoryText(frames[n]), "Skip Item");
    }
    EXPECT_NE(GetColorUID(Doc(document), "PreviewGreen"), kInvalidUID);
}

TEST_F(KxMainPreviewTest, ColumnFirstPutsTheSecondFrameBelowTheFirst)
{
    const UIDRef document = NewDocument();
    Main()->CreateNewPage(1, Doc(document), 2, 2, 0, 0, true);
    const std::vector<UIDRef> frames = Previews(document);
    ASSERT_EQ(frames.size(), 4u);
    // With true as the last argument, index 1 is row 1 of column 0: same left edge, lower top.
    // Filling by rows would have put it at the same top in column 1.
    EXPECT_NEAR(PathBounds(frames[1]).Left(), PathBounds(frames[0]).Left(), 1e-6);
    EXPECT_GT(PathBounds(frames[1]).Top(), PathBounds(frames[0]).Top());
}

TEST_F(KxMainPreviewTest, GridsWithoutRowsOrColumnsDrawNothing)
{
    const UIDRef document = NewDocument();
    const std::vector<uint8> before = Image(document);
    Main()->CreateNewPage(1, Doc(document), 0, 3, 0, 0, true);
    Main()->CreateNewPage(1, Doc(document), 2, -1, 0, 0, true);
    // The grid itself is valid here and only the page number is out of reach. The call must give
    // up before it adds pages, unlike the request for page 3 in the next test, which extends the
    // document.
    Main()->CreateNewPage(1000000, Doc(document), 1, 1, 0, 0, true);
    EXPECT_EQ(Image(document), before);
}

TEST_F(KxMainPreviewTest, APageFileDrawsTheLinesOfItsFirstPageWithTheirColours)
{
    const UIDRef document = NewDocument();
    // Each line holds name, left, top, width, height and a count, separated by TABs and ended by a
    // CR. The count of 3 makes the first three lines one page, so "Next" must not be drawn.
    folder.Write("page.dkp", "Skip Item\t0\t0\t50\t40\t3\r"
                             "Ad-Banner\t60\t0\t50\t40\t3\r"
                             "ad-banner\t0\t50\t50\t40\t3\r"
                             "Next\t0\t0\t10\t10\t1\r");
    EXPECT_EQ(Main()->CreatePagePreview(3, Doc(document), 77, folder.Text("page.dkp").c_str()),
              PMString());
    EXPECT_EQ(PageCount(document), 3); // pages added until page 3 exists
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // Spread indexes count from 0, so page 3 is looked up as spread 2.
    const std::vector<UIDRef> frames = Previews(document, 2);
    ASSERT_EQ(frames.size(), 3u);
    const PMRect margin = MarginBox(document, 3);
    EXPECT_NEAR(PathBounds(frames[1]).Left(), margin.Left() + 60, 1e-6);
    EXPECT_NEAR(PathBounds(frames[2]).Top(), margin.Top() + 50, 1e-6);
    // The fill follows the name, and case matters: "Skip Item" is green, "Ad-Banner" red and
    // "ad-banner" blue.
    const char* swatches[] = {"PreviewGreen", "PreviewRed", "PreviewBlue"};
    for (std::size_t n = 0; n < 3; ++n)
    {
        PMString fill, stroke, style;
        PMReal weight = 0;
        GetBasicElementStyle(Doc(document), frames[n], fill, stroke, weight, style);
        EXPECT_EQ(fill.GetUTF8String(), swatches[n]);
    }
    EXPECT_EQ(StoryText(frames[1]), "Ad-Banner");

    // A count beyond the file's lines draws the lines there are.
    folder.Write("short.dkp", "A\t0\t0\t10\t10\t9\rB\t20\t0\t10\t10\t9\r");
    // Page 1 is still empty, because the first design went to page 3, so the frames counted next
    // come from this file alone. Its count says 9, but it has two lines.
    Main()->CreatePagePreview(1, Doc(document), 0, folder.Text("short.dkp").c_str());
    EXPECT_EQ(Previews(document, 0).size(), 2u);
}

TEST_F(KxMainPreviewTest, DeletePreviewRemovesPreviewItemsOfTheFrontSpreadOnly)
{
    const UIDRef document = NewDocument();
    AddSpread(document, 1);
    OpenWindow(document);
    struct Case
    {
        const char* label;
        bool deleted;
    };
    // The table fixes the rule: text from the first TAB on is ignored, and what stands before it
    // must be "Preview" or a number followed by "-Preview". Thus "3-Preview\tx" goes, while
    // "3-Previewx" and "Preview-3" stay.
    const std::vector<Case> cases = {
        {"Preview", true},         {"Preview\tmore", true},  {"3-Preview", true},
        {"3-Preview\tx", true},    {"Previews", false},      {"3-Previewx", false},
        {"Preview-3", false},      {"Shirt", false},
    };
    std::vector<UIDRef> items;
    const PMRect margin = MarginBox(document, 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const PMReal top = margin.Top() + 20 * PMReal(i);
        items.push_back(NewFrame(document, PMRect(margin.Left(), top, margin.Left() + 10, top + 10)));
        Main()->InsertPersistentDataOneObjectCmd(items.back(), cases[i].label);
    }
    const UIDRef unlabelled = NewFrame(document, PMRect(margin.Left() + 50, margin.Top(),
                                                        margin.Left() + 60, margin.Top() + 10));
    const PMRect second = MarginBox(document, 2);
    const UIDRef elsewhere = NewFrame(document, PMRect(second.Left(), second.Top(),
                                                       second.Left() + 10, second.Top() + 10),
                                      IPathUtils::kGraphicFrame, 1);
    // This label would be deleted on the front spread, so the frame survives only because it lies
    // on the second one.
    Main()->InsertPersistentDataOneObjectCmd(elsewhere, "1-Preview");
    // Taken after all frames are labelled, so the undo check below covers the labels as well as
    // the frames.
    const std::vector<uint8> before = Image(document);

    EXPECT_EQ(Main()->DeletePreview(), 0);
    const std::vector<uint8> deleted = Image(document);
    IDataBase* db = document.GetDataBase();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(db->IsValidUID(items[i].GetUID()), !cases[i].deleted) << cases[i].label;
    EXPECT_TRUE(db->IsValidUID(unlabelled.GetUID()));
    EXPECT_TRUE(db->IsValidUID(elsewhere.GetUID()));
    // One undo step puts them all back.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc(document)));
    // Equality after a single undo means the whole deletion is one step. If each frame were its
    // own step, only the last one deleted would be back.
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(Doc(document)));
    EXPECT_EQ(Image(document), deleted);
}

TEST_F(KxMainPreviewTest, NamingSelectedFramesColoursAndWritesOnlyPreviewFrames)
{
    const UIDRef document = NewDocument();
    OpenWindow(document);
    Main()->CreateNewPage(1, Doc(document), 1, 3, 0, 0, false);
    std::vector<UIDRef> frames = Previews(document);
    ASSERT_EQ(frames.size(), 3u);
    const UIDRef plain = NewFrame(document, PMRect(0, 0, 10, 10), IPathUtils::kTextFrame, 0, "keep");
    // The bare label "Preview" is enough for DeletePreview, yet naming must leave this frame
    // alone: its story still reads "keep" afterwards.
    Main()->InsertPersistentDataOneObjectCmd(plain, "Preview");
    UIDList list(document.GetDataBase());
    list.Append(frames[0].GetUID());
    list.Append(plain.GetUID());
    // The middle frame is left out of the list on purpose, to show that naming touches listed
    // frames and not the whole row.
    list.Append(frames[2].GetUID());
    Main()->InsertSelectedFramesWithTextCmd("Shirt", list);
    EXPECT_EQ(StoryText(frames[0]), "Shirt");
    EXPECT_EQ(StoryText(frames[1]), "Skip Item");
    EXPECT_EQ(StoryText(frames[2]), "Shirt");
    EXPECT_EQ(StoryText(plain), "keep");

    int32 asked = 0;
    kx::ScopedChooserResponder answer([&asked](const kx::ChooserRecord&) -> std::optional<std::string> {
        // The first question gets a path and the second gets no file, as when the user cancels.
        // "Ad" asks once per frame, and a frame without a file still gets the prefix "Ad-".
        return ++asked == 1 ? std::optional<std::string>("/images/one.png") : std::nullopt;
    });
    list = UIDList(document.GetDataBase());
    list.Append(frames[0].GetUID());
    list.Append(frames[1].GetUID());
    Main()->InsertSelectedFramesWithTextCmd("Ad", list);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(StoryText(frames[0]), "Ad-/images/one.png");
    EXPECT_EQ(StoryText(frames[1]), "Ad-");
}

TEST_F(KxMainPreviewTest, APageDesignIsSavedAndDrawnBack)
{
    const UIDRef document = NewDocument();
    folder.Write("in.dkp", "Box\t0\t0\t100\t50\t2\rAd-/img/a.png\t120\t10\t80.5\t40\t2\r");
    Main()->CreatePagePreview(1, Doc(document), 0, folder.Text("in.dkp").c_str());
    kx::ScopedChooserResponder answer([this](const kx::ChooserRecord&) -> std::optional<std::string> {
        // The answer has no extension; the save adds ".dkp" itself.
        return folder.Text("saved");
    });
    // This is both input and output: it goes in as the proposed file and comes back as the file
    // really written.
    PMString path(folder.Text("proposed.dkp").c_str());
    Main()->SavePageDesignCmd(Doc(document), 1, path, "Template A");
    EXPECT_EQ(path.GetUTF8String(), folder.Text("saved.dkp"));
    // The frames in the reverse of the host's order, each with the count, eleven TABs, the
    // template, the master and a last TAB.
    EXPECT_EQ(folder.Read("saved.dkp"),
              "Ad-/img/a.png\t120\t10\t80.5\t40\t2\t\t\t\t\t\t\t\t\t\t\tTemplate A\tA-Master\t\r"
              "Box\t0\t0\t100\t50\t2\t\t\t\t\t\t\t\t\t\t\tTemplate A\tA-Master\t\r");

    const UIDRef copy = NewDocument();
    Main()->CreatePagePreview(1, Doc(copy), 0, folder.Text("saved.dkp").c_str());
    const std::vector<UIDRef> frames = Previews(copy);
    ASSERT_EQ(frames.size(), 2u);
    // Saving reversed the order, so the first frame drawn back is the second one of the input. The
    // extra fields after the count do not disturb the reading.
    EXPECT_EQ(StoryText(frames[0]), "Ad-/img/a.png");
    EXPECT_NEAR(PathBounds(frames[0]).Width(), 80.5, 1e-6);
}

} // namespace
