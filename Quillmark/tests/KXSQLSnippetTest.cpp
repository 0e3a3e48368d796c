// Item snippets with their page position, exported and imported through IKXSQLRemote.
#include "QuillmarkFixture.h"

#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "IGeometry.h"
#include "IMargins.h"
#include "KXSQLSnippetHandler.h"

using namespace kxsql::test;

namespace
{

class KXSQLSnippetTest : public QuillmarkTest
{
protected:
    // The pasteboard corner of the margin area of page `page` of spread `spread`.
    static PMPoint MarginCorner(const UIDRef& document, int32 spread, int32 page)
    {
        // Spread and page count from 0, so (1, 0) is the first page of the second spread. The
        // margins are added to the page's pasteboard bounds, which makes the result comparable
        // with item bounds.
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> s(spreads->QueryNthSpread(spread));
        const UIDRef pageRef(document.GetDataBase(), s->GetNthPageUID(page));
        InterfacePtr<IMargins> margins(pageRef, UseDefaultIID());
        PMReal left = 0, top = 0, right = 0, bottom = 0;
        margins->GetMargins(&left, &top, &right, &bottom);
        const PMRect bounds = PasteboardBounds(InterfacePtr<IGeometry>(pageRef, UseDefaultIID()));
        return PMPoint(bounds.Left() + left, bounds.Top() + top);
    }
    static PMRect Bounds(const UIDList& items) { return Utils<IGeometryFacade>()->GetItemsBounds(items, 0, 0); }
    static void StoredPosition(const std::string& file, PMReal& left, PMReal& top)
    {
        // A value that the reader leaves unset stays -1 and cannot pass for 0, which is a valid
        // stored position.
        left = top = -1;
        DorvelFindInfoInSnippet(file.c_str(), left, top);
    }
    std::vector<std::string> ScratchFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(PrefLocation().GetUTF8String()))
            if (entry.path().extension() == ".inds")
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(KXSQLSnippetTest, AnItemOnTheMarginCornerIsStoredAtZeroAndTheFileEndsWithTheRoot)
{
    const UIDRef document = NewDocument();
    const PMPoint corner = MarginCorner(document, 0, 0);
    // The stroke (1 pt, centred on the path) lies inside the margin corner.
    const UIDRef frame = NewFrame(document, PMRect(corner.X() + 0.5, corner.Y() + 0.5, corner.X() + 80, corner.Y() + 40));
    const std::string file = folder.Text("item.inds");
    Remote()->RemoteExportToFile(UIDList(frame), file.c_str(), false);
    const std::string text = folder.Read("item.inds");
    const std::string tail = "<DorvelInfo>\r<LeftPos>0</LeftPos>\r<TopPos>0</TopPos>\r</DorvelInfo>\r</Document>";
    // Without this check, a file shorter than the tail would make the unsigned subtraction wrap
    // around and substr throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find("<DorvelInfo>"), text.rfind("<DorvelInfo>"));
    EXPECT_TRUE(ScratchFiles() == std::vector<std::string>{}) << "scratch files are removed";

    // Asking for a "</SnippetRoot>" root of a "</Document>" snippet writes it without a block.
    Remote()->RemoteExportToFile(UIDList(frame), folder.Text("root.inds").c_str(), true);
    EXPECT_EQ(folder.Read("root.inds").find("<DorvelInfo>"), std::string::npos);
}

TEST_F(KXSQLSnippetTest, BlockInsertionReplacesAnOldBlockAndWhatFollowsTheRoot)
{
    struct Case
    {
        const char* text;
        bool snippetRoot;
        const char* expected;
    };
    // In a changed text the block is followed by "\r" and the closing root tag; what stood after
    // the tag, such as the "\n" here, is gone. An old block goes together with its "\r", so
    // repeated insertion does not pile up blocks. If the requested root is not found, the text
    // stays as it is.
    const Case cases[] = {
        {"<Document>x</Document>\n", false, "<Document>xB\r</Document>"},
        {"<Document>x<DorvelInfo>old</DorvelInfo>\r</Document>", false, "<Document>xB\r</Document>"},
        {"<SnippetRoot>x</SnippetRoot>", true, "<SnippetRoot>xB\r</SnippetRoot>"},
        {"<Document>x</Document>", true, "<Document>x</Document>"},
        {"</Document>", false, "</Document>"}, // the scan starts at the second character
    };
    for (const Case& c : cases)
    {
        WideString text(c.text);
        InsertPosDataToSnippet(text, "B", c.snippetRoot);
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.text;
    }
}

TEST_F(KXSQLSnippetTest, AFailedExportKeepsTheTargetFile)
{
    // The target has content beforehand, so an export that opened it for writing before failing on
    // the empty item list would show as lost text.
    folder.Write("keep.inds", "the old design");
    const UIDRef document = NewDocument();
    Remote()->RemoteExportToFile(UIDList(document.GetDataBase()), folder.Text("keep.inds").c_str(), false);
    EXPECT_EQ(folder.Read("keep.inds"), "the old design");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Snippet Export failed"});
    EXPECT_TRUE(ScratchFiles().empty());
}

TEST_F(KXSQLSnippetTest, ItemsImportedAtTheirStoredPositionKeepTheirPlaceToTheMargins)
{
    // Facing pages: spread 1 holds page 1 alone, spread 2 a left and a right page.
    const UIDRef source = NewDocument(2);
    AddSpread(source, 2);
    const PMPoint page1 = MarginCorner(source, 0, 0), page2 = MarginCorner(source, 1, 0);
    const UIDRef a = NewFrame(source, PMRect(page1.X() + 10, page1.Y() + 20, page1.X() + 60, page1.Y() + 70));
    const UIDRef b = NewFrame(source, PMRect(page2.X() + 30, page2.Y() + 5, page2.X() + 90, page2.Y() + 45),
                              IPathUtils::kGraphicFrame, 1);
    Remote()->RemoteExportToFile(UIDList(a), folder.Text("a.inds").c_str(), false);
    Remote()->RemoteExportToFile(UIDList(b), folder.Text("b.inds").c_str(), false);
    PMReal left = 0, top = 0;
    StoredPosition(folder.Text("a.inds"), left, top);
    // The path starts 10 points right of the corner and 20 below it, and half of the 1 pt stroke
    // lies outside the path: 10 - 0.5 = 9.5 and 20 - 0.5 = 19.5.
    EXPECT_NEAR(left, 9.5, 1e-6); // the stroke's outer edge
    EXPECT_NEAR(top, 19.5, 1e-6);

    // The target has one spread more than the source, so b.inds, measured on spread index 1, goes
    // to index 2. This works only if the position is relative to the margins and not to the
    // pasteboard.
    const UIDRef target = NewDocument(2);
    AddSpread(target, 2);
    AddSpread(target, 2);
    struct Case
    {
        const char* file;
        int32 spread;
        PMPoint offset; // from the margin corner of the spread's first page
    };
    for (const Case& c : {Case{"a.inds", 0, PMPoint(10, 20)}, Case{"b.inds", 2, PMPoint(30, 5)}})
    {
        SCOPED_TRACE(c.file);
        StoredPosition(folder.Text(c.file), left, top);
        UIDList placed;
        // The import takes left before top, unlike the move calls, which take the vertical value
        // first.
        Remote()->RemoteImportToElement(SpreadLayer(target, c.spread), folder.Text(c.file).c_str(), placed, left,
                                        top, 0);
        ASSERT_EQ(placed.Length(), 1);
        const PMPoint corner = MarginCorner(target, c.spread, 0);
        const PMRect bounds = Bounds(placed);
        // Bounds include the stroke, so half a point comes off the path offset: b.inds is expected
        // 29.5 right of the corner and 4.5 below it.
        EXPECT_NEAR(bounds.Left(), corner.X() + c.offset.X() - 0.5, 1e-6);
        EXPECT_NEAR(bounds.Top(), corner.Y() + c.offset.Y() - 0.5, 1e-6);
    }
}

TEST_F(KXSQLSnippetTest, TheNoPositionValueKeepsItemsWhereTheImportPutThem)
{
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(100, 100, 150, 150));
    Remote()->RemoteExportToFile(UIDList(frame), folder.Text("f.inds").c_str(), false);
    UIDList kept, moved;
    // This exact left value turns positioning off, and the 0 passed for top then has no effect
    // either.
    Remote()->RemoteImportToElement(SpreadLayer(document), folder.Text("f.inds").c_str(), kept,
                                    12345678910.11, 0, 0);
    ASSERT_EQ(kept.Length(), 1);
    EXPECT_NE(kept.First(), frame.GetUID());
    const PMRect original = Bounds(UIDList(frame));
    EXPECT_NEAR(Bounds(kept).Left(), original.Left(), 1e-6);
    EXPECT_NEAR(Bounds(kept).Top(), original.Top(), 1e-6);
    // One hundredth more counts as an ordinary position, so the item does move. The special value
    // is therefore no threshold for large numbers.
    Remote()->RemoteImportToElement(SpreadLayer(document), folder.Text("f.inds").c_str(), moved,
                                    12345678910.12, 0, 0);
    ASSERT_EQ(moved.Length(), 1);
    EXPECT_NE(Bounds(moved).Left(), original.Left());
}

