// The palette driven as a person drives it with the real build engine, linked-record plug-in and
// connector on a file base: an item design previewed and built on the grid, the update-status
// list updating only the changed records, the update button refreshing the rest, and the data
// tag buttons.
#include "KxUIDesignFile.h"
#include "KxUIFixture.h"
#include "KxUIPrefsFile.h"

#include "CmdUtils.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "ICommandData.h"
#include "IControlView.h"
#include "IKXCOBaseCheck.h"
#include "IKXSQLFacade.h"
#include "IKXSQLRemote.h"
#include "IKxMainRemote.h"
#include "IKxUIMain.h"
#include "ISelectionManager.h"
#include "IStringListData.h"
#include "ITextFrameData.h"
#include "KXSQLSharedUtils.h"
#include "KxUIBuiltRemote.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "peers/LoopbackPort.h"
#include "peers/SQLiteODBC.h"
#include "ui/Responders.h"

#include <algorithm>

namespace kxui::test
{
namespace
{

class KxUIBuildFlowTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;
    fs::path base = folder.Path("base.txt");

    void SetUp() override
    {
        KxUITest::SetUp();
        WriteBase("R1\tChair\t2026-01-01 10:00:00\rR2\tTable\t2026-01-01 10:00:00\r");
        WriteFileBaseShop(base, true);
        WriteNameBoxDesign();
        NewDocumentInWindow();
        panel = ShowPalette();
    }
    void WriteBase(const std::string& records) const
    {
        WriteBytes(base, "Code\tName\tDate\r" + records);
    }
    // The texts of the front document's text frames, sorted.
    std::vector<std::string> FrameTexts() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
        std::vector<std::string> texts;
        for (int32 i = 0; i < items.Length(); ++i)
        {
            InterfacePtr<IHierarchy> hierarchy(items.GetRef(i), UseDefaultIID());
            if (hierarchy == nullptr || hierarchy->GetChildCount() == 0)
                continue;
            InterfacePtr<IMultiColumnTextFrame> columns(document.GetDataBase(),
                                                        hierarchy->GetChildUID(0), UseDefaultIID());
            if (columns != nullptr)
                texts.push_back(Text(items.GetRef(i)));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    std::vector<std::string> ListKeys() const
    {
        InterfacePtr<IStringListData> rows(panel->FindWidget(kKxUIListWidgetID, 9999),
                                           UseDefaultIID());
        std::vector<std::string> keys;
        for (const PMString& row : rows->GetStringList())
            keys.push_back(row.GetUTF8String().substr(0, row.GetUTF8String().find('\t')));
        return keys;
    }
};

// Told by the listed update whose rows name no page item it can update.
const std::string kNothingListedToUpdate =
    "The update status list names no linked page item whose record changed: nothing was updated.";

TEST_F(KxUIBuildFlowTest, BuiltItemsAreUpdatedFromTheStatusListThenByTheUpdateButton)
{
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    EXPECT_EQ(FrameTexts(), std::vector<std::string>{"[Name]"}); // the preview
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    ASSERT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));

    // R1 changed after the build; R2's date went back (its item is later than the record).
    WriteBase("R1\tSofa\t2026-06-01 10:00:00\rR2\tDesk\t2025-01-01 10:00:00\r");
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeUpdateStatusWidgetID));
    std::vector<std::string> listed = ListKeys();
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed, (std::vector<std::string>{"R1", "R2"}));

    // The list was made for the first document: with another one in front nothing happens, and
    // the palette says why.
    UIDRef other;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(other), kSuccess);
    {
        InterfacePtr<IDocument> doc(other, UseDefaultIID());
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(doc);
    }
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateListedWidgetID));
    EXPECT_EQ(ListKeys().size(), 2u);
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "The update status list was not made for this document: show the "
                            "Update Status mode again to list its changed records."});
    kx::ClearRecordedAlerts();
    Utils<IDocumentCommands>()->Close(other);
    ASSERT_EQ(::GetDataBase(Utils<ILayoutUIUtils>()->GetFrontDocument()), document.GetDataBase());
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));

    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateListedWidgetID));
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Sofa", "Table"}));
    EXPECT_EQ(ListKeys(), std::vector<std::string>{"R2"});

    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateButtonWidgetID));
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Desk", "Sofa"}));
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0];
}

