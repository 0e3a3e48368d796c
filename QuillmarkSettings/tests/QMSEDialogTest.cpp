// The settings dialog in the host: opening on the file's setting, switching, New, Delete, the
// field inserter, the sync box, refusals, the layout for each connection type and product, the
// custom data script's trusted folder, the path choosers and refresh.
#include "QMSEFixture.h"

#include "CPMUnknown.h"
#include "ImplementationFactory.h"
#include "KXSQLSharedPrefs.h"
#include "TextExcerpt.h"
#include "objectmodel/ClassRegistry.h"
#include "scripting/ScriptEngine.h"
#include "ui/Choosers.h"

using namespace qmse::test;
using namespace kx::ui;

namespace
{

// The catalogue palette's service object, only tested for presence by the dialog.
class IKxUIMainStandIn : public IPMUnknown
{
public:
    // The same interface ID that InstallStandIn lists in its palette table; the two must stay
    // equal for the palette to be found.
    static constexpr PMIID kDefaultIID{0xAFE04};
};
// Has no behaviour of its own. One class serves both products, because the palette table and the
// companion table both name kStandInImpl.
class KxUIMainStandIn : public CPMUnknown<IKxUIMainStandIn>
{
public:
    using CPMUnknown::CPMUnknown;
};
// Owns the factory and the classes that InstallStandIn registers, so a single RemovePlugIn call
// with this ID takes them all out again.
constexpr PluginID kStandInOwner{0xF7700};

// The menu's settings dialog with "/typed/" typed as its image folder and OK pressed (Cancel
// after it when the dialog stays open): the alerts it showed and "open true" or "open false",
// separated by "|".
std::string TypeAnImageFolderAndPressOK()
{
    kx::ScriptRunOptions options;
    options.name = "press-ok.jsx";
    // The array keeps the order of events: alerts shown while the dialog opens, then those of OK,
    // then the "open" entry. isOpen is asked before Cancel, since afterwards it would no longer
    // tell whether OK was refused. A refused OK thus reads like "some alert|open true".
    const kx::ScriptOutcome outcome = kx::RunJavaScript(R"(
var said = [];
app.ui.setAlertResponder(function (message) { said.push(message); return 1; });
app.ui.setDialogResponder(function (dialog) {
    dialog.typeText(0x102C1E, '/typed/');
    dialog.pressOK();
    said.push('open ' + dialog.isOpen());
    if (dialog.isOpen())
        dialog.pressCancel();
});
app.ui.runAction(0x102C04);
said.join('|');
)",
                                                        options);
    // EXPECT rather than ASSERT, because Google Test's ASSERT macros can only be used in functions
    // that return void.
    EXPECT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    return outcome.value.GetUTF8String();
}
// Links the interface tables to the factory: both tables in InstallStandIn name it, and the
// factory is made for it.
constexpr ImplementationID kStandInImpl{0xF7701};

// Each test starts with a suite file that holds two file base settings, A selected and B, which
// differ only in name and image folder. Tests that need something else overwrite the file.
class QMSEDialogTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        // The first line names the fields, which is where the "Code|Name|Price|" expected of the
        // field lists comes from.
        folder.Write("items.txt", "Code\tName\tPrice\r1\tPen\t2\r");
        fileBase = folder.Text("items.txt");
        WritePrefs(kSuiteFile, Header("A", "kFalse") + Record("A", "/img/a/") + "\r" +
                                   Record("B", "/img/b/") + "\r");
    }
    void TearDown() override { kx::TheClassRegistry().RemovePlugIn(kStandInOwner); }

    // Names only the values that matter here. The remaining elements are left to FreshRecord, and
    // tests rely on some of them being empty, such as DataID.
    std::string Record(const std::string& name, const std::string& images) const
    {
        return FreshRecord(name, {{"IPNumber", "127.0.0.1"},
                                  {"PortNumber", "3306"},
                                  {"SelectedConnection", "File"},
                                  {"FileBase", fileBase},
                                  {"ImagePath", images}});
    }
    // The iid only selects the table: 0xAFE04 gives the palette, and any other value gives the
    // companion. The boss is the class under which it is registered.
    static void InstallStandIn(ClassID boss, PMIID iid)
    {
        // Static storage keeps both tables valid after the call, whatever the registry holds on
        // to.
        static constexpr InterfaceEntry kPalette[] = {{PMIID(0xAFE04), kStandInImpl}};
        static constexpr InterfaceEntry kCompanion[] = {{PMIID(0xEED52), kStandInImpl}};
        kx::ClassRegistry& registry = kx::TheClassRegistry();
        registry.AddFactory(kx::MakeFactory<KxUIMainStandIn>(kStandInImpl), kStandInOwner);
        registry.AddClass({boss, kInvalidClass, iid == PMIID(0xAFE04) ? kPalette : kCompanion,
                           "stand-in"},
                          kStandInOwner);
    }

    // Full path of items.txt, set in SetUp; Record reads it, so SetUp assigns it before building
    // the preferences.
    std::string fileBase;
};

