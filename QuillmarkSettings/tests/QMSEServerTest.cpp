// The dialog's lists from real data sources: a private MariaDB server (databases without the
// system schemas, tables, columns, grouping) and the SQLite ODBC driver; a wrong port gives one
// alert and empty lists.
#include "QMSEFixture.h"

#include "MariaDBServer.h"

#include "FileUtils.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "Utils.h"

#include <algorithm>
#include <functional>

#include <sql.h>
#include <sqlext.h>

using namespace qmse::test;
using kxco::test::MariaDBServer;
using namespace kx::ui;

namespace
{

// Starts the database server once for the whole test program, before the first test, and stops it
// after the last. The tests do not hold this object; they reach the server through
// MariaDBServer::Current().
class ServerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_server = std::make_unique<MariaDBServer>();
        // The program holds one connection to the SQLite data source for its whole life, so
        // the driver manager and the driver stay loaded after the connector is unloaded and
        // what they keep for the process is not taken for a leak.
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s_odbc) == SQL_SUCCESS)
        {
            // ODBC wants the version set on the environment before a connection handle can be
            // allocated from it.
            SQLSetEnvAttr(s_odbc, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            if (SQLAllocHandle(SQL_HANDLE_DBC, s_odbc, &s_connection) == SQL_SUCCESS)
                SQLConnect(s_connection, reinterpret_cast<SQLCHAR*>(const_cast<char*>("kxsqlite")),
                           SQL_NTS, nullptr, 0, nullptr, 0);
        }
        // The second database gives the tests something to switch to. Its one table, items,
        // differs from the tables of kxtest, so a list that was not refreshed is noticed.
        if (m_server->Ok())
            m_server->Execute("CREATE DATABASE qmse_shop; USE qmse_shop;"
                              "CREATE TABLE items (Code VARCHAR(20) PRIMARY KEY, Title TEXT);");
    }
    // Stops the server while the program is still in order, rather than during the destruction of
    // static objects.
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<MariaDBServer> m_server;
    static inline SQLHENV s_odbc = SQL_NULL_HENV;
    static inline SQLHDBC s_connection = SQL_NULL_HDBC;
};
// Registered during static initialization, which is before the tests are run. GoogleTest takes
// ownership of the environment and deletes it, so nothing here may.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Gives its tests a server that is known to be running, and records that point to it.
class QMSEServerTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        server = MariaDBServer::Current();
        // A fatal failure in SetUp keeps the test body from running, so the tests use server
        // without a check of their own. The message guards against null because the condition
        // fails for a missing server as well.
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    }
    // Makes a mySQL record for the test server's user. The port is a parameter so that a test can
    // also name one where nothing listens. The password is given with its quote as an XML entity,
    // since it goes into an XML file.
    std::string MySQL(const std::string& name, int port, const std::string& database,
                      const std::string& table) const
    {
        return FreshRecord(name, {{"IPNumber", "127.0.0.1"},
                                  {"PortNumber", std::to_string(port)},
                                  {"User", MariaDBServer::kUser},
                                  {"Password", "pa&apos;ss}w{rd"},
                                  {"Database", database},
                                  {"Datatable", table},
                                  {"DataID", "ID"},
                                  {"SelectedConnection", "mySQL"}});
    }

    // Borrowed from the environment, which outlives each test; the fixture must not delete it.
    MariaDBServer* server = nullptr;
};

