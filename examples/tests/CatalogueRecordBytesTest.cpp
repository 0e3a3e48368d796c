// Descriptions that hold their own line ends and TABs, or "<br>" as text, one other word of each
// retyped in the built catalogue as a user types it (app.ui) and written back through the
// palette menu's "Write Linked Text Back": afterwards the whole table or file is the one before
// with only the retyped words changed, byte for byte: on the server (MySQL and MariaDB's ODBC
// driver) and through SQLite's ODBC driver (a raw CR, LF, CR LF, TAB), in a TAB file base (a VT,
// "<br>" and "<tb>" as text), a comma file base (quoted line ends and TAB) and an XML file base
// (a line end, a character reference before one, a TAB, "&lt;br&gt;").
#include "CatalogueMariaDBFixture.h"

#include "StringUtils.h"

#include <sqlite3.h>

using namespace catalogue::test;

namespace
{

// The word of each record's description that is retyped, and what is typed over it.
struct Retyped
{
    const char* key;
    std::string word, typed;
};
const Retyped kRetyped[] = {
    {"KX001", "pages", "feuilles"},  {"KX002", "Stahlfeder", "Goldfeder"},
    {"KX003", "escritorio", "mesa"}, {"KX004", "métallique", "noire"},
    {"KX005", "levier", "anneaux"},
};

// A description as a source holds it (in a file base, as its file spells it) and as the page
// shows it.
struct Held
{
    std::string base, shown;
};
using Descriptions = std::map<std::string, Held>;

// The descriptions of a MySQL or ODBC source: raw line ends, a TAB, "<br>" as text.
const Descriptions kRawDescriptions = {
    {"KX001", {"Cahier ligné\r96 pages", "Cahier ligné\r96 pages"}},
    {"KX002", {"Füllfederhalter\nmit Stahlfeder", "Füllfederhalter\nmit Stahlfeder"}},
    {"KX003", {"Lámpara\r\nde escritorio", "Lámpara\r\nde escritorio"}},
    {"KX004", {"Agrafeuse\tmétallique", "Agrafeuse\tmétallique"}},
    {"KX005", {"Classeur<br>A4 levier", "Classeur\rA4 levier"}},
};
// A TAB file base's: a VT (a line break in 8-bit text), "<br>" and "<tb>" as text.
const Descriptions kTabDescriptions = {
    {"KX001", {"Cahier ligné\v96 pages", "Cahier ligné\r96 pages"}},
    {"KX002", {"Füllfederhalter\vmit Stahlfeder", "Füllfederhalter\rmit Stahlfeder"}},
    {"KX003", {"Lámpara<br>de escritorio", "Lámpara\rde escritorio"}},
    {"KX004", {"Agrafeuse<tb>métallique", "Agrafeuse\tmétallique"}},
    {"KX005", {"Classeur<br>A4 levier", "Classeur\rA4 levier"}},
};
// A comma file base's, between quotes: line ends and a TAB (each line end reads as a paragraph
// end).
const Descriptions kCommaDescriptions = {
    {"KX001", {"\"Cahier ligné\r96 pages\"", "Cahier ligné\r96 pages"}},
    {"KX002", {"\"Füllfederhalter\nmit Stahlfeder\"", "Füllfederhalter\rmit Stahlfeder"}},
    {"KX003", {"\"Lámpara\r\nde escritorio\"", "Lámpara\rde escritorio"}},
    {"KX004", {"\"Agrafeuse\tmétallique\"", "Agrafeuse\tmétallique"}},
    {"KX005", {"Classeur<br>A4 levier", "Classeur\rA4 levier"}},
};
// An XML file base's: a line end, a character reference (which the reader keeps as text) before
// one, CR LF, a TAB, "<br>" as entities.
const Descriptions kXMLDescriptions = {
    {"KX001", {"Cahier ligné\n96 pages", "Cahier ligné\r96 pages"}},
    {"KX002", {"Füllfederhalter&#13;\nmit Stahlfeder", "Füllfederhalter&#13;\rmit Stahlfeder"}},
    {"KX003", {"Lámpara\r\nde escritorio", "Lámpara\rde escritorio"}},
    {"KX004", {"Agrafeuse\tmétallique", "Agrafeuse\tmétallique"}},
    {"KX005", {"Classeur&lt;br&gt;A4 levier", "Classeur\rA4 levier"}},
};

// The sample's rows with these descriptions (as the base holds them), their words retyped or
// not.
Rows RowsWith(const Descriptions& descriptions, bool retyped)
{
    Rows rows = SampleRows();
    for (const Retyped& r : kRetyped)
        for (auto& row : rows)
            if (row[0] == r.key)
            {
                row[2] = descriptions.at(r.key).base;
                if (retyped)
                    row[2].replace(row[2].rfind(r.word), r.word.size(), r.typed);
            }
    return rows;
}

// A comma file base of the rows: a value with a comma or a quote between quotes, a description
// as it is given.
std::string CommaFile(const Rows& rows)
{
    std::string text;
    for (const auto& row : rows)
    {
        for (std::size_t f = 0; f < row.size(); ++f)
        {
            std::string value = row[f];
            if (f != 2 && value.find_first_of(",\"") != std::string::npos)
            {
                for (std::size_t at = value.find('"'); at != std::string::npos;
                     at = value.find('"', at + 2))
                    value.insert(at, 1, '"');
                value = "\"" + value + "\"";
            }
            text += (f == 0 ? "" : ",") + value;
        }
        text += "\n";
    }
    return text;
}

// An XML file base of the rows: "&", "<" and ">" as entities, a description as it is given.
std::string XMLFile(const Rows& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWS>\n";
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        text += "<ROW>";
        for (std::size_t f = 0; f < rows[r].size(); ++f)
        {
            std::string value = rows[r][f];
            if (f != 2)
                value = PMString(EncodeXMLEntities(WideString(PMString(value)))).GetUTF8String();
            text += "<" + rows[0][f] + ">" + value + "</" + rows[0][f] + ">";
        }
        text += "</ROW>\n";
    }
    return text + "</ROWS>\n";
}

