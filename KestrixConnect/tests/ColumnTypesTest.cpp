// Every column type reads as the server writes it as text, on every road that reads records: the
// build's data (its loop, and the grouped loop of a search), the record list, a record by key, a
// refresh pass's keys, and the write-back, whose comparison holds for the value as it was read.
// MySQL and MariaDB's ODBC driver over the types MariaDB offers, SQLite's driver over SQLite's;
// each value compared with the server's own text answer (a BIT's number, whose text is its
// bytes).
#include "SQLFixture.h"

#include "CreateObject.h"
#include "IKXCORecordSession.h"
#include "KXCOID.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

using namespace kxco::test;

namespace
{

using Text = std::optional<std::string>; // nullopt for NULL

// One column of the test table: how it is declared, what it holds and what is typed into it. Its
// place in the array counts: column c of the array is value c + 2 of a record, after ID and Tag,
// and the comparisons below rely on that offset.
struct ColumnType
{
    // Goes unquoted into the SQL and also names the field of an edit, so it has to be a plain
    // identifier, unique within its array.
    const char* name;
    // Pasted after the name in CREATE TABLE. It may be empty for SQLite, which accepts a column
    // without a declared type.
    const char* type;
    // Pasted into the INSERT as they stand: a string brings its own quotes, a NULL stands bare.
    const char* values[3]; // SQL literals of the records 1 to 3
    // Compared exactly with the base's text after the write, so it is spelled as the column writes
    // it: INT(6) ZEROFILL needs "000015" and DOUBLE(10,3) needs "3.500". A nullptr leaves the
    // column out of the edits.
    const char* edit;      // a value typed into record 1, as the base then holds it (or none)
};

// A BIT type has to be spelled with "BIT(" at its start: MariaDBText looks for that prefix to
// decide which columns it reads as numbers.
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
    {"bt", "BIT(8)", {"b'01000001'", "b'01111010'", "b'00110001'"}, "7"},
    {"b1", "BIT(1)", {"1", "0", "NULL"}, "0"},
    {"b12", "BIT(12)", {"b'111111111111'", "0", "256"}, "4000"},
    {"b64", "BIT(64)", {"18446744073709551615", "1", "NULL"}, "9223372036854775808"},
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
    // NULL and the empty string both come out empty here, so a caller that must tell them apart
    // looks at the Text itself. Without a NUL byte, find gives npos and substr keeps the whole
    // value.
    return value ? value->substr(0, value->find('\0')) : std::string();
}

// A separator at the very end closes the last part and opens no further one: "a\t" gives one part,
// "a\t\t" gives two, the second empty. Empty text gives no parts at all, which the BIT test uses
// to recognise a record that was not found.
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
    // Here '\r' parts the records and '\t' the values of one. Empty lines are skipped because they
    // split into no parts, and front() needs at least one.
    std::map<std::string, std::vector<std::string>> lines;
    for (const std::string& line : Split(text, '\r'))
        if (!line.empty())
        {
            std::vector<std::string> values = Split(line, '\t');
            // A key that comes twice keeps its last line only, so two lines for one key still
            // count as one record in the map.
            lines[values.front()] = values;
        }
    return lines;
}

