// The palette's menu actions and its Projects submenu, chosen as a person chooses them, with the
// suite's real preference files and the real settings dialog plug-in.
#include "KxUIFixture.h"

#include "DorvelWebHost.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IDialog.h"
#include "ISelectionManager.h"
#include "IStringListData.h"
#include "KXSQLSharedPrefs.h"
#include "KxUIActionComponent.h"
#include "KxUIPageList.h"
#include "KxUIWidgetFunctions.h"
#include "QMSEID.h"
#include "scripting/ScriptEngine.h"
#include "ui/Responders.h"

namespace kxui::test
{
namespace
{

// One BaseSettings block of the written file. The template and script folders are not part of it,
// because WritePrefs gives the fixture's folders to every setting.
struct Setting
{
    std::string name;
    std::string designs;
};

class KxUIMenusTest : public KxUITest
{
protected:
    // The suite's preference file: the settings in this order, `selected` chosen.
    void WritePrefs(const std::string& selected, bool sync, const std::vector<Setting>& settings,
                    const char* file = "Dorvel Kestrix Prefs.xml") const
    {
        // The text starts with the UTF-8 byte order mark and ends its lines with CR. The selected
        // name is written as given and is not checked against the settings, so an empty name gives
        // an empty SelectedBase element.
        std::string text = "\xEF\xBB\xBF<?xml>\r<SelectedBase>" + selected +
                           "</SelectedBase>\r<SyncPrefs>" + (sync ? "kTrue" : "kFalse") +
                           "</SyncPrefs>\r";
        for (const Setting& setting : settings)
            text += "<BaseSettings>\r<BaseSettingName>" + setting.name +
                    "</BaseSettingName>\r<DesignPath>" + setting.designs +
                    "</DesignPath><InDesignTemplatePath>" + templates +
                    "</InDesignTemplatePath><ScriptPath>" + scripts +
                    "</ScriptPath></BaseSettings>\r";
        // Replaces the whole file in the preference folder. Another file name writes the second
        // product's preferences beside the first, as the sync test needs.
        WriteBytes(PrefLocation().GetUTF8String() + file, text + "\r");
    }
    // Reads the bytes from disk at each call, so a test sees what an action really wrote and not
    // what the palette holds in memory.
    static std::string PrefsText(const PMString& product)
    {
        return ReadBytes(PrefsFileOfProduct(product).GetUTF8String());
    }
    // Opens the submenu as a person would. A menu that is already built keeps its entries until
    // something refreshes it, so a call right after WritePrefs can still give the old projects.
    static std::vector<kx::ui::MenuEntry> Projects()
    {
        return kx::ui::OpenMenu(kKxUIProjectsMenuPath);
    }
    static std::vector<std::string> Names(const std::vector<kx::ui::MenuEntry>& entries)
    {
        std::vector<std::string> names;
        for (const kx::ui::MenuEntry& entry : entries)
            names.push_back(entry.name.GetUTF8String());
        return names;
    }
    // The entry carrying the check mark; empty when none does.
    static std::string Checked(const std::vector<kx::ui::MenuEntry>& entries)
    {
        // Names are appended, so two checked entries would give "AB". Comparing with a single name
        // thus also proves that no second entry is checked.
        std::string checked;
        for (const kx::ui::MenuEntry& entry : entries)
            if ((entry.state & kSelectedAction) != 0)
                checked += entry.name.GetUTF8String();
        return checked;
    }
    // The list's rows as stored: the entry, a tab and the row's number, for example "A\t1".
    static std::vector<std::string> Rows(IPanelControlData* panel)
    {
        InterfacePtr<IStringListData> rows(panel->FindWidget(kKxUIListWidgetID, 9999),
                                           UseDefaultIID());
        std::vector<std::string> texts;
        for (const PMString& row : rows->GetStringList())
            texts.push_back(row.GetUTF8String());
        return texts;
    }
};

TEST_F(KxUIMenusTest, TheProjectsMenuListsTheSettingsAndChecksTheSelectedOne)
{
    // The file names B before A while the menu is expected to show A before B: the projects are
    // sorted below the fixed first entry and do not follow the file.
    WritePrefs("B", false, {{"B", designs}, {"A", designs}});
    ShowPalette();
    const std::vector<kx::ui::MenuEntry> entries = Projects();
    ASSERT_EQ(Names(entries), (std::vector<std::string>{"Project Settings..", "A", "B"}));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // The IDs run on from the fixed entry: 0xAFE28 is "Project Settings..", 0xAFE29 is A and
        // 0xAFE2A is B. Since they go by position, the same ID can mean another project after a
        // rebuild.
        EXPECT_EQ(entries[i].actionID, ActionID(0xAFE28 + uint32(i)));
        EXPECT_EQ(entries[i].position, PMReal(17 + double(i)));
        // Entry 2 is B, the selected setting: 3 is enabled plus checked, and 1 is enabled alone.
        EXPECT_EQ(entries[i].state, i == 2 ? 3 : 1) << i;
    }
    InterfacePtr<IActionManager> actions = kx::ui::QueryActionManager();
    EXPECT_EQ(actions->GetActionArea(ActionID(0xAFE29)), PMString("KBSCE Other"));

