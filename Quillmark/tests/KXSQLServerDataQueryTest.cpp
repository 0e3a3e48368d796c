// A base setting's DataQuery as the settings file holds it, read by the settings reader into the
// database settings string and the records read by it, on the four sources: a file base, the
// MySQL server, and the same table through MariaDB's and SQLite's ODBC drivers. Every line end a
// file or the settings dialog can write (raw CR, LF, CR LF, and as character references) ends a
// line comment; only a condition or a statement has comments, any other text is looked for as
// written; a backslash escapes in a quoted text only where the data source reads it so.
#include "QuillmarkFixture.h"

#include "DorvelFilenameHandlers.h"
#include "IKXCORemote.h"
#include "KXSQLSharedPrefs.h"
#include "MariaDBServer.h"
#include "SQLiteODBC.h"

#include <mysql.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

using namespace kxsql::test;
using kxco::test::MariaDBServer;

namespace
{

// The table of every source: ID, Name, Kind.
const char* const kRows[][3] = {
    {"1", "Pen", "Office"},   {"2", "Cup -- sale", "Kitchen"}, {"3", "Ink", "Office"},
    {"4", "Pad #2", "Tools"}, {"5", "C:\\", "Tools"},          {"6", "Lamp", "Office"},
};

enum Source
{
    kFile,
    kMySQL,
    kMariaDBODBC,
    kSQLiteODBC,
    kSources
};
const char* const kSourceNames[] = {"file base", "MySQL", "ODBC, MariaDB's driver",
                                    "ODBC, SQLite's driver"};

// What a form builds on each source: the keys of its records, or kRefused.
constexpr const char* kRefused = "refused";
struct Form
{
    const char* query; // "{LE}" stands for the line end
    const char* keys[kSources];
};

const Form kForms[] = {
    // A note on the line before the condition, in each of SQL's comment forms.
    {"-- the office ones{LE}WHERE Kind = 'Office'", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    {"# note{LE}WHERE Kind = 'Office'", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    {"/* x */ -- y{LE}WHERE Kind = 'Office'", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    {"WHERE Kind = 'Office'{LE}-- the office only", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    // A note after a line of the condition ends there: the next line is condition again (a file
    // base takes one comparison).
    {"WHERE ID = '1' # c{LE}OR ID = '3'", {kRefused, "1 3", "1 3", "1 3"}},
    {"WHERE ID = '1' -- c{LE}OR ID = '3'{LE}OR ID = '4'", {kRefused, "1 3 4", "1 3 4", "1 3 4"}},
    // SQLite reads "--" before any character as a note (its line's end ends it); MariaDB's server
    // only before a blank, and refuses the minus signs of an unknown column.
    {"WHERE ID = '1' --c{LE}OR ID = '3'", {kRefused, kRefused, kRefused, "1 3"}},
    // A note inside a quoted text is text.
    {"WHERE Name = 'Cup -- sale'{LE}-- the cup", {"2", "2", "2", "2"}},
    // SQLite has no backslash escapes: its quoted text ends at the second quote, the note after
    // it at the line end; MariaDB's server reads the quote as escaped (the text runs on, and the
    // statement is refused in its words).
    {"WHERE Name <> 'C:\\' -- not the root{LE}AND ID = '6'", {kRefused, kRefused, kRefused, "6"}},
    // A text without WHERE is looked for as written, the note with it.
    {"-- a note{LE}Pen", {"", "", "", ""}},
    // "--" before a character other than a blank opens a note to SQLite, and so in a file base;
    // to MariaDB's server it is two minus signs, so no WHERE stands first: looked for as a text.
    {"--note{LE}WHERE ID = '4'", {"4", "", "", "4"}},
    // Notes alone as SQLite reads them, and SQLite has no "#" note: a text looked for (neither a
    // condition the driver refuses nor every record).
    {"--1{LE}# who? me", {"", "", "", ""}},
    // Where MariaDB's reading and SQLite's differ, SQLite's driver still reads "#" as a note, as
    // every base does.
    {"--note{LE}# who? me{LE}WHERE ID = '4'", {"4", "", "", "4"}},
    {"WHERE Name <> 'C:\\' # not the root{LE}AND ID = '6'", {kRefused, kRefused, kRefused, "6"}},
    // MySQL runs what "/*! ... */" holds: a note in it ends at its line's end, before the "*/".
    // To SQLite it is a comment, which leaves a WHERE without a condition.
    {"WHERE /*! ID = '4' -- the pad{LE}*/", {kRefused, "4", "4", kRefused}},
    // A comment never closed: SQLite reads it to the end; MariaDB's server refuses it.
    {"WHERE ID = '4' /* the pad", {"4", kRefused, kRefused, "4"}},
    // Minus signs before a note: to MariaDB's server all but the last two before the TAB are
    // minus signs (ID - - - 1, ID less 1); to SQLite the first two open the note.
    {"WHERE ID -----\tnote{LE}1 = 3", {kRefused, "4", "4", kRefused}},
    // A line end inside a quoted text is a character of it, not a blank: "Pad #2" is not
    // "Pad<LF>#2".
    {"WHERE ID = '4' AND Name <> 'Pad{LE}#2'", {kRefused, "4", "4", "4"}},
};

// Search texts that begin like a comment: looked for in every field.
const Form kSearchTexts[] = {
    {"#2", {"4", "4", "4", "4"}},
    {"-- sale", {"2", "2", "2", "2"}},
    {"#1 Bestseller", {"", "", "", ""}},
};

// Line ends as a file holds them raw, and as character references.
const char* const kLineEnds[] = {"\r", "\n", "\r\n", "&#10;", "&#13;", "&#13;&#10;"};

std::string WithLineEnd(std::string query, const std::string& lineEnd)
{
    for (std::size_t at; (at = query.find("{LE}")) != std::string::npos;)
        query.replace(at, 4, lineEnd);
    return query;
}

// A value of the settings file as the suite writes it: "&", "<" and ">" as entities.
std::string Written(const std::string& value)
{
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at)
        if (value[at] == '&')
            text += "&amp;";
        else if (value[at] == '<')
            text += "&lt;";
        else if (value[at] == '>')
            text += "&gt;";
        else
            text += value[at];
    return text;
}

class KXSQLServerDataQueryTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
        std::string values, fileBase = "ID\tName\tKind\n";
        for (const auto& row : kRows)
        {
            const std::string name = std::string(row[1]) == "C:\\" ? "C:\\\\" : row[1];
            values += std::string(values.empty() ? "" : ",") + "('" + row[0] + "','" + name +
                      "','" + row[2] + "')";
            fileBase += std::string(row[0]) + "\t" + row[1] + "\t" + row[2] + "\n";
        }
        ASSERT_TRUE(server->Execute("DROP TABLE IF EXISTS kxtest.qm_query;"
                                    "CREATE TABLE kxtest.qm_query (ID VARCHAR(10), Name "
                                    "VARCHAR(40), Kind VARCHAR(20));"
                                    "INSERT INTO kxtest.qm_query VALUES " +
                                    values + ";"))
            << server->Problem();
        const char* ini = std::getenv("ODBCINI");
        ASSERT_NE(ini, nullptr);
        // SQLite's text takes a backslash as it stands.
        std::string sqliteValues = values;
        for (std::size_t at; (at = sqliteValues.find("C:\\\\")) != std::string::npos;)
            sqliteValues.replace(at, 4, "C:\\");
        ASSERT_EQ(kx::test::RunSQLite(std::filesystem::path(ini).parent_path() / "test.db",
                                      "DROP TABLE IF EXISTS qm_query;"
                                      "CREATE TABLE qm_query (ID TEXT, Name TEXT, Kind TEXT);"
                                      "INSERT INTO qm_query VALUES " +
                                          sqliteValues + ";"),
                  "");
        m_fileBase = PrefLocation().GetUTF8String() + "qm_query.txt";
        std::ofstream(m_fileBase, std::ios::binary) << fileBase;
        DateBack(m_fileBase);
    }

    // The record of the base setting "Q" on source with the DataQuery as the file holds it.
    std::string Record(Source source, const std::string& writtenQuery) const
    {
        std::string values = "<DataID>ID</DataID><DataList>Name</DataList>";
        switch (source)
        {
        case kFile:
            values += "<SelectedConnection>File</SelectedConnection><FileBase>" +
                      Written(m_fileBase) + "</FileBase>";
            break;
        case kMySQL:
            values += "<SelectedConnection>mySQL</SelectedConnection><IPNumber>127.0.0.1</"
                      "IPNumber><PortNumber>" +
                      std::to_string(server->Port()) + "</PortNumber><Database>kxtest</Database>";
            break;
        case kMariaDBODBC:
            values += "<SelectedConnection>ODBC</SelectedConnection><ODBCBase>kxmaria</ODBCBase>";
            break;
        case kSQLiteODBC:
            values += "<SelectedConnection>ODBC</SelectedConnection><ODBCBase>kxsqlite</ODBCBase>";
            break;
        case kSources:
            break;
        }
        return "<BaseSettings>\r<BaseSettingName>Q</BaseSettingName>\r<User>" +
               std::string(MariaDBServer::kUser) + "</User>\r<Password>" +
               MariaDBServer::kPassword + "</Password>\r<Datatable>qm_query</Datatable>\r" +
               values + "\r<DataQuery>" + writtenQuery + "</DataQuery>\r</BaseSettings>\r";
    }

    // The keys of the records the setting reads, as the settings file gives it, or kRefused.
    std::string KeysRead(Source source, const std::string& writtenQuery)
    {
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Q</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r"
            << Record(source, writtenQuery);
        GetPrefSettings("Q", "Kestrix Suite");
        PMString settings;
        CreateDBInfo(settings);
        InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        if (remote == nullptr)
            return "no connector";
        WideString header, data;
        remote->GetColumnsAndGroupDataLoop(settings, WideString(), header, data, PMString());
        if (!remote->WhyDataNotRead().empty() || header.empty())
            return kRefused;
        std::string keys;
        const std::string text = PMString(data).GetUTF8String();
        for (std::size_t start = 0; start < text.size();)
        {
            const std::size_t end = std::min(text.find('\r', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (!line.empty())
                keys += (keys.empty() ? "" : " ") + line.substr(0, line.find('\t'));
            start = end + 1;
        }
        return keys;
    }

    MariaDBServer* server = nullptr;
    std::string m_fileBase;
};

} // namespace

TEST_F(KXSQLServerDataQueryTest, EachFormReadsItsRecordsWithEveryLineEndOnEverySource)
{
    for (const Form& form : kForms)
        for (const char* lineEnd : kLineEnds)
            for (int source = 0; source < kSources; ++source)
            {
                const std::string written = WithLineEnd(Written(form.query), lineEnd);
                SCOPED_TRACE(std::string(kSourceNames[source]) + ": " + written);
                EXPECT_EQ(KeysRead(Source(source), written), form.keys[source]);
            }
    for (const Form& form : kSearchTexts)
        for (int source = 0; source < kSources; ++source)
        {
            SCOPED_TRACE(std::string(kSourceNames[source]) + ": " + form.query);
            EXPECT_EQ(KeysRead(Source(source), Written(form.query)), form.keys[source]);
        }
    EXPECT_TRUE(Alerts().empty());
}

// A condition whose quoted text ends in a backslash, then a note, then a line more: a server
// whose sql_mode holds NO_BACKSLASH_ESCAPES reads the text to its second quote and the note to its
// line end, and selects records of both lines; one without it reads the quote as escaped and
// refuses the rest. The MySQL setting built the first line's records alone there, silently.
TEST_F(KXSQLServerDataQueryTest, AConditionIsReadInTheServersSQLMode)
{
    const std::string query = "WHERE ID = '1' OR Name = 'C:\\'  -- the drive{LE}OR ID = '6'";
    const struct
    {
        const char* sqlMode;
        const char* keys;
    } modes[] = {{"NO_BACKSLASH_ESCAPES", "1 5 6"},
                 {"ANSI_QUOTES,NO_BACKSLASH_ESCAPES", "1 5 6"},
                 {"", kRefused},
                 {"ANSI_QUOTES", kRefused}};
    const auto saved = server->Query("SELECT @@GLOBAL.sql_mode");
    ASSERT_EQ(saved.size(), 1u);
    for (const auto& mode : modes)
        for (const Source source : {kMySQL, kMariaDBODBC})
            for (const char* lineEnd : {"\n", "\r", "&#13;&#10;"})
            {
                SCOPED_TRACE(std::string(kSourceNames[source]) + ", sql_mode " + mode.sqlMode);
                ASSERT_TRUE(
                    server->Execute(std::string("SET GLOBAL sql_mode = '") + mode.sqlMode + "'"))
                    << server->Problem();
                EXPECT_EQ(KeysRead(source, WithLineEnd(Written(query), lineEnd)), mode.keys);
            }
    EXPECT_TRUE(
        server->Execute("SET GLOBAL sql_mode = '" + saved.front().front().value_or("") + "'"))
        << server->Problem();
}

namespace
{

// The keys that a server's own reading of "SELECT ID FROM qm_query " + query selects, in the
// order of the table; nullopt when the server refuses it.
std::optional<std::string> SQLiteReads(const std::filesystem::path& database,
                                       const std::string& query)
{
    sqlite3* db = nullptr;
    std::optional<std::string> keys;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT ID FROM qm_query " + query;
    if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) == SQLITE_OK &&
        statement != nullptr)
    {
        keys.emplace();
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            *keys += (keys->empty() ? "" : " ") +
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (step != SQLITE_DONE)
            keys.reset();
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return keys;
}

std::optional<std::string> MariaDBReads(int port, const std::string& query)
{
    MYSQL* connection = mysql_init(nullptr);
    mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    std::optional<std::string> keys;
    const std::string sql = "SELECT ID FROM qm_query " + query;
    MYSQL_RES* result = nullptr;
    if (mysql_real_connect(connection, "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                           MariaDBServer::kDatabase, unsigned(port), nullptr, 0) &&
        mysql_real_query(connection, sql.data(), sql.size()) == 0 &&
        (result = mysql_store_result(connection)) != nullptr)
    {
        keys.emplace();
        while (MYSQL_ROW row = mysql_fetch_row(result))
            *keys += (keys->empty() ? "" : " ") + std::string(row[0] ? row[0] : "");
    }
    if (result != nullptr)
        mysql_free_result(result);
    mysql_close(connection);
    return keys;
}

// What the suite must build from a query the server reads so: the records it selects; none where
// it refuses it, or where it reads no condition at all (a text of notes alone, which the suite
// looks for as written: nothing holds it).
std::string Expected(const std::optional<std::string>& read)
{
    if (!read || *read == "1 2 3 4 5 6")
        return "";
    return *read;
}

// A random DataQuery of SQL's comment forms around a condition that selects record 4: notes
// before it and after it, on lines of their own or not, "--" with and without a blank after it,
// block comments, MySQL's "/*! ... */", quoted texts and names holding note marks, line ends or
// TABs, runs of minus signs before a blank, a note or a block comment ("{-}": three to eight, then
// a blank, a line end, a note or a block comment; "{-/}": then a line end or a note, so that the
// next line is read), and a comment or a text never closed at the end. MySQL's "#" only for
// MariaDB's server: the suite reads it as a note on every base, where SQLite refuses it. A file
// base reads one comparison.
std::string RandomQuery(std::mt19937& random, Source source)
{
    static const std::vector<std::string> before = {
        " ", "\n", "\t", "-- note\n", "--note\n", "--1\n", "--\n", "---x\n", "-- 'x\n", "/* c */",
        "/*c*/", "/* -- c */", "/*!*/", "/*! -- c\n*/", "/*M!*/", "/*!50700 x */", "-", "-- x\r\n",
        // Odd "--" forms: minus signs run together, a quote or a TAB right after them, a note
        // of minus signs, one after a block comment.
        "----\n", "-- --\n", "--\t x\n", "/**/--\n", "-- 'x\\'\n", "{-}"};
    static const std::vector<std::string> hashed = {"# who? me\n", "#x\n", "/* # c */",
                                                    "--1\n# who? me\n"};
    static const std::vector<std::string> comparisons = {
        "WHERE ID = '4'", "where ID='4'", "WHERE ID LIKE '4'", "WHERE /*! ID = '4' -- c\n*/"};
    static const std::vector<std::string> conditions = {
        "WHERE ID = '4'", "where ID='4'", "WHERE Name <> 'x' AND ID = '4'",
        "WHERE ID = '4' OR Name = '-- x'", "WHERE /*! ID = '4' -- c\n*/",
        // Backslashes, which the session's sql_mode reads as escapes or as characters, and a
        // text in double quotes, which ANSI_QUOTES reads as a name.
        "WHERE ID = '4' OR Name = 'C:\\'", "WHERE Name <> 'a\\'b' AND ID = '4'",
        "WHERE Name <> 'x\\\\' AND ID = '4'", "WHERE Name <> \"C:\\\" AND ID = '4'",
        "WHERE ID = '4'-- x", "WHERE ID = '4' --- x", "WHERE ID {-/}1 = 3", "WHERE ID = '4' {-}",
        "WHERE ID -/* c */-1 = 5", "WHERE ID --/* c */1 = 5\nAND ID < '6'",
        // A line end or a TAB inside a quoted text is a character of it, and note marks inside
        // a quoted name are the name's.
        "WHERE ID = '4' AND Name NOT LIKE '%\t%'", "WHERE ID = '4' AND Name <> 'Pad\n#2'",
        "WHERE ID = '4' AND Name NOT LIKE '%\n%'", "WHERE `ID` = '4' AND `Name` <> '#--'"};
    static const std::vector<std::string> after = {" ", "\n", " -- tail", " --tail", "\n-- tail",
                                                   " /* c */", " /*! AND 1=1 */", " /*! -- c\n*/",
                                                   "--", " -", " -- 'C:\\'", " --\t'x'", "---",
                                                   // Runs of minus signs before a blank or a note.
                                                   " {-}", "{-}",
                                                   // Minus signs right before a block comment.
                                                   " --/* c */", " {-}/**/"};
    // A comparison more, on a line of its own after a text that ends in a backslash: not for a
    // file base, which reads one.
    static const std::string orOnNextLine = " OR Name = 'C:\\' -- d\nOR ID = '6'";
    static const std::vector<std::string> endings = {"", " /* open", "/*", " 'open"};
    static const std::vector<std::string> runLineEnds = {"\n", "\tnote\n", " x\r\n", "#x\n"};
    static const std::vector<std::string> runEnds = {" ",      "\t",   "\n",     "\tnote\n",
                                                     " x\r\n", "#x\n", "/* c */"};
    const auto pickOne = [&random](const std::vector<std::string>& from)
    { return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]; };
    const auto pick = [&](const std::vector<std::string>& from)
    {
        std::string piece = pickOne(from);
        for (const auto& [mark, ends] :
             {std::pair{"{-}", &runEnds}, std::pair{"{-/}", &runLineEnds}})
            if (const std::size_t at = piece.find(mark); at != std::string::npos)
                piece.replace(
                    at, std::strlen(mark),
                    std::string(std::uniform_int_distribution<std::size_t>(3, 8)(random), '-') +
                        pickOne(*ends));
        return piece;
    };
    const bool hashes = source == kMySQL || source == kMariaDBODBC;
    std::string query;
    for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n)
        query += hashes && std::uniform_int_distribution<int>(0, 5)(random) == 0 ? pick(hashed)
                                                                                 : pick(before);
    query += pick(source == kFile ? comparisons : conditions);
    for (int n = std::uniform_int_distribution<int>(0, 2)(random); n > 0; --n)
        query += hashes && std::uniform_int_distribution<int>(0, 7)(random) == 0 ? " # tail"
                 : source != kFile && std::uniform_int_distribution<int>(0, 7)(random) == 0
                     ? orOnNextLine
                     : pick(after);
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0)
        query += pick(endings);
    return query;
}

// The query as the settings file holds it: each line end raw or as a character reference.
std::string AsWritten(const std::string& query, std::mt19937& random)
{
    static const char* const lineEnds[] = {"\n", "\r", "\r\n", "&#10;", "&#13;&#10;"};
    const char* lineEnd = lineEnds[std::uniform_int_distribution<int>(0, 4)(random)];
    std::string text;
    for (std::size_t at = 0; at < query.size(); ++at)
        if (query[at] == '\r' && at + 1 < query.size() && query[at + 1] == '\n')
            ;
        else
            text += query[at] == '\n' ? std::string(lineEnd) : Written(query.substr(at, 1));
    return text;
}

} // namespace

