// Descriptions that hold their own line ends and TABs, or "<br>" as text, one other word of each
// retyped in the built catalogue as a user types it (app.ui) and written back through the
// palette menu's "Write Linked Text Back": afterwards the whole table or file is the one before
// with only the retyped words changed, byte for byte: on the server (MySQL and MariaDB's ODBC
// driver) and through SQLite's ODBC driver (a raw CR, LF, CR LF, TAB), in a TAB file base (a VT,
// "<br>" and "<tb>" as text), a comma file base (quoted line ends and TAB) and an XML file base
// (a line end, a character reference before one, a TAB, "&lt;br&gt;").
#include "CatalogueRecordBytes.h"

#include "StringUtils.h"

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

// The descriptions of a MySQL or ODBC source: raw line ends (a CR LF read as one paragraph end),
// a TAB, "<br>" as text.
const Descriptions kRawDescriptions = {
    {"KX001", {"Cahier ligné\r96 pages", "Cahier ligné\r96 pages"}},
    {"KX002", {"Füllfederhalter\nmit Stahlfeder", "Füllfederhalter\nmit Stahlfeder"}},
    {"KX003", {"Lámpara\r\nde escritorio", "Lámpara\rde escritorio"}},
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
// An XML file base's: a line end, a CR LF as a character reference before the file's line end
// (one line end, as XML reads it), CR LF, a TAB, "<br>" as entities.
const Descriptions kXMLDescriptions = {
    {"KX001", {"Cahier ligné\n96 pages", "Cahier ligné\r96 pages"}},
    {"KX002", {"Füllfederhalter&#13;\nmit Stahlfeder", "Füllfederhalter\rmit Stahlfeder"}},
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

std::u16string Units(const std::string& utf8)
{
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(utf8, text);
    return text.GetUTF16String();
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
    for (const ServerRoad& road :
         ServerRoads(ServerSetting(), [&] { return Rows("SELECT * FROM products ORDER BY ID"); },
                     sqlite))
    {
        SCOPED_TRACE(road.road);
        // The descriptions as the base holds them, in the table of each road.
        ASSERT_TRUE(HoldDescriptions(*server, sqlite, RowsWith(kRawDescriptions, false)));
        ASSERT_EQ(road.table(), Joined(RowsWith(kRawDescriptions, false)));

        CatalogueBuild build(road.setting);
        EXPECT_EQ(BuildRetypeAndWriteBack(build, kRawDescriptions, true),
                  WrittenBack(std::size(kRetyped), road.toldSource));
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
        kxco::test::DateBack(build.FileBase());
        EXPECT_EQ(BuildRetypeAndWriteBack(build, kind.descriptions, false),
                  WrittenBack(std::size(kRetyped), "the file base \"" + build.FileBase() + "\""));
        EXPECT_EQ(build.folder.Read("products.txt"), kind.file(RowsWith(kind.descriptions, true)));
    }
}

// An XML file base whose descriptions hold their CR LF as "&#13;" and the file's line end (as
// other XML writers write it): the page shows and prints one line end; an edit the file cannot
// hold ("~br~" typed into a name, the file's own mark of a line break) is refused alone, in its
// own words, and the other edits of the same file, a Return typed into a description among them,
// are written.
TEST(CatalogueRecordBytes, AnEditAnXMLBaseCannotHoldIsRefusedAloneAndTheOthersWritten)
{
    Rows rows = SampleRows();
    rows[1][2] = "Cahier lign\xC3\xA9&#13;\n96 pages";
    CatalogueBuild build;
    std::ofstream(build.FileBase(), std::ios::binary) << XMLFile(rows);
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    std::string printed;
    RunTool("pdftotext " + Quoted(build.Pdf()) + " -", &printed, false);
    EXPECT_EQ(printed.find("&#13;"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Cahier lign\xC3\xA9\n"), std::string::npos) << printed;
    std::string errors;
    ASSERT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                        {build.Document(),
                         R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "~br~"},
                             {"text": "Cahier ligné\r96 pages", "start": 21, "end": 21,
                              "typed": "\rgrid"},
                             {"text": "Fountain Pen", "start": 0, "end": 8, "typed": "Ink"},
                             {"writeBack": true}, {"shows": "KX001"}])"},
                        &said, &errors),
              0)
        << said << errors;
    EXPECT_EQ(said.substr(0, said.find("shows KX001")),
              "alert: 2 edits were written back to the file base \"" + build.FileBase() +
                  "\"; 1 edit was not written back:\nalert: page 1, record \"KX001\", field "
                  "\"Name\": the base refused the value: The file base " +
                  build.FileBase() +
                  " cannot hold the value: written into its text, it would not read back as "
                  "typed.\nwriteback: false\n");
    rows[1][2] = "Cahier lign\xC3\xA9&#13;\n96 pages&#13;\ngrid";
    rows[2][1] = "Ink Pen";
    EXPECT_EQ(build.folder.Read("products.txt"), XMLFile(rows));
}
