// TestUI's palette: showing and hiding, finding widgets in depth, re-entrant notification,
// drop-down lists, the list (tree view) and a dialog opened from the palette.

#include "ui/UIFixture.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IDropDownListController.h"
#include "IPalettePanelUtils.h"
#include "IPanelMgr.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewMgr.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

// Adds a common start to the plug-in fixture. Tests that study showing and hiding themselves do
// without it, because it clears the log.
class PaletteTest : public UIPlugInTest
{
protected:
    // Values the palette reads when it is shown, such as the rows, must be set before this call. A
    // failure is reported by EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    InterfacePtr<IPanelControlData> ShowPalette()
    {
        EXPECT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
        Log().clear();
        return ui::QueryPanel(kTestUIPanelWidgetID);
    }
};

TEST_F(PaletteTest, ShowingAttachesHidingDetachesAndWidgetsAreFoundInDepth)
{
    InterfacePtr<IPanelMgr> panels = ui::QueryPanelMgr();
    ASSERT_NE(panels, nullptr);
    // The panel is known to the manager before it has been shown, so its title and widgets can be
    // read at once.
    EXPECT_EQ(panels->GetPanelWidgetIDs(), std::vector<WidgetID>{kTestUIPanelWidgetID});
    EXPECT_EQ(panels->GetPanelTitle(kTestUIPanelWidgetID), "Test UI");
    EXPECT_FALSE(panels->IsPanelWithWidgetIDShown(kTestUIPanelWidgetID));

    // The palette panel utility reaches the panel by its widget ID, shown or not.
    Utils<IPalettePanelUtils> panelUtils;
    ASSERT_TRUE(panelUtils);
    InterfacePtr<IPanelControlData> panel(panelUtils->QueryPanelByWidgetID(kTestUIPanelWidgetID));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panelUtils->QueryPanelByWidgetID(WidgetID(0x4242)), nullptr);
    // Counts direct children; the drop-down sits one level deeper, inside a group, and is not
    // among them.
    EXPECT_EQ(panel->Length(), 5);
    // The second argument limits the depth of the search: 1 stops at direct children, while 9999
    // is simply more than the nesting used here.
    EXPECT_EQ(panel->FindWidget(kTestUIDropDownWidgetID, 1), nullptr); // inside the group
    IControlView* dropDown = panel->FindWidget(kTestUIDropDownWidgetID, 9999);
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->GetFrame(), PMRect(0, 0, 150, 20));

    // Hidden: nobody listens, and a person cannot type into it.
    EXPECT_FALSE(ui::TypeText(panel, kTestUINameWidgetID, "unseen"));
    EXPECT_TRUE(Log().empty());

    // Shown twice with a hiding between. An observer left attached from the first showing would
    // log the click twice.
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    ASSERT_TRUE(ui::HidePanel(kTestUIPanelWidgetID));
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    EXPECT_TRUE(panels->IsPanelWithWidgetIDShown(kTestUIPanelWidgetID));
    ASSERT_TRUE(ui::Click(panel, kTestUICheckBoxWidgetID));
    // Once per change after hiding and showing again.
    EXPECT_EQ(Log(), (std::vector<std::string>{"attach", "detach", "attach",
                                               "begin 4 true Highlight", "end 4"}));
    EXPECT_TRUE(ui::IsChecked(panel, kTestUICheckBoxWidgetID));

    ASSERT_TRUE(ui::HidePanel(kTestUIPanelWidgetID));
    InterfacePtr<ITextControlData> name(panel->FindWidget(kTestUINameWidgetID, 1), UseDefaultIID());
    // Writes the text from code, which works on a hidden panel, unlike typing. The last log entry
    // stays "detach" because the observer has gone.
    name->SetString("after hiding");
    EXPECT_EQ(Log().back(), "detach");
}

TEST_F(PaletteTest, APaletteTitleSetByAPlugInReplacesTheDeclaredOne)
{
    InterfacePtr<IPanelMgr> panels = ui::QueryPanelMgr();
    ASSERT_NE(panels, nullptr);
    // The new title is held by the panel manager under the widget ID. An ID without a panel is
    // refused and reads back as an empty title.
    EXPECT_TRUE(panels->SetPanelTitle(kTestUIPanelWidgetID, "Test UI - Project A"));
    EXPECT_EQ(panels->GetPanelTitle(kTestUIPanelWidgetID), "Test UI - Project A");
    EXPECT_FALSE(panels->SetPanelTitle(WidgetID(0x7FFF0), "nobody's"));
    EXPECT_EQ(panels->GetPanelTitle(WidgetID(0x7FFF0)), "");
}

