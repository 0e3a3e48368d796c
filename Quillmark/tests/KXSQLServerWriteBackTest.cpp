// The write-back against the private MariaDB server and SQLite's ODBC driver as other users
// leave their bases: a user who may only read, a row deleted and a column renamed after the
// build, a lock another session holds, records changed by someone else, a field of 13-digit
// EANs, a data source that refuses updates. What the base holds afterwards and what the user is
// told (the palette's action answers false when an edit was not written).
#include "QuillmarkFixture.h"
#include "WriteBackEdits.h"

#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "ErrorUtils.h"
#include "IKXSQLMergedValue.h"
#include "IKxBarsRemote.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "MariaDBServer.h"
#include "SQLiteODBC.h"
#include "WriteLockedTable.h"
#include "ui/Responders.h"

#include <chrono>
#include <thread>

#include <mysql.h>

using namespace kxsql::test;
using kxco::test::MariaDBServer;

namespace
{

const char* const kEan13 = kEan13Options;

class KXSQLServerWriteBackTest : public QuillmarkTest
{
protected:
    MariaDBServer* server = nullptr;
    UIDRef document;
    // The database keeps its document alive.
    IDocument* Doc() const { return InterfacePtr<IDocument>(document, UseDefaultIID()).get(); }

    void SetUp() override
    {
        QuillmarkTest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
        ASSERT_TRUE(server->Execute(
            "USE kxtest; DROP TABLE IF EXISTS qm_wb_items;"
            "CREATE TABLE qm_wb_items (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100),"
            " Note VARCHAR(100), EAN VARCHAR(20)) ENGINE=InnoDB CHARACTER SET utf8mb4;"
            "INSERT INTO qm_wb_items VALUES ('W1', 'Lamp', 'bright', '4006381330145'),"
            " ('W2', 'Desk', 'oak', '400638133393');"));
        document = NewDocument();
    }
    void TearDown() override { DeleteArray(); }

    // The user's project setting "Shop" for the server, as user (with password).
    void WriteProjectSetting(const std::string& user, const std::string& password) const
    {
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
               "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
               "<PortNumber>"
            << server->Port() << "</PortNumber><User>" << user
            << "</User>"
               "<Password>"
            << password
            << "</Password><Database>kxtest</Database>"
               "<SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
    }
    // The same with a second setting, "Shop over ODBC", for the server's ODBC data source, as
    // user (with password).
    void WriteProjectSettingsWithODBC(const std::string& user = MariaDBServer::kUser,
                                      const std::string& password = MariaDBServer::kPassword) const
    {
        WriteProjectSetting(MariaDBServer::kUser, MariaDBServer::kPassword);
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml",
                      std::ios::binary | std::ios::app)
            << "<BaseSettings>\r<BaseSettingName>Shop over ODBC</BaseSettingName><User>" << user
            << "</User><Password>" << password
            << "</Password><ODBCBase>kxmaria</ODBCBase><SelectedConnection>ODBC"
               "</SelectedConnection></BaseSettings>\r";
    }
    // The settings of an item built through MariaDB's ODBC driver as user (the write-back takes
    // the password of the project setting).
    static std::string ODBCSettings(const std::string& user = MariaDBServer::kUser)
    {
        SettingsValues s;
        s[3] = user;
        s[4] = user == MariaDBServer::kUser ? MariaDBServer::kPassword : "";
        s[6] = "qm_wb_items";
        s[7] = "Code";
        s[10] = "ODBC";
        s[11] = "kxmaria";
        return s.Text();
    }
    // The server's lock waits at a second while it lives, its own (the defaults) again however
    // the test ends.
    class ShortLockWaits
    {
    public:
        explicit ShortLockWaits(MariaDBServer& server)
            : m_server(server), m_set(server.Execute("SET GLOBAL lock_wait_timeout = 1;"
                                                     " SET GLOBAL innodb_lock_wait_timeout = 1;"))
        {
        }
        ~ShortLockWaits()
        {
            m_server.Execute("SET GLOBAL lock_wait_timeout = 86400;"
                             " SET GLOBAL innodb_lock_wait_timeout = 50;");
        }
        bool Set() const { return m_set; }