// A data source that cannot be read is told by create, update and calculate, once, with the
// sentence of the connector's base check (with which the example's driver refuses a build); the
// document stays as it was.
TEST_F(KxUIBuildFlowTest, ABrokenDataSourceIsToldOnceWithItsCauseAndNothingChanges)
{
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    ASSERT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
    ShowWidgets(panel, {kKxUIUpdateButtonWidgetID, kKxUICalcButtonWidgetID});
    InterfacePtr<IKxUIMain> service(CreateObject2<IKxUIMain>(kKxUIMainBoss));
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(service, nullptr);
    ASSERT_NE(check, nullptr);

    // Create and calculate name the palette's base setting, which reads its records there.
    const std::string kShop = " The base setting \"Shop\" reads its records there.";
    // What a file base holds, said of one too short to be read.
    const std::string kEmptyBase =
        ": a file base holds its field names on line 1, a record on each line after it.";
    const fs::path missing = folder.Path("missing.txt");
    const fs::path empty = folder.Path("empty.txt");
    WriteBytes(empty, "");
    const fs::path header = folder.Path("header.txt");
    WriteBytes(header, "ID"); // a field name, no line end: 2 bytes
    const fs::path aFolder = folder.Path("a-folder");
    fs::create_directories(aFolder);
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;
        std::string sentence; // empty: the base check's sentence
    };
    const Case cases[] = {
        {"missing file",
         {{"SelectedConnection", "File"}, {"FileBase", missing.string()}},
         "The file base \"" + missing.string() + "\" does not exist." + kShop},
        {"empty file",
         {{"SelectedConnection", "File"}, {"FileBase", empty.string()}},
         "The file base \"" + empty.string() + "\" is empty" + kEmptyBase + kShop},
        {"two bytes",
         {{"SelectedConnection", "File"}, {"FileBase", header.string()}},
         "The file base \"" + header.string() +
             "\" holds 2 bytes, too few for a file base (at least 3: its field names on line 1, a "
             "record on each line after it)." +
             kShop},
        {"folder", {{"SelectedConnection", "File"}, {"FileBase", aFolder.string()}}, ""},
        // The file chosen for the run is the file read, not the setting's own.
        {"file chosen for the run",
         {{"SelectedConnection", "File"}, {"FileBase", "PROMPT"}},
         "The file base \"" + missing.string() +
             "\" does not exist. It was chosen for this build of the base setting \"Shop\" in "
             "place of its own file base."},
        {"closed port",
         {{"SelectedConnection", "mySQL"},
          {"IPNumber", "127.0.0.1"},
          {"PortNumber", std::to_string(kx::test::UnusedLoopbackPort())},
          {"UserName", "kx"},
          {"BaseName", "shop"},
          {"BaseTable", "items"}},
         ""},
    };
    // A setting whose file base is "PROMPT" asks for this run's.
    kx::ScopedChooserResponder chooseMissing(
        [&](const kx::ChooserRecord&) { return std::optional<std::string>(missing.string()); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> values = {
            {"DataID", "Code"}, {"DesignPath", designs}, {"ImagePath", folder.Folder("images")}};
        values.insert(values.end(), c.values.begin(), c.values.end());
        WritePrefsFile("Shop", false, {{"Shop", values}});
        service->RedrawPalette();
        std::string sentence = c.sentence;
        if (sentence.empty())
        {
            // This program's copy of the settings, as the palette packs them.
            GetPrefSettings("Shop", kKxUIProduct);
            PMString settings;
            CreateDBInfo(settings);
            sentence = check->WhyUnreadable(settings).GetUTF8String();
            ASSERT_FALSE(sentence.empty());
            sentence += kShop;
        }
        for (const WidgetID button : {kKxUICreateButtonWidgetID, kKxUICalcButtonWidgetID})
        {
            kx::ClearRecordedAlerts();
            SelectDropDownIndex(panel, kKxUIItemDesignWidgetID,
                                DropDownIndexOf(panel, kKxUIItemDesignWidgetID, "Box.inds"), false);
            ASSERT_TRUE(kx::ui::Click(panel, button));
            EXPECT_EQ(Alerts(), std::vector<std::string>{sentence});
            EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
        }
    }

    // The update reads the base its items were built from, or the one chosen for this run.
    struct UpdateCase
    {
        const char* what;
        std::string chosen;
        std::string sentence;
    };
    const UpdateCase updates[] = {
        {"chosen folder", aFolder.string(), ""},
        {"emptied", "", "The file base \"" + base.string() + "\" is empty" + kEmptyBase},
        {"removed", "", "The file base \"" + base.string() + "\" does not exist."},
    };
    for (const UpdateCase& u : updates)
    {
        SCOPED_TRACE(u.what);
        kx::ClearRecordedAlerts();
        std::string sentence = u.sentence;
        if (u.chosen.empty())
        {
            if (fs::exists(base) && fs::file_size(base) == 0)
                fs::remove(base);
            else
                WriteBytes(base, "");
        }
        else
        {
            const std::string settings = ";0;;;;;Code;;;File;;" + u.chosen + ";;;;;;;;;;;";
            sentence = check->WhyUnreadable(PMString(settings.c_str())).GetUTF8String();
        }
        kx::ScopedModifierKeys shift(u.chosen.empty() ? kx::kNoModifierKeys : kx::kShiftKey);
        kx::ScopedChooserResponder answer([&](const kx::ChooserRecord&)
                                          { return std::optional<std::string>(u.chosen); });
        ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateButtonWidgetID));
        EXPECT_EQ(Alerts(), std::vector<std::string>{sentence});
        EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
    }
}