std::u16string Units(const std::string& utf8)
{
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(utf8, text);
    return text.GetUTF16String();
}

// A JSON string of the text (UTF-8 as it stands).
std::string Json(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text)
        json += c == '\r'   ? "\\r"
                : c == '\n' ? "\\n"
                : c == '\t' ? "\\t"
                : c == '"'  ? "\\\""
                : c == '\\' ? "\\\\"
                            : std::string(1, c);
    return json + "\"";
}

// write-back-steps.jsx's steps: each word selected in the frame that shows its description and
// retyped, then the write-back.
std::string RetypeAndWriteBack(const Descriptions& descriptions)
{
    std::string steps = "[";
    for (const Retyped& r : kRetyped)
    {
        const std::string& shown = descriptions.at(r.key).shown;
        const std::u16string units = Units(shown);
        const std::size_t start = units.rfind(Units(r.word));
        steps += "{\"text\": " + Json(shown) + ", \"start\": " + std::to_string(start) +
                 ", \"end\": " + std::to_string(start + Units(r.word).size()) +
                 ", \"typed\": " + Json(r.typed) + "},\n";
    }
    return steps + "{\"writeBack\": true}]";
}

// Every row of the SQLite database's products, its values joined by "|", byte for byte.
std::vector<std::string> SQLiteRows(const std::string& path)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT * FROM products ORDER BY ID", -1, &query, nullptr) ==
            SQLITE_OK)
        while (sqlite3_step(query) == SQLITE_ROW)
        {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(query); ++c)
                row += (c > 0 ? "|" : "") +
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, c)),
                                   std::size_t(sqlite3_column_bytes(query, c)));
            rows.push_back(row);
        }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> Joined(const Rows& rows)
{
    std::vector<std::string> joined;
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        std::string row;
        for (const std::string& value : rows[r])
            row += (row.empty() ? "" : "|") + value;
        joined.push_back(row);
    }
    std::sort(joined.begin(), joined.end());
    return joined;
}

} // namespace