    private:
        MariaDBServer& m_server;
        bool m_set;
    };
    // The settings a built item stores: no password.
    std::string Settings(const std::string& user = MariaDBServer::kUser) const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = user;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "qm_wb_items";
        s[7] = "Code";
        s[10] = "mySQL";
        return s.Text();
    }
    // The row as root sees it: its fields joined by "|".
    std::string Row(const std::string& key) const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[4] = MariaDBServer::kPassword;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "qm_wb_items";
        s[7] = "Code";
        s[10] = "mySQL";
        std::string row = FetchRecord(s.Text(), key);
        std::replace(row.begin(), row.end(), '\r', '|');
        return row;
    }

    // A text frame of template merged from the record of key, as a build leaves it.
    UIDRef MergedText(const std::string& settings, const std::string& key,
                      const std::u16string& templ)
    {
        const UIDRef frame = NewFrame(document, PMRect(20, 20, 420, 120), IPathUtils::kTextFrame);
        InterfacePtr<ITextModel> story = Story(frame);
        Insert(story, 0, templ);
        std::string header;
        const std::string record = FetchRecord(settings, key, "Quillmark", &header);
        EXPECT_FALSE(record.empty()) << key;
        handleTextToModel(story, WideString(header), WideString(record), key.c_str(),
                          settings.c_str(), Doc());
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", key.c_str(), settings.c_str(), "", "", "");
        DeleteArray();
        return frame;
    }
    // Types text at the start of the frame's first value.
    void Type(const UIDRef& frame, const std::u16string& text) { Insert(Story(frame), 1, text); }

    static InterfacePtr<IKxBarsRemote> Engine() { return BarcodeEngine(); }
    // A barcode of the record's EAN, as a build draws it from the design's sample.
    UIDRef MergedBarcode(const std::string& settings, const std::string& key)
    {
        UIDRef sample, where = SpreadLayer(document);
        Engine()->CreateBarCode(kEan13, "123456789012", 100, 300, 300, 360, sample, where, 1, "");
        SetKXSQLData(sample, "[EAN]", key.c_str(), settings.c_str(), "", "", "");
        std::string header;
        const std::string record = FetchRecord(settings, key, "Quillmark", &header);
        UIDRef merged(nullptr, kInvalidUID);
        UpdateBarItem(merged, sample, where, WideString(header), WideString(record),
                      document.GetDataBase(), Doc(), key.c_str(), settings.c_str(), true, false, "",
                      "");
        DeleteArray();
        EXPECT_NE(merged.GetDataBase(), nullptr);
        return merged;
    }
    // A barcode of digits in the barcode's place, as the barcode dialog replaces it.
    UIDRef Replace(const UIDRef& barcode, const std::string& digits)
    {
        return ReplaceAsTheDialogDoes(barcode, SpreadLayer(document), digits,
                                      PMRect(100, 300, 300, 360));
    }

    // The palette's write-back of the document; whether every edit was written.
    bool WriteBack()
    {
        kx::ClearRecordedAlerts();
        Remote()->ExportTextAllFrames(Doc());
        const bool allWritten = ErrorUtils::PMGetGlobalErrorCode() == kSuccess;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return allWritten;
    }
};

TEST_F(KXSQLServerWriteBackTest, AUserWhoMayOnlyReadIsToldOnce)
{
    ASSERT_TRUE(server->Execute("DROP USER IF EXISTS 'kxro'@'%'; CREATE USER 'kxro'@'%' IDENTIFIED "
                                "BY 'ro-pw'; GRANT SELECT ON kxtest.* TO 'kxro'@'%';"));
    WriteProjectSetting("kxro", "ro-pw");
    const std::string settings = Settings("kxro");
    Type(MergedText(settings, "W1", u"[Name]"), u"X");
    Type(MergedText(settings, "W2", u"[Name]"), u"X");
    Replace(MergedBarcode(settings, "W2"), "978020137962");
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Row("W1"), "W1|Lamp|bright|4006381330145|");
    EXPECT_EQ(Row("W2"), "W2|Desk|oak|400638133393|");
    const std::vector<std::string> alerts = Alerts();
    // Told once, in the report.
    ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
    EXPECT_TRUE(alerts[0].starts_with("No edit was written back; 3 edits were not written back:\r3 "
                                      "edits were not written back to the base setting \"Shop\": "
                                      "UPDATE command denied to user 'kxro'"))
        << alerts[0];
    ASSERT_TRUE(server->Execute("DROP USER 'kxro'@'%';"));
}