TEST_F(PaletteTest, AnObserverWritingAnotherWidgetIsToldOfItBeforeTheFirstWriteReturns)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_TRUE(ui::TypeText(panel, kTestUINameWidgetID, "Kx"));
    // The entries nest: the observer of widget 1 writes widget 2, and that notification begins and
    // ends before "end 1". Observers must therefore expect to be called again while still inside a
    // call.
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin 1 text Kx", "begin 2 text echo: Kx", "end 2",
                                               "end 1"}));
    EXPECT_EQ(ui::GetText(panel, kTestUIEchoWidgetID), "echo: Kx");

    // Without notification nobody hears of it.
    Log().clear();
    InterfacePtr<ITextControlData> name(panel->FindWidget(kTestUINameWidgetID, 1), UseDefaultIID());
    // The last argument switches notification off. The echo is written by the observer, so it
    // keeps the text of the earlier typing.
    name->SetString("quiet", kTrue, kFalse);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(ui::GetText(panel, kTestUIEchoWidgetID), "echo: Kx");
}

TEST_F(PaletteTest, DropDownIsFilledAndChosenWithAndWithoutNotification)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    IControlView* widget = panel->FindWidget(kTestUIDropDownWidgetID, 9999);
    // The entries and the choice are two interfaces on one widget, so a change to the list can
    // also alter the selection.
    InterfacePtr<IStringListControlData> list(widget, UseDefaultIID());
    InterfacePtr<IDropDownListController> controller(widget, UseDefaultIID());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(list->Length(), 3);
    EXPECT_EQ(controller->GetSelected(), 0);
    EXPECT_EQ(ui::GetText(panel, kTestUIDropDownWidgetID), "Alpha");

    // Choosing as a person does notifies the observer, whereas the Select call below passes kFalse
    // and stays silent.
    ASSERT_TRUE(ui::ChooseEntry(panel, kTestUIDropDownWidgetID, 2));
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin 3 popup Gamma", "end 3"}));

    Log().clear();
    controller->Select(1, kTrue, kFalse);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(ui::GetText(panel, kTestUIDropDownWidgetID), "Beta");

    // Refilled without notification: the choice goes with the entries.
    list->Clear(kFalse, kFalse);
    EXPECT_EQ(controller->GetSelected(), IDropDownListController::kNoSelection);
    for (const char* entry : {"Select a Page Design", "-", "Page A", "Page B"})
        list->AddString(entry, IStringListControlData::kEnd, kFalse, kFalse);
    // Inserting at 0 moves the others down by one: First 0, Select a Page Design 1, the separator
    // 2, Page A 3, Page B 4.
    list->AddString("First", 0, kFalse, kFalse);
    EXPECT_EQ(list->GetString(0), "First");
    EXPECT_EQ(list->GetIndex("Page B"), 4);
    controller->Select(4, kTrue, kFalse);
    // Removing entry 1 moves Page B from 4 to 3, and the selected index must move with it or the
    // text would be wrong.
    list->RemoveString(1, kFalse, kFalse);
    EXPECT_EQ(ui::GetText(panel, kTestUIDropDownWidgetID),
              "Page B"); // the choice follows its entry
    // Entry 3 is now the chosen Page B itself, so no selection remains. First, the separator and
    // Page A are left, at 0 to 2.
    list->RemoveString(3, kFalse, kFalse);
    EXPECT_EQ(controller->GetSelected(), IDropDownListController::kNoSelection);
    EXPECT_TRUE(Log().empty());

    // Choosing by text, and entries that do not exist.
    EXPECT_TRUE(ui::ChooseEntry(panel, kTestUIDropDownWidgetID, PMString("Page A")));
    EXPECT_FALSE(ui::ChooseEntry(panel, kTestUIDropDownWidgetID, PMString("Page Z")));
    // Past the end of a list of three entries: refused, not brought down to the last one.
    EXPECT_FALSE(ui::ChooseEntry(panel, kTestUIDropDownWidgetID, 17));
    // A separator line is no choice: the list keeps what it shows and tells nobody.
    EXPECT_FALSE(ui::ChooseEntry(panel, kTestUIDropDownWidgetID, PMString("-")));
    // After the removals the separator is entry 1, so this refuses by index what the line above
    // refused by text.
    EXPECT_FALSE(ui::ChooseEntry(panel, kTestUIDropDownWidgetID, 1));
    EXPECT_EQ(ui::GetText(panel, kTestUIDropDownWidgetID), "Page A");
    // Of the five attempts one was valid, and it alone is logged.
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin 3 popup Page A", "end 3"}));
}