    // Without settings only "Project Settings.." is left, unchecked, once the lists are refreshed.
    WritePrefs("", false, {});
    EXPECT_EQ(Names(Projects()).size(), 3u); // the built menu stays until a refresh
    ASSERT_TRUE(kx::ui::RunAction(kKxUIRefreshListsActionID));
    const std::vector<kx::ui::MenuEntry> alone = Projects();
    EXPECT_EQ(Names(alone), (std::vector<std::string>{"Project Settings.."}));
    EXPECT_EQ(Checked(alone), "");
    // The refresh removes the action registered for A as well as its menu entry, so the ID is free
    // for the next build.
    EXPECT_FALSE(actions->IsValidAction(ActionID(0xAFE29)));
}

TEST_F(KxUIMenusTest, ChoosingAProjectWritesBothFilesWhenSyncedAndRefreshesTheLists)
{
    // This folder holds a design and the folder of B holds none, so the last entry of the page
    // design list tells which setting is loaded.
    const std::string designsA = folder.Folder("designsA");
    WriteBytes(fs::path(designsA) / "X.dkp", "x");
    WritePrefs("B", true, {{"A", designsA}, {"B", designs}});
    // The second product's file must hold the same settings beforehand, so that the new selection
    // can be looked for in both.
    WritePrefs("B", true, {{"A", designsA}, {"B", designs}}, "Dorvel Connect Prefs.xml");
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    // With B loaded the list ends at its separator, which shows that X.dkp later comes from the
    // switch to A.
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID).back(), "-");

    ASSERT_TRUE(kx::ui::ChooseMenuItem(PMString(kKxUIProjectsMenuPath) + ":A"));
    for (const char* product : {kKxUIProduct, "Quillmark"})
    {
        const std::string text = PrefsText(product);
        EXPECT_NE(text.find("<SelectedBase>A</SelectedBase>"), std::string::npos) << product;
        // The setting that was not chosen must still be there: the write changes the selection and
        // keeps the other blocks.
        EXPECT_NE(text.find("<BaseSettingName>B</BaseSettingName>"), std::string::npos) << product;
    }
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID).back(), "X.dkp");
    EXPECT_EQ(Checked(Projects()), "A");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUIMenusTest, ProjectSettingsOpensTheSettingsDialogAndRebuildsTheMenu)
{
    WritePrefs("B", false, {{"A", designs}, {"B", designs}});
    ShowPalette();
    ASSERT_EQ(Names(Projects()).size(), 3u);
    std::vector<WidgetID> dialogs;
    // Must exist before the menu item is chosen, because the dialog is opened and answered while
    // ChooseMenuItem is still running.
    kx::ScopedDialogResponder answer(
        [&](IDialog& dialog)
        {
            dialogs.push_back(dialog.GetDialogPanel()->GetWidgetID());
            // What the user did in the dialog: a new setting C, selected.
            WritePrefs("C", false, {{"A", designs}, {"B", designs}, {"C", designs}});
            // The dialog is cancelled, yet the menu must change. It is therefore rebuilt from the
            // file after the dialog closes, whatever button closed it.
            kx::ui::PressCancel(dialog);
        });
    ASSERT_TRUE(kx::ui::ChooseMenuItem(PMString(kKxUIProjectsMenuPath) + ":Project Settings.."));
    // Comparing the whole vector checks both that it is the settings dialog and that it opened
    // once.
    EXPECT_EQ(dialogs, std::vector<WidgetID>{kQMSEDialogWidgetID});
    const std::vector<kx::ui::MenuEntry> rebuilt = Projects();
    EXPECT_EQ(Names(rebuilt), (std::vector<std::string>{"Project Settings..", "A", "B", "C"}));
    EXPECT_EQ(Checked(rebuilt), "C");
    // The palette had B loaded when the dialog opened; the rebuild must take over C and not write
    // B back.
    EXPECT_NE(PrefsText(kKxUIProduct).find("<SelectedBase>C</SelectedBase>"), std::string::npos);
}