// A row deleted and a column renamed after the build: those edits are named, the others written.
TEST_F(KXSQLServerWriteBackTest, ARecordOrFieldThatLeftTheBaseIsNamed)
{
    WriteProjectSetting(MariaDBServer::kUser, MariaDBServer::kPassword);
    const std::string settings = Settings();
    Type(MergedText(settings, "W1", u"[Name]"), u"X");
    Type(MergedText(settings, "W1", u"[Note]"), u"X");
    Type(MergedText(settings, "W2", u"[Name]"), u"X");
    ASSERT_TRUE(server->Execute("USE kxtest; DELETE FROM qm_wb_items WHERE Code = 'W2';"
                                "ALTER TABLE qm_wb_items RENAME COLUMN Note TO Remark;"));
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Row("W1"), "W1|LXamp|bright|4006381330145|");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{
                  "1 edit was written back to the base setting \"Shop\"; 2 edits were not "
                  "written back:\rpage 1, record \"W1\", field \"Note\": the base has no "
                  "field \"Note\" any more\rpage 1, record \"W2\", field \"Name\": the "
                  "record is no longer in the base"});
}

// Another user changed the records after the build: a write-back without an edit leaves their
// values; an edit of a value they changed is named, and the refresh then shows their value.
TEST_F(KXSQLServerWriteBackTest, AStaleDocumentWritesNothingOverNewerValues)
{
    WriteProjectSetting(MariaDBServer::kUser, MariaDBServer::kPassword);
    const std::string settings = Settings();
    const UIDRef name = MergedText(settings, "W1", u"[Name]");
    const UIDRef barcode = MergedBarcode(settings, "W2");
    ASSERT_TRUE(
        server->Execute("UPDATE kxtest.qm_wb_items SET Name = 'Lamp 2' WHERE Code = 'W1';"
                        "UPDATE kxtest.qm_wb_items SET EAN = '4006381330497' WHERE Code = 'W2';"));
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});
    EXPECT_EQ(Row("W1"), "W1|Lamp 2|bright|4006381330145|");
    EXPECT_EQ(Row("W2"), "W2|Desk|oak|4006381330497|");

    Type(name, u"X");
    Replace(barcode, "978020137962");
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Row("W1"), "W1|Lamp 2|bright|4006381330145|");
    EXPECT_EQ(Row("W2"), "W2|Desk|oak|4006381330497|");
    EXPECT_EQ(
        Alerts(),
        std::vector<std::string>{
            "No edit was written back; 2 edits were not written back:\rpage 1, record \"W1\", "
            "field \"Name\": the base holds \"Lamp 2\", changed by someone else since the page "
            "showed its value: the edit was not written; the next refresh shows that value, and "
            "the edit made again over it is written back\rpage 1, record \"W2\", field "
            "\"EAN\": the base holds \"4006381330497\", changed by someone else since the page "
            "showed its value: the edit was not written; the next refresh shows that value, and "
            "the edit made again over it is written back"});
}

