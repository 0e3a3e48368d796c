// A menu choice opens TestUI's modal dialog; the responder fills it and presses OK or Cancel.

#include "ui/UIFixture.h"

#include "IDialog.h"
#include "IDialogMgr.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

using DialogTest = UIPlugInTest;

// The lambda runs inside ChooseMenuItem, which does not return until the dialog has been answered.
// That is why the counter, the stored values, the log and the record can all be read straight
// after it.
TEST_F(DialogTest, MenuChoiceOpensTheDialogAndOKAppliesTheFields)
{
    // Counts the calls, because the checks inside the lambda would pass unnoticed if it were not
    // called at all.
    int answered = 0;
    ScopedDialogResponder responder(
        [&](IDialog& dialog)
        {
            ++answered;
            // A failed ASSERT here leaves the lambda alone, not the test, so the checks after
            // ChooseMenuItem still run.
            ASSERT_TRUE(dialog.IsModal());
            EXPECT_TRUE(
                ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID, "Catalogue"));
            EXPECT_TRUE(ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNumberWidgetID, "36"));
            EXPECT_TRUE(ui::Click(dialog.GetDialogPanel(),
                                  kTestUIDialogCheckWidgetID)); // checked -> unchecked
            EXPECT_TRUE(ui::PressOK(dialog));
            EXPECT_FALSE(dialog.IsOpen());
        });
    ASSERT_TRUE(ui::ChooseMenuItem("Main:Test UI:Open Test Dialog..."));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(Values()["name"], "Catalogue");
    EXPECT_EQ(Values()["number"], "36");
    EXPECT_EQ(Values()["checked"], "no");
    // The order matters: the fields are filled first, and validation comes before anything is
    // applied.
    EXPECT_EQ(Log(), (std::vector<std::string>{"action dialog", "dialog initialize",
                                               "dialog validate", "dialog apply"}));
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    const DialogRecord& record = RecordedDialogs().back();
    EXPECT_EQ(record.pluginID, kTestUIPluginID);
    EXPECT_EQ(record.rsrcID, kTestUIDialogRsrcID);
    EXPECT_EQ(record.widgetID, kTestUIDialogWidgetID);
    EXPECT_EQ(record.title, "Test Dialog");
    EXPECT_EQ(record.outcome, DialogOutcome::OK);
}

TEST_F(DialogTest, CancelAndAnUnansweredDialogApplyNothing)
{
    // A known value beforehand makes a wrong apply visible, since either "Changed" or "Left open"
    // would replace it.
    Values()["name"] = "Before";
    {
        // The inner scope ends this responder before the next action, which must meet no responder
        // at all.
        ScopedDialogResponder responder(
            [](IDialog& dialog)
            {
                ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID, "Changed");
                EXPECT_TRUE(ui::PressCancel(dialog));
            });
        // The action itself succeeds even though the dialog is cancelled; the outcome is found in
        // the record.
        ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    }
    // No responder: the dialog is cancelled.
    ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    {
        // A responder that leaves the dialog open: cancelled too.
        ScopedDialogResponder responder(
            [](IDialog& dialog)
            { ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID, "Left open"); });
        ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    }
    EXPECT_EQ(Values()["name"], "Before");
    // Three openings give three records: Cancel pressed, no responder, and a responder that
    // returned without closing the dialog.
    ASSERT_EQ(RecordedDialogs().size(), 3u);
    for (const DialogRecord& record : RecordedDialogs())
        EXPECT_EQ(record.outcome, DialogOutcome::Cancel);
    InterfacePtr<IDialogMgr> dialogs = ui::QueryDialogMgr();
    // The dialog left open by the last responder must be closed by now, not merely recorded as
    // cancelled.
    EXPECT_EQ(dialogs->GetNumOpenDialogs(), 0);
}

// An empty name fails validation. PressOK still answers true, because the button could be pressed,
// so IsOpen is what tells a rejected OK from an accepted one.
TEST_F(DialogTest, ARejectedFieldKeepsTheDialogOpenUntilItIsMended)
{
    ScopedDialogResponder responder(
        [](IDialog& dialog)
        {
            EXPECT_TRUE(ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID, ""));
            EXPECT_TRUE(ui::PressOK(dialog));
            EXPECT_TRUE(dialog.IsOpen());
            EXPECT_TRUE(ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID, "Mended"));
            EXPECT_TRUE(ui::PressOK(dialog));
            EXPECT_FALSE(dialog.IsOpen());
        });
    ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    EXPECT_EQ(Values()["name"], "Mended");
    // Two validations but one apply: the rejected OK stops before applying, and the second OK goes
    // on without initialising the dialog again.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"action dialog", "dialog initialize", "dialog validate",
                                        "dialog validate", "dialog apply"}));
}

TEST_F(DialogTest, EachOpeningHasNewObjectsInitialisedFromTheLastApply)
{
    // The addresses are kept for comparison and not dereferenced once the dialogs have closed.
    std::vector<const IDialog*> seen;
    std::vector<std::string> shownNames;
    ScopedDialogResponder responder(
        [&](IDialog& dialog)
        {
            seen.push_back(&dialog);
            shownNames.push_back(
                ui::GetText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID).GrabCString());
            // Found by its widget while it is open.
            EXPECT_EQ(ui::QueryDialogMgr()->GetDialogByWidgetID(kTestUIDialogWidgetID), &dialog);
            // The size is taken after the push_back, so the first opening types "Run 1" and the
            // second "Run 2".
            ui::TypeText(dialog.GetDialogPanel(), kTestUIDialogNameWidgetID,
                         "Run " + std::to_string(seen.size()));
            ui::PressOK(dialog);
        });
    ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);
    // Nothing is stored at the first opening, so the field is empty; the second shows what the
    // first applied.
    EXPECT_EQ(shownNames, (std::vector<std::string>{"", "Run 1"}));
    EXPECT_EQ(Values()["name"], "Run 2");
    EXPECT_EQ(ui::QueryDialogMgr()->GetDialogByWidgetID(kTestUIDialogWidgetID), nullptr);
    ui::ForgetClosedDialogs();
}

// Each refused request must give a null pointer. The three differ in what is wrong: an unknown
// resource of a known plug-in, a known resource ID under another plug-in ID, and a view that
// exists but is of the wrong kind.
TEST_F(DialogTest, AMissingDialogResourceMakesNoDialog)
{
    InterfacePtr<IDialogMgr> dialogs = ui::QueryDialogMgr();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(dialogs->CreateNewDialog(RsrcSpec(kTestUIPluginID, kViewRsrcType, 4242)), nullptr);
    EXPECT_EQ(
        dialogs->CreateNewDialog(RsrcSpec(PluginID(0xABC), kViewRsrcType, kTestUIDialogRsrcID)),
        nullptr);
    // A palette's view is no dialog.
    EXPECT_EQ(
        dialogs->CreateNewDialog(RsrcSpec(kTestUIPluginID, kViewRsrcType, kTestUIPanelRsrcID)),
        nullptr);
}

} // namespace
} // namespace kx::test