TEST_F(KxUIMenusTest, ThePalettesSettingsButtonRereadsTheSelectionAndRebuildsTheMenu)
{
    WritePrefs("B", false, {{"A", designs}, {"B", designs}});
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_EQ(Names(Projects()).size(), 3u);
    int opened = 0;
    kx::ScopedDialogResponder answer(
        [&](IDialog& dialog)
        {
            ++opened;
            // B disappears, D is new and A is selected, so the menu below is right only if both
            // the entries and the selection were read again.
            WritePrefs("A", false, {{"A", designs}, {"D", designs}});
            kx::ui::PressCancel(dialog);
        });
    ASSERT_TRUE(kx::ui::Click(panel, kKxUISettingsButtonWidgetID));
    EXPECT_EQ(opened, 1);
    const std::vector<kx::ui::MenuEntry> rebuilt = Projects();
    EXPECT_EQ(Names(rebuilt), (std::vector<std::string>{"Project Settings..", "A", "D"}));
    EXPECT_EQ(Checked(rebuilt), "A");
}

TEST_F(KxUIMenusTest, AnActionWithoutAProjectsEntrySelectsAndWritesNothing)
{
    WritePrefs("B", false, {{"A", designs}, {"B", designs}});
    ShowPalette();
    // Builds the menu first, so that the IDs 0xAFE28 to 0xAFE2A belong to entries and the ones
    // tried below lie outside them.
    Projects();
    const std::string before = PrefsText(kKxUIProduct);
    InterfacePtr<IActionManager> actions = kx::ui::QueryActionManager();
    // The component is fetched through the About action and called directly, which gets IDs to it
    // that no menu entry could send.
    InterfacePtr<IActionComponent> component(actions->QueryActionComponent(kKxUIAboutActionID));
    ASSERT_NE(component, nullptr);
    InterfacePtr<IActiveContext> context(CreateObject2<IActiveContext>(kActiveContextBoss));
    // One below the first entry, one above the last (B has 0xAFE2A), and one far beyond the list.
    for (const uint32 unknown : {0xAFE27u, 0xAFE2Bu, 0xAFE40u})
        component->DoAction(context, ActionID(unknown));
    EXPECT_EQ(PrefsText(kKxUIProduct), before);
    EXPECT_EQ(Checked(Projects()), "B");
    EXPECT_FALSE(kx::ui::RunAction(kKxUIProjectsMenuActionID)); // the place holder is disabled
}

TEST_F(KxUIMenusTest, RefreshingTheListsShowsNoneAndKeepsTheSelectedProject)
{
    WriteBytes(fs::path(scripts) / "s.jsx", "x");
    WritePrefs("B", false, {{"A", designs}, {"B", designs}});
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    Projects();
    // Index 2 is s.jsx, after "None" and the separator, so the later index 0 is a real change.
    SelectDropDownIndex(panel, kKxUIScriptWidgetID, 2, false);
    // From here the disk differs from the palette: a new design and a third setting, neither of
    // which shows before the refresh.
    WriteBytes(fs::path(designs) / "New.dkp", "x");
    WritePrefs("B", false, {{"A", designs}, {"B", designs}, {"C", designs}});

    ASSERT_TRUE(kx::ui::RunAction(kKxUIRefreshListsActionID));
    EXPECT_EQ(Entries(panel, kKxUIScriptWidgetID),
              (std::vector<std::string>{"None", "-", "s.jsx"}));
    // The script choice falls back to "None" even though s.jsx is still in the list.
    EXPECT_EQ(Chosen(panel, kKxUIScriptWidgetID), 0);
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID).back(), "New.dkp");
    const std::vector<kx::ui::MenuEntry> rebuilt = Projects();
    EXPECT_EQ(Names(rebuilt).back(), "C");
    EXPECT_EQ(Checked(rebuilt), "B");
}