// A colleague's transaction changes a name and an EAN after the pass read them and commits while
// the pass waits for the rows it holds: the colleague's values stay, the edits are named.
TEST_F(KXSQLServerWriteBackTest, AColleaguesTransactionCommittedDuringTheWriteIsKept)
{
    WriteProjectSetting(MariaDBServer::kUser, MariaDBServer::kPassword);
    const std::string settings = Settings();
    Type(MergedText(settings, "W1", u"[Name]"), u"X");
    Replace(MergedBarcode(settings, "W2"), "978020137962");
    MYSQL* colleague = mysql_init(nullptr);
    ASSERT_NE(mysql_real_connect(colleague, "127.0.0.1", MariaDBServer::kUser,
                                 MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                 unsigned(server->Port()), nullptr, CLIENT_MULTI_STATEMENTS),
              nullptr);
    ASSERT_EQ(mysql_query(colleague,
                          "START TRANSACTION; UPDATE qm_wb_items SET Name = 'Lamp 2' WHERE Code"
                          " = 'W1'; UPDATE qm_wb_items SET EAN = '4006381330497' WHERE Code = 'W2';"),
              0)
        << mysql_error(colleague);
    do
        if (MYSQL_RES* result = mysql_store_result(colleague))
            mysql_free_result(result);
    while (mysql_next_result(colleague) == 0);
    // The colleague commits once the pass's write waits for the row (the server lists it).
    std::thread commit(
        [&]
        {
            mysql_thread_init();
            for (bool waits = false; !waits;)
            {
                if (mysql_query(colleague, "SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                           " WHERE INFO LIKE 'UPDATE %qm_wb_items%'") != 0)
                    break;
                MYSQL_RES* result = mysql_store_result(colleague);
                MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
                waits = row != nullptr && row[0] != nullptr && std::string(row[0]) != "0";
                if (result)
                    mysql_free_result(result);
            }
            mysql_query(colleague, "COMMIT");
            mysql_thread_end();
        });
    EXPECT_FALSE(WriteBack());
    commit.join();
    mysql_close(colleague);
    EXPECT_EQ(Row("W1"), "W1|Lamp 2|bright|4006381330145|");
    EXPECT_EQ(Row("W2"), "W2|Desk|oak|4006381330497|");
    EXPECT_EQ(
        Alerts(),
        std::vector<std::string>{
            "No edit was written back; 2 edits were not written back:\rpage 1, record \"W1\", "
            "field \"Name\": the base holds \"Lamp 2\", changed by someone else since the page "
            "showed its value: the edit was not written; the next refresh shows that value, and "
            "the edit made again over it is written back\rpage 1, record \"W2\", field "
            "\"EAN\": the base holds \"4006381330497\", changed by someone else since the page "
            "showed its value: the edit was not written; the next refresh shows that value, and "
            "the edit made again over it is written back"});
}

// A field of 13-digit EANs: twelve digits retyped make no edit; another EAN is written with its
// check digit.
TEST_F(KXSQLServerWriteBackTest, AnEan13IsWrittenWithTheCheckDigitItsFieldHolds)
{
    WriteProjectSetting(MariaDBServer::kUser, MariaDBServer::kPassword);
    const std::string settings = Settings();
    const UIDRef retyped = Replace(MergedBarcode(settings, "W1"), "400638133014");
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});
    EXPECT_EQ(Row("W1"), "W1|Lamp|bright|4006381330145|");
    Replace(retyped, "978020137962");
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"1 edit was written back to the base setting \"Shop\"."});
    EXPECT_EQ(Row("W1"), "W1|Lamp|bright|9780201379624|");
}

