// The rubber-band build: items stacked down the columns of the margin box by their own heights.
#include "KxMainFixture.h"

#include "IFrameList.h"
#include "ITextAttributes.h"
#include "ITextStrand.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoop.h"

using namespace kxmain::test;

namespace
{

// The build's report of a design whose "[Name]" the data lacks.
const std::string kReportHead = "The catalogue was built with these problems:\r";
const std::string kNameNotInData = "1 merge field not in the data: [Name]; the data's fields: ";

class KxMainRubberTest : public KxMainTest
{
protected:
    static std::string Style(int32 columns, PMReal gutter, PMReal gap,
                             const std::string& type = "Measure Placement",
                             const std::string& breakTemplate = "")
    {
        PMString g, v;
        g.AppendNumber(gutter);
        v.AppendNumber(gap);
        return "\t\t\t0\t" + std::to_string(columns) + "\t" + g.GetUTF8String() + "\t" +
               v.GetUTF8String() + "\t\t\t\t\t\t" + type + "\t\t\t" + breakTemplate + "\t[Item]";
    }
    // What the frame's story anchors, in story order.
    static std::vector<OwnedItemData> Anchors(const UIDRef& frame)
    {
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList entries;
        owned->CollectOwnedItems(0, story->TotalLength(), &entries);
        return {entries.begin(), entries.end()};
    }
    int32 Rubber(const UIDRef& document, const std::string& style, const std::string& settings = "")
    {
        return Main()->CreateCatalogRubber(Doc(document), 1, 1, style.c_str(), LogPath(), 100, 100,
                                           nullptr, (settings.empty() ? Settings() : settings).c_str());
    }
};

TEST_F(KxMainRubberTest, AnItemThatDoesNotFitStartsTheNextColumn)
{
    const UIDRef probe = NewDocument();
    const PMRect margin = MarginBox(probe, 1);
    // Heights as 100 and 150 are to a 200-point margin box.
    const PMReal first = margin.Height() / 2 - 1, second = margin.Height() * 0.75 - 1;
    WriteDesign("First.inds", 50, first);
    WriteDesign("Second.inds", 50, second);
    folder.Write("base.txt", "Code\tItem\rA\tFirst\rB\tSecond\r");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(2, 12, 10)), 0);
    const std::vector<UIDRef> items = ItemsOf(document);
    ASSERT_EQ(items.size(), 2u);
    const PMReal columnWidth = (margin.Width() - 12) / 2;
    // The first stays where its design put it; the second is moved by its outer edge.
    EXPECT_NEAR(PathBounds(items[0]).Top(), margin.Top(), 1e-6);
    EXPECT_NEAR(PathBounds(items[0]).Left(), margin.Left(), 1e-6);
    EXPECT_NEAR(Bounds(items[1]).Top(), margin.Top(), 1e-6);
    EXPECT_NEAR(Bounds(items[1]).Left(), margin.Left() + columnWidth + 12, 1e-6);
}

TEST_F(KxMainRubberTest, ItemsThatFitStackWithTheGapAndOneColumnBreaksToANewPage)
{
    const UIDRef probe = NewDocument();
    const PMRect margin = MarginBox(probe, 1);
    const PMReal height = margin.Height() / 3 - 10;
    WriteDesign("Third.inds", 50, height - 1);
    folder.Write("base.txt", "Code\tItem\rA\tThird\rB\tThird\rC\tJump Item\rD\tThird\rE\tThird\r");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(0, 0, 10)), 0);
    const std::vector<UIDRef> page1 = ItemsOf(document, 0);
    ASSERT_EQ(page1.size(), 3u);
    EXPECT_NEAR(Bounds(page1[1]).Top() - Bounds(page1[0]).Top(), height + 10, 1e-6);
    EXPECT_EQ(PageCount(document), 2);
    EXPECT_EQ(ItemsOf(document, 1).size(), 1u);
}