TEST_F(KxUIMenusTest, HelpPagesOpenOnTheWebSiteAndAboutShowsOneAlert)
{
    // The record is shared by the whole program; without clearing it, pages opened earlier would
    // break the exact comparison below.
    kx::ClearRecordedURLs();
    ASSERT_TRUE(kx::ui::RunAction(kKxUIFAQActionID));
    ASSERT_TRUE(kx::ui::RunAction(kKxUIManualActionID));
    const std::string host = kDorvelWebHost;
    EXPECT_EQ(std::vector<std::string>(kx::RecordedURLs().begin(), kx::RecordedURLs().end()),
              (std::vector<std::string>{host + "faq.php?jobID=KXSU",
                                        host + "manual.php?lang=UK&jobID=KXSU&task=LIST"}));
    ASSERT_TRUE(kx::ui::RunAction(kKxUIAboutActionID));
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("KestrixUI"), std::string::npos);
    // Writing linked text back needs a front document: without one it does nothing.
    ASSERT_TRUE(kx::ui::RunAction(kKxUIWriteBackActionID));
    // Still the one alert of the About action, so the write-back neither acted nor complained.
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(KxUIMenusTest, SamplesReplaceTheTextSelectionOnly)
{
    NewDocumentInWindow();
    ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
    const std::pair<ActionID, std::string> samples[] = {
        {kKxUISampleIfActionID, "<KXIF>'test'=='test2','right','wrong'</KXIF>"},
        {kKxUISampleFormatActionID, "<KXFM>'1234567','###-###-###'</KXFM>"},
        {kKxUISampleTableActionID, "<KXTB TableStyle=\"your table style\" HeaderRow=\"true\" "
                                   "FooterRow=\"true\">your data</KXTB>"}};
    for (const auto& [action, sample] : samples)
    {
        // A new frame for each sample, so text inserted by an earlier pass cannot satisfy the
        // check. The range 7 to 9 covers "XX".
        const UIDRef frame = AddTextFrame(PMRect(10, 10, 300, 100), "Price: XX now");
        selection->SelectTextRange(::GetUIDRef(Story(frame)), 7, 9);
        ASSERT_TRUE(kx::ui::RunAction(action));
        EXPECT_EQ(Text(frame), "Price: " + sample + " now");
        // With a page item selected instead, nothing is inserted.
        selection->SelectPageItems(UIDList(frame));
        // The action still runs and reports success with a page item selected; it simply finds no
        // text to replace.
        ASSERT_TRUE(kx::ui::RunAction(action));
        EXPECT_EQ(Text(frame), "Price: " + sample + " now");
    }
}