// Another session holds a lock: the write-back waits for it no longer than the server's lock
// wait (one second here, ten at most), names the edits it could not write and writes nothing
// over the lock; a row lock and a table lock each cost one wait, not one per edit.
TEST_F(KXSQLServerWriteBackTest, ALockThatDoesNotEndIsWaitedForOnceAndNamed)
{
    WriteProjectSetting(MariaDBServer::kUser, MariaDBServer::kPassword);
    struct Case
    {
        const char* name;
        const char* hold; // run by the other session, which keeps it until the case ends
        std::string told;
    };
    // Each names the server and table, the base setting and what to do.
    const std::string place = "the table \"qm_wb_items\" of the MySQL server at 127.0.0.1:" +
                              std::to_string(server->Port());
    const std::string advice = "; the base setting \"Shop\" reads its records there: write back "
                               "again once the lock is released";
    const Case cases[] = {
        {"row lock", "START TRANSACTION; SELECT * FROM qm_wb_items WHERE Code = 'W1' FOR UPDATE;",
         "the wait for another connection's lock on the record in " + place +
             " was cancelled (Lock wait timeout exceeded"},
        // The pass's read of the record meets it, and the wait is cancelled: told as a cancel.
        {"table lock", "LOCK TABLES qm_wb_items WRITE;",
         "the record could not be read to compare it with the page: another connection holds a "
         "lock on " +
             place +
             " (Lock wait timeout exceeded: another session holds a lock on the data; try again "
             "once it is released; the wait for the lock was cancelled)" +
             advice},
    };
    const ShortLockWaits shortWaits(*server);
    ASSERT_TRUE(shortWaits.Set());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string settings = Settings();
        Type(MergedText(settings, "W1", u"[Name]"), u"X");
        Type(MergedText(settings, "W1", u"[Note]"), u"X");
        Type(MergedText(settings, "W2", u"[Name]"), u"X");
        MYSQL* other = mysql_init(nullptr);
        ASSERT_NE(mysql_real_connect(other, "127.0.0.1", MariaDBServer::kUser,
                                     MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                     unsigned(server->Port()), nullptr, CLIENT_MULTI_STATEMENTS),
                  nullptr);
        ASSERT_EQ(mysql_query(other, c.hold), 0) << mysql_error(other);
        do
            if (MYSQL_RES* result = mysql_store_result(other))
                mysql_free_result(result);
        while (mysql_next_result(other) == 0);
        // The wait for the lock is shown and cancelled, as a person (or the script's limit)
        // ends it.
        kx::ClearRecordedProgress();
        const kx::ScopedProgressResponder cancel(
            [](const kx::ProgressRecord& p) { return p.title.starts_with("Waiting for a lock"); });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(WriteBack());
        const auto took = std::chrono::steady_clock::now() - start;
        mysql_close(other); // the lock ends with the session
        // The wait was shown (and cancelled there).
        EXPECT_TRUE(std::any_of(kx::RecordedProgress().begin(), kx::RecordedProgress().end(),
                                [](const kx::ProgressRecord& p)
                                { return p.title.starts_with("Waiting for a lock on the MySQL"); }));
        EXPECT_LT(took, std::chrono::seconds(30)) << "the client's read time-out is 120 s";
        EXPECT_EQ(Row("W1"), "W1|Lamp|bright|4006381330145|");
        EXPECT_EQ(Row("W2"), "W2|Desk|oak|400638133393|");
        const std::vector<std::string> alerts = Alerts();
        ASSERT_FALSE(alerts.empty());
        EXPECT_TRUE(alerts.back().starts_with("No edit was written back; 3 edits were not written "
                                              "back:"))
            << alerts.back();
        EXPECT_NE(alerts.back().find(c.told), std::string::npos) << alerts.back();
        EXPECT_NE(alerts.back().find(")" + advice), std::string::npos) << alerts.back();
        // The other record was not tried: it is not said to be locked.
        EXPECT_NE(alerts.back().find("record \"W2\", field \"Name\": not tried after the record "
                                     "\"W1\" of the same base: "),
                  std::string::npos)
            << alerts.back();
        document = NewDocument();
    }
}

