// The refresh against a private MariaDB server: a changed row shows in one undo step, an
// unchanged one changes nothing, the date stamp follows the date column; an ODBC source that
// delivers no column is reported once and only its items are skipped.
#include "KXSQLServerRefreshFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IKXCORemote.h"
#include "KXCOID.h"
#include "KXSQLIdleTask.h"
#include "KXSQLUpdate.h"

#include <algorithm>
#include <dlfcn.h>

using namespace kxsql::test;

namespace
{

TEST_F(KXSQLServerRefreshTest, APassOpensOneConnectionPerDatabaseNotOnePerItem)
{
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    WriteProjectSettings();
    ASSERT_TRUE(server->Execute(
        "DROP TABLE IF EXISTS kxtest.qm_numbers;"
        "CREATE TABLE kxtest.qm_numbers (Num INT PRIMARY KEY, Name VARCHAR(100));"
        "INSERT INTO kxtest.qm_numbers VALUES (5, 'Five'), (7, 'Seven');"));
    const UIDRef document = NewDocument();
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    UIDList items(document.GetDataBase());
    for (int32 i = 0; i < 20; ++i)
        items.Append(LinkedFrame(document, i, i % 2 ? "B" : "A", SettingsOf("qm_refresh", "Code"))
                         .GetUID());
    for (int32 i = 0; i < 10; ++i)
        items.Append(LinkedFrame(document, 20 + i, i % 2 ? "7" : "5",
                                 SettingsOf("qm_numbers", "Num"))
                         .GetUID());
    // The same server through its ODBC data source.
    for (int32 i = 0; i < 6; ++i)
        items.Append(LinkedFrame(document, 30 + i, i % 2 ? "A" : "B",
                                 ODBCMariaDBSettings("qm_refresh"))
                         .GetUID());
    for (int round = 0; round < 2; ++round) // merging, then all current
    {
        const long before = ConnectionsSoFar();
        UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
        EXPECT_EQ(ConnectionsSoFar() - before - 1, 3) << "round " << round;
    }
    EXPECT_EQ(TextOf(items.GetRef(0)), "Apple");
    EXPECT_EQ(TextOf(items.GetRef(19)), "Banana");
    EXPECT_EQ(TextOf(items.GetRef(20)), "Five");
    EXPECT_EQ(TextOf(items.GetRef(29)), "Seven");
    EXPECT_EQ(TextOf(items.GetRef(30)), "Banana");
    EXPECT_EQ(TextOf(items.GetRef(35)), "Apple");
    EXPECT_TRUE(Alerts().empty());
}

// Keys fetched together find exactly what each finds alone: text compared as the server
// compares it, numbers only as their own plain text, keys that are not there nothing.
TEST_F(KXSQLServerRefreshTest, KeysFetchedTogetherGetTheRecordsEachGetsAlone)
{
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    WriteProjectSettings();
    ASSERT_TRUE(server->Execute(
        "DROP TABLE IF EXISTS kxtest.qm_numbers;"
        "CREATE TABLE kxtest.qm_numbers (Num INT PRIMARY KEY, Name VARCHAR(100));"
        "INSERT INTO kxtest.qm_numbers VALUES (5, 'Five'), (7, 'Seven'), (0, 'Zero');"
        "DROP TABLE IF EXISTS kxtest.qm_multi;"
        "CREATE TABLE kxtest.qm_multi (Code VARCHAR(20), Name VARCHAR(100));"
        "INSERT INTO kxtest.qm_multi VALUES ('x', 'One'), ('X', 'Two'), ('\xC3\xA9', 'Three');"));
    struct Case
    {
        std::string settings;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {SettingsOf("qm_refresh", "Code"), {"A", "a", "B", "C", "A ", "' OR 1=1 -- "}},
        {SettingsOf("qm_numbers", "Num"), {"5", "05", "5abc", "5.0", "7", "0", "abc", "-0"}},
        {SettingsOf("qm_multi", "Code"), {"x", "X", "\xC3\xA9", "\xC3\x89", "y"}},
        {SettingsOf("qm_refresh", "NoSuchField"), {"A", "B"}},
        {ODBCMariaDBSettings("qm_refresh"), {"A", "a", "B", "C"}},
    };
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    ASSERT_NE(remote, nullptr);
    for (const Case& c : cases)
    {
        std::vector<PMString> keys;
        for (const std::string& key : c.keys)
            keys.emplace_back(key.c_str());
        KXSQLPassFetch fetch;
        fetch.SetUpcomingKeys([&](const PMString&) { return keys; });
        for (const PMString& key : keys)
        {
            WideString together, alone;
            KXSQLSharedHeader header;
            fetch.Fetch(together, header, key, "Quillmark", c.settings.c_str(), WideString());
            remote->GetSpecificRecord(c.settings.c_str(), key, WideString(), alone);
            EXPECT_EQ(together.GetUTF8String(), alone.GetUTF8String())
                << c.settings << " key " << key.GetUTF8String();
        }
    }
}

TEST_F(KXSQLServerRefreshTest, AChangedRowShowsInOneUndoStepAndAnUnchangedOneChangesNothing)
{
    WriteProjectSettings();
    const UIDRef document = NewDocument();
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    UIDList items(document.GetDataBase());
    const char* keys[] = {"A", "A", "B"};
    for (int32 i = 0; i < 3; ++i)
    {
        const UIDRef frame = NewFrame(document, PMRect(20, 20 + 60 * i, 420, 70 + 60 * i),
                                      IPathUtils::kTextFrame);
        Insert(Story(frame), 0, u"[Name]");
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", keys[i], Settings().c_str(), "", "", "");
        items.Append(frame.GetUID());
    }
    UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
    EXPECT_EQ(TextOf(items.GetRef(0)), "Apple");
    EXPECT_EQ(TextOf(items.GetRef(1)), "Apple");
    EXPECT_EQ(TextOf(items.GetRef(2)), "Banana");
    const std::string firstDate = DateOf(items.GetRef(0));
    EXPECT_NE(firstDate, "");

    const int32 steps = CmdUtils::UndoStepCount(doc.get());
    UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
    EXPECT_EQ(CmdUtils::UndoStepCount(doc.get()), steps);

    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Apricot',"
                                " Changed = '2025-06-07 08:09:10' WHERE Code = 'A';"));
    UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
    EXPECT_EQ(TextOf(items.GetRef(0)), "Apricot");
    EXPECT_EQ(TextOf(items.GetRef(1)), "Apricot");
    EXPECT_EQ(TextOf(items.GetRef(2)), "Banana");
    EXPECT_NE(DateOf(items.GetRef(0)), firstDate);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc.get()), steps + 1);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc.get()));
    EXPECT_EQ(TextOf(items.GetRef(0)), "Apple");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLServerRefreshTest, AnODBCSourceWithoutColumnsIsReportedOnceAndOnlyItsItemsAreSkipped)
{
    // unixODBC keeps its configuration for the life of the process: it stays loaded after the
    // connector plug-in goes, so that the leak checker still sees it held.
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    WriteProjectSettings();
    const UIDRef document = NewDocument();
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    UIDList items(document.GetDataBase());
    // The table is not there: the driver answers an empty column list.
    const std::string noColumns = ODBCSettings("no_such_table");
    items.Append(LinkedFrame(document, 0, "1", noColumns).GetUID());
    items.Append(LinkedFrame(document, 1, "3", ODBCSettings("products")).GetUID());
    items.Append(LinkedFrame(document, 2, "2", noColumns).GetUID());
    items.Append(LinkedFrame(document, 3, "B", Settings()).GetUID());
    const std::string skippedData = RawData(items.GetRef(2));
    testing::internal::CaptureStderr();
    UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
    const std::string log = testing::internal::GetCapturedStderr();
    const std::vector<std::string> alerts = Alerts();
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), "File is empty: "), 1);
    // The alert's words, kept, are followed by what the source is: no file.
    EXPECT_NE(log.find("Quillmark: the alert \"File is empty: \" is said of the ODBC data source "
                       "\"kxsqlite\", which is no file: it gave no field names.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(TextOf(items.GetRef(0)), "[Name]");
    EXPECT_EQ(TextOf(items.GetRef(1)), "Ink");
    EXPECT_EQ(TextOf(items.GetRef(2)), "[Name]");
    EXPECT_EQ(RawData(items.GetRef(2)), skippedData);
    EXPECT_EQ(TextOf(items.GetRef(3)), "Banana");
}

// A base the refresh cannot read leaves its items as they were, with no alert: the log
// (standard error) names the cause once per base and pass; the other bases are refreshed. A
// table that goes away after a pass found every item current is named the same way, beside the
// column list's alert.
TEST_F(KXSQLServerRefreshTest, ABaseThatIsGoneIsNamedOnceAPassInTheLog)
{
    ASSERT_TRUE(server->Execute("DROP TABLE IF EXISTS kxtest.qm_gone;"
                                "CREATE TABLE kxtest.qm_gone AS SELECT * FROM kxtest.qm_refresh;"));
    WriteProjectSettings();
    const UIDRef document = NewDocument();
    // Nothing listens on port 1 of a test machine.
    const std::string port = ";" + std::to_string(server->Port()) + ";";
    std::string down = SettingsOf("qm_refresh", "Code");
    down.replace(down.find(port), port.size(), ";1;");
    const UIDRef first = LinkedFrame(document, 0, "A", down);
    LinkedFrame(document, 1, "B", down);
    const UIDRef reachable = LinkedFrame(document, 2, "B", SettingsOf("qm_refresh", "Code"));
    const auto logOfPass = []
    {
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        return testing::internal::GetCapturedStderr();
    };
    const std::string log = logOfPass();
    EXPECT_TRUE(log.starts_with("Quillmark: the refresh left the items of a base as they were: "
                                "Cannot reach the MySQL server at 127.0.0.1:1 ("))
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(TextOf(first), "[Name]");
    EXPECT_EQ(TextOf(reachable), "Banana");
    EXPECT_TRUE(Alerts().empty());

    // A document whose items were all current: its table is dropped.
    const UIDRef other = NewDocument();
    const UIDRef linked = LinkedFrame(other, 0, "A", SettingsOf("qm_gone", "Code"));
    Utils<IDocumentCommands>()->Close(document);
    logOfPass();
    EXPECT_EQ(TextOf(linked), "Apple");
    EXPECT_EQ(logOfPass(), "");
    ASSERT_TRUE(server->Execute("DROP TABLE kxtest.qm_gone;"));
    EXPECT_EQ(logOfPass(), "Quillmark: the refresh left the items of a base as they were: "
                           "Unknown table \"qm_gone\" in the database \"kxtest\" of the MySQL "
                           "server at 127.0.0.1:" +
                               std::to_string(server->Port()) + ".\n");
    EXPECT_EQ(TextOf(linked), "Apple");
    // The column list's own alert with the client library's text, once.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Table 'kxtest.qm_gone' doesn't exist"});
    Utils<IDocumentCommands>()->Close(other);
}

// An ODBC base the refresh cannot read is named in the log with its data source and table and
// the driver's own words: a data source name that does not exist, a table name with a typo, a
// file that is no database, a file that is missing (SQLite's driver makes it, empty).
TEST_F(KXSQLServerRefreshTest, AnODBCBaseThatCannotBeReadIsNamedWithTheDriversWords)
{
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    WriteProjectSettings();
    const auto settingsOf = [](const std::string& dataSource, const std::string& table)
    {
        SettingsValues s;
        s[6] = table;
        s[7] = "ID";
        s[10] = "ODBC";
        s[11] = dataSource;
        return s.Text();
    };
    const UIDRef document = NewDocument();
    const std::pair<std::string, std::string> bases[] = {
        {settingsOf("kxnone", "products"),
         "Cannot connect to the ODBC data source \"kxnone\" (SQLSTATE IM002: [unixODBC][Driver "
         "Manager]Data source name not found and no default driver specified)."},
        {settingsOf("kxsqlite", "productz"),
         "The table \"productz\" of the ODBC data source \"kxsqlite\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: productz (1))."},
        {settingsOf("kxnotadb", "products"),
         "The table \"products\" of the ODBC data source \"kxnotadb\" cannot be read (SQLSTATE "
         "HY000: [SQLite]file is not a database (26))."},
        {settingsOf("kxmissing", "products"),
         "The table \"products\" of the ODBC data source \"kxmissing\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: products (1))."},
    };
    std::vector<UIDRef> unread;
    for (const auto& [settings, sentence] : bases)
        unread.push_back(LinkedFrame(document, int32(unread.size()), "3", settings));
    const UIDRef readable = LinkedFrame(document, 4, "3", ODBCSettings("products"));
    testing::internal::CaptureStderr();
    RefreshOpenDocuments();
    const std::string log = testing::internal::GetCapturedStderr();
    for (const auto& [settings, sentence] : bases)
    {
        const std::string line =
            "Quillmark: the refresh left the items of a base as they were: " + sentence + "\n";
        const std::size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once: " << log;
    }
    for (const UIDRef& item : unread)
        EXPECT_EQ(TextOf(item), "[Name]");
    EXPECT_EQ(TextOf(readable), "Ink");
    Utils<IDocumentCommands>()->Close(document);
}

} // namespace
