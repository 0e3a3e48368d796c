// The upload action and dialog in a running host: the palette's choice, the merge fields of
// the placed design, field edits and sort orders, and a document left as it was.
#include "KxULPlugInFixture.h"

#include "IDialog.h"
#include "IStringListControlData.h"

using namespace kxul::test;

namespace
{

using UploadDialog = UploadPlugInTest;

// A path whose file name is still the palette's prompt counts as no choice, whatever folder stands
// before it. One missing choice is enough for the alert and no dialog; only the case with both
// real paths opens the dialog, and it does so without an alert.
TEST_F(UploadDialog, TheActionNeedsAnItemAndATemplateChosenInThePalette)
{
    StandInUploadData& data = StandIn()->UploadData();
    // This has to be a copy: the loop writes through the reference above, and the cases still need
    // the original paths. The last case puts both of them back.
    const StandInUploadData chosen = data;
    const struct
    {
        std::string item, templ;
        bool opens;
    } cases[] = {
        {"/any/Select an Item Design.idms", chosen.templatePath.GetUTF8String(), false},
        {chosen.itemDesign.GetUTF8String(), "/t/Select an InDesign Template.indd", false},
        {chosen.itemDesign.GetUTF8String(), chosen.templatePath.GetUTF8String(), true},
    };
    for (const auto& c : cases)
    {
        // Alerts and dialogs add up from run to run, so both records are emptied for each case.
        // Otherwise the third case would still see the alerts of the first two.
        kx::ClearRecordedAlerts();
        kx::ClearRecordedDialogs();
        data.itemDesign = PMString(c.item);
        data.templatePath = PMString(c.templ);
        RunUpload([](IDialog& dialog) { kx::ui::PressCancel(dialog); });
        EXPECT_EQ(kx::RecordedDialogs().size(), c.opens ? 1u : 0u) << c.item << " " << c.templ;
        EXPECT_EQ(Alerts(), c.opens
                                ? std::vector<std::string>{}
                                : std::vector<std::string>{"Please select an Item and a Template"});
    }
    // The record still holds the last case's dialog, as it is cleared only at the top of the loop.
    // ASSERT ends the test on an empty record, where back() would be undefined.
    ASSERT_EQ(kx::RecordedDialogs().size(), 1u);
    EXPECT_EQ(kx::RecordedDialogs().back().rsrcID, kKxULDialogRsrcID);
    EXPECT_EQ(kx::RecordedDialogs().back().pluginID, kKxULPluginID);

    kx::ClearRecordedAlerts();
    EXPECT_TRUE(kx::ui::RunAction(kKxULAboutActionID));
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].starts_with("Kestrix Upload\r"));
}

TEST_F(UploadDialog, EachOpeningStartsWithAnEmptyTableAndModeButtonsShowTheirWidgets)
{
    // Both vectors live outside the callback so that they collect the values of two separate
    // openings.
    std::vector<std::string> sortShown;
    std::vector<bool> visible;
    for (int run = 0; run < 2; ++run)
        RunUpload(
            [&](IDialog& dialog)
            {
                IControlView* panel = dialog.GetDialogPanel();
                kx::ui::ChooseEntry(panel, kKxULMergeFieldListWidgetID, PMString("Price"));
                sortShown.push_back(Text(dialog, kKxULFieldSortWidgetID).GetUTF8String());
                // The field was read before this edit, so a 7 surviving the cancelled first
                // opening would turn up as the second entry of sortShown. Choosing Name next moves
                // away from Price with the edit made.
                kx::ui::TypeText(panel, kKxULFieldSortWidgetID, "7");
                kx::ui::ChooseEntry(panel, kKxULMergeFieldListWidgetID, PMString("Name"));
                kx::ui::Click(panel, kKxULConnectHttpWidgetID);
                // Each opening adds three values in this order. With HTTP chosen, the file
                // workspace is hidden while the HTTP workspace and the template option show, which
                // gives false, true, true twice.
                for (const WidgetID& widget :
                     {kKxULWorkspaceFileWidgetID, kKxULWorkspaceHttpWidgetID,
                      kKxULSendTemplateWidgetID})
                    visible.push_back(kx::ui::FindWidget(panel, widget)->IsVisible() != kFalse);
                kx::ui::PressCancel(dialog);
            });
    EXPECT_EQ(sortShown, (std::vector<std::string>{"", ""})) << "nothing of the earlier opening";
    EXPECT_EQ(visible, (std::vector<bool>{false, true, true, false, true, true}));
}