// An ODBC base that cannot be read (a data source name that does not exist, a table name with a
// typo, a file that is no database, a file that is missing) is told by create and calculate with
// its data source and table and the driver's own words, and so is the update of items whose base
// went bad; nothing is built or changed.
TEST_F(KxUIBuildFlowTest, AnODBCBaseThatCannotBeReadIsToldWithItsDataSourceTableAndDriversWords)
{
    const fs::path shop = folder.Path("shop.db");
    ASSERT_EQ(kx::test::RunSQLite(shop,
                                  "CREATE TABLE products (Code TEXT, Name TEXT);"
                                  "INSERT INTO products VALUES ('R1', 'Chair'), ('R2', 'Table');"),
              "");
    WriteBytes(folder.Path("notadb.db"), "Code\tName\rR1\tChair, a text file and no database\r");
    kx::test::WriteSQLiteODBCConfig(folder.Path(), {{"kxshop", shop},
                                                    {"kxnotadb", folder.Path("notadb.db")},
                                                    {"kxmissing", folder.Path("missing.db")}});
    auto useBase = [&](const std::string& dataSource, const std::string& table)
    {
        WritePrefsFile("Shop", false,
                       {{"Shop",
                         {{"DataID", "Code"},
                          {"SelectedConnection", "ODBC"},
                          {"ODBCBase", dataSource},
                          {"Datatable", table},
                          {"DesignPath", designs},
                          {"ImagePath", folder.Folder("images")}}}});
        InterfacePtr<IKxUIMain> service(CreateObject2<IKxUIMain>(kKxUIMainBoss));
        service->RedrawPalette();
    };
    useBase("kxshop", "products");
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    ASSERT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
    ASSERT_TRUE(Alerts().empty()) << Alerts()[0];
    ShowWidgets(panel, {kKxUIUpdateButtonWidgetID, kKxUICalcButtonWidgetID});

    const struct
    {
        const char* dataSource;
        const char* table;
        std::string sentence;
    } cases[] = {
        // Each is named with the palette's setting.
        {"kxnone", "products",
         "Cannot connect to the ODBC data source \"kxnone\" (SQLSTATE IM002: [unixODBC][Driver "
         "Manager]Data source name not found and no default driver specified). The base setting "
         "\"Shop\" reads its records there."},
        {"kxshop", "productz",
         "The table \"productz\" of the ODBC data source \"kxshop\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: productz (1)). The base setting \"Shop\" reads its "
         "records there."},
        {"kxnotadb", "products",
         "The table \"products\" of the ODBC data source \"kxnotadb\" cannot be read (SQLSTATE "
         "HY000: [SQLite]file is not a database (26)). The base setting \"Shop\" reads its "
         "records there."},
        // SQLite's driver makes an empty database where its file is missing.
        {"kxmissing", "products",
         "The table \"products\" of the ODBC data source \"kxmissing\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: products (1)). The base setting \"Shop\" reads its "
         "records there."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dataSource);
        useBase(c.dataSource, c.table);
        for (const WidgetID button : {kKxUICreateButtonWidgetID, kKxUICalcButtonWidgetID})
        {
            kx::ClearRecordedAlerts();
            SelectDropDownIndex(panel, kKxUIItemDesignWidgetID,
                                DropDownIndexOf(panel, kKxUIItemDesignWidgetID, "Box.inds"), false);
            ASSERT_TRUE(kx::ui::Click(panel, button));
            EXPECT_EQ(Alerts(), std::vector<std::string>{c.sentence});
            EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
        }
    }

    // A refused create leaves no preview of its design behind.
    useBase("kxnone", "products");
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    ASSERT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table", "[Name]"}));
    kx::ClearRecordedAlerts();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    EXPECT_EQ(Alerts(), std::vector<std::string>{cases[0].sentence});
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
    useBase("kxshop", "products");

    // The update reads the base the items were built from, which went bad since.
    kx::ClearRecordedAlerts();
    WriteBytes(shop, "Code\tName\rR1\tSofa\rR2\tDesk\r");
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateButtonWidgetID));
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "The table \"products\" of the ODBC data source \"kxshop\" cannot be "
                            "read (SQLSTATE HY000: [SQLite]file is not a database (26))."});
    EXPECT_EQ(FrameTexts(), (std::vector<std::string>{"Chair", "Table"}));
}

