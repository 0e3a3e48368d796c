// Page size, page margins and margin preferences.

#include "CreateObject.h"
#include "IMargins.h"
#include "document/LayoutCommandFixture.h"

#include <limits>

namespace kx::test {
namespace {

// Each helper of the fixture builds one command, fills the data interface found on it and returns
// the result of ProcessCommand. Tests wrap these helpers in lambdas, so that the same change can
// be checked for exact undo and redo or for a refusal that leaves the document as it was. Results
// are read back from the pages, the master spread and the page setup preferences, not from the
// command. Pages are counted from zero across the whole document, and so are spreads.
constexpr PMReal kNaN = std::numeric_limits<PMReal>::quiet_NaN();

class PageSetupCommandsTest : public LayoutCommandFixture {
protected:
    ErrorCode SetPageSize(const PMRect& size) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageSizeCmdBoss));
        InterfacePtr<IPageSizeCmdData> data(command, UseDefaultIID());
        // The document travels in the command's data here; the item list is the other way to name
        // it and has its own test.
        data->SetPageSizeCmdData(size, m_document);
        return CmdUtils::ProcessCommand(command);
    }
    // The PMRect only carries four numbers: right and bottom are distances from those page edges,
    // not coordinates.
    ErrorCode SetMargins(const UIDList& pages, const PMRect& margins) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageMarginsCmdBoss));
        InterfacePtr<IMarginCmdData> data(command, UseDefaultIID());
        data->SetMarginCmdData(margins.Left(), margins.Top(), margins.Right(), margins.Bottom(), 1);
        // The pages to change are named by the item list alone; the data holds just the margins.
        command->SetItemList(pages);
        return CmdUtils::ProcessCommand(command);
    }
    ErrorCode SetMarginPrefs(const PMRect& margins) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetMarginPrefsCmdBoss));
        InterfacePtr<IMarginPrefsCmdData> data(command, UseDefaultIID());
        data->SetMarginPrefsCmdData(m_document, margins.Left(), margins.Top(), margins.Right(), margins.Bottom(), -1);
        return CmdUtils::ProcessCommand(command);
    }
    UID Page(int32 index) const
    {
        InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
        return pages->GetNthPageUID(index);
    }
    PMRect MarginsOf(UID page) const
    {
        // Margins are read from the page itself, so a change to the preferences does not show here
        // unless it reached the page.
        InterfacePtr<IMargins> margins(DataBase(), page, UseDefaultIID());
        PMReal left, top, right, bottom;
        margins->GetMargins(&left, &top, &right, &bottom);
        return PMRect(left, top, right, bottom);
    }
    PMRect PageBox(UID page) const { return PasteboardBoundsOf(UIDRef(DataBase(), page)); }
    InterfacePtr<IPageSetupPrefs> Setup() const
    {
        return InterfacePtr<IPageSetupPrefs>(Document()->GetDocWorkSpace(), UseDefaultIID());
    }
};

// The second spread gets two facing pages, so the resize has to move a left-hand page as well as
// stretch it. The frame sits on that spread to show that items do not travel with the pages.
TEST_F(PageSetupCommandsTest, PageSizeResizesEveryPageAndMasterAndKeepsItemsOnTheirSpread)
{
    NewDocument(2);
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    const UIDRef frame = Rectangle(SpreadLayer(1, 0), PMRect(10, 20, 110, 70));
    // Taken before the resize, for the comparison at the end.
    const PMRect onSpread = SpreadBoundsOf(frame);

    ExpectExactUndoRedo([&] { return SetPageSize(PMRect(0, 0, 612, 792)); });

    EXPECT_EQ(Setup()->GetPageSizePref(), PMRect(0, 0, 612, 792));
    InterfacePtr<IMasterSpreadList> masters(m_document, UseDefaultIID());
    InterfacePtr<ISpread> master(DataBase(), masters->GetNthMasterSpreadUID(0), UseDefaultIID());
    // The three document pages and both pages of the first master spread.
    std::vector<UID> pages = {Page(0), Page(1), Page(2), master->GetNthPageUID(0), master->GetNthPageUID(1)};
    for (UID page : pages) {
        InterfacePtr<IGeometry> geometry(DataBase(), page, UseDefaultIID());
        // In its own coordinates each page starts at 0, 0, whichever side of the spine it is on.
        EXPECT_EQ(geometry->GetPathBoundingBox(), PMRect(0, 0, 612, 792));
    }
    // Facing pages: page 1 starts at the spine, pages 2 and 3 meet at it.
    EXPECT_EQ(PageBox(Page(0)).Left(), 0);
    // The left-hand page ends at the spine, x = 0, so a width of 612 puts its left edge at -612.
    EXPECT_EQ(PageBox(Page(1)).Left(), -612);
    EXPECT_EQ(PageBox(Page(2)).Left(), 0);
    EXPECT_EQ(PageBox(Page(1)).Height(), 792);
    EXPECT_EQ(SpreadBoundsOf(frame), onSpread);
}

