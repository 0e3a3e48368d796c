// Descriptions that hold their own line ends and TABs (a raw CR, LF, CR LF, TAB) or "<br>" as
// text, one other word of each retyped in the built catalogue as a user types it (app.ui) and
// written back through the palette menu's "Write Linked Text Back": afterwards the whole table
// is the one before with only the retyped words changed, byte for byte, on the server (MySQL and
// MariaDB's ODBC driver) and through SQLite's ODBC driver.
#include "CatalogueMariaDBFixture.h"

#include "StringUtils.h"

#include <sqlite3.h>

using namespace catalogue::test;

namespace
{

struct Retyped
{
    const char* key;
    std::string description; // as the base holds it
    std::string word, typed; // the word retyped, and what is typed over it
};
const Retyped kRetyped[] = {
    {"KX001", "Cahier ligné\r96 pages", "pages", "feuilles"},
    {"KX002", "Füllfederhalter\nmit Stahlfeder", "Stahlfeder", "Goldfeder"},
    {"KX003", "Lámpara\r\nde escritorio", "escritorio", "mesa"},
    {"KX004", "Agrafeuse\tmétallique", "métallique", "noire"},
    {"KX005", "Classeur<br>A4 levier", "levier", "anneaux"},
};

// The sample's rows with these descriptions, their words retyped or not.
Rows RowsWithOwnLineEnds(bool retyped)
{
    Rows rows = SampleRows();
    for (const Retyped& r : kRetyped)
        for (auto& row : rows)
            if (row[0] == r.key)
            {
                row[2] = r.description;
                if (retyped)
                    row[2].replace(row[2].rfind(r.word), r.word.size(), r.typed);
            }
    return rows;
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

// write-back-steps.jsx's steps: each word selected in the frame that shows its description (a
// "<br>" shows as a paragraph end) and retyped, then the write-back.
std::string RetypeAndWriteBack()
{
    std::string steps = "[";
    for (const Retyped& r : kRetyped)
    {
        std::string shown = r.description;
        for (std::size_t at = shown.find("<br>"); at != std::string::npos; at = shown.find("<br>"))
            shown.replace(at, 4, "\r");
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
        for (const Retyped& r : kRetyped)
        {
            std::string escaped;
            for (const char c : r.description)
                escaped += c == '\r'   ? "\\r"
                           : c == '\n' ? "\\n"
                           : c == '\t' ? "\\t"
                                       : std::string(1, c);
            updates +=
                "UPDATE products SET Description = '" + escaped + "' WHERE ID = '" + r.key + "';";
        }
        ASSERT_TRUE(server->Execute(updates));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(sqlite.c_str(), &db), SQLITE_OK);
        const std::string create =
            "DROP TABLE IF EXISTS products; CREATE TABLE products (ID TEXT, Name TEXT, "
            "Description TEXT, Price TEXT, EAN TEXT, Image TEXT, \"Group\" TEXT);" +
            ProductsInsertSQL(RowsWithOwnLineEnds(false));
        EXPECT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::vector<std::string> before = road.table();
        ASSERT_EQ(before, Joined(RowsWithOwnLineEnds(false)));

        CatalogueBuild build(road.setting);
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
            << said;
        std::string errors;
        ASSERT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                            {build.Document(), RetypeAndWriteBack()}, &said, &errors),
                  0)
            << said << errors;
        EXPECT_EQ(said,
                  "alert: 5 edits were written back to " + road.toldSource + ".\nwriteback: true\n")
            << errors;
        EXPECT_EQ(road.table(), Joined(RowsWithOwnLineEnds(true)));
    }
}