// The texts are copied out while the dialog is open and compared after it has closed.
TEST_F(QMSEDialogTest, OpensOnTheSelectedSettingTitledWithTheProduct)
{
    std::string setting, images, ids;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   setting = Text(dialog, kQMSESettingWidgetID);
                   images = Text(dialog, kQMSEImagePathWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   // Entries puts a "|" after each entry, the last included, and a "-" stands for
                   // a separator. The commands come first, and the file's settings follow the
                   // second separator.
                   EXPECT_EQ(Entries(dialog, kQMSESettingWidgetID),
                             "Select a base setting|-|New|Delete|-|A|B|");
                   // The grouping list offers "None" ahead of the data's fields; the ID list below
                   // holds the fields alone.
                   EXPECT_EQ(Entries(dialog, kQMSEGroupUsingListFieldWidgetID),
                             "None|Code|Name|Price|");
                   PressCancel(dialog);
               });
    EXPECT_EQ(setting, "A");
    EXPECT_EQ(images, "/img/a/");
    EXPECT_EQ(ids, "Code|Name|Price|");
    // Has to stop the test here, since calling back() on an empty list is undefined.
    ASSERT_FALSE(kx::RecordedDialogs().empty());
    EXPECT_EQ(kx::RecordedDialogs().back().title, "Kestrix Suite");
    EXPECT_EQ(kx::RecordedDialogs().back().rsrcID, 250);
}

// The menu action sets no title: the window keeps its own, "Connection Settings".
TEST_F(QMSEDialogTest, TheMenuActionKeepsTheWindowsTitleAndUsesTheSuiteFile)
{
    std::string setting;
    {
        // RunAction offers no callback for the dialog, so the responder is installed by hand. Its
        // block ends before the checks.
        kx::ScopedDialogResponder responder(
            [&](IDialog& dialog)
            {
                setting = Text(dialog, kQMSESettingWidgetID);
                PressCancel(dialog);
            });
        ASSERT_TRUE(RunAction(kQMSEDialogActionID));
    }
    EXPECT_EQ(setting, "A");
    ASSERT_EQ(kx::RecordedDialogs().size(), 1u);
    EXPECT_EQ(kx::RecordedDialogs().back().title, "Connection Settings");

    ASSERT_TRUE(RunAction(kQMSEAboutActionID));
    ASSERT_FALSE(kx::RecordedAlerts().empty());
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // same test is used for file headers below.
    EXPECT_EQ(kx::RecordedAlerts().back().message.rfind("QuillmarkSettings", 0), 0u);
}

// The edit to A is never confirmed with OK: choosing B alone has to write it, and the closing
// Cancel must not take it back.
TEST_F(QMSEDialogTest, SwitchingSavesTheSettingShownBeforeLoadingTheNextOne)
{
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   TypeText(dialog.GetDialogPanel(), kQMSEImagePathWidgetID, "/img/changed/");
                   // A failing ASSERT inside the lambda leaves only the lambda; the file checks
                   // after ShowDialog still run.
                   ASSERT_TRUE(ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "B"));
                   EXPECT_EQ(Text(dialog, kQMSEImagePathWidgetID), "/img/b/");
                   EXPECT_EQ(Alerts(), std::vector<std::string>{});
                   PressCancel(dialog);
               });
    // A is stored fresh with the values shown (its empty field lists stay empty), B is carried
    // over unchanged.
    const std::string bytes = ReadPrefs(kSuiteFile);
    // The header still selects A although B was on display at the end, because Cancel does not
    // store the choice. A also remains the first record.
    EXPECT_EQ(bytes.rfind(Header("A", "kFalse") + "<BaseSettings>\r<BaseSettingName>A<", 0), 0u);
    // Including the tag that follows pins the new value to its place in the record, not just
    // somewhere in the file.
    EXPECT_NE(bytes.find("<ImagePath>/img/changed/</ImagePath>\r<ImageExtention>"),
              std::string::npos);
    EXPECT_NE(bytes.find("<DataID></DataID>"), std::string::npos);
    // Compares the tail of the file: the length of B's record plus 1 for the closing CR. B must
    // match byte for byte, although the file was rewritten around it.
    EXPECT_EQ(bytes.substr(bytes.size() - Record("B", "/img/b/").size() - 1),
              Record("B", "/img/b/") + "\r");
}