TEST_F(PaletteTest, ListWithManyRowsNotifiesItsObserverOfEachSelection)
{
    std::string rows;
    for (int i = 0; i < 2000; ++i)
        rows += "Row" + std::to_string(i) + "\r";
    // Drops the last carriage return, leaving the rows divided but not ended by one, so that no
    // empty row follows Row1999.
    rows.pop_back();
    Values()["rows"] = rows;
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    IControlView* listWidget = panel->FindWidget(kTestUIListWidgetID, 1);
    InterfacePtr<ITreeViewMgr> treeMgr(listWidget, UseDefaultIID());
    InterfacePtr<ITreeViewController> controller(listWidget, UseDefaultIID());
    ASSERT_NE(treeMgr, nullptr);
    ASSERT_EQ(treeMgr->GetNumRows(), 2000);
    // Each row has its node widget, filled by the plug-in's widget manager.
    EXPECT_EQ(ui::GetText(treeMgr->GetRowWidget(1999), kTestUIRowTextWidgetID), "Row1999\t2000");

    ASSERT_TRUE(ui::SelectRows(panel, kTestUIListWidgetID, {5}));
    ASSERT_TRUE(ui::SelectRows(panel, kTestUIListWidgetID, {1500, 7}));
    // Selecting {5} notifies once. Selecting {1500, 7} replaces it and notifies once per row, each
    // time with the whole selection so far, in the order selected and not in row order.
    EXPECT_EQ(Log(), (std::vector<std::string>{"selected Row5\t6", "selected Row1500\t1501",
                                               "selected Row1500\t1501 Row7\t8"}));
    // Valid rows are 0 to 1999, so 2000 is the first index that must be refused.
    EXPECT_FALSE(ui::SelectRows(panel, kTestUIListWidgetID, {2000}));

    // Rebuilt from the root: selected rows that remain stay selected, without a notification.
    Log().clear();
    // The rows are unchanged, so both selected ones are found again after the rebuild.
    treeMgr->ChangeRoot(kTrue);
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    EXPECT_EQ(selected.size(), 2u);
    // Clearing removes the rows and the selection together, again without telling the observer;
    // the empty log below covers both calls.
    treeMgr->ClearTree(kTrue);
    controller->GetSelectedItems(selected);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(treeMgr->GetNumRows(), 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(PaletteTest, AButtonOfThePaletteOpensAModalDialogInsideItsNotification)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    // Must be in place before the click: the dialog opens, is answered and closes before Click
    // returns.
    ScopedDialogResponder responder(
        [](IDialog& dialog)
        {
            ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID, "From palette");
            ui::PressOK(dialog);
        });
    ASSERT_TRUE(ui::Click(panel, kTestUIOpenDialogButtonWidgetID));
    EXPECT_EQ(Values()["name"], "From palette");
    // The dialog's entries stand between "begin 6" and "end 6", so the observer is still inside
    // its call while the dialog runs. There is no "action dialog", because the button does not go
    // through the menu action.
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin 6 true Dialog...", "dialog initialize",
                                               "dialog validate", "dialog apply", "end 6"}));
    // The button sprang back without a second notification.
    EXPECT_FALSE(ui::IsChecked(panel, kTestUIOpenDialogButtonWidgetID));
}

TEST_F(PaletteTest, PanelSizeIsConstrainedToItsLimits)
{
    InterfacePtr<IPanelMgr> panels = ui::QueryPanelMgr();
    // The view can be had and resized without showing the palette first.
    IControlView* view = panels->GetPanelFromWidgetID(kTestUIPanelWidgetID);
    ASSERT_NE(view, nullptr);
    struct Case
    {
        PMPoint wanted;
        PMPoint expected;
    };
    // Width is held to 150 to 600 and height to 200 to 900, each on its own. 1000 x 50 becomes 600
    // x 200, too wide and too low at once, while 300 x 500 lies within both and is kept.
    const Case cases[] = {
        {{300, 500}, {300, 500}},
        {{1000, 50}, {600, 200}},
        {{10, 2000}, {150, 900}},
    };
    for (const Case& c : cases)
    {
        view->Resize(c.wanted);
        EXPECT_EQ(view->GetFrame(), PMRect(PMPoint(0, 0), c.expected))
            << c.wanted.X() << "x" << c.wanted.Y();
    }
}

TEST_F(PaletteTest, DisabledAndHiddenWidgetsCannotBeUsed)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    // The check box is looked for at full depth, while the name field below is a direct child and
    // is found at depth 1.
    IControlView* checkBox = panel->FindWidget(kTestUICheckBoxWidgetID, 9999);
    checkBox->Disable();
    EXPECT_FALSE(ui::Click(panel, kTestUICheckBoxWidgetID));
    checkBox->Enable();
    // Hiding one widget must not affect another: the check box, enabled again, still takes the
    // click below.
    panel->FindWidget(kTestUINameWidgetID, 1)->Hide();
    EXPECT_FALSE(ui::TypeText(panel, kTestUINameWidgetID, "x"));
    EXPECT_TRUE(ui::Click(panel, kTestUICheckBoxWidgetID));
    // One entry pair for three attempts: the refused click and the refused typing changed nothing
    // and told nobody.
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin 4 true Highlight", "end 4"}));
}

} // namespace
} // namespace kx::test
