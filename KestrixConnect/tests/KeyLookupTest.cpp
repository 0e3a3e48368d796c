// Record keys through MySQL and both ODBC drivers: a key is compared as text ("05" and "5abc"
// never find the number 5, "" never finds 0, a text key finds one row), and the server finds
// the record through the key column's index instead of reading the whole table.
#include "CreateObject.h"
#include "IKXCORecordSession.h"
#include "KXCOID.h"
#include "KXCOKeyLookup.h"
#include "SQLFixture.h"

#include <mysql.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

using namespace kxco::test;
using KXCOKeyLookup::ColumnKind;

namespace
{

constexpr int kRows = 5000;

// Rows 0, 5, 6 and 7 hold the keys under test; the rest make a scan show.
const std::string kMariaDBTable =
    "SET SESSION max_recursive_iterations = 100000;"
    "CREATE TABLE kxtest.keyed (ID INT PRIMARY KEY, Code VARCHAR(20) NOT NULL UNIQUE,"
    " Label VARCHAR(40));"
    "INSERT INTO kxtest.keyed VALUES (0, '', 'zero'), (5, '5', 'five'), (6, '05', 'oh-five'),"
    " (7, '5abc', 'five-abc');"
    "INSERT INTO kxtest.keyed WITH RECURSIVE seq(n) AS (SELECT 8 UNION ALL SELECT n + 1 FROM seq"
    " WHERE n < " + std::to_string(kRows - 1) + ") SELECT n, CONCAT('c', n), CONCAT('row ', n) FROM seq;";
const std::string kSQLiteTable =
    "CREATE TABLE keyed (ID INTEGER PRIMARY KEY, Code TEXT NOT NULL UNIQUE, Label TEXT);"
    "INSERT INTO keyed VALUES (0, '', 'zero'), (5, '5', 'five'), (6, '05', 'oh-five'),"
    " (7, '5abc', 'five-abc');"
    "WITH RECURSIVE seq(n) AS (SELECT 8 UNION ALL SELECT n + 1 FROM seq WHERE n < " +
    std::to_string(kRows - 1) + ") INSERT INTO keyed SELECT n, 'c' || n, 'row ' || n FROM seq;";

struct SQLiteCloser
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SQLitePtr = std::unique_ptr<sqlite3, SQLiteCloser>;

SQLitePtr OpenSQLite(const MariaDBServer& server)
{
    sqlite3* db = nullptr;
    sqlite3_open((server.Folder() + "/test.db").c_str(), &db);
    return SQLitePtr(db);
}

bool RunSQLite(const MariaDBServer& server, const std::string& statements)
{
    SQLitePtr db = OpenSQLite(server);
    return db && sqlite3_exec(db.get(), statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

struct MySQLCloser
{
    void operator()(MYSQL* connection) const { mysql_close(connection); }
};
using MySQLPtr = std::unique_ptr<MYSQL, MySQLCloser>;

// A connection of the test's own, as the connector's user.
MySQLPtr ConnectMySQL(const MariaDBServer& server)
{
    MySQLPtr connection(mysql_init(nullptr));
    if (!mysql_real_connect(connection.get(), "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                            MariaDBServer::kDatabase, unsigned(server.Port()), nullptr, 0))
        return nullptr;
    return connection;
}

// The rows of a statement, each value as text ("NULL" for SQL NULL), columns joined by "|".
std::vector<std::string> Query(MYSQL* connection, const std::string& sql)
{
    std::vector<std::string> lines;
    if (mysql_query(connection, sql.c_str()) != 0)
        return {std::string("error: ") + mysql_error(connection)};
    MYSQL_RES* result = mysql_store_result(connection);
    if (result == nullptr)
        return lines;
    const unsigned int columns = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result))
    {
        std::string line;
        for (unsigned int c = 0; c < columns; ++c)
            line += std::string(c ? "|" : "") + (row[c] ? row[c] : "NULL");
        lines.push_back(line);
    }
    mysql_free_result(result);
    return lines;
}

// Rows the server has read one after the other (a scan) since it started.
long long RowsScanned(MYSQL* connection)
{
    const std::vector<std::string> status =
        Query(connection, "SHOW GLOBAL STATUS LIKE 'Handler_read_rnd_next'");
    return status.size() == 1 ? std::stoll(status[0].substr(status[0].find('|') + 1)) : -1;
}

// The statement with every "?" replaced by the key as a quoted literal (keys here need no
// escaping).
std::string WithKey(std::string sql, const std::string& key)
{
    for (std::size_t at; (at = sql.find('?')) != std::string::npos;)
        sql.replace(at, 1, "'" + key + "'");
    return sql;
}

class KeyLookup : public SQLBase
{
protected:
    static void SetUpTestSuite()
    {
        MariaDBServer* running = MariaDBServer::Current();
        ASSERT_TRUE(running != nullptr && running->Ok());
        ASSERT_TRUE(running->Execute(kMariaDBTable)) << running->Problem();
        ASSERT_TRUE(RunSQLite(*running, kSQLiteTable));
    }
    static void TearDownTestSuite()
    {
        if (MariaDBServer* running = MariaDBServer::Current())
        {
            running->Execute("DROP TABLE kxtest.keyed;");
            RunSQLite(*running, "DROP TABLE keyed;");
        }
    }

    // The sources of the table: MySQL, then ODBC with each data source name.
    static constexpr const char* kSources[] = {"", "kxmaria", "kxsqlite"};
    std::string Settings(const std::string& dsn, const std::string& column) const
    {
        return dsn.empty() ? MySQL("keyed", column, "", "", "Label")
                           : ODBC(dsn, "keyed", column, "", "", "Label");
    }
    int32 UpdateLabel(const std::string& dsn, const std::string& column, const std::string& key,
                      const std::string& value) const
    {
        return Update(dsn.empty() ? "mySQL" : "ODBC", dsn, "keyed", "Label", key, WideString(value),
                      column);
    }
    static std::string Name(const std::string& dsn) { return dsn.empty() ? "MySQL" : "ODBC " + dsn; }
};

// The keys under test on a number and a text column, and the record each finds ("" for none).
const struct
{
    const char* column;
    const char* key;
    const char* record;
} kKeys[] = {
    {"ID", "5", "5\r5\rfive\r"},
    {"ID", "05", ""},
    {"ID", "5abc", ""},
    {"ID", "", ""},
    {"ID", "0", "0\r\rzero\r"},
    {"ID", "+5", ""},
    {"Code", "5", "5\r5\rfive\r"},
    {"Code", "05", "6\r05\roh-five\r"},
    {"Code", "5abc", "7\r5abc\rfive-abc\r"},
    {"Code", "", "0\r\rzero\r"},
};

} // namespace

TEST_F(KeyLookup, KeysAreComparedAsText)
{
    for (const auto& k : kKeys)
        for (const std::string dsn : kSources)
        {
            const std::string what = Name(dsn) + " " + k.column + " \"" + k.key + "\"";
            WideString record;
            EXPECT_EQ(Remote()->GetSpecificRecord(Settings(dsn, k.column), k.key, WideString(), record), 0)
                << what;
            EXPECT_EQ(U8(record), k.record) << what;
        }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(KeyLookup, UpdatesChangeExactlyTheRecordOfTheKey)
{
    for (const auto& k : kKeys)
        for (const std::string dsn : kSources)
        {
            const std::string what = Name(dsn) + " " + k.column + " \"" + k.key + "\"";
            const bool exists = *k.record != '\0';
            kx::ClearRecordedAlerts();
            EXPECT_EQ(UpdateLabel(dsn, k.column, k.key, "changed"), exists ? 0 : 1) << what;
            EXPECT_EQ(Alerts(), exists ? std::vector<std::string>()
                                       : std::vector<std::string>{std::string("No record with the key ") + k.key})
                << what;
            WideString changed;
            Remote()->GetRecordList(Settings(dsn, "ID"), changed, "WHERE Label = 'changed'", 0);
            const std::string record = k.record;
            const std::string id = record.substr(0, record.find('\r'));
            EXPECT_EQ(U8(changed), exists ? id + "\tchanged\t\r" : "") << what;
            if (exists)
            {
                const std::size_t label = record.rfind('\r', record.size() - 2) + 1;
                EXPECT_EQ(UpdateLabel(dsn, "ID", id, record.substr(label, record.size() - 1 - label)), 0)
                    << what;
            }
        }
}

// The plan of the lookup the back ends send, as the server explains it: a lookup in the
// column's index, not a scan. The number column's key "5abc" cannot be a number: it is
// compared as text only (and found nowhere).
TEST_F(KeyLookup, TheServerUsesTheKeyColumnsIndex)
{
    MySQLPtr connection = ConnectMySQL(*server);
    ASSERT_NE(connection, nullptr);
    const struct
    {
        const char* column;
        ColumnKind kind;
        const char* key;
    } lookups[] = {{"ID", ColumnKind::Number, "5"},  {"ID", ColumnKind::Number, "05"},
                   {"ID", ColumnKind::Number, "0"},  {"Code", ColumnKind::Text, "5"},
                   {"Code", ColumnKind::Text, "05"}, {"Code", ColumnKind::Text, "5abc"},
                   {"Code", ColumnKind::Text, ""}};
    for (const auto& l : lookups)
    {
        int parameters = 0;
        const std::string condition = KXCOKeyLookup::Condition(
            std::string("`") + l.column + "`", l.kind, l.key, parameters);
        EXPECT_EQ(parameters, 2) << l.column << " " << l.key;
        const std::vector<std::string> plan =
            Query(connection.get(), WithKey("EXPLAIN SELECT * FROM keyed WHERE " + condition, l.key));
        ASSERT_EQ(plan.size(), 1u) << testing::PrintToString(plan);
        // id|select_type|table|type|possible_keys|key|key_len|ref|rows|Extra; a key found in the
        // index but refused by the text comparison makes the whole condition impossible.
        const bool indexed = plan[0].find("|const|") != std::string::npos ||
                             plan[0].find("|ref|") != std::string::npos ||
                             plan[0].find("Impossible WHERE noticed after reading const tables") !=
                                 std::string::npos;
        EXPECT_TRUE(indexed) << l.column << " \"" << l.key << "\": " << plan[0];
    }

    // And what the back ends do, by the rows the server reads in a row: every row of the table
    // in a scan (as for "5abc" in the number column), a few of the server's own catalogue else.
    const auto scanned = [&](const std::string& settings, const char* key)
    {
        const long long before = RowsScanned(connection.get());
        WideString record;
        Remote()->GetSpecificRecord(settings, key, WideString(), record);
        return RowsScanned(connection.get()) - before;
    };
    for (const std::string dsn : {"", "kxmaria"})
    {
        EXPECT_GT(scanned(Settings(dsn, "ID"), "5abc"), kRows * 9 / 10) << Name(dsn);
        for (const std::string column : {"ID", "Code"})
            EXPECT_LT(scanned(Settings(dsn, column), "5"), kRows / 5) << Name(dsn) << " " << column;
    }

    SQLitePtr db = OpenSQLite(*server);
    ASSERT_NE(db, nullptr);
    for (const auto& l : lookups)
    {
        int parameters = 0;
        const std::string sql = "EXPLAIN QUERY PLAN SELECT * FROM keyed WHERE " +
                                KXCOKeyLookup::Condition(std::string("\"") + l.column + "\"", l.kind,
                                                         l.key, parameters);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), WithKey(sql, l.key).c_str(), -1, &statement, nullptr),
                  SQLITE_OK);
        std::string detail;
        while (sqlite3_step(statement) == SQLITE_ROW)
            detail += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        sqlite3_finalize(statement);
        EXPECT_EQ(detail.rfind("SEARCH keyed USING ", 0), 0u) << l.column << " \"" << l.key << "\": " << detail;
    }
}

