// The palette's command buttons: pressed-only buttons (one chooser per click), the grid dialog
// held back by Shift, the grid fields drawing guides, and the move of text frames.
#include "KxUICommandButtons.h"
#include "CmdUtils.h"
#include "HostIDs.h"
#include "IDialog.h"
#include "ISelectionManager.h"
#include "KxUIFixture.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "ui/Responders.h"

namespace kxui::test
{
namespace
{

class KxUICommandButtonsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;
    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        NewDocumentInWindow();
    }
    bool Press(WidgetID widget, ClassID message = kTrueStateMessage)
    {
        return HandleCommandButton(panel, UIDList(document.GetDataBase()), widget, message);
    }
    // The guides of the first page of the document.
    int32 Guides() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
        return items.Length();
    }
};

TEST_F(KxUICommandButtonsTest, TheImageChooserOpensOnEveryMessage)
{
    std::vector<std::optional<std::string>> answers = {"/img/a.jpg", std::nullopt, "/img/b.jpg"};
    size_t asked = 0;
    kx::ScopedChooserResponder answer([&](const kx::ChooserRecord&)
                                      { return answers.at(asked++); });
    EXPECT_TRUE(Press(kKxUIChooseImageWidgetID));
    EXPECT_EQ(myImageNameAndPath, PMString("/img/a.jpg"));
    Press(kKxUIChooseImageWidgetID); // cancelled: kept
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(myImageNameAndPath, PMString("/img/a.jpg"));
    EXPECT_TRUE(Press(kKxUIChooseImageWidgetID, kFalseStateMessage));
    EXPECT_EQ(myImageNameAndPath, PMString("/img/b.jpg"));
    EXPECT_EQ(asked, 3u);
}

TEST_F(KxUICommandButtonsTest, TheGridDialogOpensUnlessShiftIsHeld)
{
    int opened = 0;
    kx::ScopedDialogResponder answer(
        [&](IDialog& dialog)
        {
            ++opened;
            kx::ui::PressCancel(dialog);
        });
    {
        kx::ScopedModifierKeys shift(kx::kShiftKey);
        Press(kKxUIGridDialogButtonWidgetID);
    }
    EXPECT_EQ(opened, 0);
    Press(kKxUIGridDialogButtonWidgetID);
    EXPECT_EQ(opened, 1);
}

TEST_F(KxUICommandButtonsTest, GridFieldsAndStepButtonsDrawGuidesOnEveryMessage)
{
    SetBasicWidgetData(2, 3, 0.0, 0.0, {}, {}, {});
    Press(kKxUIGridStep1WidgetID, kFalseStateMessage);
    EXPECT_EQ(Guides(), 2 + 3);
    SetBasicWidgetData(3, 3, 0.0, 0.0, {}, {}, {});
    Press(kKxUIRowsWidgetID, kTextChangeStateMessage);
    EXPECT_EQ(Guides(), 3 + 3);
    SetBasicWidgetData(1, 1, 0.0, 0.0, {}, {}, {});
    Press(kKxUIGridStep2WidgetID);
    EXPECT_EQ(Guides(), 1 + 1);
}

// Typing a grid into the palette's fields draws its guides as one undo step, however many
// guides it has; a grid finer than the page can show is drawn as no guides at all.
TEST_F(KxUICommandButtonsTest, TypingAGridIsOneUndoStepAndAGridFinerThanThePageDrawsNoGuides)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    SetBasicWidgetData(3, 3, 0.0, 0.0, {}, {}, {});
    const int32 before = CmdUtils::UndoStepCount(doc);
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "200"));
    ASSERT_EQ(CmdUtils::UndoStepCount(doc), before + 1);
    EXPECT_EQ(Guides(), 200 + 3);
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIHorizontalGapWidgetID, "1"));
    EXPECT_EQ(Guides(), 2 * 200 + 3);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), before + 2);
    // One undo takes the whole grid change back.
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Guides(), 200 + 3);

    // 4,000 columns of a page 528 pt wide, and 99,999 by 99,999: nothing a page can show.
    for (const char* columns : {"4000", "99999"})
    {
        ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, columns));
        ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, columns));
        EXPECT_EQ(Guides(), 0);
    }
    EXPECT_TRUE(Alerts().empty());
}

// Every command that needs a document tells the user when none is open, and the item design
// save when no page item is selected; the menu's write-back then has nothing to do.
TEST_F(KxUICommandButtonsTest, CommandsWithoutADocumentOrSelectionTellTheUser)
{
    FillTextInDropList("Select an Item Design\r-\rI\r", 0xAFE02, "I", panel);
    ShowWidgets(panel, {kKxUICreateButtonWidgetID, kKxUIUpdateButtonWidgetID,
                        kKxUICalcButtonWidgetID, kKxUISaveItemWidgetID, kKxUISavePageWidgetID,
                        kKxUISaveTemplateWidgetID, kKxUICopyToNextLayerWidgetID});
    struct Case
    {
        WidgetID button;
        bool withDocument;
        const char* message;
    };
    const Case cases[] = {
        {kKxUISaveItemWidgetID, true, "Select the page items to save as an item design."},
        {kKxUICreateButtonWidgetID, false, "There is no document open to build the catalogue in."},
        {kKxUIUpdateButtonWidgetID, false, "There is no document open to update its linked items."},
        {kKxUICalcButtonWidgetID, false,
         "There is no document open to calculate the catalogue in."},
        {kKxUISaveItemWidgetID, false, "There is no document open to save an item design from."},
        {kKxUISavePageWidgetID, false, "There is no document open to save a page design from."},
        {kKxUISaveTemplateWidgetID, false, "There is no document open to save as a template."},
        {kKxUICopyToNextLayerWidgetID, false, "There is no document open to move text frames in."},
    };
    kx::ScopedChooserResponder cancel([](const kx::ChooserRecord&)
                                      { return std::optional<std::string>(); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        if (!c.withDocument && document.GetDataBase() != nullptr)
        {
            Utils<IDocumentCommands>()->Close(document);
            document = UIDRef();
        }
        kx::ClearRecordedAlerts();
        ASSERT_TRUE(kx::ui::Click(panel, c.button));
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.message});
    }
    // The palette menu's write-back, which has nothing to write, does nothing.
    kx::ClearRecordedAlerts();
    ASSERT_TRUE(kx::ui::RunAction(kKxUIWriteBackActionID));
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(kx::RecordedChoosers().empty());
}

TEST_F(KxUICommandButtonsTest, TheMoveButtonNeedsANextLayer)
{
    Press(kKxUICopyToNextLayerWidgetID);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"Please Create a New Layer to Move Text Frames to!"});
    EXPECT_FALSE(Press(kKxUIListWidgetID));
}

} // namespace
} // namespace kxui::test