// Builds the catalogue of setting (the file base's copy, when it names none), retypes the words
// through the page and writes them back; what the write-back said.
std::string BuildRetypeAndWriteBack(CatalogueBuild& build, const Descriptions& descriptions,
                                    bool fromServer)
{
    std::string said;
    EXPECT_EQ(build.Build(&said, fromServer
                                     ? std::vector<std::string>{"Catalogue", Design(), "",
                                                                build.Pdf(), build.Document()}
                                     : std::vector<std::string>{}),
              0)
        << said;
    std::string errors;
    EXPECT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                        {build.Document(), RetypeAndWriteBack(descriptions)}, &said, &errors),
              0)
        << said << errors;
    return said;
}

TEST_F(CatalogueMariaDB, ValuesKeepTheirOwnLineEndsWhenAnotherWordIsRetyped)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const std::string sqlite = server->Folder() + "/test.db";
    const std::map<std::string, std::string> mariaDBODBC = {
        {"SelectedConnection", "ODBC"}, {"ODBCBase", "kxmaria"},
        {"User", MariaDBServer::kUser}, {"Password", MariaDBServer::kPassword},
        {"Datatable", "products"},      {"FileBase", ""}};
    const struct
    {
        const char* road;
        std::map<std::string, std::string> setting;
        std::string toldSource; // where the alert says the edits went
        std::function<std::vector<std::string>()> table;
    } roads[] = {
        {"MySQL", ServerSetting(), "the base setting \"Catalogue\"",
         [&] { return Rows("SELECT * FROM products ORDER BY ID"); }},
        {"MariaDB's ODBC driver", mariaDBODBC, "the base setting \"Catalogue\"",
         [&] { return Rows("SELECT * FROM products ORDER BY ID"); }},
        {"SQLite's ODBC driver",
         {{"SelectedConnection", "ODBC"},
          {"ODBCBase", "kxsqlite"},
          {"Datatable", "products"},
          {"FileBase", ""}},
         "the ODBC data source \"kxsqlite\"",
         [&] { return SQLiteRows(sqlite); }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        // The descriptions as the base holds them, in the table of each road.
        std::string updates = "USE kxtest;";
        for (const auto& [key, held] : kRawDescriptions)
        {
            std::string escaped;
            for (const char c : held.base)
                escaped += c == '\r'   ? "\\r"
                           : c == '\n' ? "\\n"
                           : c == '\t' ? "\\t"
                                       : std::string(1, c);
            updates +=
                "UPDATE products SET Description = '" + escaped + "' WHERE ID = '" + key + "';";
        }
        ASSERT_TRUE(server->Execute(updates));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(sqlite.c_str(), &db), SQLITE_OK);
        const std::string create =
            "DROP TABLE IF EXISTS products; CREATE TABLE products (ID TEXT, Name TEXT, "
            "Description TEXT, Price TEXT, EAN TEXT, Image TEXT, \"Group\" TEXT);" +
            ProductsInsertSQL(RowsWith(kRawDescriptions, false));
        EXPECT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_EQ(road.table(), Joined(RowsWith(kRawDescriptions, false)));

        CatalogueBuild build(road.setting);
        EXPECT_EQ(BuildRetypeAndWriteBack(build, kRawDescriptions, true),
                  "alert: 5 edits were written back to " + road.toldSource +
                      ".\nwriteback: true\n");
        EXPECT_EQ(road.table(), Joined(RowsWith(kRawDescriptions, true)));
    }
}

TEST(CatalogueRecordBytes, FileBasesKeepTheirOwnLineEndsWhenAnotherWordIsRetyped)
{
    const struct
    {
        const char* kind;
        const Descriptions& descriptions;
        std::function<std::string(const Rows&)> file;
    } kinds[] = {
        {"TAB", kTabDescriptions, TabFileText},
        {"comma", kCommaDescriptions, CommaFile},
        {"XML", kXMLDescriptions, XMLFile},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        CatalogueBuild build;
        std::ofstream(build.FileBase(), std::ios::binary)
            << kind.file(RowsWith(kind.descriptions, false));
        EXPECT_EQ(BuildRetypeAndWriteBack(build, kind.descriptions, false),
                  "alert: 5 edits were written back to the file base \"" + build.FileBase() +
                      "\".\nwriteback: true\n");
        EXPECT_EQ(build.folder.Read("products.txt"), kind.file(RowsWith(kind.descriptions, true)));
    }
}

