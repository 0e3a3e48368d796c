// The palette's command buttons: pressed-only buttons (one chooser per click), the grid dialog
// held back by Shift, the grid fields drawing guides, and the move of text frames.
#include "KxUICommandButtons.h"
#include "HostIDs.h"
#include "IDialog.h"
#include "KxUIFixture.h"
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
    auto guides = [&]
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
        return items.Length();
    };
    SetBasicWidgetData(2, 3, 0.0, 0.0, {}, {}, {});
    Press(kKxUIGridStep1WidgetID, kFalseStateMessage);
    EXPECT_EQ(guides(), 2 + 3);
    SetBasicWidgetData(3, 3, 0.0, 0.0, {}, {}, {});
    Press(kKxUIRowsWidgetID, kTextChangeStateMessage);
    EXPECT_EQ(guides(), 3 + 3);
    SetBasicWidgetData(1, 1, 0.0, 0.0, {}, {}, {});
    Press(kKxUIGridStep2WidgetID);
    EXPECT_EQ(guides(), 1 + 1);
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