// A table another session holds write-locked, met through MariaDB's ODBC driver as the pass
// first reaches the data source: told as the lock it is, with the server's words, and no alert
// that the data source could not be connected to.
TEST_F(KXSQLServerWriteBackTest, AnODBCTableLockIsToldAsALock)
{
    WriteProjectSettingsWithODBC();
    const ShortLockWaits shortWaits(*server);
    ASSERT_TRUE(shortWaits.Set());
    const std::string settings = ODBCSettings();
    Type(MergedText(settings, "W1", u"[Name]"), u"X");
    Type(MergedText(settings, "W2", u"[Name]"), u"X");
    const kx::test::WriteLockedTable locked(server->Port(), MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "qm_wb_items");
    ASSERT_TRUE(locked.Locked());
    const kx::ScopedProgressResponder cancel([](const kx::ProgressRecord& p)
                                             { return p.title.starts_with("Waiting for a lock"); });
    EXPECT_FALSE(WriteBack());
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
    EXPECT_TRUE(alerts[0].starts_with("No edit was written back; 2 edits were not written back:"
                                      "\rpage 1, record \"W1\", field \"Name\": "))
        << alerts[0];
    // As the MySQL road tells it: the data source and table, the setting, what to do.
    EXPECT_NE(alerts[0].find("the record could not be read to compare it with the page: another "
                             "connection holds a lock on the table \"qm_wb_items\" of the ODBC "
                             "data source \"kxmaria\" (SQLSTATE HY000: "),
              std::string::npos)
        << alerts[0];
    EXPECT_NE(alerts[0].find("Lock wait timeout exceeded"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("); the base setting \"Shop over ODBC\" reads its records there: "
                             "write back again once the lock is released"),
              std::string::npos)
        << alerts[0];
    EXPECT_NE(alerts[0].find("record \"W2\", field \"Name\": not tried after the record \"W1\" "
                             "of the same base: "),
              std::string::npos)
        << alerts[0];
}

// An account that may only read, through MariaDB's ODBC driver: the server refuses it every
// update (its error 1142), which is told once, in the driver's words; the table stays as it was.
TEST_F(KXSQLServerWriteBackTest, AnODBCDataSourceThatRefusesUpdatesIsToldOnce)
{
    ASSERT_TRUE(server->Execute("DROP USER IF EXISTS 'kxro'@'%'; CREATE USER 'kxro'@'%' IDENTIFIED "
                                "BY 'ro-pw'; GRANT SELECT ON kxtest.* TO 'kxro'@'%';"));
    WriteProjectSettingsWithODBC("kxro", "ro-pw");
    const std::string settings = ODBCSettings("kxro");
    Type(MergedText(settings, "W1", u"[Name]"), u"X");
    Type(MergedText(settings, "W2", u"[Name]"), u"X");
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Row("W1"), "W1|Lamp|bright|4006381330145|");
    EXPECT_EQ(Row("W2"), "W2|Desk|oak|400638133393|");
    const std::vector<std::string> alerts = Alerts();
    // Told once, in the report.
    ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
    EXPECT_TRUE(alerts[0].starts_with(
        "No edit was written back; 2 edits were not written back:\r2 edits were not written back "
        "to the base setting \"Shop over ODBC\": The data source refused the update: the ODBC "
        "data source \"kxmaria\" did not take it (SQLSTATE 42000: "))
        << alerts[0];
    EXPECT_NE(alerts[0].find("UPDATE command denied to user 'kxro'"), std::string::npos)
        << alerts[0];
    ASSERT_TRUE(server->Execute("DROP USER 'kxro'@'%';"));
}

// SQLite's ODBC driver refuses every update of a table by a trigger that aborts them: the driver
// tells such a refusal as it tells one of the value alone (a CHECK constraint, a generated
// column), so each value is refused alone, in the driver's words, as a trigger's refusal on the
// MySQL road is; the table stays as it was.
TEST_F(KXSQLServerWriteBackTest, AnODBCTriggerThatAbortsUpdatesRefusesEachValue)
{
    const char* ini = std::getenv("ODBCINI");
    ASSERT_NE(ini, nullptr);
    const fs::path database = fs::path(ini).parent_path() / "test.db";
    ASSERT_EQ(kx::test::RunSQLite(database,
                                  "DROP TABLE IF EXISTS wb_items;"
                                  "CREATE TABLE wb_items (Code TEXT PRIMARY KEY, Name TEXT);"
                                  "INSERT INTO wb_items VALUES ('W1', 'Lamp'), ('W2', 'Desk');"
                                  "CREATE TRIGGER wb_read_only BEFORE UPDATE ON wb_items"
                                  " BEGIN SELECT RAISE(ABORT, 'wb_items takes no updates'); END;"),
              "");
    SettingsValues s;
    s[6] = "wb_items";
    s[7] = "Code";
    s[10] = "ODBC";
    s[11] = "kxsqlite";
    const std::string settings = s.Text();
    Type(MergedText(settings, "W1", u"[Name]"), u"X");
    Type(MergedText(settings, "W2", u"[Name]"), u"X");
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(FetchRecord(settings, "W1"), "W1\rLamp\r");
    EXPECT_EQ(FetchRecord(settings, "W2"), "W2\rDesk\r");
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
    const std::string refused = "\", field \"Name\": the base refused the value: the ODBC data "
                                "source \"kxsqlite\" said: SQLSTATE HY000: [SQLite]wb_items "
                                "takes no updates (19)";
    EXPECT_EQ(alerts[0], "No edit was written back; 2 edits were not written back:\rpage 1, "
                         "record \"W1" +
                             refused + "\rpage 1, record \"W2" + refused);
}

