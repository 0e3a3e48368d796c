// Threading from one placement into the next, and continuation copies of overset text.
#include "KxMainFixture.h"

#include "IFrameList.h"
#include "KXSQLLayoutFitting.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoop.h"

using namespace kxmain::test;

namespace
{

// Checks thread order by comparing frame UIDs, so a test can state a whole expected thread as one
// vector.
class KxMainThreadingTest : public KxMainTest
{
protected:
    // The frames of the story shown by frame, in thread order.
    static std::vector<UID> Thread(const UIDRef& frame)
    {
        // The frame list belongs to the story, so any frame of a thread gives the same answer:
        // asking a2 or b3 would list a2, b2, b3.
        InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(frame);
        InterfacePtr<IFrameList> frames(columns->QueryFrameList());
        std::vector<UID> thread;
        for (int32 i = 0; i < frames->GetFrameCount(); ++i)
        {
            // The list holds text columns, not page items; each is mapped to its graphic frame so
            // that its UID compares with those NewFrame returned.
            InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(i));
            thread.push_back(GetGraphicFrameRef(column, 1).GetUID());
        }
        return thread;
    }
    UIDRef Frame(const UIDRef& document, PMReal top, const char* text = "")
    {
        // Each frame is 100 wide and 20 high, so tops 30 apart leave a gap of 10 and the frames
        // never overlap.
        return NewFrame(document, PMRect(50, top, 150, top + 20), IPathUtils::kTextFrame, 0, text);
    }
};

TEST_F(KxMainThreadingTest, TheSourceFlowsIntoTheTargetAndTheTargetsThreadFollows)
{
    const UIDRef document = NewDocument();
    const UIDRef a1 = Frame(document, 0, "first");
    const UIDRef a2 = Frame(document, 30, "second story");
    const UIDRef b1 = Frame(document, 60), b2 = Frame(document, 90), b3 = Frame(document, 120);
    // Linked beforehand, so that the test can show b3 coming along when only b2 is named as a
    // target.
    Link(b2, b3);
    UIDList earlier(a1);
    earlier.Append(a2.GetUID());
    UIDList later(b1);
    later.Append(b2.GetUID());
    later.Append(b3.GetUID());

    // b3 ends its thread, so the list must stay empty.
    UIDList followers(document.GetDataBase());
    GetLinkedTextFrame(b3, followers);
    EXPECT_TRUE(followers.IsEmpty());

    // One number for each earlier frame, counted from 1 in the later list: 0 leaves a1 unthreaded,
    // 2 threads a2 onto b2.
    HandleTextFrameLink(later, earlier, "0\r2\r");
    EXPECT_EQ(Thread(a2), (std::vector<UID>{a2.GetUID(), b2.GetUID(), b3.GetUID()}));
    EXPECT_EQ(Thread(a1), (std::vector<UID>{a1.GetUID()}));
    EXPECT_EQ(GetNextGraphicFrame(a2), b2);
    EXPECT_EQ(GetNextGraphicFrame(b3), UIDRef());
}

TEST_F(KxMainThreadingTest, OnlyAnEmptyOrOneCharacterFrameIsThreadedOnto)
{
    const UIDRef document = NewDocument();
    const UIDRef source = Frame(document, 0, "flowing text");
    const UIDRef full = Frame(document, 30, "xy");
    const UIDRef single = Frame(document, 60, "x");
    IDataBase* db = document.GetDataBase();
    // Two characters are already too many: the link is refused and the target keeps its text.
    EXPECT_NE(TextLinkCmd(db, source.GetUID(), full.GetUID()), kSuccess);
    EXPECT_EQ(StoryText(full), "xy");
    EXPECT_EQ(TextLinkCmd(db, source.GetUID(), single.GetUID()), kSuccess);
    EXPECT_EQ(Thread(source), (std::vector<UID>{source.GetUID(), single.GetUID()}));
    // The target's single "x" does not join the source's story.
    EXPECT_EQ(StoryText(source), "flowing text");
}

TEST_F(KxMainThreadingTest, NumbersOutsideTheLaterListAreIgnoredAndLogged)
{
    const UIDRef document = NewDocument();
    const UIDRef a1 = Frame(document, 0, "one"), a2 = Frame(document, 30, "two");
    const UIDRef b1 = Frame(document, 60);
    UIDList earlier(a1);
    earlier.Append(a2.GetUID());
    // The image of the whole document shows any change, not only one to the threads.
    const std::vector<uint8> before = Image(document);
    // The later list holds one frame, so 5 and -1 both name nothing; each gets its own log entry,
    // in the order of the numbers.
    HandleTextFrameLink(UIDList(b1), earlier, "5\r-1\r", LogPath());
    EXPECT_EQ(Image(document), before);
    EXPECT_EQ(LogText(), "Error:Threading number out of range:5;Error:Threading number out of range:-1");
}

TEST_F(KxMainThreadingTest, OversetTextContinuesInTheNextCells)
{
    // A design whose frame asks for continuation (object setting 21) and holds more text than
    // it shows.
    const UIDRef source = NewDocument();
    std::string text;
    for (int32 i = 0; i < 40; ++i)
        text += "Line " + std::to_string(i) + "\r";
    const PMRect margin = MarginBox(source, 1);
    const UIDRef frame = NewFrame(source, PMRect(margin.Left(), margin.Top(), margin.Left() + 100,
                                                 margin.Top() + 60),
                                  IPathUtils::kTextFrame, 0, text.c_str());
    std::string objectSettings;
    // Builds twenty empty fields and then "kTrue", each closed by a semicolon, so that only
    // setting 21 is on.
    for (int32 i = 1; i <= 21; ++i)
        objectSettings += (i == 21 ? "kTrue" : "") + std::string(";");
    // The settings must be on the frame before the export, since the design file is written from
    // it.
    SetKXSQLData(frame, "", "", "", objectSettings.c_str(), "", "");
    Remote()->RemoteExportToFile(UIDList(frame), (folder.Text("designs") + "/Long.inds").c_str(),
                                 false);
    WriteFileBase(1);

    const UIDRef document = NewDocument();
    // Two rows by two columns give four cells a page, with gutters of 10; the single record leaves
    // the other cells to continuation copies.
    EXPECT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 2, 2, 10, 10,
                                            (folder.Text("designs") + "/Long.inds").c_str(), 1,
                                            true, LogPath(), 100, 100, Settings().c_str()),
              0);
    // One record, its text in four cells of page 1 and on into page 2.
    const std::vector<UIDRef> page1 = ItemsOf(document, 0);
    // Stops the test here on a wrong count, because front() below needs an item.
    ASSERT_EQ(page1.size(), 4u);
    EXPECT_GE(PageCount(document), 2);
    const std::vector<UID> thread = Thread(page1.front());
    // Four frames on page 1 and at least one on page 2 make five.
    EXPECT_GE(thread.size(), 5u);
    std::vector<PMPoint> corners;
    for (const UIDRef& item : page1)
        corners.push_back(PathBounds(item).LeftTop());
    // Compares each pair once, six for four items: copies stacked in one cell would share a
    // corner.
    for (std::size_t i = 1; i < corners.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(corners[i] == corners[j]) << i << " on " << j;
}

} // namespace