// Opens a working mySQL setting, reads its lists, then switches the database inside the open
// dialog and reads the tables again.
TEST_F(QMSEServerTest, MySQLListsDatabasesTablesAndColumns)
{
    WritePrefs(kSuiteFile, Header("M", "kFalse") + MySQL("M", server->Port(), "kxtest", "products"));
    std::string databases, tables, ids, grouping, tablesOfShop;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   databases = Entries(dialog, kQMSEBaseNameWidgetID);
                   tables = Entries(dialog, kQMSEBaseTableWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   grouping = Entries(dialog, kQMSEGroupUsingListFieldWidgetID);
                   EXPECT_EQ(Text(dialog, kQMSEBaseIDFieldWidgetID), "ID");
                   // Checked here and not after the dialog, because the switch of database below
                   // may bring an alert of its own.
                   EXPECT_EQ(Alerts(), std::vector<std::string>{});
                   // Another database (its tables lack the one chosen, which the server says): the setting is saved and the tables asked again.
                   kx::ui::ChooseEntry(dialog.GetDialogPanel(), kQMSEBaseNameWidgetID, "qmse_shop");
                   tablesOfShop = Entries(dialog, kQMSEBaseTableWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    // Entries() ends each entry with a bar, so searching with the bar matches the end of a name.
    // The databases are searched rather than compared whole, which leaves room for others on the
    // server.
    EXPECT_NE(databases.find("kxtest|"), std::string::npos);
    EXPECT_NE(databases.find("qmse_shop|"), std::string::npos);
    for (const char* system : {"information_schema|", "mysql|", "performance_schema|", "sys|"})
        EXPECT_EQ(databases.find(system), std::string::npos) << system;
    EXPECT_EQ(tables, "codes|products|wide|");
    EXPECT_EQ(ids, "ID|Name|Grp|Notes|");
    // Grouping offers the same columns as the ID field, with "None" in front.
    EXPECT_EQ(grouping, "None|ID|Name|Grp|Notes|");
    EXPECT_EQ(tablesOfShop, "items|");
    // The dialog was cancelled, so this value can have come only from the choice in the database
    // list.
    EXPECT_NE(ReadPrefs(kSuiteFile).find("<Database>qmse_shop</Database>"), std::string::npos);
}

// Opens on a setting that works and changes to one that does not, so the lists have something to
// lose.
TEST_F(QMSEServerTest, AWrongPortAlertsOnceAndEmptiesTheLists)
{
    // "M" is selected at the opening. "Bad" differs from it in the name and in the port, 1, so the
    // failure is down to the port.
    WritePrefs(kSuiteFile, Header("M", "kFalse") +
                               MySQL("M", server->Port(), "kxtest", "products") + "\r" +
                               MySQL("Bad", 1, "kxtest", "products"));
    std::string databases, tables, ids, database;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   // Shows that the list was filled before the change; otherwise an empty one
                   // afterwards would prove nothing.
                   ASSERT_FALSE(Entries(dialog, kQMSEBaseTableWidgetID).empty());
                   kx::ui::ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Bad");
                   databases = Entries(dialog, kQMSEBaseNameWidgetID);
                   tables = Entries(dialog, kQMSEBaseTableWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   // The text shown in the field is apart from the entries of its list: the list
                   // is emptied and the text stays.
                   database = Text(dialog, kQMSEBaseNameWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    // Three lists come out empty, yet the failed connection may be told just once.
    ASSERT_EQ(Alerts().size(), 1u);
    // Compared up to the bracket, after which the client library's own words follow.
    EXPECT_TRUE(Alerts()[0].starts_with(
        "NOT CONNECTED TO BASE\nCannot reach the MySQL server at 127.0.0.1:1 ("))
        << Alerts()[0];
    EXPECT_EQ(databases, "");
    EXPECT_EQ(tables, "");
    EXPECT_EQ(ids, "");
    EXPECT_EQ(database, "kxtest"); // the value shown is kept for the next save
}

// Reads the lists through the ODBC driver, which needs no database chosen: the source is named by
// ODBCBase and the table by Datatable.
TEST_F(QMSEServerTest, ODBCListsTheTablesOfTheSQLiteSource)
{
    WritePrefs(kSuiteFile, Header("O", "kFalse") +
                               FreshRecord("O", {{"PortNumber", "3306"},
                                                 {"SelectedConnection", "ODBC"},
                                                 {"ODBCBase", "kxsqlite"},
                                                 {"Datatable", "products"}}));
    std::string databases, tables, ids;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   databases = Entries(dialog, kQMSEBaseNameWidgetID);
                   tables = Entries(dialog, kQMSEBaseTableWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    // The database list stays empty for an ODBC source, and this must not count as an error: no
    // alert is expected.
    EXPECT_EQ(databases, "");
    EXPECT_NE(tables.find("products|"), std::string::npos);
    EXPECT_NE(tables.find("codes|"), std::string::npos);
    // A search from the end that may match only at position 0 is a test for the beginning, so more
    // columns may follow these two.
    EXPECT_EQ(ids.rfind("ID|Name|", 0), 0u);
}

// What the dialog tells, one case a row: the opening (or the steps) and the alerts it shows, each
// alert compared up to the client library's own words; the file afterwards where it matters.
TEST_F(QMSEServerTest, TheDialogSaysWhatIsWrong)
{
    folder.Write("items.txt", "Code\tName\r1\tPen\r");
    const std::string port = std::to_string(server->Port());
    // Makes a setting that reads a file. Its port is 1, where the closed-port case finds no
    // server, and it names no user or database. The row that switches such a setting to mySQL
    // expects no alert even so.
    auto fileSetting =
        [&](const std::string& name, const std::string& images, const std::string& fileBase)
    {
        return FreshRecord(name, {{"IPNumber", "127.0.0.1"},
                                  {"PortNumber", "1"},
                                  {"SelectedConnection", "File"},
                                  {"FileBase", fileBase},
                                  {"ImagePath", images}});
    };
    // Here the user, password and port vary while the rest stays right, so each refused connection
    // has one known cause. The password has to come in its XML form.
    auto mySQL = [&](const std::string& user, const std::string& password, const std::string& at)
    {
        return FreshRecord("M", {{"IPNumber", "127.0.0.1"},
                                 {"PortNumber", at},
                                 {"User", user},
                                 {"Password", password},
                                 {"Database", "kxtest"},
                                 {"Datatable", "products"},
                                 {"SelectedConnection", "mySQL"}});
    };
    const std::string items = folder.Text("items.txt");
    const std::string missing = folder.Text("none.txt");
    // "A" is selected, and the two settings differ in their name and image folder. After "B" is
    // replaced by the values shown, its record holds "/img/a/"; after a refusal it still holds
    // "/img/b/".
    const std::string twoSettings = Header("A", "kFalse") + fileSetting("A", "/img/a/", items) +
                                    "\r" + fileSetting("B", "/img/b/", items) + "\r";
    // Chooses "New" and types the name into the new-setting dialog.
    auto newSetting = [](const std::string& name)
    {
        // The name is copied into the returned function, which runs long after newSetting has
        // returned and its argument is gone.
        return [name](IDialog& dialog)
        {
            // Has to be in place before "New" is chosen, because that choice opens the second
            // dialog and waits for its answer. It answers only for as long as this step runs.
            kx::ScopedDialogResponder inner(
                [&](IDialog& named)
                {
                    TypeText(named.GetDialogPanel(), kQMSENewBaseNameWidgetID, name);
                    PressOK(named);
                });
            ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "New");
        };
    };
    // The end of a message whose beginning, the quote and the name, is put in front by each row:
    // "\"New" + reserved gives the whole alert for the name New.
    const std::string reserved = "\" is an entry of the setting list and cannot name a base "
                                 "setting. Please type another name.";
    const std::string replaceB =
        "A base setting named \"B\" exists. Replace it by the values shown?";
    // A long name is quoted by its beginning and its length.
    const std::string longName(300, 'N');
    // The relink with a document in front that has no linked items.
    const auto relinkNoLinkedItems = [&](IDialog& dialog)
    {
        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document, 1), kSuccess);
        IDFile file;
        // Saving gives the document a known name, which the expected alert quotes.
        FileUtils::PMStringToIDFile(PMString(folder.Text("NoLinks.indd")), file);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, file), kSuccess);
        // Without a window the document would not be the front one, and the alert would be that no
        // document is open.
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(
            InterfacePtr<IDocument>(document, UseDefaultIID()));
        EXPECT_TRUE(Click(dialog.GetDialogPanel(), kQMSEChangeBaseButtonWidgetID));
        // Closed again so that it does not stay in front for whatever runs next.
        Utils<IDocumentCommands>()->Close(document);
    };
    // One row a case. The number of alerts has to match exactly, while each text is compared as a
    // beginning. An empty fileHas or fileLacks leaves that check out.
    const struct
    {
        const char* what;
        std::string prefs;
        // Null where opening the dialog is all the case needs.
        std::function<void(IDialog&)> steps;
        int16 answer; // to every question
        std::vector<std::string> alerts;
        std::string fileHas;   // a text the settings file holds afterwards
        std::string fileLacks; // a text it does not hold
    } cases[] = {
        {"closed port",
         Header("M", "kFalse") + mySQL(MariaDBServer::kUser, "pa&apos;ss}w{rd", "1"),
         nullptr,
         1,
         {"NOT CONNECTED TO BASE\nCannot reach the MySQL server at 127.0.0.1:1 ("},
         "",
         ""},
        {"wrong password",
         Header("M", "kFalse") + mySQL(MariaDBServer::kUser, "wrong", port),
         nullptr,
         1,
         {"NOT CONNECTED TO BASE\nAccess denied for user \"kx\" by the MySQL server at 127.0.0.1:" +
          port + " ("},
         "",
         ""},
        {"unknown user",
         Header("M", "kFalse") + mySQL("nobody", "secret", port),
         nullptr,
         1,
         {"NOT CONNECTED TO BASE\nAccess denied for user \"nobody\" by the MySQL server at "
          "127.0.0.1:" +
          port + " ("},
         "",
         ""},
        {"type switched to mySQL, no server typed yet",
         twoSettings,
         [](IDialog& dialog)
         { ChooseEntry(dialog.GetDialogPanel(), kQMSEConnectionWidgetID, "mySQL"); },
         1,
         {},
         "",
         ""},
        {"file base that does not exist, and OK",
         Header("A", "kFalse") + fileSetting("A", "/img/a/", missing),
         [](IDialog& dialog) { PressOK(dialog); },
         2,
         {"The file base \"" + missing + "\" does not exist.",
          "The file base \"" + missing + "\" does not exist. Save the setting all the same?"},
         "",
         ""},
        {"New with an existing name, cancelled",
         twoSettings,
         newSetting("B"),
         2,
         {replaceB},
         fileSetting("B", "/img/b/", items),
         ""},
        {"New with an existing name, replaced",
         twoSettings,
         newSetting("B"),
         1,
         {replaceB},
         fileSetting("B", "/img/a/", items),
         ""},
        {"New named \"New\"", twoSettings, newSetting("New"), 1, {"\"New" + reserved}, "", ""},
        {"New named \"Select a base setting\"",
         twoSettings,
         newSetting("Select a base setting"),
         1,
         {"\"Select a base setting" + reserved},
         "",
         ""},
        {"delete",
         twoSettings,
         [](IDialog& dialog)
         { ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Delete"); },
         2,
         {"Delete Server Setting \"A\"?"},
         "<BaseSettingName>A</BaseSettingName>",
         ""},
        {"delete answered 0: no button, so the question's cancel button",
         twoSettings,
         [](IDialog& dialog)
         { ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Delete"); },
         0,
         {"Delete Server Setting \"A\"?"},
         "<BaseSettingName>A</BaseSettingName>",
         ""},
        {"delete a setting of a long name",
         Header(longName, "kFalse") + fileSetting(longName, "/img/a/", items) + "\r",
         [](IDialog& dialog)
         { ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Delete"); },
         2,
         {"Delete Server Setting \"" + longName.substr(0, 200) + "... (300 characters)\"?"},
         "",
         ""},
        {"New named \" \"",
         twoSettings,
         newSetting(" "),
         1,
         {"Please type a name for the base setting."},
         "",
         "<BaseSettingName> </BaseSettingName>"},
        {"relink with no linked items",
         twoSettings,
         relinkNoLinkedItems,
         1,
         {"\"NoLinks.indd\" has no linked items to relink."},
         "",
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row writes the settings file anew, so what one case saved or deleted does not reach
        // the next.
        WritePrefs(kSuiteFile, c.prefs);
        kx::ClearRecordedAlerts();
        // Gives the row's answer to plain notices too, not just to questions. Answer 0 names no
        // button and has to leave the setting undeleted.
        kx::ScopedAlertResponder answer([&](const kx::AlertRecord&) { return c.answer; });
        ShowDialog("Kestrix Suite",
                   [&](IDialog& dialog)
                   {
                       // Calling an empty std::function throws, so rows without steps have to be
                       // passed over.
                       if (c.steps)
                           c.steps(dialog);
                       // Follows the steps of each row, also the one that pressed OK and had its
                       // question answered with 2.
                       PressCancel(dialog);
                   });
        const std::vector<std::string> alerts = Alerts();
        // Not fatal, so the texts are still compared when the count is wrong; the loop stops at
        // the shorter of the two lists for that reason.
        EXPECT_EQ(alerts.size(), c.alerts.size()) << testing::PrintToString(alerts);
        for (std::size_t i = 0; i < std::min(alerts.size(), c.alerts.size()); ++i)
            EXPECT_EQ(alerts[i].substr(0, c.alerts[i].size()), c.alerts[i]);
        // The file is read after the dialog was cancelled, so the replaced "B" is found only if
        // the replacement was written at once.
        if (!c.fileHas.empty())
        {
            EXPECT_NE(ReadPrefs(kSuiteFile).find(c.fileHas), std::string::npos)
                << ReadPrefs(kSuiteFile);
        }
        if (!c.fileLacks.empty())
        {
            EXPECT_EQ(ReadPrefs(kSuiteFile).find(c.fileLacks), std::string::npos)
                << ReadPrefs(kSuiteFile);
        }
    }
}

// The lists of a base that cannot be read tell why, once, in the words of the palette's base
// check; the connector's own alert for a data source it cannot connect to stays.
TEST_F(QMSEServerTest, TheListsTellWhyABaseCannotBeReadOnce)
{
    // Fills the file with bytes that look random but are the same in each run. The first are 13,
    // 151 and 38. As 251 is prime and does not divide 7919, each run of 251 bytes holds every
    // value from 0 to 250 once, zero bytes included.
    std::string noise(3000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    folder.Write("noise.txt", noise);
    const std::string port = std::to_string(server->Port());
    // Only the folder part is used for ScriptPath. The script itself is not written by this test,
    // so the alert can name its full path as not existing.
    const std::string script = folder.Text("scripts") + "/missing.jsx";
    // Each row sets just the values that matter for its connection type. The missing ODBC source
    // expects two alerts in a fixed order: the connector's own, then the one with the reason.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::string> alerts; // each compared up to its length
    } cases[] = {
        {"ODBC table typo",
         {{"SelectedConnection", "ODBC"}, {"ODBCBase", "kxsqlite"}, {"Datatable", "productz"}},
         {"The table \"productz\" of the ODBC data source \"kxsqlite\" cannot be read (SQLSTATE "
          "HY000: [SQLite]no such table: productz (1))."}},
        {"ODBC data source missing",
         {{"SelectedConnection", "ODBC"}, {"ODBCBase", "kxnone"}, {"Datatable", "products"}},
         {"Unable to connect to the data source!",
          "Cannot connect to the ODBC data source \"kxnone\" (SQLSTATE IM002: "}},
        {"MySQL database that does not exist",
         {{"SelectedConnection", "mySQL"},
          {"IPNumber", "127.0.0.1"},
          {"PortNumber", port},
          {"User", MariaDBServer::kUser},
          {"Password", "pa&apos;ss}w{rd"},
          {"Database", "qmse_none"},
          {"Datatable", "items"}},
         {"Unknown database \"qmse_none\""}},
        {"random bytes as file base",
         {{"SelectedConnection", "File"}, {"FileBase", folder.Text("noise.txt")}},
         {"The file base \"" + folder.Text("noise.txt") +
          "\" is not a text file base: it is binary bytes, no text."}},
        {"missing data script",
         {{"SelectedConnection", "Custom"},
          {"ScriptPath", folder.Text("scripts") + "/"},
          {"PreScriptFile", script}},
         {"The data script \"" + script + "\" does not exist."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WritePrefs(kSuiteFile, Header("S", "kFalse") + FreshRecord("S", c.values));
        kx::ClearRecordedAlerts();
        // Opening the dialog is enough to have the lists asked for, so no step is needed before
        // Cancel.
        ShowDialog("Kestrix Suite", [](IDialog& dialog) { PressCancel(dialog); });
        const std::vector<std::string> alerts = Alerts();
        // Stops the test on a wrong count, so the loop can index both lists by one bound. A reason
        // told twice, once for each list that failed, would show up here.
        ASSERT_EQ(alerts.size(), c.alerts.size()) << testing::PrintToString(alerts);
        for (std::size_t i = 0; i < alerts.size(); ++i)
            EXPECT_EQ(alerts[i].substr(0, c.alerts[i].size()), c.alerts[i]);
    }
}

} // namespace
