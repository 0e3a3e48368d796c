// Selecting page items and text: TestUI's selection suite is answered by the concrete suite of the
// kind of selection, and the palette's selection field hears of every change while it is shown.

#include "ui/UIFixture.h"

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

class SelectionTest : public UIPlugInTest
{
protected:
    void SetUp() override
    {
        UIPlugInTest::SetUp();
        NewDocumentInWindow();
        m_first = AddRectangle(PMRect(10, 10, 110, 60));
        m_second = AddRectangle(PMRect(200, 10, 300, 60));
        Log().clear();
    }

    ISelectionManager* Selection() { return Utils<ISelectionUtils>()->GetActiveSelection(); }
    InterfacePtr<ITestUISuite> Suite()
    {
        return InterfacePtr<ITestUISuite>(Utils<ISelectionUtils>()->QuerySuite<ITestUISuite>());
    }
    UIDList Items(std::initializer_list<UIDRef> refs)
    {
        UIDList list(m_document.GetDataBase());
        for (const UIDRef& ref : refs)
            list.Append(ref.GetUID());
        return list;
    }

    UIDRef m_first;
    UIDRef m_second;
};

TEST_F(SelectionTest, SelectedItemsAreAnsweredByTheLayoutSuite)
{
    Selection()->SelectPageItems(Items({m_second, m_first}));
    InterfacePtr<ITestUISuite> suite = Suite();
    ASSERT_NE(suite, nullptr);
    EXPECT_FALSE(suite->CanDoSomething());
    UIDList items;
    EXPECT_TRUE(suite->GetLayoutSelection(items));
    EXPECT_EQ(items, Items({m_second, m_first})); // in selection order
    UIDRef story;
    int32 start = -1;
    int32 length = -1;
    EXPECT_FALSE(suite->GetTextSelection(story, start, length));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"layout suite", "layout suite", "layout suite"}));
    EXPECT_TRUE(Selection()->HasLayoutSelection());
    EXPECT_FALSE(Selection()->HasTextSelection());
}

TEST_F(SelectionTest, WithNothingSelectedTheAbstractSuiteLeavesTheListEmptyAndAnswersTrue)
{
    InterfacePtr<ITestUISuite> suite = Suite();
    ASSERT_NE(suite, nullptr);
    UIDList items;
    // Before anything was ever selected there is no concrete selection to ask.
    EXPECT_TRUE(suite->GetLayoutSelection(items));
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_FALSE(suite->CanDoSomething());
    EXPECT_TRUE(Log().empty());

    Selection()->SelectPageItems(Items({m_first}));
    Selection()->DeselectAll();
    EXPECT_TRUE(suite->GetLayoutSelection(items));
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_FALSE(Selection()->HasLayoutSelection());
}

TEST_F(SelectionTest, DeletedItemsLeaveTheSelectionAndAClosedDocumentEmptiesIt)
{
    Selection()->SelectPageItems(Items({m_first, m_second}));
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(Items({m_first}));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    UIDList items;
    Suite()->GetLayoutSelection(items);
    EXPECT_EQ(items, Items({m_second}));

    ui::ShowPanel(kTestUIPanelWidgetID);
    Log().clear();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    EXPECT_EQ(Selection()->GetDataBase(), nullptr);
    EXPECT_EQ(Selection()->GetConcreteSelectionCount(), 0);
    // The palette heard of it: nothing is selected any more.
    EXPECT_EQ(Log(), (std::vector<std::string>{"selection changed (changed)", "begin 8 text ",
                                               "end 8", "selection shown"}));
}

TEST_F(SelectionTest, ThePaletteHearsOfEachChangeAndItsFieldNotifiesInside)
{
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    InterfacePtr<IPanelControlData> panel = ui::QueryPanel(kTestUIPanelWidgetID);
    Log().clear();
    Selection()->SelectPageItems(Items({m_first, m_second}));
    // The field's own change was told to the palette's observer before the selection returned.
    EXPECT_EQ(Log(), (std::vector<std::string>{"selection changed (changed)", "layout suite",
                                               "begin 8 text 2 items", "end 8",
                                               "selection shown"}));
    EXPECT_EQ(ui::GetText(panel, kTestUISelectionWidgetID), "2 items");

    Log().clear();
    Selection()->DeselectAll();
    Selection()->DeselectAll(); // nothing changes: nobody is told
    EXPECT_EQ(Log(), (std::vector<std::string>{"selection changed (changed)", "layout suite",
                                               "begin 8 text ", "end 8", "selection shown"}));

    // Hidden, the palette no longer listens.
    ASSERT_TRUE(ui::HidePanel(kTestUIPanelWidgetID));
    Log().clear();
    Selection()->SelectPageItems(Items({m_first}));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(ui::GetText(panel, kTestUISelectionWidgetID), "");
}

} // namespace
} // namespace kx::test