// OK on a dialog nobody edited stores the setting as the file held it: an empty field that the
// data's fields do not name stays empty (not the list's first entry, not "None"), and a value
// that UTF-8 cannot hold (a lone surrogate of a file written in UTF-16) is kept.
TEST_F(QMSEDialogTest, OKStoresWhatNobodyEditedAsTheFileHeldIt)
{
    // "@" stands for the lone surrogate U+D800 in the UTF-16 file.
    const auto utf16 = [](const std::string& utf8)
    {
        // FF FE is the byte order mark of little-endian UTF-16, so each unit below is written low
        // byte first: "A" (0x0041) becomes 41 00, and the lone surrogate 00 D8.
        std::string bytes = "\xFF\xFE";
        // The UTF-8 mark is cut off first, or it would end up as an extra character behind the
        // UTF-16 one.
        const WideString text(PMString(utf8.substr(kBOM.size())));
        for (char16_t unit : text.GetUTF16String())
        {
            if (unit == u'@')
                unit = 0xD800;
            bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
        }
        return bytes;
    };
    // "Gone" is not a field of items.txt, and the date and grouping fields are not set at all.
    // These are the values a dialog could replace by a list entry when it stores what its
    // drop-downs show.
    const std::string record = FreshRecord("A", {{"IPNumber", "127.0.0.1"},
                                                 {"PortNumber", "3306"},
                                                 {"DataID", "Code"},
                                                 {"DataList", "Gone"},
                                                 {"SelectedConnection", "File"},
                                                 {"FileBase", fileBase},
                                                 {"ImagePath", "/img/a/"},
                                                 {"DataQuery", "SELECT @"},
                                                 {"GroupContens", "[Name]&lt;tb&gt;@"}});
    // The UTF-8 case keeps "@" as an ordinary character; only the UTF-16 conversion turns it into
    // the surrogate. The same record thus covers both the untouched fields and the unrepresentable
    // value.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", Header("A", "kFalse") + record},
        {"UTF-16 with a lone surrogate", utf16(Header("A", "kFalse") + record)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WritePrefs(kSuiteFile, c.bytes);
        std::string date, grouping;
        ShowDialog("Kestrix Suite",
                   [&](IDialog& dialog)
                   {
                       // Shows that the list was filled, so the empty text checked below is not
                       // just the result of an empty list.
                       EXPECT_EQ(Entries(dialog, kQMSEBaseDateFieldWidgetID), "Code|Name|Price|");
                       date = Text(dialog, kQMSEBaseDateFieldWidgetID);
                       grouping = Text(dialog, kQMSEGroupUsingListFieldWidgetID);
                       PressOK(dialog);
                   });
        EXPECT_EQ(date, "");
        EXPECT_EQ(grouping, "");
        EXPECT_EQ(Alerts(), std::vector<std::string>{});
        // The whole file is compared, so a changed encoding, element order or line end would fail
        // as well as a changed value.
        EXPECT_EQ(ReadPrefs(kSuiteFile), c.bytes);
    }
}

TEST_F(QMSEDialogTest, NewStoresTheValuesShownUnderTheTypedNameAndCancelStoresNothing)
{
    int newDialogs = 0;
    kx::ScopedDialogResponder outer(nullptr);
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   {
                       // Choosing New opens the name dialog while the settings dialog is still
                       // open. This inner responder answers it, and its block ends before the
                       // second attempt installs one that cancels.
                       kx::ScopedDialogResponder inner(
                           [&](IDialog& name)
                           {
                               ++newDialogs;
                               TypeText(name.GetDialogPanel(), kQMSENewBaseNameWidgetID, "C");
                               PressOK(name);
                           });
                       ASSERT_TRUE(ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "New"));
                   }
                   EXPECT_EQ(Text(dialog, kQMSESettingWidgetID), "C");
                   {
                       kx::ScopedDialogResponder inner(
                           [&](IDialog& name)
                           {
                               ++newDialogs;
                               PressCancel(name);
                           });
                       ASSERT_TRUE(ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "New"));
                   }
                   // After a cancelled New the list goes back to its prompt; it returns neither to
                   // C nor to A.
                   EXPECT_EQ(Text(dialog, kQMSESettingWidgetID), "Select a base setting");
                   PressCancel(dialog);
               });
    EXPECT_EQ(newDialogs, 2);
    const std::string bytes = ReadPrefs(kSuiteFile);
    // The address directly behind the new name comes from A, the setting shown when New was
    // chosen.
    EXPECT_NE(bytes.find("<BaseSettingName>C</BaseSettingName>\r<IPNumber>127.0.0.1</IPNumber>"),
              std::string::npos);
    // First and last occurrence are the same, so C was stored exactly once and the cancelled New
    // added no record.
    EXPECT_EQ(bytes.find("<BaseSettingName>C</BaseSettingName>"),
              bytes.rfind("<BaseSettingName>C</BaseSettingName>"));
}