TEST_F(KxMainRubberTest, AnEmptyItemNameStopsTheBuildAndThePostScriptStillRuns)
{
    TrustScripts();
    folder.Write("scripts/post.jsx", "alert('post');");
    WriteDesign("Box.inds", 20, 20);
    folder.Write("base.txt", "Code\tItem\rA\t\rB\tBox\r");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(1, 0, 0), Settings("", folder.Text("scripts/post.jsx"))), 3);
    EXPECT_TRUE(ItemsOf(document).empty());
    EXPECT_EQ(Alerts().back(), "post");
}

// A design the host refuses is refused for every record that names it: it is tried once, so its
// alert comes once, and the records of other designs are still placed.
TEST_F(KxMainRubberTest, ADesignTheHostRefusesIsTriedOnce)
{
    folder.Write("designs/Broken.inds", "<Document>not a snippet");
    WriteDesign("Box.inds", 20, 20);
    folder.Write("base.txt", "Code\tItem\rA\tBroken\rB\tBroken\rC\tBox\rD\tBroken\r");
    const UIDRef document = NewDocument();
    EXPECT_NE(Rubber(document, Style(1, 0, 0)), 0);
    // The design's "[Name]" is no field of the data: told after the build.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Import Failure", kReportHead + kNameNotInData + "[Code] and [Item]"}));
    EXPECT_EQ(ItemsOf(document).size(), 1u);
}

TEST_F(KxMainRubberTest, InlineWithoutAStoryMakesFramesAndPagesUntilTheStoryFits)
{
    WriteDesign("Box.inds", 20, 20);
    std::string base = "Code\tItem\r";
    for (int32 i = 0; i < 200; ++i)
        base += "R" + std::to_string(i) + "\tBox\r";
    folder.Write("base.txt", base);
    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(2, 12, 0, "Measure Placement-Inline")), 0);
    // The first frame covers the margin box in two columns; each further page got one more.
    const PMRect margin = MarginBox(document, 1);
    std::vector<UIDRef> frames;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s)
        for (const UIDRef& item : ItemsOf(document, s))
            if (MultiColumnFrameOf(item) != nullptr && PathBounds(item).Width() > 100)
                frames.push_back(item);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(static_cast<int32>(frames.size()), PageCount(document));
    EXPECT_NEAR(PathBounds(frames[0]).Left(), margin.Left(), 1e-6);
    EXPECT_NEAR(PathBounds(frames[0]).Width(), margin.Width(), 1e-6);
    EXPECT_EQ(MultiColumnFrameOf(frames[0])->GetColumnCount(), 2);
    InterfacePtr<IFrameList> thread(MultiColumnFrameOf(frames[0])->QueryFrameList());
    EXPECT_EQ(thread->GetFrameCount(), static_cast<int32>(frames.size()));
    EXPECT_FALSE(thread->IsOverset());
}

TEST_F(KxMainRubberTest, InlineItemsBiggerThanTheMarginBoxStopTheBuild)
{
    const UIDRef probe = NewDocument();
    const PMRect margin = MarginBox(probe, 1);
    WriteDesign("Wide.inds", margin.Width() + 5, 20);
    folder.Write("base.txt", "Code\tItem\rA\tWide\rB\tWide\r");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(1, 0, 0, "Measure Placement-Inline")), 3);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Objects bigger than the inline frame\rTry to make the design smaller "
                            "than the working area",
                            kReportHead + kNameNotInData + "[Code] and [Item]"}));
    EXPECT_EQ(LogText().find("Rubberband:Group bigger than the inline frame:BoxWidth:"), 0u);
    // The refused record's two CRs stay in the story; its item stays on the page, not anchored.
    const std::vector<UIDRef> items = ItemsOf(document);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(StoryText(items.front()), "\r\r");
    EXPECT_TRUE(Anchors(items.front()).empty());
}

