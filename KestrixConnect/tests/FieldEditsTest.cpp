// Edits that compare and write in one step (IKXCORemote::UpdateRecordFields) against the private
// MariaDB server, through the MySQL back end and both ODBC drivers: a value someone else changed,
// even in a transaction that commits while the write waits for its lock, stays; a lock is waited
// for once, and a cancel ends the wait.
#include "SQLFixture.h"

#include "DorvelSQL.h"
#include "FaultyLinkProxy.h"
#include "IKXCORecordSession.h"
#include "KXCOConnecting.h"
#include "KXCOLockWait.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnecter.h"
#include "ui/Responders.h"

#include <mysql.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

using namespace kxco::test;

namespace
{

// Runs statements on the SQLite database at path; the error, empty when they all ran.
std::string SQLiteRun(const std::string& path, const char* statements)
{
    sqlite3* db = nullptr;
    char* error = nullptr;
    std::string problem;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, statements, nullptr, nullptr, &error) != SQLITE_OK)
        problem = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    return problem;
}

struct Told
{
    int32 outcome;
    std::string now;
};

class FieldEdits : public SQLBase
{
protected:
    void SetUp() override
    {
        SQLBase::SetUp();
        Seed();
    }
    void Seed()
    {
        ASSERT_TRUE(server->Execute(
            "USE kxtest; DROP TABLE IF EXISTS fe_items;"
            "CREATE TABLE fe_items (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100),"
            " Note VARCHAR(100)) ENGINE=InnoDB CHARACTER SET utf8mb4;"
            "INSERT INTO fe_items VALUES ('W1', 'Lamp', 'a\\rb'), ('W2', 'Desk', NULL),"
            " ('W3', 'Chair', 'x');"));
        ASSERT_EQ(SQLiteRun(SQLitePath(),
                                      "DROP TABLE IF EXISTS fe_items;"
                                      "CREATE TABLE fe_items (Code TEXT PRIMARY KEY, Name TEXT,"
                                      " Note TEXT);"
                                      "INSERT INTO fe_items VALUES ('W1', 'Lamp', 'a' || char(13)"
                                      " || 'b'), ('W2', 'Desk', NULL), ('W3', 'Chair', 'x');"),
                  "");
    }
    std::string SQLitePath() const { return server->Folder() + "/test.db"; }

    // The settings of each road to the table.
    std::vector<std::pair<std::string, std::string>> Roads() const
    {
        return {{"MySQL", MySQL("fe_items", "Code")},
                {"kxmaria", ODBC("kxmaria", "fe_items", "Code")},
                {"kxsqlite", ODBC("kxsqlite", "fe_items", "Code")}};
    }

    static std::vector<Told> Outcomes(const std::vector<KXCOFieldEdit>& edits)
    {
        std::vector<Told> told;
        for (const KXCOFieldEdit& edit : edits)
            told.push_back({edit.outcome, WideString(edit.now).GetUTF8String()});
        return told;
    }
    // The Note of the record of key in table as the road's base holds it, byte for byte.
    std::string RawOf(const std::string& road, const std::string& table,
                      const std::string& key) const
    {
        std::string raw;
        if (road == "kxsqlite")
        {
            sqlite3* db = nullptr;
            sqlite3_open(SQLitePath().c_str(), &db);
            sqlite3_stmt* read = nullptr;
            const std::string sql = "SELECT Note FROM " + table + " WHERE Code = ?";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &read, nullptr);
            sqlite3_bind_text(read, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(read) == SQLITE_ROW)
                raw.assign(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                           std::size_t(sqlite3_column_bytes(read, 0)));
            sqlite3_finalize(read);
            sqlite3_close(db);
            return raw;
        }
        MYSQL* db = mysql_init(nullptr);
        if (mysql_real_connect(db, "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                               MariaDBServer::kDatabase, unsigned(server->Port()), nullptr, 0) &&
            mysql_set_character_set(db, "utf8mb4") == 0 &&
            mysql_query(db,
                        ("SELECT Note FROM " + table + " WHERE Code = '" + key + "'").c_str()) == 0)
            if (MYSQL_RES* result = mysql_store_result(db))
            {
                if (MYSQL_ROW row = mysql_fetch_row(result); row != nullptr && row[0] != nullptr)
                    raw.assign(row[0], mysql_fetch_lengths(result)[0]);
                mysql_free_result(result);
            }
        mysql_close(db);
        return raw;
    }
    std::string Record(const std::string& settings, const std::string& key) const
    {
        WideString record;
        Remote()->GetSpecificRecord(settings.c_str(), key.c_str(), WideString(), record);
        return record.GetUTF8String();
    }
};