// A design whose file went away after it was chosen is refused by create once, naming the file,
// as the example's driver refuses it: nothing is placed and its preview goes.
TEST_F(KxUIBuildFlowTest, ADesignRemovedAfterItWasChosenIsRefusedOnceNamingItsFile)
{
    WriteBytes(designs + "Shelf.dkp", "Box\t0\t0\t160\t40\t1\t\r");
    InterfacePtr<IKxUIMain>(CreateObject2<IKxUIMain>(kKxUIMainBoss))->RedrawPalette();
    const struct
    {
        WidgetID list;
        const char* entry;
        std::string file;
        std::string sentence;
    } cases[] = {
        {kKxUIItemDesignWidgetID, "Box.inds", designs + "Box.inds",
         "The item design \"" + designs + "Box.inds\" of the base setting \"Shop\" does not "
         "exist."},
        {kKxUIPageDesignWidgetID, "Shelf.dkp", designs + "Shelf.dkp",
         "The page design \"" + designs + "Shelf.dkp\" of the base setting \"Shop\" does not "
         "exist."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        const std::string list = std::to_string(c.list.Get());
        const kx::ScriptOutcome chosen = kx::RunJavaScript(
            "app.ui.setAlertResponder(function (message) { return 1; });\n"
            "app.ui.panel(0xAFE00).chooseEntry(" + list + ", '" + c.entry + "');\n",
            kx::ScriptRunOptions());
        ASSERT_EQ(chosen.result, kSuccess) << chosen.errorMessage.GetUTF8String();
        ASSERT_EQ(chosen.value.GetUTF8String(), "true");
        const std::string saved = ReadBytes(c.file);
        fs::remove(c.file);
        const kx::ScriptOutcome created = kx::RunJavaScript(
            "var alerts = [];\n"
            "app.ui.setAlertResponder(function (message) { alerts.push(message); return 1; });\n"
            "app.ui.panel(0xAFE00).click(0xAFE1B);\n"
            "alerts.join('|');\n",
            kx::ScriptRunOptions());
        ASSERT_EQ(created.result, kSuccess) << created.errorMessage.GetUTF8String();
        EXPECT_EQ(created.value.GetUTF8String(), c.sentence);
        EXPECT_EQ(FrameTexts(), std::vector<std::string>{});
        WriteBytes(c.file, saved);
    }
}

// A page design saved from a page without preview frames (a file without item lines) is chosen
// and built from as any other: the user is told once that it places nothing, and nothing is built.
TEST_F(KxUIBuildFlowTest, APageDesignWithoutItemLinesIsChosenAndBuiltWithoutHarm)
{
    ShowWidgets(panel, {kKxUISavePageWidgetID});
    kx::ScopedChooserResponder answer([&](const kx::ChooserRecord&)
                                      { return std::optional<std::string>(designs + "Empty.dkp"); });
    ASSERT_TRUE(kx::ui::Click(panel, kKxUISavePageWidgetID));
    ASSERT_TRUE(fs::exists(designs + "Empty.dkp"));
    const kx::ScriptOutcome built = kx::RunJavaScript(
        "var alerts = [];\n"
        "app.ui.setAlertResponder(function (message) { alerts.push(message); return 1; });\n"
        "alerts.push('chosen ' + app.ui.panel(0xAFE00).chooseEntry(" +
            std::to_string(kKxUIPageDesignWidgetID.Get()) + ", 'Empty.dkp'));\n"
        "app.ui.panel(0xAFE00).click(0xAFE1B);\n"
        "alerts.join('|');\n",
        kx::ScriptRunOptions());
    ASSERT_EQ(built.result, kSuccess) << built.errorMessage.GetUTF8String();
    EXPECT_EQ(built.value.GetUTF8String(),
              "chosen true|The page design \"" + designs +
                  "Empty.dkp\" of the base setting \"Shop\" holds no item line, so it places "
                  "nothing: nothing was built.");
    EXPECT_EQ(FrameTexts(), std::vector<std::string>{});
}

// A click on a row of the report the palette made shows the item's spread and selects it alone.
TEST_F(KxUIBuildFlowTest, AClickedUpdateStatusRowShowsItsItemsSpreadAndSelectsItAlone)
{
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    const UIDRef chair = FrameShowing("Chair");
    const UIDRef table = FrameShowing("Table");
    ASSERT_NE(chair.GetDataBase(), nullptr);
    ASSERT_NE(table.GetDataBase(), nullptr);
    WriteBase("R1\tSofa\t2026-06-01 10:00:00\rR2\tDesk\t2026-06-01 10:00:00\r");

    // A second spread in front, the other item selected.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
    InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
    data->Set(document.GetDataBase(), 1, -1, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> second(spreads->QueryNthSpread(1));
    InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    layout->SetPage(second->GetNthPageUID(0));
    ASSERT_EQ(layout->GetSpread(), spreads->GetNthSpreadUID(1));
    ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
    selection->SelectPageItems(UIDList(table));

    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeUpdateStatusWidgetID));
    const std::vector<std::string> listed = ListKeys();
    const auto r1 = std::find(listed.begin(), listed.end(), "R1");
    ASSERT_NE(r1, listed.end());
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {int32(r1 - listed.begin())}));
    EXPECT_EQ(layout->GetSpread(), spreads->GetNthSpreadUID(0));
    InterfacePtr<IPMUnknown> concrete(selection->QueryConcreteSelection(0));
    InterfacePtr<ILayoutTarget> target(concrete, UseDefaultIID());
    ASSERT_NE(target, nullptr);
    const UIDList selected = target->GetUIDList();
    ASSERT_EQ(selected.Length(), 1);
    EXPECT_EQ(selected[0], chair.GetUID());
    // The click changes no text.
    EXPECT_EQ(Text(chair), "Chair");
    EXPECT_TRUE(Alerts().empty());
}