TEST_F(QMSEDialogTest, DeleteAsksAndOnlyYesDeletes)
{
    // The order matters: 2 leaves A in the file, so the second round, where 1 deletes it, still
    // has something to delete.
    for (const int16 answer : {int16(2), int16(1)})
    {
        kx::ScopedAlertResponder responder([&](const kx::AlertRecord&) { return answer; });
        std::string shown;
        ShowDialog("Kestrix Suite",
                   [&](IDialog& dialog)
                   {
                       ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Delete");
                       shown = Text(dialog, kQMSESettingWidgetID);
                       PressCancel(dialog);
                   });
        ASSERT_FALSE(kx::RecordedAlerts().empty());
        EXPECT_EQ(kx::RecordedAlerts().back().message, "Delete Server Setting \"A\"?");
        // The closing "<" of the pattern keeps it from matching a longer name that merely starts
        // with A.
        const bool kept = ReadPrefs(kSuiteFile).find("<BaseSettingName>A<") != std::string::npos;
        EXPECT_EQ(kept, answer == 2);
        EXPECT_EQ(shown, answer == 2 ? "A" : "Select a base setting");
    }
    // The sync line survives the deletion.
    EXPECT_EQ(ReadPrefs(kSuiteFile).rfind(Header("", "kFalse"), 0), 0u);
}

TEST_F(QMSEDialogTest, TheFieldInserterAppendsBracketedFieldsSeparatedByTabEscapes)
{
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   // With the contents empty the field goes in alone. The separator appears only
                   // when there is text before it, as the second choice shows.
                   ChooseEntry(dialog.GetDialogPanel(), kQMSEGroupFieldWidgetID, "Price");
                   EXPECT_EQ(Text(dialog, kQMSEGroupContensWidgetID), "[Price]");
                   TypeText(dialog.GetDialogPanel(), kQMSEGroupContensWidgetID, "[Name]");
                   // Picks the entry chosen a moment ago, so the inserter must act on a repeated
                   // choice and not only on a change.
                   ChooseEntry(dialog.GetDialogPanel(), kQMSEGroupFieldWidgetID, "Price");
                   EXPECT_EQ(Text(dialog, kQMSEGroupContensWidgetID), "[Name]<tb>[Price]");
                   PressCancel(dialog);
               });
}