// Counting from 1, flag 0 replaces entries 2, 4 and so on, and flag 1 replaces 1, 3 and so on. The
// result ends with CR even if the list did not: "A\rB\rC" with 0 becomes "A\rX\rC\r". An empty
// list stays empty and gains no entry.
TEST(KxUIEvenOddPages, TheDesignGoesOnEveryOtherEntry)
{
    struct Case
    {
        const char* list;
        int32 odd;
        const char* expected;
    };
    const Case cases[] = {
        {"A\rB\rC\rD\r", 0, "A\rX\rC\rX\r"}, {"A\rB\rC\rD\r", 1, "X\rB\rX\rD\r"},
        {"A\rB\rC", 1, "X\rB\rX\r"}, // a last entry without its CR is a page like the others
        {"A\rB\rC", 0, "A\rX\rC\r"},         {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvenOddPageList(c.list, "X", c.odd), PMString(c.expected)) << c.list << c.odd;
}

TEST_F(KxUIMenusTest, EvenAndOddPagesTakeThePageQueueDesign)
{
    // The pages follow the empty line, each ended by "***", so this catalogue gives the four rows
    // A to D.
    WriteBytes(fs::path(designs) / "Book.dkc", "line\t1\r\rA***B***C***D***");
    WriteBytes(fs::path(designs) / "X.dkp", "x");
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    // The page list mode has to be on before the catalogue is chosen, as the rows checked below
    // are its pages.
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModePageQWidgetID));
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIPageQueueWidgetID, PMString("Book.dkc")));
    EXPECT_EQ(Rows(panel), (std::vector<std::string>{"A\t1", "B\t2", "C\t3", "D\t4"}));
    // The same menu serves two purposes: a .dkc fills the list, while a .dkp leaves the rows alone
    // and becomes the design that the two actions place.
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIPageQueueWidgetID, PMString("X.dkp")));
    ASSERT_TRUE(kx::ui::RunAction(kKxUIEvenPagesActionID));
    EXPECT_EQ(Rows(panel), (std::vector<std::string>{"A\t1", "X.dkp\t2", "C\t3", "X.dkp\t4"}));
    ASSERT_TRUE(kx::ui::RunAction(kKxUIOddPagesActionID));
    // The odd action works on the list the even action left behind, so rows 2 and 4 keep X.dkp and
    // the four rows end up alike.
    EXPECT_EQ(Rows(panel),
              (std::vector<std::string>{"X.dkp\t1", "X.dkp\t2", "X.dkp\t3", "X.dkp\t4"}));
}

// The menu's head entries and a catalogue are no page design: the pages keep theirs, and the
// action says what to choose.
TEST_F(KxUIMenusTest, EvenAndOddPagesWithoutAPageDesignChosenAreTold)
{
    WriteBytes(fs::path(designs) / "Book.dkc", "line\t1\r\rA***B***C***D***");
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModePageQWidgetID));
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIPageQueueWidgetID, PMString("Book.dkc")));
    const std::vector<std::string> pages = {"A\t1", "B\t2", "C\t3", "D\t4"};
    ASSERT_EQ(Rows(panel), pages);
    // The menu still stands on Book.dkc here, which covers the catalogue case; the next step
    // covers a head entry.
    ASSERT_TRUE(kx::ui::RunAction(kKxUIEvenPagesActionID));
    ASSERT_TRUE(
        kx::ui::ChooseEntry(panel, kKxUIPageQueueWidgetID, PMString("Select a Page Design")));
    ASSERT_TRUE(kx::ui::RunAction(kKxUIOddPagesActionID));
    EXPECT_EQ(Rows(panel), pages);
    // One alert for each run, in order, naming even or odd pages. The rows above were compared
    // after both runs, so neither touched them.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Choose the page design for the even pages in the page list's menu.",
                            "Choose the page design for the odd pages in the page list's menu."}));
}

TEST_F(KxUIMenusTest, AScriptChoosesAProjectFromThePopupMenu)
{
    const std::string designsA = folder.Folder("designsA");
    // Y.dkp exists in A's folder alone, so the script can choose it only after the project has
    // really been switched.
    WriteBytes(fs::path(designsA) / "Y.dkp", "x");
    WritePrefs("B", false, {{"A", designsA}, {"B", designs}});
    kx::ScriptRunOptions options;
    options.name = "projects.jsx";
    // The steps depend on their order: the palette is shown first, then project A is chosen, then
    // a design of A. The last call names a project that does not exist and must return false
    // without raising a script error.
    const kx::ScriptOutcome outcome = kx::RunJavaScript(R"(
        app.ui.showPanel(0xAFE00);
        var palette = app.ui.panel(0xAFE00);
        var out = [];
        out.push(app.ui.chooseMenuItem("0xafe00kKxUIInternalPopupMenuNameKey:Projects:A"));
        out.push(palette.chooseEntry(0xAFE18, "Y.dkp"));
        out.push(app.ui.chooseMenuItem("0xafe00kKxUIInternalPopupMenuNameKey:Projects:Nothing"));
        out.join("|");
    )",
                                                        options);
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "true|true|false");
    // A choice made by a script reaches the preference file just as one made by hand.
    EXPECT_NE(PrefsText(kKxUIProduct).find("<SelectedBase>A</SelectedBase>"), std::string::npos);
}

} // namespace
} // namespace kxui::test