namespace
{

// A line break typed over the blank before a word of a description: the value as the base held
// it, as the page shows it, the blank's place on the page, and the value the base then holds.
struct Break
{
    const char* key;
    std::string base, shown;
    std::size_t at;
    std::string after;
};
using Breaks = std::vector<Break>;

// A server's values: CR, LF and CR LF ends, none, "<br>" as text.
const Breaks kServerBreaks = {
    {"KX001", "Cahier ligné\r96 pages", "Cahier ligné\r96 pages", 15, "Cahier ligné\r96\rpages"},
    {"KX002", "Füllfederhalter\nmit Stahlfeder", "Füllfederhalter\nmit Stahlfeder", 19,
     "Füllfederhalter\nmit\nStahlfeder"},
    {"KX003", "Lámpara\r\nde escritorio", "Lámpara\r\nde escritorio", 11,
     "Lámpara\r\nde\r\nescritorio"},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, "Agrafeuse\rmétallique"},
    {"KX005", "Classeur<br>A4 levier", "Classeur\rA4 levier", 11, "Classeur<br>A4<br>levier"},
};
// A TAB file base's: a VT (a line break in 8-bit text), "<br>" as text, none (a TAB table holds
// no line end in a field: "<br>").
const Breaks kTabBreaks = {
    {"KX001", "Cahier ligné\v96 pages", "Cahier ligné\r96 pages", 15, "Cahier ligné\v96\vpages"},
    {"KX003", "Lámpara<br>de escritorio", "Lámpara\rde escritorio", 10,
     "Lámpara<br>de<br>escritorio"},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, "Agrafeuse<br>métallique"},
};
// A comma file base's (its lines end with LF): quoted CR, LF and CR LF ends, and a value without
// one, which takes the file's between quotes.
const Breaks kCommaBreaks = {
    {"KX001", "\"Cahier ligné\r96 pages\"", "Cahier ligné\r96 pages", 15,
     "\"Cahier ligné\r96\rpages\""},
    {"KX002", "\"Füllfederhalter\nmit Stahlfeder\"", "Füllfederhalter\rmit Stahlfeder", 19,
     "\"Füllfederhalter\nmit\nStahlfeder\""},
    {"KX003", "\"Lámpara\r\nde escritorio\"", "Lámpara\rde escritorio", 10,
     "\"Lámpara\r\nde\r\nescritorio\""},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, "\"Agrafeuse\nmétallique\""},
};
// An XML file base's (its lines end with LF): LF and CR LF ends, and a value without one, which
// takes the file's.
const Breaks kXMLBreaks = {
    {"KX001", "Cahier ligné\n96 pages", "Cahier ligné\r96 pages", 15, "Cahier ligné\n96\npages"},
    {"KX003", "Lámpara\r\nde escritorio", "Lámpara\rde escritorio", 10,
     "Lámpara\r\nde\r\nescritorio"},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, "Agrafeuse\nmétallique"},
};

// The sample's rows with these descriptions, before or after the breaks.
Rows RowsWithBreaks(const Breaks& breaks, bool typed)
{
    Rows rows = SampleRows();
    for (const Break& b : breaks)
        for (auto& row : rows)
            if (row[0] == b.key)
                row[2] = typed ? b.after : b.base;
    return rows;
}

// write-back-steps.jsx's steps: the blank in each description replaced by a typed line break,
// then the write-back.
std::string TypeBreaksAndWriteBack(const Breaks& breaks)
{
    std::string steps = "[";
    for (const Break& b : breaks)
        steps += "{\"text\": " + Json(b.shown) + ", \"start\": " + std::to_string(b.at) +
                 ", \"end\": " + std::to_string(b.at + 1) + ", \"typed\": \"\\r\"},\n";
    return steps + "{\"writeBack\": true}]";
}

std::string WrittenBack(std::size_t edits, const std::string& to)
{
    return "alert: " + std::to_string(edits) + " edits were written back to " + to +
           ".\nwriteback: true\n";
}

} // namespace