// Each refused row breaks one rule and must give one alert, an open dialog and an unchanged file.
// A valid name is then stored, which shows that the refusals came from the values and not from the
// setting.
TEST_F(QMSEDialogTest, OKStoresATypedNameAndRefusesNoNameSemicolonsAndBadPorts)
{
    // A MySQL setting without a server address: every field is shown, nothing is asked.
    WritePrefs(kSuiteFile, Header("", "kFalse") +
                               FreshRecord("A", {{"PortNumber", "3306"},
                                                 {"SelectedConnection", "mySQL"}}));
    struct Case
    {
        const char* name;
        WidgetID widget;
        std::string text;
    };
    // One character more than the limit, the shortest text that has to be refused.
    const std::string overlong(std::size_t(kMaxSettingValueCharacters) + 1, 'x');
    // An empty name means that no name is typed and the prompt stays. The port rows cover a
    // non-digit, a number above 65535 and an empty field.
    const Case refused[] = {
        {"", kQMSEImagePathWidgetID, "/img/"}, // "Select a base setting" shown
        {"X", kQMSEImagePathWidgetID, "/img;x/"},
        {"X", kQMSEDataQueryWidgetID, "a;b"},
        {"X", kQMSEUserPasswordWidgetID, "pass;word"},
        {"X", kQMSEPortNumberWidgetID, "33a"},
        {"X", kQMSEPortNumberWidgetID, "70000"},
        {"X", kQMSEPortNumberWidgetID, ""},
        {"X", kQMSEImagePathWidgetID, overlong},
        {"X", kQMSEInDesignTemplatePathWidgetID, overlong},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(std::string(c.name) + " " + kx::Excerpt(c.text, 20));
        kx::ClearRecordedAlerts();
        bool stayedOpen = false;
        std::string shown, shownFile;
        ShowDialog("Kestrix Suite",
                   [&](IDialog& dialog)
                   {
                       // Moves to A and back to the prompt, so each row begins with no setting
                       // chosen, whatever the rows before it did.
                       ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "A");
                       ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID,
                                   "Select a base setting");
                       // Alerts from opening and switching are dropped here, so the single alert
                       // expected below can only come from typing or OK.
                       kx::ClearRecordedAlerts();
                       // Taken after the switches, because those store settings themselves; a copy
                       // from before the dialog would differ even when OK wrote nothing.
                       shownFile = ReadPrefs(kSuiteFile);
                       if (*c.name != 0)
                           TypeText(dialog.GetDialogPanel(), kQMSESettingWidgetID, c.name);
                       shown = Text(dialog, kQMSESettingWidgetID);
                       EXPECT_TRUE(TypeText(dialog.GetDialogPanel(), c.widget, c.text));
                       PressOK(dialog);
                       stayedOpen = dialog.IsOpen() != kFalse;
                   });
        // The typed name has to survive as text in the list, although no setting of that name
        // exists in the file.
        EXPECT_EQ(shown, *c.name != 0 ? c.name : "Select a base setting");
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(ReadPrefs(kSuiteFile), shownFile); // the switches wrote; OK did not
    }
    kx::ClearRecordedAlerts();
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   TypeText(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Typed");
                   PressOK(dialog);
               });
    // OK both stores the new record and makes it the selected one, so the two elements are checked
    // separately.
    EXPECT_NE(ReadPrefs(kSuiteFile).find("<SelectedBase>Typed</SelectedBase>"), std::string::npos);
    EXPECT_NE(ReadPrefs(kSuiteFile).find("<BaseSettingName>Typed</BaseSettingName>"),
              std::string::npos);
    // Only the owner may read and write the file, which can hold passwords.
    EXPECT_EQ(Mode(kSuiteFile), 0600u);
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
}

// The port is checked only for the connection types that use one: a file base or an ODBC data
// source stored with an empty port (the dialog hides the field) is saved.
TEST_F(QMSEDialogTest, OKChecksThePortOnlyForTheTypesThatUseIt)
{
    // None of the rows gives a port, so all three settings are stored with an empty one; only the
    // connection type decides whether OK complains.
    const struct
    {
        std::vector<std::pair<std::string, std::string>> values;
        std::string said;
    } cases[] = {
        {{{"SelectedConnection", "File"}, {"FileBase", fileBase}}, "open false"},
        {{{"SelectedConnection", "ODBC"}, {"ODBCBase", "kxsqlite"}, {"Datatable", "products"}},
         "open false"},
        {{{"SelectedConnection", "mySQL"}},
         "The port must be a whole number from 1 to 65535.|open true"},
    };
    for (const auto& c : cases)
    {
        // The first pair of each row is the connection type and labels the failure output, so it
        // must stay first when rows are added.
        SCOPED_TRACE(c.values[0].second);
        WritePrefs(kSuiteFile, Header("A", "kFalse") + FreshRecord("A", c.values));
        const std::string said = TypeAnImageFolderAndPressOK();
        EXPECT_EQ(said, c.said);
        const bool saved = c.said == "open false";
        // The typed image folder is the marker for a completed save: it is in the file when OK
        // closed the dialog and absent when OK was refused.
        EXPECT_EQ(ReadPrefs(kSuiteFile).find("<ImagePath>/typed/</ImagePath>") != std::string::npos,
                  saved);
        if (saved)
        {
            // The empty port must be stored as it was, not filled with a default.
            EXPECT_NE(ReadPrefs(kSuiteFile).find("<PortNumber></PortNumber>"), std::string::npos);
        }
    }
}