TEST_F(PageSetupCommandsTest, PageSizeTakesTheDocumentFromTheItemListAndOnlyWidthAndHeight)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageSizeCmdBoss));
    InterfacePtr<IPageSizeCmdData> data(command, UseDefaultIID());
    // No document is given here, so the command has to take it from its item list. The rectangle's
    // offset is dropped: 400 - 100 by 600 - 100 is stored as 0, 0, 300, 500.
    data->SetPageSizeCmdData(PMRect(100, 100, 400, 600));
    command->SetItemList(UIDList(m_document));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    EXPECT_EQ(Setup()->GetPageSizePref(), PMRect(0, 0, 300, 500));
    EXPECT_EQ(PageBox(Page(0)).Width(), 300);
}

TEST_F(PageSetupCommandsTest, UnusablePageSizesAreRefused)
{
    // Zero width, negative height, a value that is no number, an infinite width and a finite but
    // far too large height.
    const PMRect cases[] = {
        PMRect(0, 0, 0, 792), PMRect(0, 0, 612, -1), PMRect(0, 0, kNaN, 792),
        PMRect(0, 0, std::numeric_limits<PMReal>::infinity(), 792), PMRect(0, 0, 612, 1e9),
    };
    for (const PMRect& size : cases) {
        SCOPED_TRACE(size.Right());
        ExpectRefusedUnchanged([&] { return SetPageSize(size); });
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageSizeCmdBoss));
    InterfacePtr<IPageSizeCmdData> data(command, UseDefaultIID());
    data->SetPageSizeCmdData(PMRect(0, 0, 612, 792)); // no document anywhere
    // With neither the data nor the item list naming a document, the command must fail instead of
    // picking one.
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
}

TEST_F(PageSetupCommandsTest, MarginsChangeTheListedPagesOnly)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    // The second page's margins are noted first, because the command must leave pages outside its
    // item list alone.
    const PMRect before = MarginsOf(Page(1));
    ExpectExactUndoRedo([&] { return SetMargins(UIDList(DataBase(), Page(0)), PMRect(10, 20, 30, 40)); });
    EXPECT_EQ(MarginsOf(Page(0)), PMRect(10, 20, 30, 40));
    EXPECT_EQ(MarginsOf(Page(1)), before);
}

TEST_F(PageSetupCommandsTest, FacingPagesKeepInsideAndOutsideMargins)
{
    // Left, top, right, bottom are stored as given on left-hand and right-hand pages alike: the
    // left value is the inside margin, which readers put on the right of a left-hand page.
    NewDocument(2);
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
    // Both page types are asserted first: without a real left-hand page the comparison below would
    // prove nothing about mirroring.
    ASSERT_EQ(pages->GetPageType(Page(1)), kLeftPage);
    ASSERT_EQ(pages->GetPageType(Page(2)), kRightPage);
    UIDList all(DataBase());
    for (int32 i = 0; i < 3; ++i)
        all.Append(Page(i));
    // One command carries all three pages, so a single call has to treat both sides alike.
    ExpectExactUndoRedo([&] { return SetMargins(all, PMRect(10, 20, 30, 40)); });
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(MarginsOf(Page(i)), PMRect(10, 20, 30, 40)) << "page " << i + 1;
}