TEST_F(KXSQLSnippetTest, ImportFailuresLeaveAnEmptyListAndTheDocumentAsItWas)
{
    const UIDRef document = NewDocument();
    folder.Write("broken.inds", "<Document>not a snippet");
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // Taken before the failures, because a failed import that left an undo step behind would raise
    // the count.
    const int32 steps = CmdUtils::UndoStepCount(doc);
    struct Case
    {
        std::string file;
        const char* alert;
    };
    for (const Case& c : {Case{folder.Text("missing.inds"), "stream Failure"},
                          Case{folder.Text("broken.inds"), "Import Failure"}})
    {
        // Recorded alerts add up, so without clearing them the second case would also see "stream
        // Failure".
        kx::ClearRecordedAlerts();
        UIDList placed(document.GetDataBase());
        // The stale entry shows that a failed import empties the caller's list.
        placed.Append(UID(77));
        Remote()->RemoteImportToElement(SpreadLayer(document), c.file.c_str(), placed, 0, 0, 0);
        EXPECT_TRUE(placed.IsEmpty()) << c.file;
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
    }
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);

    UIDList untouched(document.GetDataBase());
    untouched.Append(UID(77));
    // With a null target the list is not touched and the entry stays, unlike in the failures
    // above, which empty it.
    Remote()->RemoteImportToElement(UIDRef(), folder.Text("broken.inds").c_str(), untouched, 0, 0, 0);
    EXPECT_EQ(untouched.Length(), 1);
}

TEST_F(KXSQLSnippetTest, MovesGoVerticalFirst)
{
    const UIDRef document = NewDocument();
    const UIDRef frame = NewFrame(document, PMRect(100, 100, 150, 150));
    const PMRect before = Bounds(UIDList(frame));
    // The first number is the vertical distance: (12, 0) moves the frame down and leaves its left
    // edge alone.
    Remote()->RemoteMoveItemsBy(UIDList(frame), 12, 0);
    EXPECT_EQ(Bounds(UIDList(frame)).LeftTop(), PMPoint(before.Left(), before.Top() + 12));
    Remote()->RemoteMoveItemsBy(UIDList(frame), 0, 12);
    EXPECT_EQ(Bounds(UIDList(frame)).LeftTop(), PMPoint(before.Left() + 12, before.Top() + 12));
    // Absolute moves use the same order: 100 is the top and 50 the left, while PMPoint takes x
    // first. The position applies to the bounds with their stroke, not to the path.
    Remote()->RemoteMoveItemsTo(UIDList(frame), 100, 50);
    EXPECT_EQ(Bounds(UIDList(frame)).LeftTop(), PMPoint(50, 100));
}

} // namespace