// A password is packed only into the settings string of a connection that takes it: OK refuses a
// ";" in it for a MySQL or ODBC setting, and stores a file base's as the file held it. A ";" in
// the data query (as SQL reads it) is refused for every connection. The refusal says why and
// what to do, naming the setting, as a build that meets such a setting does.
TEST_F(QMSEDialogTest, OKRefusesASemicolonInThePasswordOnlyWhereAConnectionTakesIt)
{
    // The middle part shared by both refusals. It ends in "its ", and the password message goes on
    // with "connections", the data query message with "linked items".
    const std::string kCarried =
        " holds a \";\", which ends a value in the database settings string that its ";
    const std::string kPassword =
        "The password of the base setting \"A\"" + kCarried +
        "connections are made with: write it without the \";\".|open true";
    // The same password passes for a file base and is refused for ODBC and MySQL. The last row
    // shows that the file type does not exempt the data query, even when the semicolon stands
    // inside an SQL string.
    const struct
    {
        std::vector<std::pair<std::string, std::string>> values;
        std::string said;
    } cases[] = {
        {{{"SelectedConnection", "File"}, {"FileBase", fileBase}, {"Password", "pa;ss"}},
         "open false"},
        {{{"SelectedConnection", "ODBC"},
          {"ODBCBase", "kxsqlite"},
          {"Datatable", "products"},
          {"Password", "pa;ss"}},
         kPassword},
        {{{"SelectedConnection", "mySQL"}, {"PortNumber", "3306"}, {"Password", "pa;ss"}},
         kPassword},
        {{{"SelectedConnection", "File"},
          {"FileBase", fileBase},
          {"DataQuery", "WHERE Name = 'a;b'"}},
         "The data query of the base setting \"A\"" + kCarried +
             "linked items carry: write it without the \";\".|open true"},
    };
    for (auto c : cases)
    {
        SCOPED_TRACE(c.values[0].second);
        WritePrefs(kSuiteFile, Header("A", "kFalse") + FreshRecord("A", c.values));
        const std::string said = TypeAnImageFolderAndPressOK();
        const bool saved = c.said == "open false";
        // A file base's setting is stored without a word; for the others, what OK said (filling
        // the lists from the data source may have alerted before it).
        EXPECT_TRUE(saved ? said == c.said : said.ends_with(c.said)) << said;
        // A refusal keeps back the entire setting: the image folder, valid in itself, is not
        // stored either.
        EXPECT_EQ(ReadPrefs(kSuiteFile).find("<ImagePath>/typed/</ImagePath>") != std::string::npos,
                  saved);
    }
}

// Quillmark has its own file with its own setting, and starts with syncing off. Ticking the box
// must replace the setting shown with the one selected in the suite file, without OK being
// pressed.
TEST_F(QMSEDialogTest, SyncBoxSwitchesQuillmarkToTheSuiteSettings)
{
    WritePrefs(kConnectFile, Header("Own", "kFalse") + Record("Own", "/img/own/"));
    std::string before, after;
    ShowDialog("Quillmark",
               [&](IDialog& dialog)
               {
                   before = Text(dialog, kQMSESettingWidgetID);
                   SetChecked(dialog.GetDialogPanel(), kQMSESyncPrefsWidgetID, true);
                   after = Text(dialog, kQMSESettingWidgetID);
                   EXPECT_TRUE(IsChecked(dialog.GetDialogPanel(), kQMSESyncPrefsWidgetID));
                   PressCancel(dialog);
               });
    EXPECT_EQ(before, "Own");
    EXPECT_EQ(after, "A");
    // The tick is written at once and outlasts Cancel. The file still selects "Own", so its own
    // choice is there when syncing is turned off.
    EXPECT_EQ(ReadPrefs(kConnectFile).rfind(Header("Own", "kTrue"), 0), 0u);

    // For the suite the box falls back to the file's value.
    bool checked = true;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   SetChecked(dialog.GetDialogPanel(), kQMSESyncPrefsWidgetID, true);
                   checked = IsChecked(dialog.GetDialogPanel(), kQMSESyncPrefsWidgetID);
                   PressCancel(dialog);
               });
    // The variable starts as true, so false can come only from the box itself and not from a
    // dialog that never opened.
    EXPECT_FALSE(checked);
}