TEST_F(PageSetupCommandsTest, UnusableMarginsAndPageListsAreRefused)
{
    // The margin cases share this valid page, so only their margins are at fault; the list cases
    // use harmless margins of 1, so only their list is.
    const UIDList page(DataBase(), Page(0));
    struct Case {
        const char* name;
        UIDList pages;
        PMRect margins;
    };
    // Opposite margins count together. The fixture's default page is 600 by 800, so 300 + 300
    // leaves no width and 500 + 300 leaves no height, though each value alone would fit.
    const Case cases[] = {
        {"negative", page, PMRect(-1, 0, 0, 0)},
        {"not a number", page, PMRect(0, kNaN, 0, 0)},
        {"wider than the page", page, PMRect(300, 0, 300, 0)},
        {"taller than the page", page, PMRect(0, 500, 0, 300)},
        {"empty list", UIDList(DataBase()), PMRect(1, 1, 1, 1)},
        {"no database", UIDList(UIDRef(nullptr, Page(0))), PMRect(1, 1, 1, 1)},
        {"a spread", UIDList(SpreadRef(0)), PMRect(1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefusedUnchanged([&] { return SetMargins(c.pages, c.margins); });
    }
}

// Preferences are a template for pages made later: the existing page keeps its 36 on each side,
// while the page of the spread added afterwards gets 5, 6, 7, 8.
TEST_F(PageSetupCommandsTest, MarginPreferencesGoToNewPages)
{
    ExpectExactUndoRedo([&] { return SetMarginPrefs(PMRect(5, 6, 7, 8)); });
    PMReal left, top, right, bottom;
    Setup()->GetMarginPref(&left, &top, &right, &bottom);
    EXPECT_EQ(PMRect(left, top, right, bottom), PMRect(5, 6, 7, 8));
    EXPECT_EQ(MarginsOf(Page(0)), PMRect(36, 36, 36, 36));
    ASSERT_EQ(AddSpread(), kSuccess);
    EXPECT_EQ(MarginsOf(Page(1)), PMRect(5, 6, 7, 8));
    ExpectRefusedUnchanged([&] { return SetMarginPrefs(PMRect(5, 6, 7, -8)); });
    // 400 + 400 uses up the page height of 800, so preferences are held to the same limit as the
    // margins of a page.
    ExpectRefusedUnchanged([&] { return SetMarginPrefs(PMRect(5, 400, 7, 400)); });
}

TEST_F(PageSetupCommandsTest, MarginsThenSizeAsOneUndoStepEach)
{
    // Margin preferences, the first page's margins, then the page size: three steps, each undone
    // to the exact document before it; a refused first step leaves the others to run.
    std::vector<std::vector<uint8>> states = {Image()};
    // A refused command must leave no undo step. No image is stored for it, and the undo loop
    // below relies on one step for each image after the first.
    EXPECT_EQ(SetMarginPrefs(PMRect(-1, 0, 0, 0)), kFailure);
    ASSERT_EQ(SetMargins(UIDList(DataBase(), Page(0)), PMRect(12, 12, 24, 24)), kSuccess);
    states.push_back(Image());
    ASSERT_EQ(SetPageSize(PMRect(0, 0, 612, 792)), kSuccess);
    states.push_back(Image());
    InterfacePtr<IDocument> document = Document();
    // The name shows that the page size is the step on top, so it is the first to be undone.
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("Page Size"));
    // With three images the body runs for i = 1 and then 0, which makes two undos, each compared
    // with the image taken before the undone step. The redo loop then climbs through images 1 and
    // 2.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(Image(), states[i]);
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(Image(), states[i]);
    }
}

// The document starts with single pages and is switched to facing pages. Page boxes are compared
// in spread coordinates, where x = 0 is the spine and y = 0 the middle of the page height.
TEST_F(PageSetupCommandsTest, PagesPerSpreadPlacesThePagesAgainAndIsOneUndoStep)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    const UIDRef item = Rectangle(SpreadLayer(1, 0), PMRect(10, 10, 50, 50));
    const PMRect itemOnSpread = SpreadBoundsOf(item);
    const std::vector<uint8> single = Image();
    // Box of a page in the coordinates of its spread; both indexes count from zero, the page index
    // within that spread.
    auto pageOnSpread = [&](int32 spread, int32 page) {
        InterfacePtr<ISpread> data(SpreadRef(spread), UseDefaultIID());
        return SpreadBoundsOf(UIDRef(DataBase(), data->GetNthPageUID(page)));
    };
    // The document is named through the item list, and the wanted number of pages goes in as a
    // plain integer.
    auto run = [&](int32 pages) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPagesPerSpreadCmdBoss));
        InterfacePtr<IIntData>(command, UseDefaultIID())->Set(pages);
        command->SetItemList(UIDList(m_document));
        return CmdUtils::ProcessCommand(command);
    };

    ASSERT_EQ(run(2), kSuccess);
    EXPECT_EQ(Setup()->GetPagesPerSpread(), 2);
    // A first page alone on its spread stays right of the spine. On the second spread the first
    // page moves to -600..0 and its neighbour takes 0..600.
    EXPECT_EQ(pageOnSpread(0, 0), PMRect(0, -400, 600, 400));
    EXPECT_EQ(pageOnSpread(1, 0), PMRect(-600, -400, 0, 400));
    EXPECT_EQ(pageOnSpread(1, 1), PMRect(0, -400, 600, 400));
    // Only the pages are placed again; the item keeps its place on the spread.
    EXPECT_EQ(SpreadBoundsOf(item), itemOnSpread);
    const std::vector<uint8> facing = Image();

    // None of these may change the document or leave an undo step, or the undo below would take
    // back something other than run(2).
    for (int32 bad : {0, 3, -1})
        EXPECT_EQ(run(bad), kFailure) << bad;
    EXPECT_EQ(Image(), facing);
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), single);
    ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
    EXPECT_EQ(Image(), facing);
}

} // namespace
} // namespace kx::test
