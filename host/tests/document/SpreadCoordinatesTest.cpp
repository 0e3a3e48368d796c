// Where pages lie in their spread's coordinates: single pages centred on the spread's origin;
// facing pages beside the spine at x = 0.

#include "document/DocumentImpls.h"
#include "document/LayoutCommandFixture.h"

namespace kx::test {
namespace {

class SpreadCoordinatesTest : public LayoutCommandFixture {
protected:
    static PMRect PageInSpread(const UIDRef& spread, int32 index)
    {
        InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
        return SpreadBoundsOf(UIDRef(spread.GetDataBase(), spreadData->GetNthPageUID(index)));
    }
};

TEST_F(SpreadCoordinatesTest, SinglePagesAreCentredOnTheSpreadOrigin)
{
    EXPECT_EQ(PageInSpread(SpreadRef(0), 0), PMRect(-300, -400, 300, 400));
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    EXPECT_EQ(PageInSpread(SpreadRef(1), 0), PMRect(-600, -400, 0, 400));
    EXPECT_EQ(PageInSpread(SpreadRef(1), 1), PMRect(0, -400, 600, 400));
    EXPECT_EQ(PageInSpread(SpreadRef(0), 0), PMRect(-300, -400, 300, 400));
}

TEST_F(SpreadCoordinatesTest, FacingPagesLieBesideTheSpine)
{
    NewDocument(2);
    // Page 1 alone on the first spread: a right-hand page beginning at the spine.
    EXPECT_EQ(PageInSpread(SpreadRef(0), 0), PMRect(0, -400, 600, 400));
    // Page 2 opens the next spread as a left-hand page ending at the spine, alone or not.
    ASSERT_EQ(AddSpread(), kSuccess);
    EXPECT_EQ(PageInSpread(SpreadRef(1), 0), PMRect(-600, -400, 0, 400));
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    EXPECT_EQ(PageInSpread(SpreadRef(1), 0), PMRect(-600, -400, 0, 400));
    EXPECT_EQ(PageInSpread(SpreadRef(1), 1), PMRect(0, -400, 600, 400));
    InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
    EXPECT_EQ(pages->GetPageType(pages->GetNthPageUID(0)), kRightPage);
    EXPECT_EQ(pages->GetPageType(pages->GetNthPageUID(1)), kLeftPage);
    EXPECT_EQ(pages->GetPageType(pages->GetNthPageUID(2)), kRightPage);
}

TEST_F(SpreadCoordinatesTest, ItemBoundsAreGivenInSpreadOrPasteboardCoordinates)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    InterfacePtr<ISpread> second(SpreadRef(1), UseDefaultIID());
    const PMRect pages = second->GetPagesBounds(0);
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(1),
        PMRect(pages.Left() + 10, pages.Top() + 20, pages.Left() + 60, pages.Top() + 70), IPathUtils::kGraphicFrame);
    Utils<IGeometryFacade> geometry;
    const PMRect inSpread = geometry->GetItemsBounds(UIDList(item), 1, 0);
    EXPECT_EQ(inSpread.LeftTop(), PMPoint(-300 + 10 - 0.5, -400 + 20 - 0.5)); // the stroke's outer edge
    const PMRect onPasteboard = geometry->GetItemsBounds(UIDList(item), 0, 0);
    EXPECT_EQ(onPasteboard.LeftTop(), PMPoint(pages.Left() + 9.5, pages.Top() + 19.5));
    EXPECT_NE(onPasteboard.Top(), inSpread.Top()); // the second spread lies below the first
}

// A spread added after spreads that stand as laid out lays out only from itself on: the pages and
// spreads must lie exactly where a layout of the whole document puts them, whatever came before.
TEST_F(SpreadCoordinatesTest, SpreadsAddedOneByOneLieWhereAWholeLayoutPutsThem)
{
    const auto addSpread = [&](int32 position, int32 pages) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(DataBase(), 1, position, pages);
        return CmdUtils::ProcessCommand(command);
    };
    for (const int32 pagesPerSpread : {1, 2}) {
        SCOPED_TRACE(pagesPerSpread);
        Utils<IDocumentCommands>()->Close(m_document);
        const PMRect oddSize(0, 0, 595.2756, 841.8898); // A4 in points: sums round
        ASSERT_EQ(Utils<IDocumentCommands>()->New(m_document, pagesPerSpread, &oddSize), kSuccess);
        for (int32 i = 0; i < 6; ++i)
            ASSERT_EQ(addSpread(-1, 1 + i % 2), kSuccess);
        ASSERT_EQ(addSpread(2, 1), kSuccess); // between laid-out spreads
        ASSERT_EQ(AddPage(SpreadRef(3)), kSuccess);
        ASSERT_EQ(addSpread(-1, 2), kSuccess);
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
        ASSERT_EQ(addSpread(-1, 1), kSuccess);
        ASSERT_EQ(addSpread(-1, 1), kSuccess);
        const std::vector<uint8> added = Image();
        LayoutSpreads(DataBase());
        EXPECT_EQ(Image(), added);
    }
}

} // namespace
} // namespace kx::test
