// TestUI's menu: static items with their states, and the dynamic Projects submenu.

#include "ui/UIFixture.h"

#include "ErrorUtils.h"
#include "IActionManager.h"
#include "IMenuManager.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

using MenuTest = UIPlugInTest;

TEST_F(MenuTest, StaticItemsInPositionOrderWithTheirStates)
{
    const std::vector<ui::MenuEntry> entries = ui::OpenMenu("Main:Test UI");
    // Stops the test here if the count is wrong, because the lines below index the vector
    // unchecked.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Open Test Dialog...");
    EXPECT_EQ(entries[0].state, kEnabledAction);
    EXPECT_EQ(entries[1].name, "Show Test Palette");
    EXPECT_EQ(entries[1].actionID, kTestUIPaletteActionID);
    EXPECT_EQ(entries[2].name, "Never Enabled");
    EXPECT_EQ(entries[2].state, kDisabled_Unselected);
    // A disabled or unknown item cannot be chosen.
    EXPECT_FALSE(ui::ChooseMenuItem("Main:Test UI:Never Enabled"));
    // The refusal must hold by action ID as well as by menu path.
    EXPECT_FALSE(ui::RunAction(kTestUIDisabledActionID));
    EXPECT_FALSE(ui::ChooseMenuItem("Main:Test UI:No Such Item"));
    EXPECT_FALSE(ui::RunAction(ActionID(0x12345)));
    // An empty log shows that none of the four refused requests reached the plug-in's action code.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(ui::ChooseMenuItem("Main:Test UI:Show Test Palette"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"action palette", "attach"}));
}

// An action that leaves a failure in the host's error code answers false, and leaves no failure
// behind; the next one that does its work answers true.
TEST_F(MenuTest, AnActionThatFailsAnswersFalse)
{
    // Asks the plug-in's palette action to leave a failure behind; the empty string below turns
    // this off again.
    Values()["palette action fails"] = "yes";
    EXPECT_FALSE(ui::RunAction(kTestUIPaletteActionID));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    Values()["palette action fails"] = "";
    EXPECT_TRUE(ui::RunAction(kTestUIPaletteActionID));
    // The failing run still showed the palette, hence its "attach". The second run finds it
    // already shown and attaches nothing.
    EXPECT_EQ(Log(), (std::vector<std::string>{"action palette", "attach", "action palette"}));
}

TEST_F(MenuTest, DynamicSubmenuIsRebuiltBeforeItIsShownAndMarksTheChosenEntry)
{
    // Carriage returns divide the entries, and "project" names the one to be marked.
    Values()["projects"] = "Alpha\rBeta";
    Values()["project"] = "Beta";
    std::vector<ui::MenuEntry> entries = ui::OpenMenu("Main:Test UI:Projects");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Alpha");
    EXPECT_EQ(entries[0].actionID, kTestUIFirstProjectActionID);
    // Positions count from 1, although the vector is indexed from 0.
    EXPECT_EQ(entries[0].position, PMReal(1));
    EXPECT_EQ(entries[0].state, kEnabledAction);
    EXPECT_EQ(entries[1].name, "Beta");
    // The state is a set of bits: the marked entry stays enabled and has the selected bit as well.
    EXPECT_EQ(entries[1].state, kEnabledAction | kSelectedAction);

    ASSERT_TRUE(ui::ChooseMenuItem("Main:Test UI:Projects:Alpha"));
    EXPECT_EQ(Values()["project"], "Alpha");

    // Fewer entries: the old actions and items are gone.
    Values()["projects"] = "Gamma";
    entries = ui::OpenMenu("Main:Test UI:Projects");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Gamma");
    EXPECT_EQ(entries[0].state, kEnabledAction);
    InterfacePtr<IActionManager> actions = ui::QueryActionManager();
    EXPECT_TRUE(actions->IsValidAction(kTestUIFirstProjectActionID));
    // Entries take consecutive action IDs from the first one, so this was Beta's. It must be gone
    // once a single entry is left.
    EXPECT_FALSE(actions->IsValidAction(ActionID(kTestUIFirstProjectActionID.Get() + 1)));
    EXPECT_EQ(actions->GetActionArea(kTestUIFirstProjectActionID), "Test UI");
    EXPECT_FALSE(ui::ChooseMenuItem("Main:Test UI:Projects:Beta"));
    // The four are the two OpenMenu calls, the choice of Alpha and the failed choice of Beta,
    // which also rebuilds before it looks.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "rebuild projects"),
              4); // each opening, choices included
}

TEST_F(MenuTest, RemovingMenuItemsByKeyTakesTheSubmenusToo)
{
    InterfacePtr<IMenuManager> menus = ui::QueryMenuManager();
    ASSERT_NE(menus, nullptr);
    // Both added items use the action of an item already in the menu, so only their paths can tell
    // them apart.
    menus->AddMenuItem(kTestUIDialogActionID, "Main:Test UI:Extra", 5);
    menus->AddMenuItem(kTestUIDialogActionID, "Main:Test UIX", 5);
    // Removal covers the named menu and those below it. A submenu needs the colon after the name;
    // comparing the beginning alone would also take "Main:Test UIX".
    menus->RemoveMenuItem("Main:Test UI", kTestUIDialogActionID);
    EXPECT_TRUE(menus->GetMenuItems("Main:Test UI:Extra").empty());
    EXPECT_EQ(menus->GetMenuItems("Main:Test UIX").size(),
              1u); // another menu that only starts alike
    // Of the three static items, the one with the dialog action is gone.
    EXPECT_EQ(menus->GetMenuItems("Main:Test UI").size(), 2u);
}

} // namespace
} // namespace kx::test