// The tests share one course: make the table from a type array, take the database's own text of it
// as the expected answer, then send settings for that table through the connector and compare. The
// table has to exist before its text is read, and the text has to be read again after an edit.
class ColumnTypes : public SQLBase
{
protected:
    // The table "kinds" of the columns: ID, Tag ("row1" ...) and one column a type.
    template <std::size_t N> static std::string Table(const ColumnType (&types)[N], bool sqlite)
    {
        // Dropping the table first lets the script run again over a changed table, which the edit
        // test does for each road.
        std::string sql = "DROP TABLE IF EXISTS kinds; CREATE TABLE kinds (ID INTEGER PRIMARY "
                          "KEY, Tag VARCHAR(10)";
        for (const ColumnType& type : types)
            sql += std::string(", ") + type.name + " " + type.type;
        // utf8mb4 is needed for the four-byte characters among the values. SQLite has no such
        // clause, so its statement ends at the bracket.
        sql += sqlite ? ");" : ") CHARACTER SET utf8mb4;";
        sql += "INSERT INTO kinds VALUES ";
        for (int row = 0; row < 3; ++row)
        {
            // Each row after the first closes the one before it: row 0 starts "(1, 'row1'", row 1
            // starts "), (2, 'row2'". The last row is closed by the ");" of the return.
            sql += (row ? "), (" : "(") + std::to_string(row + 1) + ", 'row" +
                   std::to_string(row + 1) + "'";
            // The array is ordered by column and the INSERT by record, so one pass over the types
            // takes the same index from every type's values.
            for (const ColumnType& type : types)
                sql += std::string(", ") + type.values[row];
        }
        return sql + ");";
    }
    void MakeMariaDBTable()
    {
        // The empty sql_mode comes before the INSERT in the same script, so that edge values such
        // as the date '0000-00-00' do not depend on the strict modes the server is configured
        // with.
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
        // An EXPECT, not an ASSERT: the function has to go on to free the message and close the
        // database.
        EXPECT_EQ(made, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::string SQLitePath() const { return server->Folder() + "/test.db"; }

    // The server's own text of every value of the table, by key; the key and Tag first. A BIT
    // is its number (col+0), as the suite reads it.
    std::map<std::string, std::vector<Text>> MariaDBText() const
    {
        // The columns are named in the order of the array, which keeps value c + 2 matched to type
        // c. Adding 0 turns a BIT into a number: b12's first value reads as "4095" instead of two
        // raw bytes.
        std::string columns = "ID, Tag";
        for (const ColumnType& type : kMariaDBTypes)
            columns += std::string(", ") + type.name +
                       (std::string_view(type.type).starts_with("BIT(") ? " + 0" : "");
        std::map<std::string, std::vector<Text>> rows;
        // The key can be dereferenced without a check because ID is the primary key and so is
        // never NULL.
        for (auto& row : server->Query("SELECT " + columns + " FROM kinds"))
            rows[*row.front()] = row;
        return rows;
    }
    // Reads through SQLite itself, not through the ODBC driver under test. A failed open or
    // prepare gives an empty map, which the count of three records in the comparison then reports.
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
                    // A null pointer stands for NULL. The text is fetched before its byte count is
                    // asked for, so the count is that of the converted text, and a NUL byte inside
                    // a value does not cut it short.
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(select, c));
                    row.push_back(
                        text ? Text(std::string(text, std::size_t(sqlite3_column_bytes(select, c))))
                             : std::nullopt);
                }
                rows[*row.front()] = row;
            }
        // The statement goes before the connection, since sqlite3_close refuses to close while a
        // statement is still open. Both calls accept null, so this one exit also serves a failed
        // open or prepare.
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
        // The comparisons loop over the expected text, so an empty map would let them pass without
        // checking anything.
        ASSERT_EQ(text.size(), 3u);
        // An ASSERT that fails inside this lambda leaves the lambda only, so the other roads are
        // still compared. Equal counts plus every expected key found mean that no road returns an
        // extra record.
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
                // Starts at 2 to pass over ID and Tag, hence types[c - 2] for the name. The size
                // check before it keeps got[c] in range.
                for (std::size_t c = 2; c < values.size(); ++c)
                    EXPECT_EQ(got[c], Shown(values[c])) << key << " " << types[c - 2].name;
            }
        };
        // The build's data: the loop, and the grouped loop of a search (the Tag holds "row").
        for (const char* query : {"", "row"})
        {
            // Column -1 stands for Tag, see the list lambdas of the tests. Only the search text
            // differs between the two rounds, and as "row" is in all three Tags, both must give
            // the same three records.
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
            // A single record parts its values with '\r', where the build's data uses '\t' for
            // values and '\r' for records.
            std::vector<std::string> values = Split(U8(record), '\r');
            // Filed under the key the record itself carries, not the one asked for, so a record
            // that came twice would leave the map one short.
            pass[values.front()] = values;
        }
        for (const char* key : {"1", "2", "3"})
        {
            WideString record;
            EXPECT_EQ(Remote()->GetSpecificRecord(settings(-1).c_str(), key, WideString(), record),
                      0);
            // Filed under the key asked for: a wrong record shows up as values that differ from
            // the expected ones.
            single[key] = Split(U8(record), '\r');
        }
        expectRecords("a record by key", single);
        expectRecords("a refresh pass's keys", pass);
        // The record list of each column, with a search.
        for (std::size_t c = 0; c < N; ++c)
        {
            WideString list;
            // A list shows one column beside the key, so every column needs a call with settings
            // of its own.
            EXPECT_EQ(Remote()->GetRecordList(settings(int(c)).c_str(), list, "row", 0), 0);
            const auto lines = Lines(U8(list));
            // A record absent from the list is compared as "(none)", which gives a readable
            // failure where at() would throw. NULL is checked against listNull, as the roads
            // differ in how they show it.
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
        // The text comes as a function because it is needed twice, before and after the write. The
        // first reading supplies the old value each edit claims to replace, with NULL given as an
        // empty string.
        const auto before = text();
        std::vector<KXCOFieldEdit> edits;
        for (std::size_t c = 0; c < N; ++c)
            if (types[c].edit != nullptr)
                edits.emplace_back("1", types[c].name,
                                   WideString(Shown(before.at("1")[c + 2]).c_str()),
                                   WideString(types[c].edit));
        // All edits go in one call, which fills in the outcome, reason and present value of each
        // entry of the vector.
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        const auto after = text();
        for (const KXCOFieldEdit& edit : edits)
        {
            const std::string field = edit.field.GetUTF8String();
            EXPECT_EQ(edit.outcome, kKXCOWritten)
                << field << ": " << edit.reason.GetUTF8String() << " (the base holds \""
                << WideString(edit.now).GetUTF8String() << "\")";
            // Finds the edit's column by name: for every other column the first half of the
            // condition is true and nothing is compared. The match is against the Text, so a NULL
            // left in the base does not pass for an empty string.
            for (std::size_t c = 0; c < N; ++c)
                EXPECT_TRUE(field != types[c].name || after.at("1")[c + 2] == Text(types[c].edit))
                    << field << ": the base holds " << Shown(after.at("1")[c + 2]);
        }
    }

    // Takes the settings text apart into values numbered from 1, so that one can be replaced by
    // its number. The text needs at least 22 parts between semicolons, and a semicolon inside a
    // value would shift all that follow.
    static SettingsValues Values(const std::string& text)
    {
        SettingsValues values;
        for (int n = 1; n <= 22; ++n)
            values[n] = Split(text, ';')[std::size_t(n - 1)];
        return values;
    }
};

} // namespace