// Random DataQuery texts of SQL's comment forms, with fixed seeds, read by the suite through the
// settings file on each source and by the source's own engine: SQLite's library for a file base
// and SQLite's ODBC driver, MariaDB's server for MySQL and MariaDB's ODBC driver, in each
// sql_mode that changes how it reads a text (NO_BACKSLASH_ESCAPES, ANSI_QUOTES). The suite
// builds the records the engine selects, and none where the engine refuses the query or reads no
// condition in it.
TEST_F(KXSQLServerDataQueryTest, RandomQueriesReadAsEachSourcesOwnEngineReadsThem)
{
    const std::filesystem::path sqlite =
        std::filesystem::path(std::getenv("ODBCINI")).parent_path() / "test.db";
    // Enough to meet each form in many neighbourhoods, few enough for a test run on two cores.
    const struct
    {
        Source source;
        unsigned seed;
        int queries;
        const char* sqlMode = "";
    } runs[] = {{kFile, 1, 300},
                {kSQLiteODBC, 2, 150},
                {kMySQL, 3, 100},
                {kMariaDBODBC, 4, 80},
                {kMySQL, 5, 60, "NO_BACKSLASH_ESCAPES"},
                {kMariaDBODBC, 6, 50, "NO_BACKSLASH_ESCAPES"},
                {kMySQL, 7, 60, "ANSI_QUOTES"},
                {kMariaDBODBC, 8, 50, "ANSI_QUOTES,NO_BACKSLASH_ESCAPES"}};
    const auto sqlModeSaved = server->Query("SELECT @@GLOBAL.sql_mode");
    ASSERT_EQ(sqlModeSaved.size(), 1u);
    for (const auto& run : runs)
    {
        SCOPED_TRACE(std::string("sql_mode ") + run.sqlMode);
        if (run.source == kMySQL || run.source == kMariaDBODBC)
        {
            ASSERT_TRUE(server->Execute(std::string("SET GLOBAL sql_mode = '") + run.sqlMode + "'"))
                << server->Problem();
        }
        std::mt19937 random(run.seed);
        int differing = 0;
        for (int i = 0; i < run.queries; ++i)
        {
            const std::string query = RandomQuery(random, run.source);
            const std::string written = AsWritten(query, random);
            // The engine reads the query with the line feeds a line end is to it.
            std::string lines = query;
            for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;)
                lines.erase(at, 1);
            const std::optional<std::string> read = run.source == kFile || run.source == kSQLiteODBC
                                                        ? SQLiteReads(sqlite, lines)
                                                        : MariaDBReads(server->Port(), lines);
            const std::string keys = KeysRead(run.source, written);
            const std::string built = keys == kRefused ? "" : keys;
            if (built != Expected(read) && ++differing <= 5)
                ADD_FAILURE() << kSourceNames[run.source] << ", seed " << run.seed << ", query "
                              << i << ": " << testing::PrintToString(query) << " builds \"" << keys
                              << "\", its engine reads \""
                              << (read ? *read : std::string("refused")) << "\"";
        }
        EXPECT_EQ(differing, 0) << kSourceNames[run.source];
    }
    EXPECT_TRUE(server->Execute("SET GLOBAL sql_mode = '" +
                                sqlModeSaved.front().front().value_or("") + "'"))
        << server->Problem();
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}
