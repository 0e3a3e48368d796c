// Where pages lie in their spread's coordinates: single pages centred on the spread's origin;
// facing pages beside the spine at x = 0.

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

} // namespace
} // namespace kx::test