// An account that may update some columns only (`GRANT SELECT, UPDATE (Name)`): an edit of
// another column is refused alone, named with its record and field, wherever it stands in the
// pass (first, in the middle, last); the other edits are written; over the MySQL road and
// MariaDB's ODBC driver.
TEST_F(KXSQLServerWriteBackTest, AColumnTheAccountMayNotUpdateRefusesOnlyItsOwnEdit)
{
    ASSERT_TRUE(server->Execute("DROP USER IF EXISTS 'kxcol'@'%'; CREATE USER 'kxcol'@'%'"
                                " IDENTIFIED BY 'col-pw'; GRANT SELECT, UPDATE (Name) ON"
                                " kxtest.qm_wb_items TO 'kxcol'@'%';"));
    for (const bool odbc : {false, true})
        for (const int position : {0, 1, 2})
        {
            SCOPED_TRACE(std::string(odbc ? "ODBC" : "MySQL") + ", refused edit at " +
                         std::to_string(position));
            ASSERT_TRUE(server->Execute(
                "USE kxtest; DELETE FROM qm_wb_items; INSERT INTO qm_wb_items VALUES"
                " ('W1', 'Lamp', 'bright', '4006381330145'), ('W2', 'Desk', 'oak',"
                " '400638133393'), ('W3', 'Chair', 'red', '4006381330145');"));
            DeleteArray();
            document = NewDocument();
            if (odbc)
                WriteProjectSettingsWithODBC("kxcol", "col-pw");
            else
                WriteProjectSetting("kxcol", "col-pw");
            const std::string settings = odbc ? ODBCSettings("kxcol") : Settings("kxcol");
            // Three records, one frame each, top to bottom: the refused edit (Note) is the
            // position's record's.
            const char* keys[] = {"W1", "W2", "W3"};
            for (int i = 0; i < 3; ++i)
                Type(MergedText(settings, keys[i], i == position ? u"[Note]" : u"[Name]"), u"X");
            EXPECT_FALSE(WriteBack());
            const std::string rows[][2] = {{"W1|Lamp|bright|4006381330145|",
                                            "W1|LXamp|bright|4006381330145|"},
                                           {"W2|Desk|oak|400638133393|", "W2|DXesk|oak|400638133393|"},
                                           {"W3|Chair|red|4006381330145|",
                                            "W3|CXhair|red|4006381330145|"}};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Row(keys[i]), rows[i][i == position ? 0 : 1]);
            const std::vector<std::string> alerts = Alerts();
            ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
            const std::string refused = std::string("\rpage 1, record \"") + keys[position] +
                                        "\", field \"Note\": this account may not write the field: ";
            EXPECT_TRUE(alerts[0].starts_with(
                "2 edits were written back to the base setting \"" +
                std::string(odbc ? "Shop over ODBC" : "Shop") +
                "\"; 1 edit was not written back:" + refused))
                << alerts[0];
            EXPECT_NE(alerts[0].find("for column 'Note'"), std::string::npos) << alerts[0];
            EXPECT_EQ(std::count(alerts[0].begin(), alerts[0].end(), '\r'), 1) << alerts[0];
        }
    ASSERT_TRUE(server->Execute("DROP USER 'kxcol'@'%';"));
}

