// The grid dialog (columns, rows and gaps from one item's size, written into the palette and
// drawn as guides that replace only the palette's own) and the pages dialog.
#include "DorvelLayoutHandlers.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IGeometry.h"
#include "IMargins.h"
#include "IPageItemTypeUtils.h"
#include "KxUICalcGridDialogController.h"
#include "KxUIFixture.h"
#include "KxUIPagesDialogController.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "ui/Responders.h"

#include <cmath>

namespace kxui::test
{
namespace
{

struct GridCase
{
    double itemWidth, itemHeight, usableWidth, usableHeight;
    int32 columns, rows;
    double horizontalGap, verticalGap;
};

TEST(KxUIGridFit, CountsAndGapsFromTheItemSize)
{
    const GridCase cases[] = {
        {120, 120, 500, 500, 4, 4, 20.0 / 3, 20.0 / 3}, // 500 - 480 spread over three gaps
        {100, 250, 500, 500, 5, 2, 0.0, 0.0},           // exactly filled
        {300, 600, 500, 500, 1, 1, 0.0, 0.0},           // one item, or larger than the area
        {0, -5, 500, 500, 1, 1, 0.0, 0.0},              // zero or negative: no division
        {std::nan(""), 10, 500, 0, 1, 1, 0.0, 0.0},     // no number; no usable height
        {120, 120, -40, 500, 1, 4, 0.0, 20.0 / 3},      // margins wider than the page
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.itemWidth << " x " << c.itemHeight);
        const ItemGrid grid = FitItemGrid(c.itemWidth, c.itemHeight, c.usableWidth, c.usableHeight);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_NEAR(grid.horizontalGap, c.horizontalGap, 1e-9);
        EXPECT_NEAR(grid.verticalGap, c.verticalGap, 1e-9);
    }
    EXPECT_TRUE(IsRefusedGridItemSize(0.5));
    EXPECT_FALSE(IsRefusedGridItemSize(1.0));
    EXPECT_FALSE(IsRefusedGridItemSize(0.0));
}

TEST(KxUIPagesList, EmptyPagesAppendedForAWholeNumber)
{
    const struct
    {
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        {"", "3", "\r\r\r"},  {"P1\rP2", "2", "P1\rP2\r\r\r"},
        {"P1", "0", "P1"},    {"P1", "-2", "P1"},
        {"P1", "none", "P1"}, {"P1", "", "P1"},
        {"", "10000", ""},    {"", " 1", "\r"},
    };
    for (const auto& c : cases)
    {
        PMString list(c.before);
        AppendEmptyPages(list, c.typed);
        EXPECT_EQ(list.GetUTF8String(), c.after) << "typed " << c.typed;
    }
    PMString list;
    EXPECT_EQ(AppendEmptyPages(list, "9999"), 9999);
    EXPECT_EQ(list.CharCount(), 9999);
}

class KxUIDialogsTest : public KxUITest
{
protected:
    // Margins of 50 all round: a margin area of 500 x 700 on the 600 x 800 page.
    void SetUp() override
    {
        KxUITest::SetUp();
        NewDocumentInWindow();
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        InterfacePtr<IMargins> margins(document.GetDataBase(), pages->GetNthPageUID(0),
                                       UseDefaultIID());
        margins->SetMargins(50, 50, 50, 50);
    }

    // Opens the grid dialog, types the item size and presses OK.
    static void RunGridDialog(const char* width, const char* height)
    {
        kx::ScopedDialogResponder answer(
            [&](IDialog& dialog)
            {
                kx::ui::TypeText(dialog.GetDialogPanel(), kKxUIGridItemWidthWidgetID, width);
                kx::ui::TypeText(dialog.GetDialogPanel(), kKxUIGridItemHeightWidgetID, height);
                kx::ui::PressOK(dialog);
            });
        DoDialog(kKxUIGridDialogRsrcID);
    }