bool operator==(const Told& a, const Told& b)
{
    return a.outcome == b.outcome && a.now == b.now;
}
void PrintTo(const Told& t, std::ostream* out)
{
    *out << "{" << t.outcome << ", \"" << t.now << "\"}";
}

// A colleague's session on the MariaDB server.
class Colleague
{
public:
    explicit Colleague(int port) : m_db(mysql_init(nullptr))
    {
        m_ok = mysql_real_connect(m_db, "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                                  MariaDBServer::kDatabase, unsigned(port), nullptr,
                                  CLIENT_MULTI_STATEMENTS) != nullptr;
    }
    ~Colleague() { mysql_close(m_db); }
    bool Run(const std::string& sql)
    {
        if (!m_ok || mysql_query(m_db, sql.c_str()) != 0)
            return false;
        do
            if (MYSQL_RES* result = mysql_store_result(m_db))
                mysql_free_result(result);
        while (mysql_next_result(m_db) == 0);
        return true;
    }
    // Whether another session runs an update of the table now: it waits for the row this
    // session holds.
    bool SomeoneUpdates()
    {
        if (!m_ok || mysql_query(m_db, "SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                       " WHERE INFO LIKE 'UPDATE %fe_items%'") != 0)
            return false;
        MYSQL_RES* result = mysql_store_result(m_db);
        MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
        const bool updates = row != nullptr && row[0] != nullptr && std::string(row[0]) != "0";
        if (result)
            mysql_free_result(result);
        return updates;
    }

private:
    MYSQL* m_db;
    bool m_ok = false;
};

} // namespace

// Each edit is written only where the record holds the value it was made from, byte for byte;
// one that is not is told why, with what the record holds now.
TEST_F(FieldEdits, AnEditIsWrittenOnlyOverTheValueItWasMadeFrom)
{
    for (const auto& [road, settings] : Roads())
    {
        SCOPED_TRACE(road);
        Seed();
        std::vector<KXCOFieldEdit> edits = {
            {"W1", "Name", WideString("Lamp"), WideString("Lamp 2")},
            {"W1", "Note", WideString("a<br>b"), WideString("c\rd")},
            {"W2", "Note", WideString(""), WideString("new")},
            {"W3", "Name", WideString("CHAIR"), WideString("Stool")},
            {"W3", "Note", WideString("old"), WideString("x")},
            {"W9", "Name", WideString("Sofa"), WideString("Bed")},
            {"W2", "Nothing", WideString(""), WideString("z")},
        };
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        // A written edit comes back with the field as the server holds it now.
        EXPECT_EQ(Outcomes(edits), (std::vector<Told>{{kKXCOWritten, "Lamp 2"},
                                                      {kKXCOWritten, "c<br>d"},
                                                      {kKXCOWritten, "new"},
                                                      {kKXCORecordChanged, "Chair"},
                                                      {kKXCOAlreadyHeld, ""},
                                                      {kKXCONoSuchRecord, ""},
                                                      {kKXCONoSuchField, ""}}));
        EXPECT_EQ(Record(settings, "W1"), "W1\rLamp 2\rc<br>d\r");
        EXPECT_EQ(Record(settings, "W2"), "W2\rDesk\rnew\r");
        EXPECT_EQ(Record(settings, "W3"), "W3\rChair\rx\r");
    }
}

// A value holding raw line ends, TABs or "<br>" as text, one word of it edited in the record
// text's form (as the write-back sends it, markers and all): the row keeps every other byte as it
// held it, at each road.
TEST_F(FieldEdits, AnEditKeepsTheRowsOwnLineEndsAndTabs)
{
    const std::vector<std::pair<std::string, std::string>> values = {
        {"R1", "one\rtwo three"}, {"R2", "one\ntwo three"},   {"R3", "one\r\ntwo three"},
        {"R4", "one\ttwo three"}, {"R5", "one<br>two three"}, {"R6", "one\r\ntwo<br>x\ty\nthree"},
    };
    const auto seed = [&](const std::string& road)
    {
        if (road == "kxsqlite")
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(SQLitePath().c_str(), &db), SQLITE_OK);
            sqlite3_exec(db,
                         "DROP TABLE IF EXISTS fe_raw; CREATE TABLE fe_raw (Code TEXT PRIMARY"
                         " KEY, Note TEXT);",
                         nullptr, nullptr, nullptr);
            for (const auto& [key, raw] : values)
            {
                sqlite3_stmt* insert = nullptr;
                sqlite3_prepare_v2(db, "INSERT INTO fe_raw VALUES (?, ?)", -1, &insert, nullptr);
                sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, raw.c_str(), int(raw.size()), SQLITE_TRANSIENT);
                EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
                sqlite3_finalize(insert);
            }
            sqlite3_close(db);
            return;
        }
        std::string sql = "USE kxtest; DROP TABLE IF EXISTS fe_raw; CREATE TABLE fe_raw (Code "
                          "VARCHAR(20) PRIMARY KEY, Note VARCHAR(100)) CHARACTER SET utf8mb4;";
        for (const auto& [key, raw] : values)
        {
            std::string escaped;
            for (const char c : raw)
                escaped += c == '\r'   ? "\\r"
                           : c == '\n' ? "\\n"
                           : c == '\t' ? "\\t"
                                       : std::string(1, c);
            sql += "INSERT INTO fe_raw VALUES ('" + key + "', '" + escaped + "');";
        }
        ASSERT_TRUE(server->Execute(sql));
    };
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQL("fe_raw", "Code")},
             {"kxmaria", ODBC("kxmaria", "fe_raw", "Code")},
             {"kxsqlite", ODBC("kxsqlite", "fe_raw", "Code")}})
    {
        SCOPED_TRACE(road);
        seed(road);
        std::vector<KXCOFieldEdit> edits;
        for (const auto& [key, raw] : values)
        {
            // The value's entry in the record text, its last word retyped.
            std::string held = Record(settings, key);
            held = held.substr(key.size() + 1, held.size() - key.size() - 2);
            ASSERT_TRUE(held.ends_with("three")) << key << ": " << held;
            edits.emplace_back(PMString(key.c_str()), PMString("Note"), WideString(held),
                               WideString(held.substr(0, held.size() - 5) + "four"));
        }
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const auto& [key, raw] = values[i];
            EXPECT_EQ(edits[i].outcome, kKXCOWritten)
                << key << ": " << edits[i].reason.GetUTF8String();
            EXPECT_EQ(RawOf(road, "fe_raw", key), raw.substr(0, raw.size() - 5) + "four") << key;
        }
    }
}

