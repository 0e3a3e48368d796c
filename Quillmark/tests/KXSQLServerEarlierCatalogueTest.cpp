// A catalogue saved by the version before a server's CR LF was one line end
// (samples/line-ends-catalogue, made by that version: frames of records whose names end lines
// with CR LF, LF, CR or "<br>" on every road, MySQL, ODBC through MariaDB's driver and SQLite's,
// a comma file base; the user's typing in most of them) opened by today's pagehost, as a shop
// that updates one machine does. Its first passes change nothing; once the records' prices
// change, its first real merge keeps every typed edit, each of those line ends shown once; the
// write-back then stores each edit with the value's own line ends. Written back before any
// merge, the edits go so too, a forced line break typed here into a CR LF value as the value's
// own line end; the passes after either write-back change nothing.
#include "KXSQLServerRefreshFixture.h"

#include "PagehostRun.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>

using namespace kxsql::test;
namespace fs = std::filesystem;

namespace
{

// The folder the sample was made in: its file base's items name it.
const fs::path kLineEndsMadeIn = "/tmp/kxsql-line-ends-71d83973";

fs::path LineEndsSample()
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "Quillmark/tests/samples/line-ends-catalogue";
}

std::string WholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the document, works its steps and tells each frame's text, a line each ("ROAD KEY:
// TEXT", the text as JSON): "passes" (three refresh passes), "breaks" (a forced line break typed
// after "Main" in K4 of every road), "writeBack" (the palette's "Write Linked Text Back", its
// alerts told), "save" (as the document's own file), "undo" (tells whether there was a step).
constexpr const char* kCatalogueStepsScript = R"(
var doc = app.open(arguments[0]);
app.ui.openLayoutWindow(doc);
app.ui.setAlertResponder(function (message) { $.writeln('alert: ' + message); return 0; });
function roadOf(frame) {
    var values = frame.kxsqlData.split('***DelPart***')[3].split(';');
    return values[9] + (values[10] ? '/' + values[10] : '');
}
function keyOf(frame) { return frame.kxsqlData.split('***DelPart***')[1]; }
function tell(what) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        $.writeln(what + ' ' + roadOf(items[i]) + ' ' + keyOf(items[i]) + ': ' +
                  JSON.stringify(items[i].contents));
    $.writeln(what + ' modified: ' + doc.modified);
}
tell('opened');
for (var s = 1; s < arguments.length; ++s) {
    var step = arguments[s];
    if (step == 'passes')
        for (var n = 0; n < 3; ++n)
            app.runIdleTasks(5000);
    else if (step == 'breaks') {
        var items = doc.allPageItems;
        for (var i = 0; i < items.length; ++i)
            if (keyOf(items[i]) == 'K4') {
                app.ui.selectText(items[i], 4, 4);
                app.ui.typeText('\n');
            }
    } else if (step == 'writeBack')
        $.writeln('written: ' + app.ui.runAction(0xAFE1F));
    else if (step == 'save')
        doc.save(arguments[0]);
    else if (step == 'undo')
        $.writeln('undone: ' + doc.undo());
    tell(step);
}
)";

// A record's name and price on every road, as the page shows them after the catalogue's first
// merge here (a server's CR LF, shown by that version as a paragraph end and a forced line break,
// as one paragraph end; a file base's as that version showed it), and as the base then holds the
// name once written back.
struct TypedRecord
{
    const char* key;
    const char* made;
    const char* shownByServers;
    const char* shownByFileBase;
    const char* written;
};
constexpr TypedRecord kTypedRecords[] = {
    {"K1", "two\r\nlines here", "two\rlines here more", "two\rlines here more",
     "two\r\nlines here more"},
    {"K2", "Desk\r\nLamp", "Desk\rLaXmp", "Desk\rLaXmp", "Desk\r\nLaXmp"},
    {"K3", "Ink\r\nPen", "Ink\rPen [1] ", "Ink\rPen [1] ", "Ink\r\nPen [1] "},
    {"K4", "Main Street\r\nTown", "Main Street\rTown", "Main Street\rTown",
     "Main Street\r\nTown"},
    {"K5", "one\ntwo", "one\ntwo more", "one\rtwo more", "one\ntwo more"},
    {"K6", "one\rtwo", "one\rtwo more", "one\rtwo more", "one\rtwo more"},
    {"K7", "one<br>two", "one\rtwo more", "one\rtwo more", "one<br>two more"},
    {"K8", "plain", "plXain", "plXain", "plXain"},
    {"K9", "a\r\nb\r\nc", "aX\rb\rcY", "aX\rb\rcY", "aX\r\nb\r\ncY"},
};
constexpr const char* kMadePrices[] = {"12.5", "30", "2.2", "1", "3", "4", "5", "6", "7"};