    // The vertical (x) and horizontal (y) guide positions of the first spread.
    std::vector<UIDRef> Guides() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
        std::vector<UIDRef> guides;
        for (int32 i = 0; i < items.Length(); ++i)
            if (Utils<IPageItemTypeUtils>()->IsGuide(items.GetRef(i)))
                guides.push_back(items.GetRef(i));
        return guides;
    }
};

TEST_F(KxUIDialogsTest, TheGridFillsThePaletteAndReplacesOnlyItsOwnGuides)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_NE(panel, nullptr);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    CreateSingleGuide(SpreadLayer(), 0, 333, pages->GetNthPageUID(0));
    const std::vector<UIDRef> userGuides = Guides();
    ASSERT_EQ(userGuides.size(), 1u);

    RunGridDialog("120", "120");
    EXPECT_EQ(GetWidgetCount(panel, kKxUIColumnsWidgetID), 4);
    EXPECT_EQ(GetWidgetCount(panel, kKxUIRowsWidgetID), 5);
    EXPECT_NEAR(GetWidgetValue(panel, kKxUIHorizontalGapWidgetID), 6.6667, 1e-4);
    EXPECT_NEAR(GetWidgetValue(panel, kKxUIVerticalGapWidgetID), 25.0, 1e-9);
    // 4 columns and 5 rows, each with a gap: a pair of guides per band, and the user's guide.
    EXPECT_EQ(Guides().size(), 1u + 8u + 10u);

    RunGridDialog("100", "700"); // exactly filled: one guide per band
    EXPECT_EQ(GetWidgetCount(panel, kKxUIColumnsWidgetID), 5);
    EXPECT_EQ(GetWidgetCount(panel, kKxUIRowsWidgetID), 1);
    const std::vector<UIDRef> guides = Guides();
    EXPECT_EQ(guides.size(), 1u + 5u + 1u);
    EXPECT_NE(std::find(guides.begin(), guides.end(), userGuides[0]), guides.end());
}

TEST_F(KxUIDialogsTest, ItemsUnderOnePointAreRefusedAndChangeNothing)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    SetBasicWidgetData(3, 3, 1.5, 2.5, {}, {}, {});
    RunGridDialog("0.01", "100");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"The item width and height must be at least 1 pt."});
    EXPECT_EQ(GetWidgetCount(panel, kKxUIColumnsWidgetID), 3);
    EXPECT_EQ(GetWidgetValue(panel, kKxUIHorizontalGapWidgetID), PMReal(1.5));
    EXPECT_TRUE(Guides().empty());

    RunGridDialog("0", "-3"); // at or below zero: one cell, no gap
    EXPECT_EQ(GetWidgetCount(panel, kKxUIColumnsWidgetID), 1);
    EXPECT_EQ(GetWidgetCount(panel, kKxUIRowsWidgetID), 1);
    EXPECT_EQ(GetWidgetValue(panel, kKxUIVerticalGapWidgetID), PMReal(0.0));
}

TEST_F(KxUIDialogsTest, ThePagesDialogClosesWithOKAndRefusesCountsThatAddNoPages)
{
    std::vector<std::string> outcomes;
    for (const char* typed : {"3", "10000", "0", "-2", "abc"})
    {
        kx::ScopedDialogResponder answer(
            [&](IDialog& dialog)
            {
                kx::ui::TypeText(dialog.GetDialogPanel(), kKxUIPagesCountWidgetID, typed);
                kx::ui::PressOK(dialog);
                outcomes.push_back(dialog.IsOpen() ? "open" : "closed");
            });
        DoDialog(kKxUIPagesDialogRsrcID);
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"closed", "open", "open", "open", "open"}));
    const std::string noNumber =
        "Please type the number of pages to add: a whole number from 1 to 9999.";
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"No more than 9999 pages can be added at once.",
                                                  noNumber, noNumber, noNumber}));
}

} // namespace
} // namespace kxui::test
