// Selecting page items and text: TestUI's selection suite is answered by the concrete suite of the
// kind of selection, and the palette's selection field hears of every change while it is shown.

#include "ui/UIFixture.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "IActiveContext.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ISelectionManager.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "WideString.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

// Each test starts with a document in a window, two rectangles and an empty log, so the log
// entries it compares are those of its own steps.
class SelectionTest : public UIPlugInTest
{
protected:
    void SetUp() override
    {
        // Comes first, because it starts the host that the document commands need.
        UIPlugInTest::SetUp();
        NewDocumentInWindow();
        m_first = AddRectangle(PMRect(10, 10, 110, 60));
        m_second = AddRectangle(PMRect(200, 10, 300, 60));
        Log().clear();
    }

    // Looked up on each use, since the active selection depends on the front window. It is a plain
    // pointer that callers do not release.
    ISelectionManager* Selection() { return Utils<ISelectionUtils>()->GetActiveSelection(); }
    InterfacePtr<ITestUISuite> Suite()
    {
        return InterfacePtr<ITestUISuite>(Utils<ISelectionUtils>()->QuerySuite<ITestUISuite>());
    }
    // Keeps the order of the arguments, which the comparisons depend on. It stores UIDs alone, so
    // the references must belong to m_document.
    UIDList Items(std::initializer_list<UIDRef> refs)
    {
        UIDList list(m_document.GetDataBase());
        for (const UIDRef& ref : refs)
            list.Append(ref.GetUID());
        return list;
    }

    // A text frame holding `text`; its story.
    UIDRef NewStory(const char* text)
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        // The call returns the frame, whereas text selections are made on the story, so the story
        // is looked up through the frame's text model.
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
            ::GetUIDRef(spreadLayer), PMRect(36, 100, 336, 300), WideString(text));
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
        return ::GetUIDRef(story);
    }
    static std::string Text(const UIDRef& storyRef)
    {
        InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
        WideString text;
        // Leaves out the story's closing character, which would otherwise end each text compared.
        story->CopyRange(0, story->TotalLength() - 1, text);
        return text.GetUTF8String();
    }

    UIDRef m_first;
    UIDRef m_second;
};

TEST_F(SelectionTest, ATextRangeIsAnsweredByTheTextSuite)
{
    const UIDRef story = NewStory("Hello catalogue world");
    ASSERT_NE(story.GetDataBase(), nullptr);
    // "catalogue" runs from character 6 up to 15, so the suite must report start 6 and length 9.
    Selection()->SelectTextRange(story, 6, 15);
    InterfacePtr<ITestUISuite> suite = Suite();
    EXPECT_TRUE(suite->CanDoSomething());
    EXPECT_TRUE(Selection()->HasTextSelection());
    EXPECT_FALSE(Selection()->HasLayoutSelection());
    // The layout half does not answer: the caller's list stays as it was.
    UIDList items = Items({m_first});
    // True although no items are selected: the answer does not tell whether the list was filled.
    EXPECT_TRUE(suite->GetLayoutSelection(items));
    EXPECT_EQ(items, Items({m_first}));
    UIDRef selectedStory;
    int32 start = -1;
    int32 length = -1;
    EXPECT_TRUE(suite->GetTextSelection(selectedStory, start, length));
    EXPECT_EQ(selectedStory, story);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 9);
    // One entry for each of the three calls above, all answered by the text suite.
    EXPECT_EQ(Log(), (std::vector<std::string>{"text suite", "text suite", "text suite"}));

    // The result tells whether characters were replaced, not whether text went in; the insertion
    // below answers false and still adds the comma.
    EXPECT_TRUE(suite->ReplaceSelectedText("page"));
    EXPECT_EQ(Text(story), "Hello page world");
    // An insertion point: the text goes in, nothing was replaced.
    Selection()->SelectTextRange(story, 5, 5);
    EXPECT_FALSE(suite->ReplaceSelectedText(","));
    EXPECT_EQ(Text(story), "Hello, page world");
}

