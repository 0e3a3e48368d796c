// A DataQuery written over several lines with notes, in the settings dialog driven by a script:
// the dialog shows it as written and OK stores it so; the settings of the other base settings stay
// byte for byte as the file held them; the database settings string carries SQL's reading of it.
#include "QMSEFixture.h"

#include "DorvelTextHandlers.h"
#include "KXSQLSharedPrefs.h"
#include "scripting/ScriptEngine.h"

using namespace qmse::test;

namespace
{

// The bytes of the element key of the record named name, opening and closing tags included;
// empty when the file lacks it.
std::string ElementOf(const std::string& file, const std::string& name, const std::string& key)
{
    const std::size_t record = file.find("<BaseSettingName>" + name + "</BaseSettingName>");
    if (record == std::string::npos)
        return std::string();
    const std::size_t start = file.find("<" + key + ">", record);
    const std::size_t end = file.find("</" + key + ">", record);
    if (start == std::string::npos || end == std::string::npos)
        return std::string();
    return file.substr(start, end + key.size() + 3 - start);
}

// The inner bytes of the record named name.
std::string RecordOf(const std::string& file, const std::string& name)
{
    const std::size_t named = file.find("<BaseSettingName>" + name + "</BaseSettingName>");
    if (named == std::string::npos)
        return std::string();
    const std::size_t start = file.rfind("<BaseSettings>", named);
    const std::size_t end = file.find("</BaseSettings>", named);
    return file.substr(start, end - start);
}

class QMSEDataQueryTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        folder.Write("items.txt", "ID\tName\tGroup\rKX001\tPen\tOffice\rKX002\tCup\tHome\r"
                                  "KX003\tInk\tOffice\r");
        auto record =
            [&](const std::string& name, const std::string& connection, const std::string& query)
        {
            return FreshRecord(name, {{"IPNumber", "127.0.0.1"},
                                      {"PortNumber", "3306"},
                                      {"DataID", "ID"},
                                      {"SelectedConnection", connection},
                                      {"FileBase", folder.Text("items.txt")},
                                      {"DataQuery", query}}) +
                   "\r";
        };
        // Each setting's query as a file may hold it: raw LF, CR LF and CR line ends, and as
        // character references.
        WritePrefs(kSuiteFile,
                   Header("A", "kFalse") +
                       record("A", "File",
                              "-- offices only\nWHERE Group = 'Office'\n  AND Name LIKE '%'") +
                       record("B", "File", "-- homes&#10;WHERE Group = 'Home'") +
                       record("C", "mySQL", "# note C\r\nWHERE `Group` = 'Home'") +
                       record("D", "ODBC", "--note D\rWHERE Group = 'Home'&#13;&#10;-- end"));
    }

    // Runs a script that answers the settings dialog of the menu action with answer (a function
    // of the dialog) and gives what it returns, or the script's error.
    static std::string RunDialog(const std::string& answer)
    {
        kx::ScriptRunOptions options;
        options.name = "data-query.jsx";
        const kx::ScriptOutcome outcome = kx::RunJavaScript(
            "var out = [];\n"
            "app.ui.setAlertResponder(function (message) { out.push('alert: ' + message); "
            "return 1; });\n"
            "app.ui.setDialogResponder(" +
                answer + ");\napp.ui.runAction(0x102C04);\nout.join('|');\n",
            options);
        if (outcome.result != kSuccess)
            return "error: " + outcome.errorMessage.GetUTF8String();
        return outcome.value.GetUTF8String();
    }
};

// The issue as a user meets it: the dialog opens on the setting and OK is pressed at once.
TEST_F(QMSEDataQueryTest, OKKeepsTheQueryAsWrittenAndEveryOtherSettingAsTheFileHeldIt)
{
    const std::string before = ReadPrefs(kSuiteFile);
    const std::string shown =
        RunDialog("function (dialog) { out.push(dialog.getText(0x102C51)); dialog.pressOK(); }");
    // Each line end as the suite's, a CR.
    EXPECT_EQ(shown, "-- offices only\rWHERE Group = 'Office'\r  AND Name LIKE '%'");
    const std::string after = ReadPrefs(kSuiteFile);
    // Nobody edited the query: the file holds it byte for byte as it was, its LF line ends as
    // LF, a character reference as one.
    EXPECT_EQ(ElementOf(after, "A", "DataQuery"), ElementOf(before, "A", "DataQuery"));
    for (const char* other : {"B", "C", "D"})
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(RecordOf(before, other).empty());
        EXPECT_EQ(RecordOf(after, other), RecordOf(before, other));
    }
}

// A query typed over lines with a note is stored as typed, shown so again, and read as SQL reads
// it where the query is used: the database settings string carries the condition alone.
TEST_F(QMSEDataQueryTest, ATypedQueryIsStoredAsTypedAndReadAsSQLReadsIt)
{
    const std::string shown = "-- the offices\rWHERE Group = 'Office'\r  AND Name LIKE 'P%'";
    EXPECT_EQ(RunDialog("function (dialog) { dialog.typeText(0x102C51, " +
                        std::string("'-- the offices\\nWHERE Group = \\'Office\\'\\n  AND Name "
                                    "LIKE \\'P%\\''); dialog.pressOK(); }")),
              "");
    const std::string after = ReadPrefs(kSuiteFile);
    // Its line ends as typed; shown again, each the suite's, a CR.
    EXPECT_EQ(
        ElementOf(after, "A", "DataQuery"),
        "<DataQuery>-- the offices\nWHERE Group = 'Office'\n  AND Name LIKE 'P%'</DataQuery>");
    EXPECT_EQ(RunDialog("function (dialog) { out.push(dialog.getText(0x102C51)); "
                        "dialog.pressCancel(); }"),
              shown);

    GetPrefSettings("A", "Kestrix Suite");
    EXPECT_EQ(DataQuery.GetUTF8String(), shown);
    PMString settings;
    CreateDBInfo(settings);
    EXPECT_EQ(myGetLine(settings, ';', 16).GetUTF8String(),
              " WHERE Group = 'Office'   AND Name LIKE 'P%'");
}

// Switching settings in the dialog stores the one shown before as it stands: the notes of both
// stay.
TEST_F(QMSEDataQueryTest, SwitchingSettingsKeepsTheNotesOfBoth)
{
    const std::string before = ReadPrefs(kSuiteFile);
    EXPECT_EQ(RunDialog("function (dialog) { dialog.chooseEntry(0x102C06, 'B'); "
                        "out.push(dialog.getText(0x102C51)); dialog.chooseEntry(0x102C06, 'A'); "
                        "out.push(dialog.getText(0x102C51)); dialog.pressOK(); }"),
              "-- homes\rWHERE Group = 'Home'|-- offices only\rWHERE Group = 'Office'\r  AND Name "
              "LIKE '%'");
    const std::string after = ReadPrefs(kSuiteFile);
    for (const char* name : {"A", "B"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(ElementOf(after, name, "DataQuery"), ElementOf(before, name, "DataQuery"));
    }
}

} // namespace