TEST_F(KxMainRubberTest, InlineBreakTextsStartTheirItemsInTheNextColumnOrOnTheNextPage)
{
    WriteDesign("Box.inds", 20, 20);
    // Only the exact words count: "nextp" in lower case changes nothing.
    folder.Write("base.txt", "Code\tItem\tBreak\rA\tBox\t-\rB\tBox\tNEXTC\rC\tBox\tnextp\r"
                             "D\tBox\tNEXTP\r");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(2, 12, 0, "Measure Placement-Inline", "[Break]")), 0);
    ASSERT_EQ(PageCount(document), 2);
    const UIDRef frame = ItemsOf(document).front();
    EXPECT_EQ(StoryText(frame), "\uFFFC\r\uFFFC\r\uFFFC\r\uFFFC\r");
    ASSERT_EQ(Anchors(frame).size(), 4u);

    // Each item's paragraph asks for its start (1 next column, 3 next page); the frame of the
    // next page shows the one that asked for the next page.
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
        story->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    InterfacePtr<IFrameList> frames(MultiColumnFrameOf(frame)->QueryFrameList());
    std::vector<std::string> anchors;
    for (const OwnedItemData& anchor : Anchors(frame))
    {
        InterfacePtr<ITextAttrInt16> start(static_cast<ITextAttrInt16*>(
            paragraphs->QueryAttributeAt(anchor.fAt, kTextAttrParaStartBoss, IID_ITEXTATTRINT16)));
        int32 shownIn = 0;
        for (int32 n = 0; n < frames->GetFrameCount(); ++n)
        {
            InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(n));
            if (anchor.fAt >= column->TextStart() &&
                anchor.fAt < column->TextStart() + column->TextSpan())
                shownIn = n + 1;
        }
        anchors.push_back("start " + std::to_string(start != nullptr ? start->GetInt16() : -1) +
                          " frame " + std::to_string(shownIn));
    }
    EXPECT_EQ(anchors, (std::vector<std::string>{"start 0 frame 1", "start 1 frame 1",
                                                 "start 0 frame 1", "start 3 frame 2"}));
}
} // namespace

namespace
{

// The frames of the story shown by frame, in thread order.
std::vector<UID> ThreadOf(const UIDRef& frame)
{
    InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(frame);
    InterfacePtr<IFrameList> frames(columns->QueryFrameList());
    std::vector<UID> thread;
    for (int32 i = 0; i < frames->GetFrameCount(); ++i)
    {
        InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(i));
        thread.push_back(GetGraphicFrameRef(column, 1).GetUID());
    }
    return thread;
}

// A record whose text runs on into a continuation copy hands it on from that copy: the next
// record's frame follows the copy in the thread.
TEST_F(KxMainRubberTest, TheNextRecordContinuesTheLastContinuationCopy)
{
    const UIDRef source = NewDocument();
    const PMRect margin = MarginBox(source, 1);
    const UIDRef frame = NewFrame(
        source, PMRect(margin.Left(), margin.Top(), margin.Left() + 100, margin.Top() + 40),
        IPathUtils::kTextFrame, 0, "[Body]");
    // Continue overset text (value 21) and thread into item 1 of the next placement (value 20).
    std::string objectSettings;
    for (int32 i = 1; i <= 21; ++i)
        objectSettings += std::string(i == 20 ? "1" : i == 21 ? "kTrue" : "") + ";";
    SetKXSQLData(frame, "", "", "", objectSettings.c_str(), "", "");
    Remote()->RemoteExportToFile(UIDList(frame), (folder.Text("designs") + "/Long.inds").c_str(),
                                 false);
    std::string body;
    for (int32 i = 0; i < 12; ++i)
        body += "word" + std::to_string(i) + " ";
    folder.Write("base.txt", "Code\tItem\tBody\rA\tLong\t" + body + "\rB\tLong\t\r");

    const UIDRef document = NewDocument();
    EXPECT_EQ(Rubber(document, Style(1, 0, 10)), 0);
    // A's frame, its continuation copies, B's frame, in the order they were made.
    std::vector<UID> made;
    for (int32 spread = 0; spread < PageCount(document); ++spread)
        for (const UIDRef& item : ItemsOf(document, spread))
            made.push_back(item.GetUID());
    std::sort(made.begin(), made.end());
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(ThreadOf(UIDRef(document.GetDataBase(), made.front())), made);
    EXPECT_EQ(StoryText(UIDRef(document.GetDataBase(), made.front())).rfind(body, 0), 0u);
}

} // namespace