TEST_F(UploadDialog, ASettingTheSettingsFileCannotStoreKeepsTheDialogOpen)
{
    // The checks inside the callback prove nothing if it never runs, so the count is tested
    // afterwards.
    int presses = 0;
    RunUpload(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            // The two escaped bytes are a Greek omega in UTF-8; the escape ends at the m, which is
            // no hex digit. The settings file is written in Windows-1252, which has no omega.
            kx::ui::TypeText(panel, kKxULUserPasswordWidgetID, "\xCE\xA9mega");
            kx::ui::PressOK(dialog);
            ++presses;
            EXPECT_TRUE(dialog.IsOpen());
            // OK was refused and left the dialog open, so Cancel has to close it.
            kx::ui::PressCancel(dialog);
        });
    EXPECT_EQ(presses, 1);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("UserPassword"), std::string::npos);
    EXPECT_EQ(ItemCount(), 1) << "nothing placed";
}

TEST_F(UploadDialog, OpeningListsTheMergeFieldsByKindAndLeavesTheDocumentAsItWas)
{
    // Contents, undo steps and the modified flag are taken before the dialog opens, because
    // listing the fields places the design for a moment. A rollback that restored the contents but
    // left an undo step would still fail.
    const std::vector<uint8> before = Image();
    const int32 undoBefore = UndoSteps();
    const bool modifiedBefore = IsModified();
    std::vector<std::string> entries;
    std::string jobName;
    RunUpload(
        [&](IDialog& dialog)
        {
            entries = Entries(dialog, kKxULMergeFieldListWidgetID);
            jobName = Text(dialog, kKxULJobNameWidgetID).GetUTF8String();
            kx::ui::PressCancel(dialog);
        });
    // A "-" entry separates the kinds: five text fields, then Logo, Folder and File, then EAN,
    // then A and B.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Price", "Currency", "Name", "OnPath", "G1", "-", "Logo",
                                        "Folder", "File", "-", "EAN", "-", "A", "B"}));
    EXPECT_EQ(jobName, "Card");
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both byte vectors.
    EXPECT_TRUE(Image() == before) << "the placement for the detection is rolled back";
    EXPECT_EQ(UndoSteps(), undoBefore);
    EXPECT_EQ(IsModified(), modifiedBefore);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(UploadDialog, FieldEditsFollowTheChosenFieldAndTheSortButtonsReorderTheTextFields)
{
    std::vector<std::string> shown, asc, dsc, manual;
    RunUpload(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            const auto choose = [&](const char* name) {
                EXPECT_TRUE(kx::ui::ChooseEntry(panel, kKxULMergeFieldListWidgetID, PMString(name)))
                    << name;
            };
            const auto type = [&](const WidgetID& widget, const char* text)
            { EXPECT_TRUE(kx::ui::TypeText(panel, widget, PMString(text))); };
            choose("Currency");
            type(kKxULFieldDataWidgetID, "EUR\tnow");
            type(kKxULFieldSortWidgetID, "");
            choose("Price");
            // Price has no data of its own, so an empty text here shows that Currency's entry did
            // not carry over.
            shown.push_back(Text(dialog, kKxULFieldDataWidgetID).GetUTF8String());
            type(kKxULFieldSortWidgetID, "10");
            choose("Name");
            type(kKxULFieldSortWidgetID, "2");
            choose("G1");
            type(kKxULFieldSortWidgetID, "1");
            kx::ui::SetChecked(panel, kKxULFieldHiddenWidgetID, true);
            choose("Currency");
            // Coming back to Currency shows its stored text, with the typed tab turned into a
            // space.
            shown.push_back(Text(dialog, kKxULFieldDataWidgetID).GetUTF8String());
            // G1 was left for Currency after being hidden, so the box can only be checked again if
            // the flag is kept per field.
            choose("G1");
            shown.push_back(kx::ui::IsChecked(panel, kKxULFieldHiddenWidgetID) ? "hidden"
                                                                               : "shown");
            kx::ui::Click(panel, kKxULSortAscWidgetID);
            asc = Entries(dialog, kKxULMergeFieldListWidgetID);
            kx::ui::Click(panel, kKxULSortDscWidgetID);
            dsc = Entries(dialog, kKxULMergeFieldListWidgetID);
            kx::ui::Click(panel, kKxULSortManualWidgetID);
            manual = Entries(dialog, kKxULMergeFieldListWidgetID);
            kx::ui::PressCancel(dialog);
        });
    EXPECT_EQ(shown, (std::vector<std::string>{"", "EUR now", "hidden"}));
    // Sorting touches the text fields only. Everything from the first separator on must keep its
    // order in all three results.
    const std::vector<std::string> rest = {"-",   "Logo", "Folder", "File", "-",
                                           "EAN", "-",    "A",      "B"};
    const auto withRest = [&rest](std::vector<std::string> text)
    {
        text.insert(text.end(), rest.begin(), rest.end());
        return text;
    };
    EXPECT_EQ(asc, withRest({"Currency", "G1", "Name", "OnPath", "Price"}));
    EXPECT_EQ(dsc, withRest({"Price", "OnPath", "Name", "G1", "Currency"}));
    // Empty sort values first (by name), then the values as text: 1, 10, 2.
    EXPECT_EQ(manual, withRest({"Currency", "OnPath", "G1", "Price", "Name"}));
}

} // namespace
