// Every column type reads as the server writes it as text, on every road that reads records: the
// build's data (its loop, and the grouped loop of a search), the record list, a record by key, a
// refresh pass's keys, and the write-back, whose comparison holds for the value as it was read.
// MySQL and MariaDB's ODBC driver over the types MariaDB offers, SQLite's driver over SQLite's;
// each value compared with the server's own text answer.
#include "SQLFixture.h"

#include "CreateObject.h"
#include "IKXCORecordSession.h"
#include "KXCOID.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>

using namespace kxco::test;

namespace
{

using Text = std::optional<std::string>; // nullopt for NULL

struct ColumnType
{
    const char* name;
    const char* type;
    const char* values[3]; // SQL literals of the records 1 to 3
    const char* edit;      // a value typed into record 1, as the base then holds it (or none)
};

const ColumnType kMariaDBTypes[] = {
    {"ti", "TINYINT", {"-128", "0", "127"}, "5"},
    {"tiu", "TINYINT UNSIGNED", {"255", "0", "1"}, "7"},
    {"si", "SMALLINT", {"-32768", "32767", "0"}, "-3"},
    {"mi", "MEDIUMINT UNSIGNED", {"16777215", "0", "8"}, "9"},
    {"i", "INT", {"-2147483648", "2147483647", "0"}, "11"},
    {"iu", "INT UNSIGNED", {"4294967295", "0", "1"}, "12"},
    {"bi", "BIGINT", {"-9223372036854775808", "9223372036854775807", "0"}, "13"},
    {"biu", "BIGINT UNSIGNED", {"18446744073709551615", "0", "1"}, "14"},
    {"iz", "INT(6) ZEROFILL", {"42", "0", "123456"}, "000015"},
    {"de", "DECIMAL(12,4)", {"-12345678.1234", "0", "0.5"}, "2.2500"},
    {"fl", "FLOAT", {"3.14159", "123456789", "1e-10"}, "2.5"},
    {"fl2", "FLOAT(7,2)", {"12.5", "-0.0001", "99999.99"}, "1.25"},
    {"db", "DOUBLE", {"0.1", "1e20", "0.30000000000000004"}, "19.99"},
    {"db2", "DOUBLE(10,3)", {"1234567.125", "-0.001", "1.7976931348623157e5"}, "3.500"},
    {"dbz", "DOUBLE ZEROFILL", {"12.5", "1e-5", "0"}, "0000000000000000000001"},
    {"bt", "BIT(8)", {"b'01000001'", "b'01111010'", "b'00110001'"}, "B"},
    {"b1", "BIT(1)", {"1", "0", "NULL"}, nullptr},
    {"y", "YEAR", {"2024", "0", "1901"}, "1999"},
    {"d", "DATE", {"'2024-02-29'", "'0000-00-00'", "'1000-01-01'"}, "2025-01-31"},
    {"t", "TIME(3)", {"'-838:59:59'", "'12:34:56.789'", "'-00:00:00.5'"}, "10:00:00.000"},
    {"dt",
     "DATETIME(6)",
     {"'2024-01-02 03:04:05.123456'", "'0000-00-00 00:00:00'", "'9999-12-31 23:59:59.999999'"},
     "2025-01-31 12:00:00.000000"},
    {"ts",
     "TIMESTAMP NULL",
     {"'2024-01-02 03:04:05'", "NULL", "'2000-01-01 00:00:00'"},
     "2025-01-31 12:00:00"},
    {"c", "CHAR(5)", {"'ab'", "''", "NULL"}, "xy"},
    {"vc",
     "VARCHAR(20)",
     {"'\xC3\x9Cn\xC3\xAF \xE6\x97\xA5 \xF0\x9F\x98\x80'", "''", "'x'"},
     "Gr\xC3\xBCn"},
    {"l1", "VARCHAR(20) CHARACTER SET latin1", {"'Caf\xC3\xA9'", "''", "NULL"}, "Th\xC3\xA9"},
    {"tx", "TEXT", {"'text'", "''", "NULL"}, "more"},
    {"bl", "BLOB", {"'bytes'", "x'41'", "''"}, "new"},
    {"e", "ENUM('a','b c')", {"'b c'", "'a'", "NULL"}, "a"},
    {"s", "SET('x','y','z')", {"'x,z'", "''", "'x,y,z'"}, "y"},
    {"j", "JSON", {"'{\"a\": [1, 2.5, null]}'", "'null'", "'[]'"}, "[1]"},
    {"u",
     "UUID",
     {"'123e4567-e89b-12d3-a456-426614174000'", "NULL", "'00000000-0000-0000-0000-000000000000'"},
     "00000000-0000-0000-0000-000000000001"},
    {"ip", "INET6", {"'::1'", "'2001:db8::ff00:42:8329'", "NULL"}, "::2"},
    {"n", "INT NULL", {"NULL", "NULL", "NULL"}, "1"},
};

// SQLite's types (a value's own, whatever the column declares), in SQLite's test database.
const ColumnType kSQLiteTypes[] = {
    {"i", "INTEGER", {"9223372036854775807", "-9223372036854775808", "0"}, "5"},
    {"r", "REAL", {"0.30000000000000004", "1e20", "0.1"}, "19.99"},
    {"d", "DOUBLE", {"123456789012345678", "-0.5", "1.7976931348623157e308"}, "2.5"},
    {"de", "DECIMAL(10,2)", {"12.5", "'12.50'", "1e15"}, "7.25"},
    {"nu", "NUMERIC", {"'1e3'", "0.1", "12"}, "3"},
    {"tx", "TEXT", {"'\xC3\x9Cn\xC3\xAF \xF0\x9F\x98\x80'", "''", "NULL"}, "more"},
    {"bl", "BLOB", {"x'4142'", "x''", "'text'"}, "new"},
    {"dt", "DATE", {"'2024-02-29'", "'notadate'", "NULL"}, "2025-01-31"},
    {"bo", "BOOLEAN", {"1", "'true'", "0"}, "2"},
    {"x", "", {"1.5", "'text'", "7"}, "any"},
};

// The value as the connector's answers hold it: a NUL byte ends it (DorvelSQLResults.h).
std::string Shown(const Text& value)
{
    return value ? value->substr(0, value->find('\0')) : std::string();
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// Records by key: the values of each line of an answer, key first.
std::map<std::string, std::vector<std::string>> Lines(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> lines;
    for (const std::string& line : Split(text, '\r'))
        if (!line.empty())
        {
            std::vector<std::string> values = Split(line, '\t');
            lines[values.front()] = values;
        }
    return lines;
}

class ColumnTypes : public SQLBase
{
protected:
    // The table "kinds" of the columns: ID, Tag ("row1" ...) and one column a type.
    template <std::size_t N> static std::string Table(const ColumnType (&types)[N], bool sqlite)
    {
        std::string sql = "DROP TABLE IF EXISTS kinds; CREATE TABLE kinds (ID INTEGER PRIMARY "
                          "KEY, Tag VARCHAR(10)";
        for (const ColumnType& type : types)
            sql += std::string(", ") + type.name + " " + type.type;
        sql += sqlite ? ");" : ") CHARACTER SET utf8mb4;";
        sql += "INSERT INTO kinds VALUES ";
        for (int row = 0; row < 3; ++row)
        {
            sql += (row ? "), (" : "(") + std::to_string(row + 1) + ", 'row" +
                   std::to_string(row + 1) + "'";
            for (const ColumnType& type : types)
                sql += std::string(", ") + type.values[row];
        }
        return sql + ");";
    }
    void MakeMariaDBTable()
    {
        ASSERT_TRUE(server->Execute("USE kxtest; SET sql_mode = '';" + Table(kMariaDBTypes, false)))
            << server->Problem();
    }
    void MakeSQLiteTable()
    {
        sqlite3* db = nullptr;
        char* error = nullptr;
        ASSERT_EQ(sqlite3_open(SQLitePath().c_str(), &db), SQLITE_OK);
        const int made =
            sqlite3_exec(db, Table(kSQLiteTypes, true).c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(made, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::string SQLitePath() const { return server->Folder() + "/test.db"; }

    // The server's own text of every value of the table, by key; the key and Tag first.
    std::map<std::string, std::vector<Text>> MariaDBText() const
    {
        std::map<std::string, std::vector<Text>> rows;
        for (auto& row : server->Query("SELECT * FROM kinds"))
            rows[*row.front()] = row;
        return rows;
    }
    std::map<std::string, std::vector<Text>> SQLiteText() const
    {
        std::map<std::string, std::vector<Text>> rows;
        sqlite3* db = nullptr;
        sqlite3_stmt* select = nullptr;
        if (sqlite3_open(SQLitePath().c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT * FROM kinds", -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW)
            {
                std::vector<Text> row;
                for (int c = 0; c < sqlite3_column_count(select); ++c)
                {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(select, c));
                    row.push_back(
                        text ? Text(std::string(text, std::size_t(sqlite3_column_bytes(select, c))))
                             : std::nullopt);
                }
                rows[*row.front()] = row;
            }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return rows;
    }

    // Each road's reading of every record, compared with the server's text; listNull is what
    // the record list shows for NULL.
    template <std::size_t N>
    void ExpectEveryRoadReadsTheServersText(const ColumnType (&types)[N],
                                            const std::function<std::string(int)>& settings,
                                            const std::map<std::string, std::vector<Text>>& text,
                                            const std::string& listNull)
    {
        ASSERT_EQ(text.size(), 3u);
        const auto expectRecords = [&](const std::string& what,
                                       const std::map<std::string, std::vector<std::string>>& read)
        {
            SCOPED_TRACE(what);
            ASSERT_EQ(read.size(), 3u);
            for (const auto& [key, values] : text)
            {
                ASSERT_EQ(read.count(key), 1u) << key;
                const std::vector<std::string>& got = read.at(key);
                ASSERT_EQ(got.size(), values.size()) << key;
                for (std::size_t c = 2; c < values.size(); ++c)
                    EXPECT_EQ(got[c], Shown(values[c])) << key << " " << types[c - 2].name;
            }
        };
        // The build's data: the loop, and the grouped loop of a search (the Tag holds "row").
        for (const char* query : {"", "row"})
        {
            SettingsValues values = Values(settings(-1));
            values[16] = query;
            WideString header, data;
            Remote()->GetColumnsAndGroupDataLoop(values.Text().c_str(), WideString(), header, data,
                                                 "");
            expectRecords(std::string("the build's data, query \"") + query + "\"",
                          Lines(U8(data)));
        }
        // A record by key, and a refresh pass's keys.
        std::map<std::string, std::vector<std::string>> single, pass;
        InterfacePtr<IKXCORecordSession> session(
            CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
        std::vector<WideString> records;
        EXPECT_EQ(session->GetSpecificRecords(settings(-1).c_str(), {"1", "2", "3"}, WideString(),
                                              records),
                  0);
        for (const auto& record : records)
        {
            std::vector<std::string> values = Split(U8(record), '\r');
            pass[values.front()] = values;
        }
        for (const char* key : {"1", "2", "3"})
        {
            WideString record;
            EXPECT_EQ(Remote()->GetSpecificRecord(settings(-1).c_str(), key, WideString(), record),
                      0);
            single[key] = Split(U8(record), '\r');
        }
        expectRecords("a record by key", single);
        expectRecords("a refresh pass's keys", pass);
        // The record list of each column, with a search.
        for (std::size_t c = 0; c < N; ++c)
        {
            WideString list;
            EXPECT_EQ(Remote()->GetRecordList(settings(int(c)).c_str(), list, "row", 0), 0);
            const auto lines = Lines(U8(list));
            for (const auto& [key, values] : text)
                EXPECT_EQ(lines.count(key) ? lines.at(key).at(1) : "(none)",
                          values[c + 2] ? Shown(values[c + 2]) : listNull)
                    << "record list, " << key << " " << types[c].name;
        }
    }

    // Each column's edit of record 1, made from the value the road read: written, and the base
    // holds it.
    template <std::size_t N>
    void
    ExpectEveryEditWritten(const ColumnType (&types)[N], const std::string& settings,
                           const std::function<std::map<std::string, std::vector<Text>>()>& text)
    {
        const auto before = text();
        std::vector<KXCOFieldEdit> edits;
        for (std::size_t c = 0; c < N; ++c)
            if (types[c].edit != nullptr)
                edits.emplace_back("1", types[c].name,
                                   WideString(Shown(before.at("1")[c + 2]).c_str()),
                                   WideString(types[c].edit));
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        const auto after = text();
        for (const KXCOFieldEdit& edit : edits)
        {
            const std::string field = edit.field.GetUTF8String();
            EXPECT_EQ(edit.outcome, kKXCOWritten)
                << field << ": " << edit.reason.GetUTF8String() << " (the base holds \""
                << WideString(edit.now).GetUTF8String() << "\")";
            for (std::size_t c = 0; c < N; ++c)
                EXPECT_TRUE(field != types[c].name || after.at("1")[c + 2] == Text(types[c].edit))
                    << field << ": the base holds " << Shown(after.at("1")[c + 2]);
        }
    }

    static SettingsValues Values(const std::string& text)
    {
        SettingsValues values;
        for (int n = 1; n <= 22; ++n)
            values[n] = Split(text, ';')[std::size_t(n - 1)];
        return values;
    }
};

} // namespace

TEST_F(ColumnTypes, EveryMariaDBTypeReadsAsTheServerWritesIt)
{
    MakeMariaDBTable();
    const auto text = MariaDBText();
    const auto list = [](int column) { return column < 0 ? "Tag" : kMariaDBTypes[column].name; };
    {
        SCOPED_TRACE("MySQL");
        ExpectEveryRoadReadsTheServersText(
            kMariaDBTypes, [&](int column) { return MySQL("kinds", "ID", "", "", list(column)); },
            text, "NULL");
    }
    {
        SCOPED_TRACE("ODBC, MariaDB's driver");
        ExpectEveryRoadReadsTheServersText(
            kMariaDBTypes,
            [&](int column) { return ODBC("kxmaria", "kinds", "ID", "", "", list(column)); }, text,
            "");
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(ColumnTypes, EverySQLiteTypeReadsAsTheDatabaseWritesIt)
{
    MakeSQLiteTable();
    const auto list = [](int column) { return column < 0 ? "Tag" : kSQLiteTypes[column].name; };
    ExpectEveryRoadReadsTheServersText(
        kSQLiteTypes,
        [&](int column) { return ODBC("kxsqlite", "kinds", "ID", "", "", list(column)); },
        SQLiteText(), "");
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(ColumnTypes, AnEditIsWrittenOverTheValueOfEveryTypeAsItWasRead)
{
    for (const auto& [road, settings] :
         {std::pair{"MySQL", MySQL("kinds")}, std::pair{"kxmaria", ODBC("kxmaria", "kinds")}})
    {
        SCOPED_TRACE(road);
        MakeMariaDBTable();
        ExpectEveryEditWritten(kMariaDBTypes, settings, [this] { return MariaDBText(); });
    }
    SCOPED_TRACE("kxsqlite");
    MakeSQLiteTable();
    ExpectEveryEditWritten(kSQLiteTypes, ODBC("kxsqlite", "kinds"),
                           [this] { return SQLiteText(); });
}
