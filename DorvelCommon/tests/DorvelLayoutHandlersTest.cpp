// Page and spread numbers, the spread of page n, masters, margin boxes and guide grids.

#include "DorvelDocumentFixture.h"
#include "DorvelLayoutHandlers.h"
#include "HostIDs.h"
#include "ICommandData.h"
#include "IGeometry.h"
#include "IMargins.h"

#include <algorithm>

namespace {

// Adds helpers that read guides, spreads and masters back from the document's database, so the
// tests check what a handler left in the document as well as what it returned.
class DorvelLayoutHandlers : public DorvelDocumentFixture {
protected:
    // Positions count from the margin box's corner, so the cases can be written in plain numbers:
    // a page of 372 by 572 with margins of 36 leaves a box of 300 by 500.
    struct Guides {
        std::vector<PMReal> horizontal; // from the margin box's top
        std::vector<PMReal> vertical;   // from its left
    };
    // The guides of the current spread, relative to the margin box of page 1.
    Guides GuidesOfSpread() const
    {
        PMReal top = 0, left = 0, height = 0, width = 0;
        GetCurrentPagePos(m_document, 1, top, left, height, width);
        InterfacePtr<ISpread> spread(m_ref.GetDataBase(), SpreadUID(0), UseDefaultIID());
        const PMRect bounds = spread->GetPagesBounds(0);
        // Shifts horizontal guides to the coordinates of top. It is 0 when the page lies
        // vertically centred on the spread's origin: with a height of 572 and a Top of -286, -286
        // + 286 = 0. Vertical guides need no such shift.
        const PMReal offset = -(bounds.Height() * 0.5) - bounds.Top();
        Guides guides;
        UIDList items(m_ref.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
        for (UID uid : items) {
            InterfacePtr<IGuideData> guide(m_ref.GetDataBase(), uid, UseDefaultIID());
            // The page's items may include objects other than guides; those lack this interface
            // and are skipped.
            if (guide == nullptr)
                continue;
            if (guide->IsHorizontal())
                guides.horizontal.push_back(guide->GetPosition() - offset - top);
            else
                guides.vertical.push_back(guide->GetPosition() - left);
        }
        // The items come in no promised order of position, while the tests compare index by index
        // with ascending lists.
        std::sort(guides.horizontal.begin(), guides.horizontal.end());
        std::sort(guides.vertical.begin(), guides.vertical.end());
        return guides;
    }
    // The index is zero-based: page n of a document with single pages lies on SpreadUID(n - 1).
    UID SpreadUID(int32 index) const
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        return spreads->GetNthSpreadUID(index);
    }
    UID MasterOfPage(int32 index) const
    {
        InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
        InterfacePtr<IMasterPage> page(m_ref.GetDataBase(), pages->GetNthPageUID(index), UseDefaultIID());
        return page->GetMasterSpreadUID();
    }
};

TEST_F(DorvelLayoutHandlers, GuideGridsOverTheMarginBox)
{
    OpenDocument(1);
    struct Case {
        int rows, columns;
        // The column gutter stands before the row gutter, as in the arguments of CreateGuidesCmd,
        // although rows stand before columns.
        PMReal columnGutter, rowGutter;
        std::vector<PMReal> horizontal, vertical;
    };
    // Without a gutter each column or row gets one guide at its start and none at the far edge:
    // 300 / 3 gives 0, 100, 200. With a gutter both edges of each are marked: (300 - 2 * 12) / 3 =
    // 92 gives 0, 92, 104, 196, 208, 300. A count of 0 gives no guides in that direction, and a
    // gutter of 1e-8 counts as none.
    const Case cases[] = {
        {2, 3, 0, 0, {0, 250}, {0, 100, 200}},
        {2, 3, 12, 0, {0, 250}, {0, 92, 104, 196, 208, 300}},
        {2, 1, 0, 10, {0, 245, 255, 500}, {0}},
        {0, 2, 0, 0, {}, {0, 150}},
        {1, 0, 0, 0, {0}, {}},
        {1, 2, 1e-8, 0, {0}, {0, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns) + " gutter " + std::to_string(c.columnGutter));
        // The cases share one document, so the exact counts below also show that each grid
        // replaces the one before it.
        EXPECT_EQ(CreateGuidesCmd(m_document, c.rows, c.columns, c.columnGutter, c.rowGutter), 1);
        const Guides guides = GuidesOfSpread();
        // The sizes must agree before the loops index both lists, hence ASSERT and not EXPECT.
        ASSERT_EQ(guides.horizontal.size(), c.horizontal.size());
        ASSERT_EQ(guides.vertical.size(), c.vertical.size());
        for (std::size_t i = 0; i < c.horizontal.size(); ++i)
            EXPECT_NEAR(guides.horizontal[i], c.horizontal[i], 1e-6);
        for (std::size_t i = 0; i < c.vertical.size(); ++i)
            EXPECT_NEAR(guides.vertical[i], c.vertical[i], 1e-6);
    }
}

TEST_F(DorvelLayoutHandlers, GuideGridWithoutFrontViewKeepsTheOldGuides)
{
    OpenDocument(1);
    ASSERT_EQ(CreateGuidesCmd(m_document, 2, 2, 0, 0), 1);
    const Guides before = GuidesOfSpread();
    // Without a front layout window the command returns 0. It must find that out before removing
    // anything, or the 2 by 2 grid would be lost with no 5 by 5 grid in its place.
    Utils<ILayoutUIUtils>()->CloseLayoutWindows(m_document);
    EXPECT_EQ(CreateGuidesCmd(m_document, 5, 5, 0, 0), 0);
    const Guides after = GuidesOfSpread();
    EXPECT_EQ(after.horizontal, before.horizontal);
    EXPECT_EQ(after.vertical, before.vertical);
}

TEST_F(DorvelLayoutHandlers, GuideGridIsOneUndoStepPerGuideAndUndoesToTheEmptySpread)
{
    OpenDocument(1);
    const int32 steps = CmdUtils::UndoStepCount(m_document);
    ASSERT_EQ(CreateGuidesCmd(m_document, 1, 2, 0, 0), 1);
    // One row and two columns make one horizontal and two vertical guides, so three steps.
    EXPECT_EQ(CmdUtils::UndoStepCount(m_document), steps + 3);
    while (CmdUtils::UndoStepCount(m_document) > steps)
        ASSERT_TRUE(CmdUtils::UndoLastStep(m_document));
    EXPECT_TRUE(GuidesOfSpread().vertical.empty());
}

// A caller's own grid is replaced and the user's guides stay, however much the document changed
// between two grids (a large build makes more changes than the document's log of them keeps).
TEST_F(DorvelLayoutHandlers, OwnedGuidesAreReplacedHoweverMuchTheDocumentChanged)
{
    OpenDocument(1);
    ASSERT_EQ(CreateGuidesCmd(m_document, 1, 0, 0, 0), 1); // the user's: one horizontal guide
    // Passed to both calls below, it carries which guides the first one made, so that the second
    // can tell them from the user's.
    DorvelOwnedGuides owned;
    ASSERT_EQ(ReplaceOwnedGuidesCmd(m_document, 0, 2, 0, 0, owned), 1);
    for (int i = 0; i < (1 << 16) + 2; ++i)
        m_ref.GetDataBase()->NewUID(kGuideItemBoss);
    ASSERT_EQ(ReplaceOwnedGuidesCmd(m_document, 0, 3, 0, 0, owned), 1);
    const Guides guides = GuidesOfSpread();
    EXPECT_EQ(guides.horizontal, std::vector<PMReal>{0});
    // The two guides of the first owned grid are gone; had they stayed, there would be five.
    ASSERT_EQ(guides.vertical.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(guides.vertical[i], 100.0 * i, 1e-6);
}

TEST_F(DorvelLayoutHandlers, PagesAreAddedOneAtATimeWithTheMaster)
{
    OpenDocument(1);
    UIDRef spread;
    // Asking for page 5 of a one-page document adds the four missing pages, each as an undo step
    // of its own.
    GetCurrentPageSpreadParent(spread, 5, m_document);
    EXPECT_EQ(PageCount(), 5);
    EXPECT_EQ(SpreadCount(), 5);
    EXPECT_EQ(spread.GetUID(), SpreadUID(4));
    for (int32 i = 1; i < 5; ++i)
        EXPECT_EQ(MasterOfPage(i), MasterOfPage(0));
    // The comparisons above would also hold if no page had a master, so page 1 is checked to have
    // one.
    EXPECT_NE(MasterOfPage(0), kInvalidUID);
    // Five undo steps, one per page.
    EXPECT_EQ(CmdUtils::UndoStepCount(m_document), 4);
    // Pages that are there are found on their spreads, adding nothing.
    for (int32 page = 1; page <= 5; ++page) {
        GetCurrentPageSpreadParent(spread, page, m_document);
        EXPECT_EQ(spread.GetUID(), SpreadUID(page - 1)) << page;
    }
    EXPECT_EQ(PageCount(), 5);
}

TEST_F(DorvelLayoutHandlers, FacingPagesFillSpreadsAndApplyTheMaster)
{
    OpenDocument(2);
    UIDRef spread;
    GetCurrentPageSpreadParent(spread, 2, m_document);
    // Page 1 stands alone on the first spread, so page 2 opens a second one.
    EXPECT_EQ(SpreadCount(), 2);
    EXPECT_EQ(spread.GetUID(), SpreadUID(1));
    GetCurrentPageSpreadParent(spread, 3, m_document);
    // Page 3 joins page 2 on the second spread: the page count grows and the spread count does
    // not.
    EXPECT_EQ(SpreadCount(), 2);
    EXPECT_EQ(PageCount(), 3);
    EXPECT_EQ(spread.GetUID(), SpreadUID(1));
    EXPECT_EQ(MasterOfPage(2), MasterOfPage(0));
    GetCurrentPageSpreadParent(spread, 1, m_document);
    EXPECT_EQ(spread.GetUID(), SpreadUID(0));
    GetCurrentPageSpreadParent(spread, 2, m_document);
    EXPECT_EQ(spread.GetUID(), SpreadUID(1));
    EXPECT_EQ(PageCount(), 3);
}

TEST_F(DorvelLayoutHandlers, PageNumbersBelowOneAndRefusedPagesEndTheLookup)
{
    OpenDocument(1);
    // A recognisable value that no lookup here would give, so any write to the output shows.
    const UIDRef untouched(m_ref.GetDataBase(), UID(12345));
    for (int page : {0, -3}) {
        UIDRef out = untouched;
        GetCurrentPageSpreadParent(out, page, m_document);
        EXPECT_EQ(out, untouched);
    }
    EXPECT_EQ(PageCount(), 1);

    // Inside a failed sequence the host refuses every command: the lookup must end.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // With the error set, adding page 2 fails and the page count stays at 1. A lookup that kept
    // adding until page 3 existed would loop forever.
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    UIDRef out = untouched;
    GetCurrentPageSpreadParent(out, 3, m_document);
    EXPECT_EQ(out, untouched);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(PageCount(), 1);
}

TEST_F(DorvelLayoutHandlers, FacingPageMarginRule)
{
    OpenDocument(2);
    UIDRef spread;
    GetCurrentPageSpreadParent(spread, 2, m_document);
    GetCurrentPageSpreadParent(spread, 3, m_document);
    ASSERT_EQ(SpreadCount(), 2);
    InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
    for (int32 i = 0; i < 3; ++i) {
        InterfacePtr<IMargins> margins(m_ref.GetDataBase(), pages->GetNthPageUID(i), UseDefaultIID());
        // The order is left, top, right, bottom, as the expected values below show. Four different
        // numbers make a mix-up of sides visible.
        margins->SetMargins(10, 20, 30, 40); // outside the undo history: a test fixture
    }
    struct Case {
        long page;
        PMReal leftFromPage;
    };
    // Page 1 alone on its spread keeps the left value; page 2 (first of its spread) takes the
    // right value; page 3 the left value.
    const Case cases[] = {{1, 10}, {2, 30}, {3, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        PMReal top = -1, left = -1, height = -1, width = -1;
        GetCurrentPagePos(m_document, c.page, top, left, height, width);
        InterfacePtr<IGeometry> page(m_ref.GetDataBase(), pages->GetNthPageUID(static_cast<int32>(c.page - 1)), UseDefaultIID());
        // The expected box is taken in pasteboard coordinates, the ones GetCurrentPagePos answers
        // in.
        const PMRect box = page->GetPathBoundingBox(InnerToPasteboardMatrix(page));
        EXPECT_DOUBLE_EQ(left, box.Left() + c.leftFromPage);
        EXPECT_DOUBLE_EQ(top, box.Top() + 20);
        EXPECT_DOUBLE_EQ(height, 572 - 20 - 40);
        // Swapping left and right moves the box but keeps its width: 372 - 10 - 30 = 332 on all
        // three pages.
        EXPECT_DOUBLE_EQ(width, 372 - 10 - 30);
    }
    PMReal top = -1, left = -1, height = -1, width = -1;
    // There is no page 9, so the call leaves top at the -1 it was given.
    GetCurrentPagePos(m_document, 9, top, left, height, width);
    EXPECT_EQ(top, -1);
}

TEST_F(DorvelLayoutHandlers, PageNumbersMastersAndSizes)
{
    OpenDocument(1, false);
    // Asked before the test opens a layout window: both numbers are then 1.
    EXPECT_EQ(GetActivePageNumber(m_document), 1);
    EXPECT_EQ(GetCurrentSpread(m_document), 1);
    UIDRef spread;
    GetCurrentPageSpreadParent(spread, 3, m_document);
    Utils<ILayoutUIUtils>()->OpenLayoutWindow(m_document);
    InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
    // The index is zero-based, so this shows page 3, which in a document of single pages is also
    // spread 3.
    layout->SetPage(pages->GetNthPageUID(2));
    EXPECT_EQ(GetActivePageNumber(m_document), 3);
    EXPECT_EQ(GetCurrentSpread(m_document), 3);

    PMString name("old");
    GetMasterName(m_document, name);
    EXPECT_EQ(name, PMString("A-Master"));
    // A marker: an unknown master name must leave the caller's UID as it was, and a known one must
    // overwrite it.
    UID master = UID(99);
    GetMasterUID(m_document, m_ref.GetDataBase(), master, "B-Master");
    EXPECT_EQ(master, UID(99));
    GetMasterUID(m_document, m_ref.GetDataBase(), master, "A-Master");
    EXPECT_EQ(master, MasterOfPage(0));

    int pagesPerSpread = -1, pagesInSpread = -1;
    PMReal height = 0, width = 0, top = 0, bottom = 0, left = 0, right = 0, centreY = 0, centreX = 0, spreadTop = 0,
           spreadLeft = 0;
    GetPageSize(2, m_document, pagesPerSpread, pagesInSpread, height, width, top, bottom, left, right, centreY, centreX,
        spreadTop, spreadLeft);
    EXPECT_EQ(pagesPerSpread, 1);
    EXPECT_EQ(pagesInSpread, 1);
    EXPECT_EQ(height, 572);
    EXPECT_EQ(width, 372);
    EXPECT_EQ(top, 36);
    // The centre is measured from the page's own corner: 572 / 2 = 286 and 372 / 2 = 186. The
    // spread values below are in the spread's coordinates instead.
    EXPECT_EQ(centreY, 286);
    EXPECT_EQ(centreX, 186);
    InterfacePtr<ISpread> second(m_ref.GetDataBase(), SpreadUID(1), UseDefaultIID());
    EXPECT_EQ(spreadTop, second->GetPagesBounds(0).Top());
    EXPECT_EQ(spreadLeft, second->GetPagesBounds(0).Left());
    EXPECT_EQ(spreadLeft, -186); // a single page lies centred on its spread's origin
}

} // namespace