// A line break typed into a field that holds nothing (NULL) is stored as a line break (a CR, what
// the record text's "<br>" stands for) on every road, as it is into an empty field; a "<tb>"
// typed there, where the field holds no TAB, as typed.
TEST_F(FieldEdits, ALineBreakTypedIntoANullFieldIsStoredAsALineBreak)
{
    for (const auto& [road, settings] : Roads())
    {
        SCOPED_TRACE(road);
        Seed();
        std::vector<KXCOFieldEdit> edits;
        edits.emplace_back(PMString("W2"), PMString("Note"), WideString(""),
                           WideString("one<br>two<tb>three"));
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        EXPECT_EQ(edits.front().outcome, kKXCOWritten) << edits.front().reason.GetUTF8String();
        EXPECT_EQ(RawOf(road, "fe_items", "W2"), "one\rtwo<tb>three");
    }
}

// A colleague's transaction changes the record after it was read and commits while the write
// waits for its row lock: the colleague's value stays and the edit is told as changed.
TEST_F(FieldEdits, AColleaguesCommitDuringTheWaitIsKept)
{
    for (const auto& [road, settings] : Roads())
    {
        SCOPED_TRACE(road);
        Seed();
        const bool sqlite = road == "kxsqlite";
        Colleague colleague(server->Port()), watcher(server->Port());
        sqlite3* lite = nullptr;
        if (sqlite)
        {
            ASSERT_EQ(sqlite3_open(SQLitePath().c_str(), &lite), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(lite,
                                   "BEGIN IMMEDIATE; UPDATE fe_items SET Name = 'Lamp 2'"
                                   " WHERE Code = 'W1';",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        else
            ASSERT_TRUE(colleague.Run(
                "START TRANSACTION; UPDATE fe_items SET Name = 'Lamp 2' WHERE Code = 'W1';"));
        std::vector<KXCOFieldEdit> edits = {{"W1", "Name", WideString("Lamp"), WideString("Lamp X")}};
        InterfacePtr<IKXCORemote> remote = Remote();
        std::atomic<bool> written = false;
        std::thread write(
            [&, settings = settings]
            {
                const KXCOWorkerThreadScope worker;
                remote->UpdateRecordFields(settings.c_str(), edits);
                written = true;
            });
        // The server shows the write waiting for the colleague's row; SQLite does not, and
        // every order of the two ends the same there.
        while (!sqlite && !written && !watcher.SomeoneUpdates())
            std::this_thread::yield();
        if (sqlite)
        {
            EXPECT_EQ(sqlite3_exec(lite, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(lite);
        }
        else
            EXPECT_TRUE(colleague.Run("COMMIT;"));
        write.join();
        EXPECT_EQ(Outcomes(edits), (std::vector<Told>{{kKXCORecordChanged, "Lamp 2"}}));
        EXPECT_EQ(Record(settings, "W1"), "W1\rLamp 2\ra<br>b\r");
    }
}

// A colleague holds one record locked past the wait (its transaction open): that record's edits
// are refused, told locked or not tried, and the other records' edits are written, each without
// a wait of its own, on both roads to the server.
TEST_F(FieldEdits, ALockOfOneRecordRefusesOnlyItsEdits)
{
    for (const auto& [road, settings] : Roads())
    {
        if (road == "kxsqlite")
            continue; // SQLite's lock is the whole database's
        SCOPED_TRACE(road);
        Seed();
        Colleague colleague(server->Port());
        ASSERT_TRUE(colleague.Run("START TRANSACTION;"
                                  " SELECT * FROM fe_items WHERE Code = 'W2' FOR UPDATE;"));
        std::vector<KXCOFieldEdit> edits = {
            {"W1", "Name", WideString("Lamp"), WideString("Lamp 2")},
            {"W2", "Name", WideString("Desk"), WideString("Desk 2")},
            {"W2", "Note", WideString(""), WideString("new")},
            {"W3", "Name", WideString("Chair"), WideString("Stool")},
        };
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        ASSERT_TRUE(colleague.Run("ROLLBACK;"));
        const std::vector<int32> outcomes = {edits[0].outcome, edits[1].outcome, edits[2].outcome,
                                             edits[3].outcome};
        EXPECT_EQ(outcomes, (std::vector<int32>{kKXCOWritten, kKXCORecordLocked, kKXCONotTried,
                                                kKXCOWritten}));
        EXPECT_NE(edits[1].reason.GetUTF8String().find("Lock wait timeout"), std::string::npos)
            << edits[1].reason.GetUTF8String();
        EXPECT_EQ(Record(settings, "W1"), "W1\rLamp 2\ra<br>b\r");
        EXPECT_EQ(Record(settings, "W2"), "W2\rDesk\r\r");
        EXPECT_EQ(Record(settings, "W3"), "W3\rStool\rx\r");
    }
}

// Two records held locked past the wait: the first is waited for once, the second is refused at
// once (the one wait was spent), not after the server's own wait of a second. Counted by the
// server's row lock waits: the first record's tries only. A record session's next pass waits
// again (its session's lock waits are given back).
TEST_F(FieldEdits, ASecondLockedRecordIsRefusedWithoutAWaitOfItsOwn)
{
    const auto rowLockWaits = [&]
    {
        const auto rows = server->Query("SHOW GLOBAL STATUS LIKE 'Innodb_row_lock_waits'");
        return rows.empty() || rows.front().size() < 2 || !rows.front()[1]
                   ? -1
                   : std::stol(*rows.front()[1]);
    };
    const InterfacePtr<IKXCORemote> remote = Remote(); // loads the connector
    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    ASSERT_NE(session, nullptr);
    const std::function<void(const std::string&, std::vector<KXCOFieldEdit>&)> passes[] = {
        [&](const std::string& settings, std::vector<KXCOFieldEdit>& edits)
        { remote->UpdateRecordFields(settings.c_str(), edits); },
        [&](const std::string& settings, std::vector<KXCOFieldEdit>& edits)
        { session->UpdateRecordFields(settings.c_str(), edits); },
    };
    const std::string sessionRoad = "record session, MySQL";
    const std::pair<std::string, std::string> roads[] = {
        {"MySQL", MySQL("fe_items", "Code")},
        {"kxmaria", ODBC("kxmaria", "fe_items", "Code")},
        {sessionRoad, MySQL("fe_items", "Code")}};
    for (const auto& [road, settings] : roads)
    {
        SCOPED_TRACE(road);
        const auto& pass = passes[road == sessionRoad ? 1 : 0];
        Seed();
        Colleague colleague(server->Port());
        ASSERT_TRUE(colleague.Run("START TRANSACTION; SELECT * FROM fe_items"
                                  " WHERE Code IN ('W2', 'W3') FOR UPDATE;"));
        std::vector<KXCOFieldEdit> edits = {
            {"W1", "Name", WideString("Lamp"), WideString("Lamp 2")},
            {"W2", "Name", WideString("Desk"), WideString("Desk 2")},
            {"W3", "Name", WideString("Chair"), WideString("Stool")},
        };
        const long before = rowLockWaits();
        pass(settings, edits);
        EXPECT_EQ(rowLockWaits() - before, KXCOLockWait::kTries);
        EXPECT_EQ(edits[0].outcome, kKXCOWritten) << edits[0].reason.GetUTF8String();
        EXPECT_EQ(edits[1].outcome, kKXCORecordLocked) << edits[1].reason.GetUTF8String();
        EXPECT_EQ(edits[2].outcome, kKXCORecordLocked) << edits[2].reason.GetUTF8String();
        if (road == sessionRoad)
        {
            std::vector<KXCOFieldEdit> again = {
                {"W2", "Name", WideString("Desk"), WideString("Desk 3")}};
            const long waitsBefore = rowLockWaits();
            pass(settings, again);
            EXPECT_EQ(rowLockWaits() - waitsBefore, KXCOLockWait::kTries);
            EXPECT_EQ(again[0].outcome, kKXCORecordLocked) << again[0].reason.GetUTF8String();
        }
        ASSERT_TRUE(colleague.Run("ROLLBACK;"));
        EXPECT_EQ(Record(settings, "W2"), "W2\rDesk\r\r");
        EXPECT_EQ(Record(settings, "W3"), "W3\rChair\rx\r");
    }
}

// A table lock: the first edit waits for it once, a cancel ends that wait, the others are not
// tried; nothing is written.
TEST_F(FieldEdits, ATableLockIsWaitedForOnceAndACancelEndsTheWait)
{
    for (const auto& [road, settings] : Roads())
    {
        if (road == "kxsqlite")
            continue; // SQLite has no table lock of another session
        SCOPED_TRACE(road);
        Seed();
        Colleague colleague(server->Port());
        ASSERT_TRUE(colleague.Run("LOCK TABLES fe_items WRITE;"));
        kx::ClearRecordedProgress();
        const kx::ScopedProgressResponder cancel(
            [](const kx::ProgressRecord& p) { return p.title.starts_with("Waiting for a lock"); });
        std::vector<KXCOFieldEdit> edits = {
            {"W1", "Name", WideString("Lamp"), WideString("Lamp 2")},
            {"W2", "Name", WideString("Desk"), WideString("Desk 2")},
            {"W3", "Name", WideString("Chair"), WideString("Stool")},
        };
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        ASSERT_TRUE(colleague.Run("UNLOCK TABLES;"));
        ASSERT_EQ(edits.size(), 3u);
        EXPECT_EQ(edits[0].outcome, kKXCOLockWaitCancelled);
        EXPECT_NE(edits[0].reason.GetUTF8String().find("the wait for the lock was cancelled"),
                  std::string::npos)
            << edits[0].reason.GetUTF8String();
        EXPECT_NE(edits[0].reason.GetUTF8String().find("Lock wait timeout"), std::string::npos)
            << edits[0].reason.GetUTF8String();
        EXPECT_EQ(edits[1].outcome, kKXCONotTried);
        EXPECT_EQ(edits[2].outcome, kKXCONotTried);
        int bars = 0;
        for (const kx::ProgressRecord& p : kx::RecordedProgress())
            bars += p.title.starts_with("Waiting for a lock") && p.position == 0 ? 1 : 0;
        EXPECT_GE(bars, 1);
        EXPECT_EQ(Record(settings, "W1"), "W1\rLamp\ra<br>b\r");
    }
}

// A lock waited for in tries of a second is shown as one wait: after the try that met it, one
// bar whose seconds count on (the tries' statements show no wait of their own beside it, which
// started again at 0 each try); its words give advice that fits, not the server's "try
// restarting transaction" (the suite holds no transaction).
TEST_F(FieldEdits, ALockWaitedForInTriesIsShownAsOneWaitInWordsThatFit)
{
    for (const auto& [road, settings] : Roads())
    {
        if (road == "kxsqlite")
            continue; // SQLite's driver waits its own time in one statement
        SCOPED_TRACE(road);
        Seed();
        Colleague colleague(server->Port());
        ASSERT_TRUE(colleague.Run("LOCK TABLES fe_items WRITE;"));
        kx::ClearRecordedProgress();
        // Cancelled once the wait has shown three seconds.
        const kx::ScopedProgressResponder cancel(
            [](const kx::ProgressRecord& p)
            { return p.title.starts_with("Waiting for a lock") && p.position >= 3; });
        std::vector<KXCOFieldEdit> edits = {
            {"W1", "Name", WideString("Lamp"), WideString("Lamp 2")}};
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        ASSERT_TRUE(colleague.Run("UNLOCK TABLES;"));
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].outcome, kKXCOLockWaitCancelled);
        const std::string reason = edits[0].reason.GetUTF8String();
        EXPECT_NE(reason.find("Lock wait timeout exceeded: another session holds a lock on the "
                              "data; try again once it is released"),
                  std::string::npos)
            << reason;
        EXPECT_EQ(reason.find("restarting"), std::string::npos) << reason;
        // The waits shown, in order: the first try's statement, then the lock's wait alone, its
        // seconds never going back.
        std::vector<std::string> shown;
        int lastSecond = -1;
        bool lockShown = false;
        for (const kx::ProgressRecord& p : kx::RecordedProgress())
        {
            if (!p.title.starts_with("Waiting for"))
                continue;
            const bool lock = p.title.starts_with("Waiting for a lock");
            if (lockShown)
            {
                EXPECT_TRUE(lock) << p.title << " " << p.position;
                EXPECT_GE(p.position, lastSecond) << p.title;
            }
            lockShown = lockShown || lock;
            if (lock)
                lastSecond = p.position;
            if (shown.empty() || shown.back() != p.title)
                shown.push_back(p.title);
        }
        EXPECT_TRUE(lockShown);
        EXPECT_GE(lastSecond, 3);
        EXPECT_LE(shown.size(), 2u) << testing::PrintToString(shown);
        EXPECT_EQ(Record(settings, "W1"), "W1\rLamp\ra<br>b\r");
    }
}

// A read through MariaDB's ODBC driver that a table lock holds up ends at the lock wait (10 s at
// most, shown, and here cancelled) and is told as a lock, not at the driver's read time-out
// (120 s) as a lost connection.
TEST_F(FieldEdits, AnODBCReadHeldUpByATableLockIsToldAsALock)
{
    Colleague colleague(server->Port());
    ASSERT_TRUE(colleague.Run("LOCK TABLES fe_items WRITE;"));
    kx::ClearRecordedProgress();
    const kx::ScopedProgressResponder cancel(
        [](const kx::ProgressRecord& p) { return p.title.starts_with("Waiting for a lock"); });
    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    ASSERT_NE(session, nullptr);
    const std::string settings = ODBC("kxmaria", "fe_items", "Code");
    WideString header, record;
    session->GetColumnList(settings.c_str(), WideString(), header);
    EXPECT_NE(session->GetSpecificRecord(settings.c_str(), "W1", WideString(), record), 0);
    const std::string why = session->GetLastError(settings.c_str()).GetUTF8String();
    ASSERT_TRUE(colleague.Run("UNLOCK TABLES;"));
    EXPECT_NE(why.find("Lock wait timeout exceeded"), std::string::npos) << why;
    EXPECT_FALSE(kx::RecordedProgress().empty());
}

// The answer to an update is lost (the link drops in its first byte, which the server sends once
// the update is made; its new value the text that strikes): the server committed it, so the write is read again over a connection of
// its own and told written, both by the edits and by one field's write; where it cannot be read
// again, it may have been written; one the server never made is told not written in the words of
// the lost connection. Never "not written" while the base holds the edit.
TEST_F(FieldEdits, AWriteWhoseAnswerWasLostIsReadAgain)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const std::pair<std::string, std::string> roads[] = {
        {"MySQL", MySQLAt(link.Port(), "fe_items", "Code")},
        {"ODBC, MariaDB's driver", ODBC(MariaDBDataSourceAt(link.Port()), "fe_items", "Code")}};
    using kx::test::LinkFault;
    for (const auto& [road, settings] : roads)
    {
        SCOPED_TRACE(road);
        Seed();
        const InterfacePtr<IKXCORemote> remote = Remote();
        // The edits: written, though the answer to the update never came.
        link.SetOnRequest("Torch", LinkFault::DropAfter(1), 1);
        std::vector<KXCOFieldEdit> edits{{"W1", "Name", WideString("Lamp"), WideString("Torch")}};
        remote->UpdateRecordFields(settings.c_str(), edits);
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_EQ(edits.front().outcome, kKXCOWritten) << edits.front().reason.GetUTF8String();
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W1"), "W1\rTorch\ra<br>b\r");

        // One field's write: the same.
        link.SetOnRequest("Table", LinkFault::DropAfter(1), 1);
        PMString reason;
        EXPECT_EQ(
            remote->UpdateRecordField(settings.c_str(), "Name", "W2", WideString("Table"), reason),
            kKXCOWritten)
            << reason.GetUTF8String();
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W2"), "W2\rTable\r\r");

        // The link drops before the update was made (in the answer to its preparation): read
        // again, the record holds its value, the edit is told not written, in the words of the
        // lost connection.
        link.SetOnRequest("UPDATE ", LinkFault::DropAfter(0), 1);
        edits = {{"W3", "Note", WideString("x"), WideString("y")}};
        remote->UpdateRecordFields(settings.c_str(), edits);
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_EQ(edits.front().outcome, kKXCOConnectionLost);
        EXPECT_NE(edits.front().reason.GetUTF8String().find("Lost connection"), std::string::npos)
            << edits.front().reason.GetUTF8String();
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W3"), "W3\rChair\rx\r");

        // Read again, the link drops once more: it may have been written.
        link.SetOnRequest("Stool", LinkFault::DropAfter(1), 1);
        link.SetOnRequest("LOCK IN SHARE MODE", LinkFault::DropAfter(0), 1);
        edits = {{"W3", "Name", WideString("Chair"), WideString("Stool")}};
        remote->UpdateRecordFields(settings.c_str(), edits);
        EXPECT_EQ(link.Triggered(), 2);
        EXPECT_EQ(edits.front().outcome, kKXCOMayBeWritten);
        EXPECT_TRUE(
            edits.front().reason.GetUTF8String().starts_with("The answer to the update was lost ("))
            << edits.front().reason.GetUTF8String();
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W3"), "W3\rStool\rx\r");
        link.Set(LinkFault::Pass());
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// The connection is lost under the read of the table's columns that comes before any write (the
// link drops at once in its answer): every edit, and one field's write, is told lost in the
// server's or driver's words, on every road, never as a table or field the base does not have.
TEST_F(FieldEdits, AConnectionLostUnderTheColumnsReadIsToldInItsWords)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const struct
    {
        std::string road, settings, columnsRead; // the columns read's own request text
    } roads[] = {{"MySQL", MySQLAt(link.Port(), "fe_items", "Code"), "fe_items"},
                 {"ODBC, MariaDB's driver",
                  ODBC(MariaDBDataSourceAt(link.Port()), "fe_items", "Code"), "WHERE 1=0"}};
    using kx::test::LinkFault;
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        Seed();
        link.SetOnRequest(road.columnsRead, LinkFault::DropAfter(0), 1);
        std::vector<KXCOFieldEdit> edits{{"W1", "Name", WideString("Lamp"), WideString("Torch")},
                                         {"W2", "Name", WideString("Desk"), WideString("Table")}};
        Remote()->UpdateRecordFields(road.settings.c_str(), edits);
        EXPECT_EQ(link.Triggered(), 1);
        for (const KXCOFieldEdit& edit : edits)
        {
            const std::string reason = edit.reason.GetUTF8String();
            EXPECT_EQ(edit.outcome, kKXCOConnectionLost) << reason;
            EXPECT_NE(reason.find("Lost connection"), std::string::npos) << reason;
        }

        link.SetOnRequest(road.columnsRead, LinkFault::DropAfter(0), 1);
        PMString reason;
        EXPECT_EQ(Remote()->UpdateRecordField(road.settings.c_str(), "Name", "W1",
                                              WideString("Torch"), reason),
                  kKXCOConnectionLost)
            << reason.GetUTF8String();
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_NE(reason.GetUTF8String().find("Lost connection"), std::string::npos)
            << reason.GetUTF8String();
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W1"), "W1\rLamp\ra<br>b\r");
        link.Set(LinkFault::Pass());
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// The connection is lost under the first edit's update (the link drops at once in its answer):
// the edit after it was never tried and is told so, naming the edit whose answer was lost and the
// loss in the server's or driver's words; its record keeps its value.
TEST_F(FieldEdits, AnEditAfterALostAnswerIsToldNotTried)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    using kx::test::LinkFault;
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQLAt(link.Port(), "fe_items", "Code")},
             {"ODBC, MariaDB's driver", ODBC(MariaDBDataSourceAt(link.Port()), "fe_items", "Code")}})
    {
        SCOPED_TRACE(road);
        Seed();
        link.SetOnRequest("UPDATE ", LinkFault::DropAfter(0), 1);
        std::vector<KXCOFieldEdit> edits{{"W1", "Name", WideString("Lamp"), WideString("Torch")},
                                         {"W2", "Name", WideString("Desk"), WideString("Table")}};
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        EXPECT_EQ(link.Triggered(), 1);
        const std::string reason = edits[1].reason.GetUTF8String();
        EXPECT_EQ(edits[1].outcome, kKXCONotTried) << reason;
        EXPECT_TRUE(reason.starts_with("the answer to the edit of the record \"W1\", field "
                                       "\"Name\" before it was lost ("))
            << reason;
        EXPECT_NE(reason.find("Lost connection"), std::string::npos) << reason;
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W2"), "W2\rDesk\r\r");
        link.Set(LinkFault::Pass());
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// One field's write of the value its record already holds, through MariaDB's ODBC driver, which
// counts changed rows only: the update changes no row, and the read that tells whether the record
// is there loses its connection (the link drops at once in its answer). Told lost in the driver's
// words, never as a record the base does not have.
TEST_F(FieldEdits, OneFieldsWriteWhoseRecordCheckIsLostIsToldLostNotNoRecord)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    Seed();
    link.SetOnRequest("SELECT 1 FROM", kx::test::LinkFault::DropAfter(0), 1);
    const KXCOWriteResult written =
        WriteFieldODBC(WideString("Lamp"), "Name", "W1", MariaDBServer::kUser,
                       MariaDBServer::kPassword, MariaDBDataSourceAt(link.Port()), "fe_items",
                       "Code", false);
    EXPECT_EQ(link.Triggered(), 1);
    const std::string reason = written.reason.GetUTF8String();
    EXPECT_EQ(written.outcome, kKXCOConnectionLost) << reason;
    EXPECT_NE(reason.find("Lost connection"), std::string::npos) << reason;
    link.Set(kx::test::LinkFault::Pass());
    EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W1"), "W1\rLamp\ra<br>b\r");
}

// One field's write whose read of the table's columns meets another session's table lock past the
// wait (here 1 s): told as a lock in the server's or driver's words on both roads, not as a table
// or field the base does not have.
TEST_F(FieldEdits, OneFieldsWriteMeetingATableLockIsToldAsALock)
{
    Colleague colleague(server->Port());
    ASSERT_TRUE(colleague.Run("LOCK TABLES fe_items WRITE;"));
    const KXCOConnectionLimits saved = GetKXCOConnectionLimits();
    SetKXCOConnectionLimits({std::chrono::seconds(2), std::chrono::seconds(3)});
    const PMString user(MariaDBServer::kUser), password(MariaDBServer::kPassword);
    const std::pair<const char*, KXCOWriteResult> results[] = {
        {"MySQL", WriteFieldSQL(WideString("Torch"), "Name", "W1", "127.0.0.1", server->Port(),
                                user, password, MariaDBServer::kDatabase, "fe_items", "Code")},
        {"ODBC, MariaDB's driver", WriteFieldODBC(WideString("Torch"), "Name", "W1", user, password,
                                                  "kxmaria", "fe_items", "Code", false)}};
    SetKXCOConnectionLimits(saved);
    ASSERT_TRUE(colleague.Run("UNLOCK TABLES;"));
    for (const auto& [road, written] : results)
    {
        SCOPED_TRACE(road);
        const std::string reason = written.reason.GetUTF8String();
        EXPECT_EQ(written.outcome, kKXCORecordLocked) << reason;
        EXPECT_NE(reason.find("Lock wait timeout"), std::string::npos) << reason;
    }
    EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W1"), "W1\rLamp\ra<br>b\r");
}

// SendUpdateBaseFieldWithInfo over a connection that is lost under its update (the link drops in
// the answer to the update's preparation, so the update is never made): the alert tells it in the
// server's or driver's words, not as a server not reached ("NOT CONNECTED TO BASE") nor as a
// refusal.
TEST_F(FieldEdits, AWriteWhoseConnectionIsLostIsToldInItsWords)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const std::string dataSource = MariaDBDataSourceAt(link.Port());
    const struct
    {
        const char* type;
        std::string dataSource;
        std::string alert;
    } roads[] = {{"mySQL", "", "Lost connection to server during query"},
                 {"ODBC", dataSource,
                  "The answer of the ODBC data source \"" + dataSource +
                      "\" to the update was lost (SQLSTATE 08S01: "}};
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.type);
        kx::ClearRecordedAlerts();
        link.SetOnRequest("UPDATE ", kx::test::LinkFault::DropAfter(0), 1);
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(
                      WideString("Torch"), "Name", "W1", "127.0.0.1", link.Port(),
                      MariaDBServer::kUser, MariaDBServer::kPassword, MariaDBServer::kDatabase,
                      "fe_items", "Code", road.type, road.dataSource.c_str(), ""),
                  1);
        EXPECT_EQ(link.Triggered(), 1);
        ASSERT_EQ(Alerts().size(), 1u) << testing::PrintToString(Alerts());
        EXPECT_TRUE(Alerts().front().starts_with(road.alert)) << Alerts().front();
        EXPECT_EQ(Record(MySQL("fe_items", "Code"), "W1"), "W1\rLamp\ra<br>b\r");
        link.Set(kx::test::LinkFault::Pass());
    }
}