TEST_F(QMSEDialogTest, LayoutFollowsTheConnectionTypeAndTheInstalledProducts)
{
    struct Case
    {
        const char* product;
        const char* connection;
        bool palette;
        bool companion;
        // Height of the dialog and top edge of the ID field. The width is the same for all rows
        // and is checked as a constant.
        int height;
        int idFieldTop;
        // Whether each field is shown, in the order of the checks below; the last one is whether
        // the connection type can be changed.
        bool server, file, table, preScript, postScript, listField, templateFolder, typeEnabled;
    };
    const Case cases[] = {
        {"Kestrix Suite", "File", false, false, 470, 50, false, true, false, true, true, false, true, true},
        {"Kestrix Suite", "mySQL", true, true, 535, 121, true, false, true, true, true, true, true, false},
        {"Quillmark", "mySQL", false, false, 450, 121, true, false, true, false, false, true, false, true},
        {"Quillmark", "Custom", false, true, 370, 21, false, false, false, true, false, true, false, true},
        {"Quillmark", "File", true, false, 470, 50, false, true, false, true, true, true, false, true},
        {"Quillmark", "ODBC", false, false, 450, 121, false, false, true, false, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.product) + " " + c.connection);
        // Removes what the row before installed; otherwise a row without the palette or the
        // companion would still find them.
        kx::TheClassRegistry().RemovePlugIn(kStandInOwner);
        if (c.palette)
            InstallStandIn(ClassID(0xAFE1A), PMIID(0xAFE04));
        if (c.companion)
            InstallStandIn(ClassID(0xEED60), PMIID(0xEED52));
        // Syncing is off in the header written below, so Quillmark reads its own file and the
        // record has to go there.
        const std::string file = std::string(c.product) == "Quillmark" ? kConnectFile : kSuiteFile;
        WritePrefs(file, Header("L", "kFalse") +
                             FreshRecord("L", {{"IPNumber", "127.0.0.1"},
                                               {"PortNumber", "1"},
                                               {"SelectedConnection", c.connection}}));
        // These bare records need not lead to any data, and filling the lists may alert. Every
        // alert is answered with 1, so that the layout can be checked regardless.
        kx::ScopedAlertResponder quiet([](const kx::AlertRecord&) { return int16(1); });
        ShowDialog(c.product,
                   [&](IDialog& dialog)
                   {
                       EXPECT_EQ(Frame(dialog, kQMSEDialogWidgetID).Height(), c.height);
                       EXPECT_EQ(Frame(dialog, kQMSEDialogWidgetID).Width(), 638);
                       EXPECT_EQ(Frame(dialog, kQMSEBaseIDFieldWidgetID).Top(), c.idFieldTop);
                       EXPECT_EQ(Shown(dialog, kQMSEIPNumberWidgetID), c.server);
                       EXPECT_EQ(Shown(dialog, kQMSEFileBaseWidgetID), c.file);
                       EXPECT_EQ(Shown(dialog, kQMSEBaseTableWidgetID), c.table);
                       EXPECT_EQ(Shown(dialog, kQMSEPreScriptFileWidgetID), c.preScript);
                       EXPECT_EQ(Shown(dialog, kQMSEPostScriptFileWidgetID), c.postScript);
                       EXPECT_EQ(Shown(dialog, kQMSEBaseListFieldWidgetID), c.listField);
                       EXPECT_EQ(Shown(dialog, kQMSEInDesignTemplatePathWidgetID),
                                 c.templateFolder);
                       IControlView* type = FindWidget(dialog.GetDialogPanel(),
                                                       kQMSEConnectionWidgetID);
                       EXPECT_EQ(type->IsEnabled() != kFalse, c.typeEnabled);
                       // Custom data has no field of its own: the pre-script field is shown under
                       // another label.
                       if (std::string(c.connection) == "Custom")
                       {
                           EXPECT_EQ(Text(dialog, kQMSEPreScriptLabelWidgetID), "Custom Data:");
                       }
                       PressCancel(dialog);
                   });
    }
}

} // namespace

