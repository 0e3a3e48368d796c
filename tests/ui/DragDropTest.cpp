// Drag and drop: rows of TestUI's list dragged onto a layout view arrive as page items centred
// on the release point; page items dragged from the layout onto the palette reach its drop target.

#include "ui/UIFixture.h"

#include "IGeometry.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

// Shared state for the drag tests: three unselected rows, the palette shown and an empty log.
// Documents are left to each test, since not all need the same spreads or items.
class DragDropTest : public UIPlugInTest
{
protected:
    void SetUp() override
    {
        UIPlugInTest::SetUp();
        // Carriage returns divide the rows. They are stored before the panel is shown so that the
        // list has them from the start.
        std::string rows = "Design A\rDesign B\rDesign C";
        Values()["rows"] = rows;
        ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
        m_panel = ui::QueryPanel(kTestUIPanelWidgetID);
        m_list = ui::FindWidget(m_panel, kTestUIListWidgetID);
        // Showing the panel logs an "attach", which would otherwise stand ahead of the entries the
        // tests compare.
        Log().clear();
    }
    void TearDown() override
    {
        // The panel reference is released before the base fixture takes down its own state. The
        // list pointer is not reset, so it must not be used after this.
        m_panel.reset();
        UIPlugInTest::TearDown();
    }

    // Gives an item's box, stroke included, in pasteboard coordinates, so that items can be
    // compared with each other and with a drop point whatever spread owns them.
    static PMRect Bounds(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry->GetStrokeBoundingBox(InnerToPasteboardMatrix(geometry));
    }
    // The index counts from zero, and the spread must exist, because the result of the query is
    // used without a null check.
    PMRect SpreadBounds(int32 index) const
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(index));
        return spread->GetPagesBounds(0);
    }

    InterfacePtr<IPanelControlData> m_panel;
    // A plain pointer found through the panel, so it holds no reference of its own.
    IControlView* m_list = nullptr;
};

TEST_F(DragDropTest, RowsDraggedOntoTheLayoutArriveCentredOnTheDropPoint)
{
    NewDocumentInWindow(2);
    // Two rows that are not neighbours, so a drag that took the range between them would log three
    // rows instead of two.
    ASSERT_TRUE(ui::SelectRows(m_panel, kTestUIListWidgetID, {0, 2}));
    Log().clear();
    InterfacePtr<IControlView> layoutView = QueryFrontLayoutView();
    ASSERT_NE(layoutView, nullptr);
    InterfacePtr<ILayoutControlData> layout(layoutView, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
    ASSERT_EQ(layout->GetSpread(), spreads->GetNthSpreadUID(0));

    // Released over the second spread, which the view then shows.
    const PMPoint drop = SpreadBounds(1).GetCenter() + PMPoint(-50.5, 20);
    // The release point is off the spread's centre by -50.5 and 20, so items merely centred on the
    // spread would fail the check below.
    ui::DragResult result = ui::DragAndDrop(m_list, layoutView, drop);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.response.GetDropBehavior(), DragDrop::kDropWillCopy);
    EXPECT_EQ(result.dropResult, kSuccess);
    EXPECT_EQ(layout->GetSpread(), spreads->GetNthSpreadUID(1));

    // Two rectangles of 100 x 50, 10 apart, made on the first spread, moved as a whole.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0], "drag out 2");
    // The expected text gets its numbers through PMString, because it must match the logged
    // coordinates character for character.
    PMString expected("dropped 2 on layout at ");
    expected.AppendNumber(drop.X());
    expected.Append(",");
    expected.AppendNumber(drop.Y());
    EXPECT_EQ(Log()[1], expected.GrabCString());
    UIDList placed(m_document.GetDataBase());
    InterfacePtr<ISpread> first(spreads->QueryNthSpread(0));
    // The items are looked for on the first spread although they were dropped over the second: the
    // move changes their position, not the spread that owns them.
    first->GetItemsOnPage(0, &placed, kFalse, kTrue, kFalse);
    ASSERT_EQ(placed.Length(), 2);
    const PMRect together = Bounds(placed.GetRef(0)).Union(Bounds(placed.GetRef(1)));
    EXPECT_EQ(together.GetCenter(), drop);
    // Width is 100 plus half a point of stroke on each side, 101. Height is 50 + 10 + 50, plus the
    // same stroke, 111.
    EXPECT_EQ(together.Width(), 101); // stroke of 1 point included
    EXPECT_EQ(together.Height(), 111);
}

TEST_F(DragDropTest, NoRowOrNoDocumentStartsNoDragAndLeavingIsToldToTheHelper)
{
    NewDocumentInWindow();
    InterfacePtr<IControlView> layoutView = QueryFrontLayoutView();
    EXPECT_FALSE(ui::DragAndDrop(m_list, layoutView, PMPoint(0, 0)).started);

    ASSERT_TRUE(ui::SelectRows(m_panel, kTestUIListWidgetID, {1}));
    Log().clear();
    // The last argument leaves the target without releasing, so the log ends in "drag leave" and
    // holds no drop.
    ui::DragResult left = ui::DragAndDrop(m_list, layoutView, PMPoint(5, 5), false);
    EXPECT_TRUE(left.accepted);
    EXPECT_EQ(left.dropResult, kFailure); // no drop happened
    EXPECT_EQ(Log(), (std::vector<std::string>{"drag out 1", "drag leave"}));

    // The palette takes page items only, not TestUI's own flavour.
    Log().clear();
    // Row 1 is still selected, so the drag does start; it is the target that refuses it.
    ui::DragResult refused = ui::DragAndDrop(m_list, m_panel, PMPoint(5, 5));
    EXPECT_TRUE(refused.started);
    EXPECT_FALSE(refused.accepted);
    EXPECT_FALSE(refused.response.CanDo());
}

TEST_F(DragDropTest, SelectedItemsDraggedFromTheLayoutReachThePalette)
{
    NewDocumentInWindow();
    const UIDRef frame = AddRectangle(PMRect(10, 10, 110, 60));
    const UIDRef other = AddRectangle(PMRect(200, 10, 300, 60));
    InterfacePtr<IControlView> layoutView = QueryFrontLayoutView();
    // Nothing selected: nothing to drag.
    EXPECT_FALSE(ui::DragAndDrop(layoutView, m_panel, PMPoint(20, 30)).started);

    UIDList selected(m_document.GetDataBase());
    // Appended in the reverse of the order in which they were made. The log expects the same
    // order, which shows that the selection's order reaches the drop target.
    selected.Append(other.GetUID());
    selected.Append(frame.GetUID());
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(selected);
    Log().clear();
    ui::DragResult result = ui::DragAndDrop(layoutView, m_panel, PMPoint(20, 30));
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.response.GetHighlightTarget(), 1);
    EXPECT_EQ(result.dropResult, kSuccess);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "drag enter", "dropped on palette at 20,30 " +
                                           std::to_string(other.GetUID().Get()) + " " +
                                           std::to_string(frame.GetUID().Get())}));

    // A hidden palette cannot be dropped on.
    ASSERT_TRUE(ui::HidePanel(kTestUIPanelWidgetID));
    // The items are still selected, so this time it is the hidden palette that prevents the drag.
    EXPECT_FALSE(ui::DragAndDrop(layoutView, m_panel, PMPoint(20, 30)).started);
}

} // namespace
} // namespace kx::test