// Frame settings stored on a linked item take effect at the next update although its record is
// unchanged; an unlinked item keeps its data string as it was.
TEST_F(KxUIBuildFlowTest, StoredFrameSettingsAreAppliedByTheNextUpdateOfAnUnchangedRecord)
{
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    const UIDRef chair = FrameShowing("Chair");
    ASSERT_NE(chair.GetDataBase(), nullptr);
    const auto stampOf = [](const UIDRef& item)
    {
        PMString carried, key, settings, objectSettings, buildOrder, stamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, stamp);
        return std::pair{objectSettings.GetUTF8String(), stamp.GetUTF8String()};
    };
    const auto [builtSettings, builtStamp] = stampOf(chair);
    ASSERT_EQ(builtStamp, "2026-01-01 10:00:00");

    ChangeInfoToPersist(UIDList(chair), "ImageScale", "Second");
    const auto [storedSettings, storedStamp] = stampOf(chair);
    EXPECT_NE(storedSettings, builtSettings);
    EXPECT_EQ(storedStamp, kKXSQLSettingsChangedStamp);

    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateButtonWidgetID));
    EXPECT_EQ(stampOf(chair), std::pair(storedSettings, builtStamp));
    EXPECT_EQ(Text(chair), "Chair");

    // Storing the same settings again is no change.
    ChangeInfoToPersist(UIDList(chair), "ImageScale", "Second");
    EXPECT_EQ(stampOf(chair), std::pair(storedSettings, builtStamp));

    const UIDRef plain = AddTextFrame(PMRect(10, 10, 100, 50), "plain");
    ChangeInfoToPersist(UIDList(plain), "ImageScale", "Second");
    EXPECT_EQ(stampOf(plain).second, "");
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0];
}