namespace
{

// Runs the same script twice, changing only ScriptPath, so that setting alone decides whether the
// script supplies the field names.
TEST_F(QMSEDialogTest, ACustomDataScriptRunsOnlyFromATrustedScriptFolder)
{
    fs::create_directories(folder.Path("scripts"));
    // The doubled backslashes reach the script as \t and \r, which JavaScript turns into a tab and
    // a CR. HeaderData therefore holds two names, ID and Name.
    folder.Write("scripts/data.jsx", "app.scriptArgs.set(\"HeaderData\", \"ID\\tName\");\n"
                                     "app.scriptArgs.set(\"ProductionData\", \"1\\tPen\\r\");\n");
    const std::string script = folder.Text("scripts/data.jsx");
    for (const bool trusted : {false, true})
    {
        SCOPED_TRACE(trusted);
        kx::ClearRecordedAlerts();
        // ScriptPath names the folder that holds the script, with a closing slash, only in the
        // second round. PreScriptFile is the same full path both times.
        WritePrefs(kSuiteFile,
                   Header("S", "kFalse") +
                       FreshRecord("S", {{"PortNumber", "3306"},
                                         {"SelectedConnection", "Custom"},
                                         {"ScriptPath", trusted ? folder.Text("scripts") + "/" : ""},
                                         {"PreScriptFile", script}}));
        std::string ids;
        ShowDialog("Kestrix Suite",
                   [&](IDialog& dialog)
                   {
                       ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                       kx::ui::PressCancel(dialog);
                   });
        if (trusted)
        {
            // Only the start of the list is compared, so entries after the script's two fields
            // would not fail the test.
            EXPECT_EQ(ids.rfind("ID|Name|", 0), 0u);
            EXPECT_EQ(Alerts(), std::vector<std::string>{});
        }
        else
        {
            // Both signs are needed: an empty list alone could also come from a script that ran
            // and failed.
            EXPECT_EQ(ids, "");
            ASSERT_FALSE(Alerts().empty());
            EXPECT_NE(Alerts().front().find("not in a trusted script folder"), std::string::npos);
        }
    }
}

} // namespace


namespace
{

// Covers the choosers and Refresh in one dialog. Cancel closes it, so the design folder found in
// the file at the end can only have been stored by Refresh.
TEST_F(QMSEDialogTest, ChoosersFillTheirFieldsAndRefreshStoresUnderTheSettingShown)
{
    std::vector<kx::ChooserKind> kinds;
    std::string folderField, afterCancel, fileField, shownAfterRefresh;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   IControlView* panel = dialog.GetDialogPanel();
                   {
                       // Stands in for the system's choosers. The kind decides the answer and is
                       // recorded, which shows that each button opens the right sort of chooser.
                       kx::ScopedChooserResponder choose(
                           [&](const kx::ChooserRecord& chooser) -> std::optional<std::string>
                           {
                               kinds.push_back(chooser.kind);
                               return chooser.kind == kx::ChooserKind::Folder
                                          ? folder.Text("designs")
                                          : folder.Text("styles.txt");
                           });
                       // The folder and the file are created before the clicks, so both answers
                       // name something that exists.
                       fs::create_directories(folder.Path("designs"));
                       folder.Write("styles.txt", "x");
                       kx::ui::Click(panel, kQMSEItemFolderButtonWidgetID);
                       folderField = Text(dialog, kQMSEDesignPathWidgetID);
                       kx::ui::Click(panel, kQMSEWordStylingButtonWidgetID);
                       fileField = Text(dialog, kQMSEWordStylingFileWidgetID);
                   }
                   {
                       // An empty optional stands for a cancelled chooser, after which the field
                       // must keep the folder chosen before.
                       kx::ScopedChooserResponder cancel(
                           [](const kx::ChooserRecord&) { return std::optional<std::string>{}; });
                       kx::ui::Click(panel, kQMSEItemFolderButtonWidgetID);
                       afterCancel = Text(dialog, kQMSEDesignPathWidgetID);
                   }
                   // Refresh stores the values under the setting shown, even with an edited name.
                   kx::ui::TypeText(panel, kQMSESettingWidgetID, "Edited");
                   kx::ui::Click(panel, kQMSERefreshButtonWidgetID);
                   shownAfterRefresh = Text(dialog, kQMSESettingWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    // Two entries for three clicks, because the cancelling responder records nothing.
    EXPECT_EQ(kinds, (std::vector<kx::ChooserKind>{kx::ChooserKind::Folder,
                                                   kx::ChooserKind::OpenFile}));
    // The chooser's answer has no closing slash; the dialog adds one for a folder, while the file
    // path below stays as chosen.
    EXPECT_EQ(folderField, folder.Text("designs") + "/");
    EXPECT_EQ(afterCancel, folderField);
    EXPECT_EQ(fileField, folder.Text("styles.txt"));
    // Refresh drops the edited name and shows A again. The last check makes sure that "Edited"
    // became neither a record nor the selected setting.
    EXPECT_EQ(shownAfterRefresh, "A");
    const std::string bytes = ReadPrefs(kSuiteFile);
    EXPECT_NE(bytes.find("<DesignPath>" + folder.Text("designs") + "/</DesignPath>"),
              std::string::npos);
    EXPECT_EQ(bytes.find("Edited"), std::string::npos);
}

} // namespace