// The page's roads as the steps script names them.
constexpr const char* kCatalogueRoads[] = {"mySQL", "ODBC/kxmaria", "ODBC/kxsqlite", "File"};

std::string JsonText(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text)
        json += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '"' ? "\\\"" : std::string(1, c);
    return json + "\"";
}

// The comma file base of the records: each name (and price) as given, a name of a line end in
// quotes.
std::string CommaBase(const std::vector<std::string>& names, const std::vector<std::string>& prices)
{
    std::string text = "Code,Name,Price\n";
    for (std::size_t r = 0; r < names.size(); ++r)
    {
        const bool quoted = names[r].find_first_of("\r\n") != std::string::npos;
        text += std::string(kTypedRecords[r].key) + "," + (quoted ? "\"" : "") + names[r] +
                (quoted ? "\"" : "") + "," + prices[r] + "\n";
    }
    return text;
}

class KXSQLServerEarlierCatalogueTest : public KXSQLServerRefreshTest
{
protected:
    void SetUp() override
    {
        KXSQLServerRefreshTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server->Execute(WholeFile(LineEndsSample() / "tables.sql")));
        ASSERT_TRUE(RunSQLite(WholeFile(LineEndsSample() / "sqlite.sql")));
        m_madeIn.emplace(kLineEndsMadeIn.string());
        fs::create_directories(kLineEndsMadeIn);
        fs::copy_file(LineEndsSample() / "items.txt", kLineEndsMadeIn / "items.txt");
        DateBack(kLineEndsMadeIn / "items.txt");
        fs::copy_file(LineEndsSample() / "catalogue.pgdoc", folder.Path("catalogue.pgdoc"));
        folder.Write("steps.jsx", kCatalogueStepsScript);
        // The settings the sample was made with: the MySQL server on the client library's
        // default port, which its pagehost is given (MYSQL_TCP_PORT).
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
               "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
               "<PortNumber></PortNumber><User>kx</User><Password>"
            << MariaDBServer::kPassword
            << "</Password><Database>kxtest</Database><SelectedConnection>mySQL"
               "</SelectedConnection></BaseSettings>\r<BaseSettings>\r<BaseSettingName>Shop over "
               "ODBC</BaseSettingName><User>kx</User><Password>"
            << MariaDBServer::kPassword
            << "</Password><ODBCBase>kxmaria</ODBCBase><SelectedConnection>ODBC"
               "</SelectedConnection></BaseSettings>\r";
    }
    void TearDown() override
    {
        KXSQLServerRefreshTest::TearDown();
        m_madeIn.reset();
    }

    bool RunSQLite(const std::string& statements) const
    {
        sqlite3* db = nullptr;
        const bool ok =
            sqlite3_open((server->Folder() + "/test.db").c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    // The steps script run by a new pagehost on the document; what it said.
    std::string RunSteps(const std::vector<std::string>& steps) const
    {
        std::string command = "MYSQL_TCP_PORT=" + std::to_string(server->Port()) + " " +
                              ShellQuote(KXSQL_PAGEHOST_PROGRAM) + " --plugins " +
                              ShellQuote(std::getenv("KX_PLUGINS_DIR")) + " --user-folder " +
                              ShellQuote(folder.Text("user")) + " run " +
                              ShellQuote(folder.Text("steps.jsx")) + " " +
                              ShellQuote(folder.Text("catalogue.pgdoc"));
        for (const std::string& step : steps)
            command += " " + step;
        const CommandResult run = RunCommand(folder, command);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return run.out;
    }

    // What a step told of each frame ("ROAD KEY" to its text as JSON), and of the document.
    static std::map<std::string, std::string> Told(const std::string& said, const std::string& step)
    {
        std::map<std::string, std::string> told;
        const std::regex line("^" + step + " ([^ ]+ [^ :]+): (.*)$");
        std::istringstream lines(said);
        for (std::string text; std::getline(lines, text);)
            if (std::smatch m; std::regex_match(text, m, line))
                told[m[1]] = m[2];
        return told;
    }

    std::vector<std::string> MariaDBNames(const std::string& table) const
    {
        std::vector<std::string> names;
        for (const auto& row : server->Query("SELECT Name FROM kxtest." + table + " ORDER BY Code"))
            names.push_back(row.front().value_or("NULL"));
        return names;
    }
    std::vector<std::string> SQLiteNames() const
    {
        std::vector<std::string> names;
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open((server->Folder() + "/test.db").c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT Name FROM qm_line_ends ORDER BY Code", -1, &statement,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return names;
    }

    // The names every base holds: MariaDB's tables (MySQL's and ODBC's through MariaDB's driver),
    // SQLite's, the file base's (the prices as given).
    void ExpectNamesHeld(const std::vector<std::string>& names,
                         const std::vector<std::string>& prices) const
    {
        EXPECT_EQ(MariaDBNames("qm_line_ends"), names) << "MySQL";
        EXPECT_EQ(MariaDBNames("qm_line_ends_odbc"), names) << "ODBC, MariaDB's driver";
        EXPECT_EQ(SQLiteNames(), names) << "SQLite";
        EXPECT_EQ(WholeFile(kLineEndsMadeIn / "items.txt"), CommaBase(names, prices)) << "file base";
    }

private:
    std::optional<SampleCatalogueFolder> m_madeIn;
};

std::vector<std::string> ColumnOf(const char* TypedRecord::*field)
{
    std::vector<std::string> values;
    for (const TypedRecord& record : kTypedRecords)
        values.emplace_back(record.*field);
    return values;
}

} // namespace

TEST_F(KXSQLServerEarlierCatalogueTest, TheFirstMergeKeepsEveryTypedEditAndTheWriteBackTheLineEnds)
{
    // Three passes with no record changed change nothing.
    const std::string passed = RunSteps({"passes", "undo"});
    const auto opened = Told(passed, "opened");
    ASSERT_EQ(opened.size(), std::size(kCatalogueRoads) * std::size(kTypedRecords)) << passed;
    EXPECT_EQ(Told(passed, "passes"), opened);
    EXPECT_NE(passed.find("passes modified: false\nundone: false\n"), std::string::npos) << passed;

    // Every price changes: the first real merge of each frame.
    std::vector<std::string> prices;
    for (const char* price : kMadePrices)
        prices.push_back(std::string(price) + "0");
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_line_ends SET Price = CONCAT(Price, '0');"
                                "UPDATE kxtest.qm_line_ends_odbc SET Price = CONCAT(Price, '0');"));
    ASSERT_TRUE(RunSQLite("UPDATE qm_line_ends SET Price = Price || '0';"));
    std::ofstream(kLineEndsMadeIn / "items.txt", std::ios::binary)
        << CommaBase(ColumnOf(&TypedRecord::made), prices);
    DateBack(kLineEndsMadeIn / "items.txt");
    const std::string merged = RunSteps({"passes", "writeBack", "save"});
    const auto shown = Told(merged, "passes");
    for (const char* road : kCatalogueRoads)
        for (std::size_t r = 0; r < std::size(kTypedRecords); ++r)
        {
            const TypedRecord& record = kTypedRecords[r];
            const std::string name = std::string(road) == "File" ? record.shownByFileBase
                                                                  : record.shownByServers;
            EXPECT_EQ(shown.at(std::string(road) + " " + record.key), JsonText(name + " / " + prices[r]))
                << road;
        }
    // Eight typed names on each road (K4 was not typed into).
    EXPECT_NE(merged.find("alert: 32 edits were written back"), std::string::npos) << merged;
    std::vector<std::string> written = ColumnOf(&TypedRecord::written);
    ExpectNamesHeld(written, prices);
    // Written, the page shows what a merge of the record gives; the next passes change nothing.
    const std::string after = RunSteps({"passes", "undo"});
    EXPECT_EQ(Told(after, "passes"), Told(merged, "writeBack")) << after;
    EXPECT_NE(after.find("passes modified: false\nundone: false\n"), std::string::npos) << after;
}

TEST_F(KXSQLServerEarlierCatalogueTest, EditsWrittenBackBeforeAMergeKeepTheValuesLineEnds)
{
    // A forced line break typed into "Main Street<CR LF>Town", merged by that version as a
    // paragraph end and a forced line break, after "Main".
    const std::string said = RunSteps({"passes", "breaks", "writeBack", "save"});
    EXPECT_NE(said.find("alert: 36 edits were written back"), std::string::npos) << said;
    std::vector<std::string> written = ColumnOf(&TypedRecord::written);
    written[3] = "Main\r\n Street\r\nTown";
    std::vector<std::string> prices(std::begin(kMadePrices), std::end(kMadePrices));
    ExpectNamesHeld(written, prices);
    // The page shows each value as the record now gives it, and the next passes keep it.
    const auto shown = Told(said, "writeBack");
    for (const char* road : kCatalogueRoads)
        EXPECT_EQ(shown.at(std::string(road) + " K4"), JsonText("Main\r Street\rTown / 1")) << road;
    const std::string after = RunSteps({"passes", "undo"});
    EXPECT_EQ(Told(after, "passes"), shown) << after;
    EXPECT_NE(after.find("passes modified: false\nundone: false\n"), std::string::npos) << after;
}