// One field shown in two frames, edited differently in each ("Lamp" as "LXamp" and as "LYamp"):
// neither is written, both are named with both texts and stay on the page; a second write-back
// writes nothing either. Over the MySQL road, MariaDB's ODBC driver and a file base, whose bytes
// stay as they were.
TEST_F(KXSQLServerWriteBackTest, TwoFramesOfOneFieldEditedDifferentlyWriteNeither)
{
    const std::string base = folder.Text("items.txt");
    const std::string baseBytes = "\xEF\xBB\xBF"
                                  "Code\tName\tNote\tEAN\r\nW1\tLamp\tbright\t4006381330145\r\n";
    std::ofstream(base, std::ios::binary) << baseBytes;
    DateBack(base);
    SettingsValues file;
    file[7] = "Code";
    file[10] = "File";
    file[12] = base;
    for (const std::string road : {"MySQL", "ODBC", "file base"})
    {
        SCOPED_TRACE(road);
        DeleteArray();
        document = NewDocument();
        WriteProjectSettingsWithODBC();
        const std::string settings = road == "ODBC"        ? ODBCSettings()
                                     : road == "file base" ? file.Text()
                                                           : Settings();
        const UIDRef first = MergedText(settings, "W1", u"[Name]");
        const UIDRef second = MergedText(settings, "W1", u"[Name]");
        Type(first, u"X");
        Type(second, u"Y");
        const auto storyText = [&](const UIDRef& frame)
        {
            InterfacePtr<ITextModel> story = Story(frame);
            WideString text;
            story->CopyRange(0, story->TotalLength(), text);
            return text.GetUTF8String();
        };
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE("write-back " + std::to_string(pass + 1));
            EXPECT_FALSE(WriteBack());
            EXPECT_EQ(Row("W1"), "W1|Lamp|bright|4006381330145|");
            std::ifstream read(base, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), baseBytes);
            const std::string named =
                "\", field \"Name\": the field is shown in more than one frame, edited differently "
                "(\"LXamp\" and \"LYamp\"): none was written; make them agree and write back again";
            EXPECT_EQ(Alerts(), std::vector<std::string>{
                                    "No edit was written back; 2 edits were not written back:\rpage "
                                    "1, record \"W1" +
                                    named + "\rpage 1, record \"W1" + named});
            EXPECT_EQ(storyText(first), "LXamp\r");
            EXPECT_EQ(storyText(second), "LYamp\r");
        }
        // The user makes them agree: the value is written once, both frames keep it.
        Insert(Story(first), 1, u"Y");
        Insert(Story(second), 2, u"X");
        EXPECT_TRUE(WriteBack());
        const std::string to = road == "ODBC"        ? "the base setting \"Shop over ODBC\""
                               : road == "file base" ? "the file base \"" + base + "\""
                                                     : "the base setting \"Shop\"";
        EXPECT_EQ(Alerts(), std::vector<std::string>{"1 edit was written back to " + to +
                                                     "; 1 edit was in the base already."});
        EXPECT_EQ(storyText(first), "LYXamp\r");
        EXPECT_EQ(storyText(second), "LYXamp\r");
        if (road == "file base")
        {
            std::ifstream read(base, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}),
                      "\xEF\xBB\xBF"
                      "Code\tName\tNote\tEAN\r\nW1\tLYXamp\tbright\t4006381330145\r\n");
            std::ofstream(base, std::ios::binary) << baseBytes;
            DateBack(base);
        }
        else
        {
            EXPECT_EQ(Row("W1"), "W1|LYXamp|bright|4006381330145|");
            ASSERT_TRUE(
                server->Execute("UPDATE kxtest.qm_wb_items SET Name = 'Lamp' WHERE Code = 'W1';"));
        }
    }
}

// A lenient server cuts a value longer than its field: the edit is not written, told stored cut
// with the server's words, the field given back the value it held; the page keeps the text typed
// and the action answers false.
TEST_F(KXSQLServerWriteBackTest, AValueTheServerCutIsNotWritten)
{
    ASSERT_TRUE(server->Execute("ALTER TABLE kxtest.qm_wb_items MODIFY Note VARCHAR(6);"));
    const kxco::test::ServerMode lenient(*server, "");
    ASSERT_TRUE(lenient.Set());
    for (const bool odbc : {false, true})
    {
        SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
        DeleteArray();
        document = NewDocument();
        WriteProjectSettingsWithODBC();
        const std::string settings = odbc ? ODBCSettings() : Settings();
        const UIDRef note = MergedText(settings, "W1", u"[Note]");
        Type(note, u"X");
        EXPECT_FALSE(WriteBack());
        EXPECT_EQ(Row("W1"), "W1|Lamp|bright|4006381330145|");
        const std::vector<std::string> alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
        EXPECT_TRUE(alerts[0].starts_with(
            "No edit was written back; 1 edit was not written back:\rpage 1, record \"W1\", field "
            "\"Note\": stored cut as \"bXrigh\", not as typed (\"bXright\"): not written (the "
            "server said: Data truncated for column 'Note'"))
            << alerts[0];
        EXPECT_NE(alerts[0].find("the field was given back the value it held)"), std::string::npos)
            << alerts[0];
        InterfacePtr<ITextModel> story = Story(note);
        WideString text;
        story->CopyRange(0, story->TotalLength(), text);
        EXPECT_EQ(text.GetUTF8String(), "bXright\r");
    }
}

} // namespace