TEST_F(KxUIBuildFlowTest, ListedRowsOfItemsNoLongerLinkedOrDeletedAreSkipped)
{
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeUpdateStatusWidgetID));
    const UIDRef plain = AddTextFrame(PMRect(10, 10, 100, 50), "plain");
    // Rows as the report gives them, naming an unlinked frame and a UID that is no item.
    InterfacePtr<IStringListData> rows(panel->FindWidget(kKxUIListWidgetID, 9999), UseDefaultIID());
    K2Vector<PMString> report;
    for (const uint32 uid : {plain.GetUID().Get(), 99999u})
    {
        PMString row("R1\t2026-06-01 10:00:00\t2026-01-01 10:00:00\t");
        row.AppendNumber(int32(uid));
        row.Append("\t0\t\t1");
        report.push_back(row);
    }
    rows->SetStringList(report);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateListedWidgetID));
    EXPECT_TRUE(ListKeys().empty());
    EXPECT_EQ(Text(plain), "plain");
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNothingListedToUpdate});
}

// A listed row whose item is now linked to another record leaves the item alone.
TEST_F(KxUIBuildFlowTest, AListedRowOfAnotherRecordLeavesTheItemAlone)
{
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Box.inds")));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "1"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "2"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUICreateButtonWidgetID));
    const UIDRef chair = FrameShowing("Chair");
    ASSERT_NE(chair.GetDataBase(), nullptr);
    WriteBase("R1\tSofa\t2026-06-01 10:00:00\rR2\tDesk\t2026-06-01 10:00:00\r");
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeUpdateStatusWidgetID));

    InterfacePtr<IStringListData> rows(panel->FindWidget(kKxUIListWidgetID, 9999), UseDefaultIID());
    auto listRow = [&](const char* key)
    {
        PMString row(key);
        row.Append("\t2026-06-01 10:00:00\t2026-01-01 10:00:00\t");
        row.AppendNumber(int32(chair.GetUID().Get()));
        row.Append("\t0\t\t1");
        K2Vector<PMString> report;
        report.push_back(row);
        rows->SetStringList(report);
    };
    listRow("R2");
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateListedWidgetID));
    EXPECT_TRUE(ListKeys().empty());
    EXPECT_EQ(Text(chair), "Chair");
    listRow("R1");
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIUpdateListedWidgetID));
    EXPECT_EQ(Text(chair), "Sofa");
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNothingListedToUpdate});
}