// Keys fetched together: the join with the table of keys looks each key up in the column's
// index, and the keys compared as text alone cost one read of the table, not one each.
TEST_F(KeyLookup, KeysFetchedTogetherUseTheIndexAndReadTheTableOnce)
{
    MySQLPtr connection = ConnectMySQL(*server);
    ASSERT_NE(connection, nullptr);
    for (const auto& [column, kind] :
         {std::pair{"`ID`", ColumnKind::Number}, std::pair{"`Code`", ColumnKind::Text}})
    {
        const std::vector<std::string> plan = Query(
            connection.get(),
            "EXPLAIN SELECT kx_n.i, kx_t.* FROM (SELECT 0 AS i, '5' AS k UNION ALL SELECT 1, '7')"
            " AS kx_n JOIN keyed AS kx_t ON " +
                KXCOKeyLookup::ConditionAgainst(std::string("kx_t.") + column, kind, true,
                                                "kx_n.k"));
        const auto keyed = std::find_if(plan.begin(), plan.end(),
                                        [](const std::string& line)
                                        { return line.find("|kx_t|") != std::string::npos; });
        ASSERT_NE(keyed, plan.end()) << testing::PrintToString(plan);
        EXPECT_TRUE(keyed->find("|eq_ref|") != std::string::npos ||
                    keyed->find("|ref|") != std::string::npos)
            << column << ": " << *keyed;
    }

    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    ASSERT_NE(session, nullptr);
    const auto scanned = [&](const std::string& column, const std::vector<PMString>& keys)
    {
        std::vector<WideString> records;
        session->GetSpecificRecords(Settings("", column), keys, WideString(), records);
        const long long before = RowsScanned(connection.get());
        session->GetSpecificRecords(Settings("", column), keys, WideString(), records);
        return RowsScanned(connection.get()) - before;
    };
    std::vector<PMString> numbers, codes;
    for (int n = 8; n < 158; ++n) // more keys than one statement takes
    {
        numbers.emplace_back(std::to_string(n).c_str());
        codes.emplace_back(("c" + std::to_string(n)).c_str());
    }
    EXPECT_LT(scanned("ID", numbers), kRows / 5);
    EXPECT_LT(scanned("Code", codes), kRows / 5);
    // 150 keys compared as text: two statements of one read each.
    EXPECT_LT(scanned("ID", codes), kRows * 3);
}