// SelectTextRange corrects a bad range instead of refusing it. The result is read from the
// palette's field, so the palette must be shown before the first selection.
TEST_F(SelectionTest, ATextRangeIsKeptInsideTheStory)
{
    const UIDRef story = NewStory("Short");
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    InterfacePtr<IPanelControlData> panel = ui::QueryPanel(kTestUIPanelWidgetID);
    struct Case
    {
        int32 start;
        int32 end;
        const char* shown;
    };
    // The story's closing character is never selected.
    const Case cases[] = {{2, 4, "text 2-4"}, {3, 1000, "text 3-5"}, {-4, 2, "text 0-2"},
                          {9, 9, "text 5-5"}, {4, 1, "text 4-4"}};
    for (const Case& c : cases)
    {
        Selection()->SelectTextRange(story, c.start, c.end);
        EXPECT_EQ(ui::GetText(panel, kTestUISelectionWidgetID), c.shown) << c.start << " " << c.end;
    }
    // Selecting a story that does not exist selects nothing.
    Selection()->SelectTextRange(UIDRef(m_document.GetDataBase(), UID(999999)), 0, 1);
    EXPECT_FALSE(Selection()->HasTextSelection());
    EXPECT_EQ(ui::GetText(panel, kTestUISelectionWidgetID), "");
}

TEST_F(SelectionTest, SelectedItemsAreAnsweredByTheLayoutSuite)
{
    // Selected in the reverse of the order they were made, so that selection order and creation
    // order cannot be confused.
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
    // A call answered with false leaves its output arguments alone.
    EXPECT_EQ(start, -1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"layout suite", "layout suite", "layout suite"}));
    EXPECT_TRUE(Selection()->HasLayoutSelection());
    EXPECT_FALSE(Selection()->HasTextSelection());
}

// An action finds its document and selection through this context, so both must match what the
// fixture set up.
TEST_F(SelectionTest, AnActionsContextHasTheFrontDocumentAndTheActiveSelection)
{
    InterfacePtr<IActiveContext> context(CreateObject2<IActiveContext>(kActiveContextBoss));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetContextSelection(), Selection());
    EXPECT_EQ(::GetUIDRef(context->GetContextDocument()), m_document);
}

// The same suite pointer is asked before the first selection and after a DeselectAll, so it must
// stay usable while the selection behind it changes.
TEST_F(SelectionTest, WithNothingSelectedTheAbstractSuiteLeavesTheListEmptyAndAnswersTrue)
{
    InterfacePtr<ITestUISuite> suite = Suite();
    ASSERT_NE(suite, nullptr);
    UIDList items;
    // Before anything was ever selected there is no concrete selection to ask.
    EXPECT_TRUE(suite->GetLayoutSelection(items));
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_FALSE(suite->CanDoSomething());
    // No entry, because neither the layout suite nor the text suite was there to be asked.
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
    // The item is deleted by a command, not through the selection, which has to drop it by itself
    // and keep the other.
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(Items({m_first}));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    UIDList items;
    Suite()->GetLayoutSelection(items);
    EXPECT_EQ(items, Items({m_second}));

    ui::ShowPanel(kTestUIPanelWidgetID);
    // Discards what showing the palette logged, so that the entries compared below come from
    // closing the document.
    Log().clear();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    // Tells TearDown() that there is no document left to close.
    m_document = UIDRef();
    EXPECT_EQ(Selection()->GetDataBase(), nullptr);
    EXPECT_EQ(Selection()->GetConcreteSelectionCount(), 0);
    // The palette heard of it: nothing is selected any more.
    EXPECT_EQ(Log(), (std::vector<std::string>{"selection changed (changed)", "begin 8 text ",
                                               "end 8", "selection shown"}));
}

// The order of the log entries is the point: "begin 8" and "end 8" lie between "selection changed"
// and "selection shown", so the field notifies while the palette is still handling the selection's
// change.
TEST_F(SelectionTest, ThePaletteHearsOfEachChangeAndItsFieldNotifiesInside)
{
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    InterfacePtr<IPanelControlData> panel = ui::QueryPanel(kTestUIPanelWidgetID);
    // Drops the entries made by showing the palette.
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
    // One set of entries for two calls. The layout suite is still asked after the first
    // DeselectAll, and the field is set to an empty text.
    EXPECT_EQ(Log(), (std::vector<std::string>{"selection changed (changed)", "layout suite",
                                               "begin 8 text ", "end 8", "selection shown"}));

    // Hidden, the palette no longer listens.
    ASSERT_TRUE(ui::HidePanel(kTestUIPanelWidgetID));
    Log().clear();
    Selection()->SelectPageItems(Items({m_first}));
    EXPECT_TRUE(Log().empty());
    // An item is selected now, but the field keeps the empty text it had when the palette was
    // hidden.
    EXPECT_EQ(ui::GetText(panel, kTestUISelectionWidgetID), "");
}

} // namespace
} // namespace kx::test