// Both roads are compared with one reading of the table, which holds because they only read. They
// differ in NULL: the MySQL record list shows "NULL", the ODBC one an empty value.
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
        // Made anew for each road: the edits of the first would otherwise already be in the base,
        // and the second could pass without writing anything.
        MakeMariaDBTable();
        ExpectEveryEditWritten(kMariaDBTypes, settings, [this] { return MariaDBText(); });
    }
    SCOPED_TRACE("kxsqlite");
    MakeSQLiteTable();
    ExpectEveryEditWritten(kSQLiteTypes, ODBC("kxsqlite", "kinds"),
                           [this] { return SQLiteText(); });
}

// A BIT column reads as its number and takes a typed whole number it can hold, bound as a number
// (the server stores its bits); any other value is refused alone, with a sentence naming the
// field and what it takes, and the column keeps its bits. A BIT key finds its record by its
// number.
TEST_F(ColumnTypes, ABitColumnTakesTheWholeNumbersItHolds)
{
    // Covers every BIT column of both records, so comparing it before and after a refusal also
    // catches a write to the wrong column or record. HEX makes the bits printable: 65 reads as
    // "41".
    const std::string bits = "SELECT HEX(b1), HEX(b8), HEX(b12), HEX(b64) FROM flags";
    const struct
    {
        const char* field;
        const char* typed;
        const char* takes; // "from 0 to N"
    } refusals[] = {
        {"b8", "abc", "255"},
        {"b8", "-1", "255"},
        {"b8", "256", "255"},
        {"b8", "1.5", "255"},
        {"b8", "", "255"},
        {"b8", " 7", "255"},
        {"b1", "2", "1"},
        {"b12", "4096", "4095"},
        {"b64", "18446744073709551616", "18446744073709551615"},
        {"b64", "99999999999999999999999", "18446744073709551615"},
    };
    for (const auto& [road, settings] : {std::pair{"MySQL", MySQL("flags", "ID")},
                                         std::pair{"kxmaria", ODBC("kxmaria", "flags", "ID")}})
    {
        SCOPED_TRACE(road);
        ASSERT_TRUE(server->Execute(
            "USE kxtest; DROP TABLE IF EXISTS flags; CREATE TABLE flags (ID INT PRIMARY KEY, "
            "Name VARCHAR(20), b1 BIT(1), b8 BIT(8), b12 BIT(12), b64 BIT(64));"
            "INSERT INTO flags VALUES (1, 'x', 1, 65, 4095, 18446744073709551615),"
            "(2, 'y', 0, 1, 0, NULL);"))
            << server->Problem();
        const auto before = server->Query(bits);
        // The true present values, given as the old value of each refused edit. A refusal can then
        // only come from the typed text, not from a record that seems to have changed.
        const std::map<std::string, std::string> held = {
            {"b1", "1"}, {"b8", "65"}, {"b12", "4095"}, {"b64", "18446744073709551615"}};
        for (const auto& refusal : refusals)
        {
            SCOPED_TRACE(std::string(refusal.field) + " \"" + refusal.typed + "\"");
            // The second edit, on another record, is valid: it has to be written although the
            // first one in the same call is refused.
            std::vector<KXCOFieldEdit> edits = {{"1", refusal.field,
                                                 WideString(held.at(refusal.field).c_str()),
                                                 WideString(refusal.typed)},
                                                {"2", "Name", WideString("y"), WideString("z")}};
            Remote()->UpdateRecordFields(settings.c_str(), edits);
            EXPECT_EQ(edits[0].outcome, kKXCOValueRefused);
            // The column names carry their width, so substr(1) turns "b12" into the 12 of
            // "BIT(12)". The upper bound is 2 to that power less one: 4095 for b12, which is why
            // 4096 is among the refusals.
            EXPECT_EQ(edits[0].reason.GetUTF8String(),
                      std::string("The field \"") + refusal.field + "\" is a BIT(" +
                          std::string(refusal.field).substr(1) +
                          ") column: it takes a whole number from 0 to " + refusal.takes +
                          ", not \"" + refusal.typed + "\".");
            EXPECT_EQ(edits[1].outcome, kKXCOWritten) << edits[1].reason.GetUTF8String();
            EXPECT_EQ(server->Query(bits), before);
            // Puts the name back, because the next round again states "y" as the old value of this
            // field.
            ASSERT_TRUE(server->Execute("UPDATE kxtest.flags SET Name = 'y' WHERE ID = 2"));
            PMString reason;
            // The call for one field takes no old value, yet it has to refuse the same text with
            // the very same sentence.
            EXPECT_EQ(Remote()->UpdateRecordField(settings.c_str(), refusal.field, "1",
                                                  WideString(refusal.typed), reason),
                      kKXCOValueRefused);
            EXPECT_EQ(reason, edits[0].reason);
            EXPECT_EQ(server->Query(bits), before);
        }
        // Whole numbers each column holds (leading zeros too), compared with the number read.
        std::vector<KXCOFieldEdit> edits = {
            {"1", "b1", WideString("1"), WideString("0")},
            {"1", "b8", WideString("65"), WideString("007")},
            {"1", "b12", WideString("4095"), WideString("4000")},
            {"1", "b64", WideString("18446744073709551615"), WideString("18446744073709551614")},
            {"2", "b64", WideString(""), WideString("1")}};
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        for (const KXCOFieldEdit& edit : edits)
            EXPECT_EQ(edit.outcome, kKXCOWritten)
                << edit.field.GetUTF8String() << ": " << edit.reason.GetUTF8String();
        // The present value comes back as the column reads, not as it was typed: "007" is reported
        // as "7".
        EXPECT_EQ(WideString(edits[1].now).GetUTF8String(), "7");
        using Row = std::vector<Text>;
        // 4000 is FA0 in hexadecimal. The second record's b64 was NULL, so its edit gave an empty
        // old value, and it now holds 1.
        EXPECT_EQ(
            server->Query("SELECT HEX(b1), HEX(b8), HEX(b12), b64 + 0 FROM flags"),
            (std::vector<Row>{{"0", "7", "FA0", "18446744073709551614"}, {"0", "1", "0", "1"}}));
        // The write's condition compares the number the page was merged from.
        std::vector<KXCOFieldEdit> stale = {{"1", "b8", WideString("65"), WideString("8")}};
        Remote()->UpdateRecordFields(settings.c_str(), stale);
        // b8 holds 7 since the edits above, while this edit still claims 65. It is not written,
        // and the present 7 is handed back.
        EXPECT_EQ(stale[0].outcome, kKXCORecordChanged);
        EXPECT_EQ(WideString(stale[0].now).GetUTF8String(), "7");
        PMString reason;
        // Without an old value to compare there is no such conflict, so 9 goes over the 7.
        EXPECT_EQ(Remote()->UpdateRecordField(settings.c_str(), "b8", "1", WideString("9"), reason),
                  kKXCOWritten)
            << reason.GetUTF8String();
        EXPECT_EQ(server->Query("SELECT HEX(b8) FROM flags WHERE ID = 1"),
                  (std::vector<Row>{{"9"}}));
        // A BIT key finds its record by its number: a record by key, a refresh pass's keys.
        const std::string byBits =
            std::string(road) == "MySQL" ? MySQL("flags", "b12") : ODBC("kxmaria", "flags", "b12");
        WideString record;
        // Relies on the edits above: b12 is now 4000 in record 1 and still 0 in record 2. The
        // first value of the answer is the ID.
        EXPECT_EQ(Remote()->GetSpecificRecord(byBits.c_str(), "4000", WideString(), record), 0);
        EXPECT_EQ(Split(U8(record), '\r').at(0), "1");
        InterfacePtr<IKXCORecordSession> session(
            CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
        std::vector<WideString> records;
        // The answer has one entry for each key, in the order asked, and an empty one where
        // nothing matches. "04000" finds nothing, so a key has to be written as the number reads,
        // although a typed value may have leading zeros. "x" must not find record 2, as it would
        // if the text were converted to the number 0.
        EXPECT_EQ(session->GetSpecificRecords(byBits.c_str(), {"0", "4000", "04000", "x"},
                                              WideString(), records),
                  0);
        // An ASSERT, since the lines below index all four entries.
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(Split(U8(records[0]), '\r').at(0), "2");
        EXPECT_EQ(Split(U8(records[1]), '\r').at(0), "1");
        EXPECT_EQ(Split(U8(records[2]), '\r').size(), 0u) << U8(records[2]);
        EXPECT_EQ(Split(U8(records[3]), '\r').size(), 0u) << U8(records[3]);
    }
    // Refused values are reported through outcome and reason alone: none of the calls above may
    // raise an alert, on either road.
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}
