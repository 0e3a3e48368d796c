// An editable drop-down's typed text, and a dialog window's title set at run time.

#include "ui/UIFixture.h"

#include "CreateObject.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "IWindow.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

using EditableDialogTest = UIPlugInTest;

// Given to drop-downs made without a panel. The widget is then passed to the driver as its own
// root and found by this ID.
constexpr WidgetID kComboID{0xF1290};

TEST_F(EditableDialogTest, TypedTextThatIsNoEntryIsTheDropDownsText)
{
    // Made straight from its boss class, not from a dialog resource, so the test has to set the ID
    // and the entries itself.
    InterfacePtr<IControlView> combo(CreateObject2<IControlView>(kEditableDropDownWidgetBoss));
    ASSERT_NE(combo, nullptr);
    combo->SetWidgetID(kComboID);
    InterfacePtr<IStringListControlData> list(combo, UseDefaultIID());
    InterfacePtr<IDropDownListController> controller(combo, UseDefaultIID());
    // Position -1 appends, which makes Alpha entry 0 and Beta entry 1.
    for (const char* entry : {"Alpha", "Beta"})
        list->AddString(entry, -1, kFalse, kFalse);
    controller->Select(1, kFalse, kFalse);
    EXPECT_EQ(ui::GetText(combo, kComboID), PMString("Beta"));

    ASSERT_TRUE(ui::TypeText(combo, kComboID, "Gamma"));
    // Text that matches no entry clears the selection, yet it is still what the widget reports as
    // its text.
    EXPECT_EQ(controller->GetSelected(), IDropDownListController::kNoSelection);
    EXPECT_EQ(ui::GetText(combo, kComboID), PMString("Gamma"));

    // Typing an entry's text chooses the entry.
    ASSERT_TRUE(ui::TypeText(combo, kComboID, "Alpha"));
    EXPECT_EQ(controller->GetSelected(), 0);

    // Choosing an entry, or emptying the list, forgets the typed text.
    ASSERT_TRUE(ui::TypeText(combo, kComboID, "Delta"));
    // "Delta" is typed first so that there is something to forget; entry 1 must then win over it.
    ASSERT_TRUE(ui::ChooseEntry(combo, kComboID, 1));
    EXPECT_EQ(ui::GetText(combo, kComboID), PMString("Beta"));
    ASSERT_TRUE(ui::TypeText(combo, kComboID, "Delta"));
    list->Clear(kFalse, kFalse);
    EXPECT_EQ(ui::GetText(combo, kComboID), PMString());

    // A plain drop-down still has only its entries as text.
    InterfacePtr<IControlView> plain(CreateObject2<IControlView>(kDropDownListWidgetBoss));
    plain->SetWidgetID(kComboID);
    InterfacePtr<IStringListControlData> plainList(plain, UseDefaultIID());
    plainList->AddString("Alpha", -1, kFalse, kFalse);
    // The result is not checked, only the effect: Alpha is in the list but was not chosen, so the
    // text stays empty.
    ui::TypeText(plain, kComboID, "Gamma");
    EXPECT_EQ(ui::GetText(plain, kComboID), PMString());
}

TEST_F(EditableDialogTest, TitleSetAtRunTimeIsRecordedAndSeenByTheResponder)
{
    InterfacePtr<IDialogMgr> manager = ui::QueryDialogMgr();
    // Creating the dialog does not open it, which leaves room to change the title before Open.
    IDialog* dialog =
        manager->CreateNewDialog(RsrcSpec(kTestUIPluginID, kViewRsrcType, kTestUIDialogRsrcID));
    ASSERT_NE(dialog, nullptr);
    InterfacePtr<IWindow> window(dialog, UseDefaultIID());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), PMString("Test Dialog"));
    window->SetTitle("Kestrix Suite");
    std::string seen;
    {
        ScopedDialogResponder responder(
            [&](IDialog& open)
            {
                InterfacePtr<IWindow> openWindow(&open, UseDefaultIID());
                // The string starts empty, so the check after Open also fails if the responder is
                // not called.
                seen = openWindow->GetTitle().GetUTF8String();
                ui::PressCancel(open);
            });
        dialog->Open();
    }
    EXPECT_EQ(seen, "Kestrix Suite");
    // Guards the next line, since back() on an empty vector is undefined.
    ASSERT_FALSE(RecordedDialogs().empty());
    // The record must carry the title as it was when the dialog opened, not "Test Dialog" from the
    // resource; a cancelled dialog is recorded too.
    EXPECT_EQ(RecordedDialogs().back().title, "Kestrix Suite");
}

} // namespace
} // namespace kx::test