TEST_F(KxUIBuildFlowTest, TagButtonsPressedTwiceRestoreTheDocumentsFlags)
{
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeTagsWidgetID));
    Utils<IKXSQLFacade> facade;
    ASSERT_TRUE(facade != nullptr);
    const int16 displayed = facade->GetTagDisplayed(document);
    const int16 hilited = facade->GetTagHilited(document);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIShowTagsWidgetID));
    EXPECT_EQ(facade->GetTagDisplayed(document), displayed == 0 ? 1 : 0);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIHiliteTagsWidgetID));
    EXPECT_EQ(facade->GetTagHilited(document), hilited == 0 ? 1 : 0);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIShowTagsWidgetID));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIHiliteTagsWidgetID));
    EXPECT_EQ(facade->GetTagDisplayed(document), displayed);
    EXPECT_EQ(facade->GetTagHilited(document), hilited);
}

} // namespace
} // namespace kxui::test

namespace kxui::test
{
namespace
{

// A calculation run in the template "Shop.indd" writes page files that name it and its master
// where the page designs do (fields 17 and 18); the palette's page preview with Option opens
// that template.
TEST_F(KxUIBuildFlowTest, ACalculatedPageFileNamesItsTemplateForThePalette)
{
    ASSERT_EQ(
        Utils<IDocumentCommands>()->SaveAs(document, IDFile(fs::path(templates + "Shop.indd"))),
        kSuccess);
    WriteBytes(base, "Code\tHeight\tWidth\tKey\tItem\rC1\t1\t1\t-\tBox\rC2\t1\t1\t-\tBox\r");
    const std::string style = "/ads/Ad-1.inds\tBox\tinds\t1\t1\t0\t0\tkTrue\tkFalse\tkFalse\t0\t0\t"
                              "Non-Breaking-Vertical\t[Height]\t[Width]\t[Key]\t[Item]";
    // The shop's file base and design folder as a database settings string (22 values).
    const std::string settingsText =
        ";0;;;;;Code;;;File;;" + base.string() + ";;;;;" + designs + ";;;;;;";
    const PMString settings(settingsText.c_str());
    InterfacePtr<IKxMainRemote> engine(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    ASSERT_NE(engine, nullptr);
    IDocument* shop = Utils<ILayoutUIUtils>()->GetFrontDocument();
    engine->CalcCatalog(shop, 1, 1, PMString(style.c_str()), PMString(), 100, 100, nullptr,
                        settings);
    const std::string pageFile = ReadBytes(fs::path(designs) / "-1.dkp");
    const PMString firstLine = myGetLine(PMString(pageFile.c_str()), '\r', 1);
    EXPECT_EQ(myGetLine(firstLine, '\t', 1), PMString("Box"));
    EXPECT_EQ(myGetLine(firstLine, '\t', 17), PMString("Shop.indd"));
    EXPECT_EQ(myGetLine(firstLine, '\t', 18), PMString("A-Master"));

    Utils<IDocumentCommands>()->Close(document);
    document = UIDRef();
    {
        kx::ScopedModifierKeys alt(kx::kOptionAltKey);
        CreatePagePreviewCmd(PMString((designs + "-1.dkp").c_str()));
    }
    IDocument* front = Utils<ILayoutUIUtils>()->GetFrontDocument();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocumentName(), PMString("Shop.indd"));
    Utils<IDocumentCommands>()->Close(::GetUIDRef(front));
}

} // namespace
} // namespace kxui::test