TEST(KeyLookupCondition, PlainNumbersOnly)
{
    for (const char* key : {"5", "-5", "+5", "05", "5.25", "0.0", "123456789012345678901234567890"})
        EXPECT_TRUE(KXCOKeyLookup::IsPlainNumber(key)) << key;
    for (const char* key : {"", "5abc", " 5", "5 ", "5.", ".5", "1e5", "0x10", "-", "inf", "5,0",
                            "\xD9\xA5"})
        EXPECT_FALSE(KXCOKeyLookup::IsPlainNumber(key)) << key;
    EXPECT_FALSE(KXCOKeyLookup::IsPlainNumber(std::string(81, '9')));
    int parameters = 0;
    EXPECT_EQ(KXCOKeyLookup::Condition(std::string("`ID`"), ColumnKind::Number, "5abc", parameters),
              "CAST(`ID` AS CHAR) = ?");
    EXPECT_EQ(parameters, 1);
    EXPECT_EQ(KXCOKeyLookup::Condition(std::u16string(u"\"Code\""), ColumnKind::Text, "\xC3\xA9", parameters),
              u"CAST(\"Code\" AS CHAR) = ?");
    EXPECT_EQ(parameters, 1);
    EXPECT_EQ(KXCOKeyLookup::Condition(std::string("`D`"), ColumnKind::Other, "2020-01-01", parameters),
              "CAST(`D` AS CHAR) = ?");
}