// A line break typed into a description goes into the row in the value's own line end (CR, LF,
// CR LF, "<br>" as the value holds it; a CR, the design's, where it holds none), never as the text
// "<br>" beside other line ends nor as a lone CR in a value of CR LF ends: on the server (MySQL,
// MariaDB's ODBC driver) and through SQLite's ODBC driver.
TEST_F(CatalogueMariaDB, ALineBreakTypedIsWrittenInTheValuesOwnLineEnd)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const std::string sqlite = server->Folder() + "/test.db";
    std::map<std::string, std::string> mariaDBODBC = ServerSetting();
    mariaDBODBC["SelectedConnection"] = "ODBC";
    mariaDBODBC["ODBCBase"] = "kxmaria";
    const struct
    {
        const char* road;
        std::map<std::string, std::string> setting;
        std::string toldSource;
        std::function<std::vector<std::string>()> table;
    } roads[] = {
        {"MySQL", ServerSetting(), "the base setting \"Catalogue\"",
         [&] { return Rows("SELECT * FROM products ORDER BY ID"); }},
        {"MariaDB's ODBC driver", mariaDBODBC, "the base setting \"Catalogue\"",
         [&] { return Rows("SELECT * FROM products ORDER BY ID"); }},
        {"SQLite's ODBC driver",
         {{"SelectedConnection", "ODBC"},
          {"ODBCBase", "kxsqlite"},
          {"Datatable", "products"},
          {"FileBase", ""}},
         "the ODBC data source \"kxsqlite\"",
         [&] { return SQLiteRows(sqlite); }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        std::string updates = "USE kxtest;";
        for (const Break& b : kServerBreaks)
        {
            std::string escaped;
            for (const char c : b.base)
                escaped += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
            updates += "UPDATE products SET Description = '" + escaped + "' WHERE ID = '" +
                       b.key + "';";
        }
        ASSERT_TRUE(server->Execute(updates));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(sqlite.c_str(), &db), SQLITE_OK);
        const std::string create =
            "DROP TABLE IF EXISTS products; CREATE TABLE products (ID TEXT, Name TEXT, "
            "Description TEXT, Price TEXT, EAN TEXT, Image TEXT, \"Group\" TEXT);" +
            ProductsInsertSQL(RowsWithBreaks(kServerBreaks, false));
        EXPECT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_EQ(road.table(), Joined(RowsWithBreaks(kServerBreaks, false)));

        CatalogueBuild build(road.setting);
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}),
                  0)
            << said;
        std::string errors;
        EXPECT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                            {build.Document(), TypeBreaksAndWriteBack(kServerBreaks)}, &said,
                            &errors),
                  0)
            << said << errors;
        EXPECT_EQ(said, WrittenBack(kServerBreaks.size(), road.toldSource)) << errors;
        EXPECT_EQ(road.table(), Joined(RowsWithBreaks(kServerBreaks, true)));
    }
}

// The same in file bases: a TAB table's VT or "<br>" ("<br>" where the value holds none), a comma
// table's quoted line end (the file's own, quoted, where the value holds none), an XML table's
// line end (the file's where the value holds none).
TEST(CatalogueRecordBytes, ALineBreakTypedIsWrittenInTheFieldsOwnLineEnd)
{
    const struct
    {
        const char* kind;
        const Breaks& breaks;
        std::function<std::string(const Rows&)> file;
    } kinds[] = {
        {"TAB", kTabBreaks, TabFileText},
        {"comma", kCommaBreaks, CommaFile},
        {"XML", kXMLBreaks, XMLFile},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        CatalogueBuild build;
        std::ofstream(build.FileBase(), std::ios::binary)
            << kind.file(RowsWithBreaks(kind.breaks, false));
        std::string said;
        EXPECT_EQ(build.Build(&said), 0) << said;
        std::string errors;
        EXPECT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                            {build.Document(), TypeBreaksAndWriteBack(kind.breaks)}, &said,
                            &errors),
                  0)
            << said << errors;
        EXPECT_EQ(said, WrittenBack(kind.breaks.size(),
                                    "the file base \"" + build.FileBase() + "\""))
            << errors;
        EXPECT_EQ(build.folder.Read("products.txt"), kind.file(RowsWithBreaks(kind.breaks, true)));
    }
}
