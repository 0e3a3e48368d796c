// The demo end to end: build.jsx in pagehost builds the catalogue through the build engine and
// writes the PDF, which poppler and zbar read back; refresh.jsx brings a changed record onto the
// page in one undo step and leaves unchanged records alone; bad input is refused with a sentence
// before anything is written.
#include "CatalogueBuildFixture.h"
#include "EntityBomb.h"
#include "FifoHangGuard.h"
#include "PictureBomb.h"
#include "TestWatchdog.h"
#include "peers/SQLiteODBC.h"

#include <functional>

#include <sys/stat.h>

using namespace catalogue::test;

namespace
{

constexpr int kItemsPerPage = 4;

// Images per page, from the rows of `pdfimages -list`.
std::map<int, int> ImagesPerPage(const std::string& pdf)
{
    std::string list;
    RunTool("pdfimages -list " + Quoted(pdf), &list, false);
    std::map<int, int> images;
    std::stringstream rows(list);
    std::string row;
    std::getline(rows, row); // the column names
    std::getline(rows, row); // the rule
    for (int page; rows >> page && std::getline(rows, row);)
        ++images[page];
    return images;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(CatalogueBuildTest, EveryProductIsOnItsPageWithItsBarcodeAndPicture)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::vector<Product> products = Products();
    const int pages = static_cast<int>((products.size() + kItemsPerPage - 1) / kItemsPerPage);
    EXPECT_NE(
        said.find("pages: " + std::to_string(pages) + ", items: 240, records: 40, barcodes: 40"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("building: record 40 of 40"), std::string::npos) << said;

    ASSERT_EQ(PageCount(build.Pdf()), pages);
    const std::map<int, int> images = ImagesPerPage(build.Pdf());
    for (int page = 1; page <= pages; ++page)
    {
        const std::string text = PageText(build.Pdf(), page);
        std::multiset<std::string> expected;
        for (std::size_t i = (page - 1) * kItemsPerPage;
             i < products.size() && i < static_cast<std::size_t>(page * kItemsPerPage); ++i)
        {
            EXPECT_NE(text.find(products[i].Name()), std::string::npos)
                << products[i].Name() << " on page " << page << ":\n"
                << text;
            expected.insert(products[i].EAN());
        }
        EXPECT_EQ(BarcodesOnPage(build.folder, build.Pdf(), page), expected) << "page " << page;
        EXPECT_EQ(images.count(page) != 0 ? images.at(page) : 0, static_cast<int>(expected.size()))
            << "pictures on page " << page;
    }
}

TEST(CatalogueBuildTest, AChangedRecordIsRefreshedInOneStepAndKeptBySaving)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;

    // Nothing changed: no item, no command, no undo step, and the document is not written.
    const auto saved = std::filesystem::last_write_time(build.Document());
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
    EXPECT_EQ(std::filesystem::last_write_time(build.Document()), saved);

    ChangeProduct(build.FileBase(), "KX007", "Ink Bottle XL", "4006381999908");
    // Given a PDF, the refresh writes it again, so that the change can be seen.
    const std::string shown = build.folder.Text("out/shown.pdf");
    ASSERT_EQ(build.Refresh(&said, shown), 0) << said;
    EXPECT_TRUE(said.starts_with(
        "refreshing: 200 linked items\n"
        "changed: record KX007: \"Ink Bottle\" -> \"Ink Bottle XL\"\n"
        "changed: record KX007: \"barcode 4006381330497\" -> \"barcode 4006381999908\"\n"
        "refresh: 2 items changed, 198 unchanged; undo steps: 1\n"))
        << said;
    EXPECT_TRUE(said.ends_with("exporting: page 10 of 10\ncatalogue: " + shown +
                               " (written again after the refresh)\n"))
        << said;
    EXPECT_NE(PageText(shown, 2).find("Ink Bottle XL"), std::string::npos);

    // Reopened, the saved document holds the new text and barcode: nothing is left to change.
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/export.jsx",
                        {build.Document(), build.folder.Text("refreshed.pdf")}, &said),
              0)
        << said;
    const std::string page2 = PageText(build.folder.Text("refreshed.pdf"), 2);
    EXPECT_NE(page2.find("Ink Bottle XL"), std::string::npos) << page2;
    EXPECT_EQ(
        BarcodesOnPage(build.folder, build.folder.Text("refreshed.pdf"), 2).count("4006381999908"),
        1u);
}

TEST(CatalogueBuildTest, BadInputIsRefusedWithASentenceAndWritesNothing)
{
    // Files that are no item design: a web page, a picture, a saved document.
    const kxco::test::TempFolder others;
    others.Write("page.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
                              "Catalogue</title></head><body><p>Products</body></html>\n");
    std::filesystem::copy_file(std::string(KX_CATALOGUE_IMAGES) + "/p001.png",
                               others.Path("picture.png"));
    others.Write("save.jsx", "app.documents.add().save(arguments[0]);\n");
    std::string saved;
    ASSERT_EQ(RunScript(others, others.Text("save.jsx"), {others.Text("saved.indd")}, &saved), 0)
        << saved;
    // ODBC data sources of SQLite databases: one with the products, a file that is no database,
    // a file that is missing (SQLite's driver makes it, empty).
    ASSERT_EQ(kx::test::RunSQLite(others.Path("shop.db"),
                                  "CREATE TABLE products (ID TEXT, Name TEXT);"
                                  "INSERT INTO products VALUES ('KX001', 'Notebook A5');"),
              "");
    others.Write("notadb.db", "ID\tName\nKX001\tNotebook A5, in a text file\n");
    kx::test::WriteSQLiteODBCConfig(others.Path(""), {{"kxshop", others.Path("shop.db")},
                                                      {"kxnotadb", others.Path("notadb.db")},
                                                      {"kxmissing", others.Path("missing.db")}});
    const auto odbc = [](const char* dataSource, const char* table)
    {
        return std::map<std::string, std::string>{
            {"SelectedConnection", "ODBC"}, {"ODBCBase", dataSource}, {"Datatable", table}};
    };
    const auto odbcQuery = [&odbc](const char* dataSource, const char* table, const char* query)
    {
        std::map<std::string, std::string> settings = odbc(dataSource, table);
        settings["DataQuery"] = query;
        return settings;
    };
    const std::string noDesign = "is not an item design: ";
    const struct
    {
        const char* what;
        std::map<std::string, std::string> settings;
        std::vector<std::string> arguments; // build.jsx's; "{}" is the test's folder
        std::string sentence;
        std::size_t settingsCutAt = 0; // the project settings file cut after so many bytes
        bool noSettingsFile = false;   // the project settings file removed
    } cases[] = {
        // The file given is the file read, not the setting's own.
        {"missing file base",
         {},
         {"Catalogue", "DESIGN", "{}/missing.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The file base \"{}/missing.txt\" does not exist. It was given for this build of the base "
         "setting \"Catalogue\" in place of its own file base."},
        {"absent field",
         {{"DataID", "Code"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalogue\" names the field \"Code\" as its DataID, which the file "
         "base \"{}/products.txt\" given does not have. Its fields are \"ID\", \"Name\", "
         "\"Description\", \"Price\", \"EAN\", "
         "\"Image\" and \"Group\"."},
        {"misspelt field",
         {{"DataList", "Nmae"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalogue\" names the field \"Nmae\" as its DataList, which the file "
         "base \"{}/products.txt\" given does not have: did you mean \"Name\"? Its fields are "
         "\"ID\", \"Name\", \"Description\", "
         "\"Price\", \"EAN\", \"Image\" and \"Group\"."},
        // A TAB-separated file base keeps the quotes of its first line as part of each name.
        {"field names in quotes",
         {},
         {"Catalogue", "DESIGN", "{}/quoted.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalogue\" names the field \"ID\" as its DataID, which the file "
         "base \"{}/quoted.txt\" given does not have: the data's field names stand in quotes, "
         "which are part of each name (its "
         "field \"ID\"). Its fields are \"\"ID\"\", \"\"Name\"\", \"\"Description\"\", "
         "\"\"Price\"\", \"\"EAN\"\", \"\"Image\"\" and \"\"Group\"\"."},
        {"missing design",
         {},
         {"Catalogue", "{}/none.idms", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The item design \"{}/none.idms\" given for the base setting \"Catalogue\" does not "
         "exist."},
        // A bare name is a file of the setting's design folder, whatever the current folder.
        {"missing design of the design folder",
         {{"DesignPath", "{}/designs/"}},
         {"Catalogue", "none.idms", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The item design \"{}/designs/none.idms\" of the base setting \"Catalogue\" does not "
         "exist."},
        // A misspelt name is told with the design folder's nearest design file.
        {"misspelt design of the design folder",
         {{"DesignPath", "{}/designs/"}},
         {"Catalogue", "prodcut.idms", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The item design \"{}/designs/prodcut.idms\" of the base setting \"Catalogue\" does "
         "not exist. Did you mean \"product.idms\"?"},
        {"misspelt design named without its extension",
         {{"DesignPath", "{}/designs/"}},
         {"Catalogue", "Prodcut", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The item design \"{}/designs/Prodcut\" of the base setting \"Catalogue\" does not "
         "exist. Did you mean \"product.idms\"?"},
        {"design that is a folder",
         {},
         {"Catalogue", "{}/out", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The item design \"{}/out\" given for the base setting \"Catalogue\" is a folder, not "
         "a file."},
        {"the file base as design",
         {},
         {"Catalogue", "{}/products.txt", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The file \"{}/products.txt\" given for the base setting \"Catalogue\" " + noDesign +
             "it is not XML."},
        {"empty design",
         {},
         {"Catalogue", "{}/empty.txt", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The file \"{}/empty.txt\" given for the base setting \"Catalogue\" " + noDesign +
             "it is empty."},
        {"web page as design",
         {},
         {"Catalogue", others.Text("page.html"), "{}/products.txt", "{}/out/c.pdf",
          "{}/out/c.indd"},
         "The file \"" + others.Text("page.html") + "\" given for the base setting \"Catalogue\" " +
             noDesign + "it is not XML."},
        {"picture as design",
         {},
         {"Catalogue", others.Text("picture.png"), "{}/products.txt", "{}/out/c.pdf",
          "{}/out/c.indd"},
         "The file \"" + others.Text("picture.png") +
             "\" given for the base setting \"Catalogue\" " + noDesign + "it is not XML."},
        {"saved document as design",
         {},
         {"Catalogue", others.Text("saved.indd"), "{}/products.txt", "{}/out/c.pdf",
          "{}/out/c.indd"},
         "The file \"" + others.Text("saved.indd") +
             "\" given for the base setting \"Catalogue\" " + noDesign + "it is a saved document."},
        // Refused before the host copies it, as the system would refuse it.
        {"design path longer than the system allows",
         {},
         {"Catalogue", "{}/" + std::string(5000, 'd') + ".idms", "{}/products.txt", "{}/out/c.pdf",
          "{}/out/c.indd"},
         "buildCatalogue (design): the path is longer than the system allows (4,095 bytes)"},
        {"base setting name longer than the system allows",
         {},
         {std::string(5000, 'n'), "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "buildCatalogue (baseSetting): the name is longer than the system allows (4,095 bytes)"},
        {"unknown base setting",
         {},
         {"Shop", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Shop\" is not in the project settings file \"{}/user/Dorvel/Dorvel "
         "Kestrix Prefs.xml\". Its base setting is \"Catalogue\"."},
        {"misspelt base setting",
         {},
         {"Catalouge", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalouge\" is not in the project settings file \"{}/user/Dorvel/"
         "Dorvel Kestrix Prefs.xml\": did you mean \"Catalogue\"? Its base setting is "
         "\"Catalogue\"."},
        {"no project settings file",
         {},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The project settings file \"{}/user/Dorvel/Dorvel Kestrix Prefs.xml\" does not exist, so "
         "it holds no base setting \"Catalogue\".",
         0,
         true},
        {"empty file base",
         {},
         {"Catalogue", "DESIGN", "{}/empty.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The file base \"{}/empty.txt\" is empty: a file base holds its field names on line 1, a "
         "record on each line after it. It was given for this build of the base setting "
         "\"Catalogue\" in place of its own file base."},
        {"file base of two bytes",
         {},
         {"Catalogue", "DESIGN", "{}/id.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The file base \"{}/id.txt\" holds 2 bytes, too few for a file base (at least 3: its "
         "field names on line 1, a record on each line after it). It was given for this build of "
         "the base setting \"Catalogue\" in place of its own file base."},

        {"header-only file base",
         {},
         {"Catalogue", "DESIGN", "{}/header.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The data of the file base \"{}/header.txt\" given for the base setting \"Catalogue\" "
         "holds no record."},
        {"file base given without a key",
         {},
         {"Catalogue", "DESIGN", "{}/keyless.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "No record of the file base \"{}/keyless.txt\" given for the base setting \"Catalogue\" "
         "has a key: its DataID field \"ID\" is empty on every line (2 lines)."},
        {"DataQuery that matches nothing",
         {{"DataQuery", "no such product"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"no such product\" of the file base \"{}/products.txt\" given for the "
         "base setting \"Catalogue\" matches no record of its data: it was looked for as a text "
         "in every field, since it begins neither with WHERE, which begins a condition, nor with "
         "SELECT."},
        // A condition written without its WHERE is a text no field holds.
        {"DataQuery of a condition without WHERE",
         {{"DataQuery", "Group='Office'"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"Group='Office'\" of the file base \"{}/products.txt\" given for the "
         "base setting \"Catalogue\" matches no record of its data: it was looked for as a text "
         "in every field, since it begins neither with WHERE, which begins a condition, nor with "
         "SELECT."},
        // A condition of a file base names a field of its header, in one comparison.
        {"DataQuery of a field the file base lacks",
         {{"DataQuery", "WHERE Gruop = 'Office'"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"WHERE Gruop = 'Office'\" of the base setting \"Catalogue\" names the "
         "field \"Gruop\", which its data does not have: did you mean \"Group\"? Its fields are "
         "\"ID\", \"Name\", \"Description\", \"Price\", \"EAN\", \"Image\" and \"Group\"."},
        // README's condition for a server, whose SQL wants the field in back quotes.
        {"DataQuery of a field in back quotes on a file base",
         {{"DataQuery", "WHERE `Group` = 'Office'"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"WHERE `Group` = 'Office'\" of the base setting \"Catalogue\" names the "
         "field \"`Group`\", which its data does not have: did you mean \"Group\"? Its fields are "
         "\"ID\", \"Name\", \"Description\", \"Price\", \"EAN\", \"Image\" and \"Group\"."},
        {"DataQuery a file base cannot read as written",
         {{"DataQuery", "WHERE Price > '50'"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"WHERE Price > '50'\" of the base setting \"Catalogue\" is not a "
         "condition a file base can read: its operator \">\" is neither \"=\" nor \"LIKE\". A "
         "file base takes one comparison after WHERE, field = 'value' or field LIKE 'value' (\"%\" "
         "a wildcard at either end of the value, letter case ignored), or a text without the word "
         "WHERE, looked for in every field."},
        // The driver's words, not "matches no record".
        {"DataQuery the ODBC driver refuses",
         odbcQuery("kxshop", "products", "WHERE Group = 'Office'"),
         {"Catalogue", "DESIGN", "", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"WHERE Group = 'Office'\" of the base setting \"Catalogue\" is refused "
         "by the ODBC data source \"kxshop\" (SQLSTATE HY000: [SQLite]near \"Group\": syntax "
         "error (1))."},
        {"DataQuery the ODBC data source runs and finds nothing in",
         odbcQuery("kxshop", "products", "WHERE Name = 'Pencil'"),
         {"Catalogue", "DESIGN", "", "{}/out/c.pdf", "{}/out/c.indd"},
         "The DataQuery \"WHERE Name = 'Pencil'\" of the base setting \"Catalogue\" matches no "
         "record of its data."},
        {"ODBC data source that does not exist",
         odbc("kxnone", "products"),
         {"Catalogue", "DESIGN", "", "{}/out/c.pdf", "{}/out/c.indd"},
         "Cannot connect to the ODBC data source \"kxnone\" (SQLSTATE IM002: [unixODBC][Driver "
         "Manager]Data source name not found and no default driver specified). The base setting "
         "\"Catalogue\" reads its records there."},
        {"ODBC table name with a typo",
         odbc("kxshop", "productz"),
         {"Catalogue", "DESIGN", "", "{}/out/c.pdf", "{}/out/c.indd"},
         "The table \"productz\" of the ODBC data source \"kxshop\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: productz (1)). The base setting \"Catalogue\" reads its "
         "records there."},
        {"ODBC file that is no database",
         odbc("kxnotadb", "products"),
         {"Catalogue", "DESIGN", "", "{}/out/c.pdf", "{}/out/c.indd"},
         "The table \"products\" of the ODBC data source \"kxnotadb\" cannot be read (SQLSTATE "
         "HY000: [SQLite]file is not a database (26)). The base setting \"Catalogue\" reads its "
         "records there."},
        {"ODBC file that is missing",
         odbc("kxmissing", "products"),
         {"Catalogue", "DESIGN", "", "{}/out/c.pdf", "{}/out/c.indd"},
         "The table \"products\" of the ODBC data source \"kxmissing\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: products (1)). The base setting \"Catalogue\" reads its "
         "records there."},
        {"empty DataID",
         {{"DataID", ""}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalogue\" names no DataID field, so its records have no key."},
        {"misspelled connection type",
         {{"SelectedConnection", "MySQL"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The connection type \"MySQL\" of the base setting \"Catalogue\" is not known; the known "
         "ones are \"mySQL\", \"ODBC\", \"File\" and \"Custom\"."},
        {"settings file cut short",
         {},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalogue\" is cut short in the project settings file",
         400},
        {"script base without a data script",
         {{"SelectedConnection", "Custom"}, {"ScriptPath", "/nonexistent/"}},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/c.pdf", "{}/out/c.indd"},
         "The base setting \"Catalogue\" sets no data script for its script base."},
        // A folder that even root cannot write into: its parent is a regular file.
        {"output folder",
         {},
         {"Catalogue", "DESIGN", "{}/products.txt", "{}/out/file/c.pdf", "{}/out/c.indd"},
         "The PDF cannot be written: \"{}/out/file\" is not a folder."},
    };
    for (const auto& c : cases)
    {
        CatalogueBuild build(c.settings);
        std::filesystem::create_directories(build.folder.Path("out"));
        build.folder.Write("out/file", "a regular file");
        build.folder.Write("empty.txt", "");
        build.folder.Write("id.txt", "ID");
        std::filesystem::create_directories(build.folder.Path("designs"));
        build.folder.Write("designs/product.idms", "the design folder's only design");
        build.folder.Write("designs/products.txt", "not a design");
        if (c.settingsCutAt != 0)
        {
            const std::string settings = "user/Dorvel/Dorvel Kestrix Prefs.xml";
            build.folder.Write(settings, build.folder.Read(settings).substr(0, c.settingsCutAt));
        }
        build.folder.Write("header.txt", "ID\tName\tDescription\tPrice\tEAN\tImage\tGroup\n");
        build.folder.Write("keyless.txt", "ID\tName\n \tPen\n\tCup\n");
        build.folder.Write("quoted.txt", "\"ID\"\t\"Name\"\t\"Description\"\t\"Price\"\t\"EAN\"\t"
                                         "\"Image\"\t\"Group\"\nKX001\tPencil\t\t1.00\t\t\t\n");
        if (c.noSettingsFile)
            std::filesystem::remove(build.folder.Path("user/Dorvel/Dorvel Kestrix Prefs.xml"));
        const std::string root = build.folder.Text("");
        auto expand = [&](std::string text)
        {
            for (std::size_t at; (at = text.find("{}/")) != std::string::npos;)
                text.replace(at, 3, root);
            return text == "DESIGN" ? Design() : text;
        };
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(expand(argument));
        // Settings that name the test's folder.
        std::map<std::string, std::string> settings = c.settings;
        bool inFolder = false;
        for (auto& [name, value] : settings)
            if (value.starts_with("{}/"))
            {
                value = expand(value);
                inFolder = true;
            }
        if (inFolder)
            build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(settings));
        std::string said;
        EXPECT_EQ(build.Build(&said, arguments), 1) << c.what << ": " << said;
        const std::size_t at = said.find(expand(c.sentence));
        EXPECT_NE(at, std::string::npos) << c.what << ": " << said;
        // The cause only: no line of build.jsx, which is no line of the user's.
        const std::size_t end = said.find('\n', at);
        EXPECT_EQ(said.substr(at, end - at).find("(line "), std::string::npos)
            << c.what << ": " << said;
        // One sentence: no alert of a reader or of the design's import beside it.
        EXPECT_EQ(said.find("information alert"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(FilesIn(build.folder.Path("out")), std::set<std::string>{"file"})
            << c.what << ": nothing but the test's own file";
    }
}

// A bare design name is a file of the setting's design folder, as the palette joins the names it
// lists: the build finds it from any current folder.
TEST(CatalogueBuildTest, ABareDesignNameIsTheSettingsDesignFoldersFile)
{
    CatalogueBuild build;
    std::filesystem::create_directories(build.folder.Path("designs"));
    std::filesystem::copy_file(Design(), build.folder.Path("designs/product.idms"));
    build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                       SettingsFile({{"DesignPath", build.folder.Text("designs") + "/"}}));
    std::filesystem::create_directories(build.folder.Path("out"));
    std::string said;
    ASSERT_EQ(RunScript(build.folder, kCatalogueDir + "/build.jsx",
                        {"Catalogue", "product.idms", build.FileBase(), build.Pdf()}, &said,
                        nullptr, "", false, build.folder.Text("out")),
              0)
        << said;
    EXPECT_NE(said.find("records: 40, barcodes: 40"), std::string::npos) << said;
}

// Mistakes in the data that a build goes on with: the catalogue is written and each mistake is
// named in the summary, with the records it concerns.
TEST(CatalogueBuildTest, DataProblemsAreNamedInTheSummary)
{
    using Edit = std::function<void(Rows&)>;
    const std::string images = KX_CATALOGUE_IMAGES;
    const std::string untrusted = kCatalogueDir + "/build.jsx";
    // An image folder whose "p005.png" is a text: there, but no picture.
    const kxco::test::TempFolder textImages;
    textImages.Write("p005.png", "not a picture\n");
    const struct
    {
        const char* what;
        Edit edit; // on the rows of the file base, row 0 the field names
        std::string line;
        std::map<std::string, std::string> settings = {}; // of the base setting
    } cases[] = {
        {"duplicate key", [](auto& rows) { rows[40][0] = "KX005"; },
         "1 duplicate key, a card for its first record only: KX005 (lines 6 and 41)"},
        {"duplicate key after a line without a key",
         [](auto& rows)
         {
             rows[2][0] = " ";
             rows[40][0] = "KX005";
         },
         "1 duplicate key, a card for its first record only: KX005 (lines 6 and 41)"},
        {"key longer than the limit", [](auto& rows) { rows[7][0] = std::string(1025, 'K'); },
         "1 line with a key longer than 1,024 characters skipped (no card): line 8"},
        {"wrong check digit", [](auto& rows) { rows[3][4] = "4006381330214"; },
         "1 barcode with a wrong check digit: 4006381330214 (KX003) drawn as 4006381330213"},
        {"EAN the engine refuses", [](auto& rows) { rows[3][4] = "40063813302AB"; },
         "1 barcode refused by the barcode engine, left empty: 40063813302AB (KX003): EAN-13: "
         "only the digits 0 to 9 can be encoded, not \"A\" at position 12."},
        {"merge field the data lacks",
         [](auto& rows)
         {
             for (auto& row : rows)
                 row.erase(row.begin() + 2);
         },
         "1 merge field not in the data: [Description]; the data's fields: [ID], [Name], [Price], "
         "[EAN], [Image] and [Group]"},
        {"misspelt field name", [](auto& rows) { rows[0][2] = "Descripton"; },
         "1 merge field not in the data: [Description] (did you mean [Descripton]?); the data's "
         "fields: [ID], [Name], [Descripton], [Price], [EAN], [Image] and [Group]"},
        {"missing picture", [](auto& rows) { rows[5][5] = "p05.png"; },
         "1 picture missing: " + images + "/p05.png (KX005)"},
        {"file that is no picture",
         [](auto&) {},
         "1 picture file that is no picture the host can read: " + textImages.Text("p005.png") +
             " (KX005)",
         {{"ImagePath", textImages.Text("")}}},
        {"picture outside the image folder", [](auto& rows) { rows[5][5] = "../p001.png"; },
         "1 picture refused for leaving the image folder: ../p001.png (KX005)"},
        {"value too long to merge",
         [](auto& rows) { rows[5][2] = std::string((std::size_t(1) << 20) + 1, 'x'); },
         "1 value longer than 1,048,576 characters, left empty: Description of KX005"},
        {"picture with another extension", [](auto& rows) { rows[5][5] = "p005.jpg"; },
         "1 picture missing: " + images + "/p005.jpg (KX005; near match: p005.png)"},
        {"picture name with a NUL", [](auto& rows) { rows[5][5] = std::string("p005\0.png", 9); },
         "1 picture name refused for its NUL character: p005\\0.png (KX005)"},
        {"image folder that does not exist",
         [](auto&) {},
         "the image folder /nonexistent-kx-images/ does not exist: 40 pictures missing",
         {{"ImagePath", "/nonexistent-kx-images/"}}},
        {"pre-script not in the script folder",
         [](auto&) {},
         "the pre-script \"pre.jsx\" was not run: it is not found at "
         "\"/nonexistent-kx-scripts/pre.jsx\"",
         {{"ScriptPath", "/nonexistent-kx-scripts/"}, {"PreScriptFile", "pre.jsx"}}},
        {"post-script outside the trusted folders",
         [](auto&) {},
         "the post-script \"" + untrusted + "\" was not run: \"" + untrusted +
             "\" is not in a trusted script folder (the ScriptPath of a base setting in the "
             "project settings files)",
         {{"PostScriptFile", untrusted}}},
    };
    for (const auto& c : cases)
    {
        CatalogueBuild build(c.settings);
        Rows rows = SampleRows();
        c.edit(rows);
        WriteFileBase(build.FileBase(), rows);
        std::string said;
        EXPECT_EQ(build.Build(&said), 0) << c.what << ": " << said;
        EXPECT_NE(said.find("\n" + c.line + "\n"), std::string::npos) << c.what << ": " << said;
        EXPECT_TRUE(std::filesystem::exists(build.Pdf())) << c.what;
    }
}

// A line whose key an earlier line holds: as a line without a key, it places no card (the refresh
// finds the first record of a key, so it could only show that one's values on it), and the
// summary says so; the refresh of the unchanged data changes nothing and names the key.
TEST(CatalogueBuildTest, ALineRepeatingAKeyPlacesNoCardAndTheRefreshAgrees)
{
    CatalogueBuild build;
    Rows rows = SampleRows();
    std::vector<std::string> repeated = rows[5];
    ASSERT_EQ(repeated[0], "KX005");
    repeated[1] = "Duplicate Clips";
    rows.push_back(repeated);
    WriteFileBase(build.FileBase(), rows);
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40"), std::string::npos)
        << said;
    EXPECT_NE(said.find("\n1 duplicate key, a card for its first record only: KX005 (lines 6 "
                        "and 42)\n"),
              std::string::npos)
        << said;
    for (int page = 1; page <= PageCount(build.Pdf()); ++page)
        EXPECT_EQ(PageText(build.Pdf(), page).find("Duplicate Clips"), std::string::npos)
            << "page " << page;

    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Quillmark: the key \"KX005\" is held by 2 records of the file base \"" +
                        build.FileBase() + "\": the refresh shows the first.\n"),
              std::string::npos)
        << said;
}

TEST(CatalogueBuildTest, TheCleanSampleHasNoProblemToName)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_TRUE(said.ends_with(" s)\n")) << "nothing after the summary line: " << said;
}

// The image folder typed without its final "/": the folder and each name are joined with one, so
// every picture is placed and none is missing.
TEST(CatalogueBuildTest, AnImageFolderWithoutItsFinalSeparatorGivesEveryPicture)
{
    CatalogueBuild build(std::map<std::string, std::string>{{"ImagePath", KX_CATALOGUE_IMAGES}});
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_TRUE(said.ends_with(" s)\n")) << "no picture missing: " << said;
    int drawn = 0;
    for (const auto& [page, count] : ImagesPerPage(build.Pdf()))
        drawn += count;
    EXPECT_EQ(drawn, 40);
}

// A record naming a picture outside the image folder (a real file there) is refused: the build
// leaves its frame empty and names it in the summary; a refresh after the data changed names
// each such name in its log line, and the frame keeps the picture it shows.
TEST(CatalogueBuildTest, APictureNameThatLeavesTheImageFolderIsRefusedAndNamed)
{
    CatalogueBuild build;
    const std::filesystem::path images = build.folder.Path("pictures/images");
    std::filesystem::create_directories(images.parent_path());
    std::filesystem::copy(KX_CATALOGUE_IMAGES, images);
    std::filesystem::copy_file(images / "p001.png", images.parent_path() / "secret.png");
    build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                       SettingsFile({{"ImagePath", images.string() + "/"}}));
    Rows rows = SampleRows();
    rows[5][5] = "../secret.png";
    WriteFileBase(build.FileBase(), rows);
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(
        said.find("\n1 picture refused for leaving the image folder: ../secret.png (KX005)\n"),
        std::string::npos)
        << said;
    int drawn = 0;
    for (const auto& [page, count] : ImagesPerPage(build.Pdf()))
        drawn += count;
    EXPECT_EQ(drawn, 39);

    rows[7][5] = "../../../etc/passwd";
    WriteFileBase(build.FileBase(), rows);
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    const std::string folder = "\" leaves the image folder \"" + images.string() + "/\"";
    for (const std::string& named : {"\"../secret.png" + folder + " (record KX005)",
                                     "\"../../../etc/passwd" + folder + " (record KX007)"})
    {
        EXPECT_NE(said.find("Quillmark: the refresh placed no picture: " + named + ".\n"),
                  std::string::npos)
            << said;
    }
    EXPECT_NE(said.find("refresh: 0 items changed"), std::string::npos) << said;
}

// Run without the example's plug-in folder, the scripts say where their methods come from.
TEST(CatalogueBuildTest, WithoutTheDriverTheScriptsNameItsPlugIn)
{
    CatalogueBuild build;
    std::string said;
    const std::string line =
        "cd " + Quoted(kSourceDir) + " && " + Quoted(kPagehost) + " --user-folder " +
        Quoted(build.folder.Text("user")) + " --plugins " + Quoted(KX_SUITE_PLUGINS) + " run " +
        Quoted(kCatalogueDir + "/build.jsx") + " Catalogue " + Quoted(Design()) + " " +
        Quoted(build.FileBase()) + " " + Quoted(build.Pdf());
    EXPECT_EQ(RunTool(line, &said), 1);
    EXPECT_NE(said.find("doc.buildCatalogue and doc.exportCatalogue come from the plug-in "
                        "CatalogueDriver, which is not loaded: add --plugins "
                        "build/examples/catalogue/Plug-Ins to the pagehost command line."),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
}

// A file base that is gone: the refresh changes nothing and names the cause once, in the log
// (standard error), without an alert.
TEST(CatalogueBuildTest, ARefreshWithItsFileBaseGoneSaysSoOnceInTheLog)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    std::filesystem::remove(build.FileBase());
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    const std::string log = "Quillmark: the refresh left the items of a base as they were: The "
                            "file base \"" +
                            build.FileBase() + "\" does not exist.\n";
    const std::size_t at = said.find(log);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(log, at + 1), std::string::npos) << "once: " << said;
    EXPECT_EQ(said.find("alert"), std::string::npos) << said;
    EXPECT_NE(said.find("refresh: 0 items changed"), std::string::npos) << said;
}

// Names in Chinese, Japanese and Korean, and an emoji, print with the fallback fonts: the PDF's
// text holds the characters, not boxes.
TEST(CatalogueBuildTest, CJKAndEmojiNamesPrint)
{
    const std::string name = "\u7B14\u8BB0\u672C \u30CE\u30FC\u30C8 \uACF5\uCC45 \U0001F4D3";
    CatalogueBuild build;
    ChangeProduct(build.FileBase(), "KX001", name, Products()[0].EAN());
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string page = PageText(build.Pdf(), 1);
    EXPECT_NE(page.find(name), std::string::npos) << page;
}

// Hostile pictures and data: a FIFO, a folder and /dev/zero named as pictures, a JPEG whose few
// bytes claim 20,000 x 20,000 pixels, and a description of one word of a megabyte. The build
// ends without waiting on the FIFO, the PDF holds every page with the pictures that can be
// drawn, and the export names the picture it left out, once, though the build fails.
TEST(CatalogueBuildTest, HostilePicturesAndDataEndTheBuildWithTheRestDrawn)
{
    const TestWatchdog watchdog("the build of hostile pictures and data", std::chrono::seconds(240));
    CatalogueBuild build;
    const std::filesystem::path images = build.folder.Path("images");
    std::filesystem::copy(KX_CATALOGUE_IMAGES, images);
    const FifoHangGuard guard({(images / "fifo.png").string()});
    std::filesystem::create_directory(images / "folder.png");
    std::filesystem::create_symlink("/dev/zero", images / "zero.png");
    {
        std::ifstream in(images / "p002.jpg", std::ios::binary);
        const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(images / "bomb.jpg", std::ios::binary) << PictureBomb(jpeg, 20000, 20000);
    }
    // The settings file names the pictures' folder, relative to the repository as the demo's.
    build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                       SettingsFile({{"ImagePath", images.string() + "/"}}));
    std::vector<Product> products = Products();
    const char* hostile[] = {"fifo.png", "folder.png", "zero.png", "bomb.jpg"};
    for (std::size_t i = 0; i < std::size(hostile); ++i)
        products[i].fields[5] = hostile[i];
    products[4].fields[2] = std::string(1024 * 1024, 'x');
    std::string text = "ID\tName\tDescription\tPrice\tEAN\tImage\tGroup\n";
    for (const Product& product : products)
    {
        std::string line;
        for (const std::string& field : product.fields)
            line += (line.empty() ? "" : "\t") + field;
        text += line + "\n";
    }
    std::ofstream(build.FileBase(), std::ios::binary) << text;

    std::string said;
    EXPECT_EQ(build.Build(&said), 1);
    EXPECT_FALSE(guard.Fired()) << "the build waited on the FIFO";
    const std::string bomb = (images / "bomb.jpg").string();
    const std::string named = "\"" + bomb + "\" is 20000 x 20000 pixels, more than the 50 million "
                              "an image may have";
    EXPECT_NE(said.find("was written without these pictures: " + named + "."), std::string::npos)
        << said;
    EXPECT_EQ(said.find(bomb), said.rfind(bomb)) << "named once: " << said;
    ASSERT_EQ(PageCount(build.Pdf()), 10);
    int drawn = 0;
    for (const auto& [page, count] : ImagesPerPage(build.Pdf()))
        drawn += count;
    EXPECT_EQ(drawn, 36); // all but the four hostile pictures
    EXPECT_NE(PageText(build.Pdf(), 2).find(products[4].Name()), std::string::npos);
}

// Blank lines and a line whose key is empty are no records: the build places no card for them
// (no empty card with only " EUR" and the design's sample barcode), the other products keep
// their order four to a page, the summary names the lines skipped, and the refresh finds nothing
// to change.
TEST(CatalogueBuildTest, LinesWithoutAKeyPlaceNoCard)
{
    CatalogueBuild build;
    std::vector<std::string> lines;
    for (const auto& row : SampleRows())
    {
        std::string line = row[0];
        for (std::size_t f = 1; f < row.size(); ++f)
            line += "\t" + row[f];
        lines.push_back(line);
    }
    lines.insert(lines.begin() + 9, "");                                        // line 10
    lines.insert(lines.begin() + 25, "");                                       // line 26
    lines.insert(lines.begin() + 30, "\tNameless Product\t\t1.00\t\t\tOffice"); // line 31
    lines.push_back("");                                                        // line 45
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    build.folder.Write("products.txt", text);
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40"), std::string::npos)
        << said;
    EXPECT_NE(said.find("\n4 lines without a key skipped (no card): lines 10, 26, 31, 45\n"),
              std::string::npos)
        << said;

    ASSERT_EQ(PageCount(build.Pdf()), 10);
    const std::vector<Product> products = Products();
    for (int page = 1; page <= 10; ++page)
    {
        const std::string text = PageText(build.Pdf(), page);
        std::size_t at = 0;
        for (std::size_t i = (page - 1) * kItemsPerPage; i < std::size_t(page * kItemsPerPage); ++i)
        {
            const std::size_t found = text.find(products[i].Name(), at);
            EXPECT_NE(found, std::string::npos)
                << products[i].Name() << " in order on page " << page << ":\n"
                << text;
            at = found == std::string::npos ? at : found;
        }
        std::stringstream lines(text);
        int prices = 0;
        for (std::string line; std::getline(lines, line);)
        {
            EXPECT_NE(line, "EUR") << "an empty card on page " << page << ":\n" << text;
            prices += line.ends_with(" EUR") && line != " EUR";
        }
        EXPECT_EQ(prices, kItemsPerPage) << "page " << page << ":\n" << text;
        EXPECT_EQ(text.find("Nameless Product"), std::string::npos) << text;
    }

    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
}

// Each reason a file base cannot be read is named, before anything is built or written.
TEST(CatalogueBuildTest, EachCauseOfAnUnreadableFileBaseIsNamed)
{
    CatalogueBuild build;
    const std::string locked = build.folder.Text("locked.txt");
    std::filesystem::copy_file(build.FileBase(), locked);
    ::chmod(locked.c_str(), 0);
    std::filesystem::create_directory(build.folder.Path("folder.txt"));
    const struct
    {
        std::string fileBase;
        std::string sentence;
        // Root reads any file: the build runs without the capabilities that let it.
        const char* runAs = "";
    } cases[] = {
        {build.folder.Text("missing.txt"), "does not exist."},
        {build.folder.Text("folder.txt"), "is a folder, not a file."},
        {locked, "cannot be read: permission denied.",
         "setpriv --bounding-set -dac_override,-dac_read_search "},
    };
    for (const auto& c : cases)
    {
        const std::string line =
            "cd " + Quoted(kSourceDir) + " && " + c.runAs + Quoted(kPagehost) + " --user-folder " +
            Quoted(build.folder.Text("user")) + " --plugins " + Quoted(KX_SUITE_PLUGINS) +
            " --plugins " + Quoted(KX_CATALOGUE_PLUGINS) + " run " +
            Quoted(kCatalogueDir + "/build.jsx") + " Catalogue " + Quoted(Design()) + " " +
            Quoted(c.fileBase) + " " + Quoted(build.Pdf());
        std::string said;
        EXPECT_EQ(RunTool(line, &said), 1) << c.fileBase;
        EXPECT_NE(said.find("Error: The file base \"" + c.fileBase + "\" " + c.sentence),
                  std::string::npos)
            << said;
        EXPECT_FALSE(std::filesystem::exists(build.Pdf())) << c.fileBase;
    }
}

// An item design whose entities nest ten levels of ten (one reference stands for 10^10
// characters) ends the build at once with the reason, instead of growing without end.
TEST(CatalogueBuildTest, AnItemDesignThatDeclaresEntitiesEndsTheBuildWithItsReason)
{
    const TestWatchdog watchdog("the build of an item design with an entity bomb",
                                std::chrono::seconds(120));
    CatalogueBuild build;
    std::string design = build.folder.Read(Design());
    design.insert(design.find("<Document "), EntityBombDoctype("Document") + "\n");
    const std::size_t creator = design.find("Creator=\"pagehost\"");
    ASSERT_NE(creator, std::string::npos);
    design.replace(creator, 18, "Creator=\"&a9;\"");
    build.folder.Write("bomb.idms", design);

    std::string said;
    EXPECT_EQ(build.Build(&said, {"Catalogue", build.folder.Text("bomb.idms"), build.FileBase(),
                                  build.Pdf(), build.Document()}),
              1);
    EXPECT_NE(said.find("The item design \"" + build.folder.Text("bomb.idms") +
                        "\" given for the base setting \"Catalogue\" could not be placed: the "
                        "snippet declares the entity \"a0\" (line 2), and entities declared in a "
                        "file are not expanded."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("(status "), std::string::npos) << "no internal status code: " << said;
    // The design is refused once: the build stops there, not at every record.
    const std::string alert = "Import Failure";
    EXPECT_EQ(said.find(alert), said.rfind(alert)) << said;
    EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
}

// Project settings files that other tools or hostile hands wrote: each is read as the suite reads
// it (nothing that the file declares is expanded, a named DTD is never read) or the build is
// refused with one sentence that quotes at most an excerpt of a value.
TEST(CatalogueBuildTest, HostileSettingsFilesAreReadOrRefusedWithTheirReason)
{
    const std::string settings = SettingsFile({});
    auto withDoctype = [&](const std::string& doctype)
    {
        std::string text = settings;
        return text.insert(text.find("<SelectedBase>"), doctype + "\r");
    };
    auto withValue = [&](const std::string& tag, const std::string& value)
    {
        std::string text = settings;
        const std::size_t start = text.find("<" + tag + ">") + tag.size() + 2;
        return text.replace(start, text.find("</" + tag + ">") - start, value);
    };
    const struct
    {
        const char* what;
        std::string file;
        std::size_t sparseSize = 0; // the file made this long by a hole after its text
        const char* sentence;       // nullptr: the catalogue is built
        int pages = 10;             // of the catalogue built
    } cases[] = {
        {"declared entity, unused",
         withDoctype("<!DOCTYPE x [<!ENTITY Name \"Price\"><!ENTITY % p SYSTEM "
                     "\"http://127.0.0.1:9/p\">]>"),
         0, nullptr},
        {"external DTD", withDoctype("<!DOCTYPE x SYSTEM \"http://127.0.0.1:9/prefs.dtd\">"), 0,
         nullptr},
        // Not expanded: its ";" would cut the settings string, which the build refuses.
        {"declared entity used in a value", withValue("DataList", "&Name;"), 0,
         "The base setting \"Catalogue\" is not used: its DataList holds a \";\", which ends a "
         "value in the database settings string that its linked items carry: write it without "
         "the \";\"."},
        {"file of 100 MB", settings, std::size_t(100) << 20,
         "The preference file \"{}/user/Dorvel/Dorvel Kestrix Prefs.xml\" is larger than 16 MB: it "
         "is not read."},
        {"value of 10 MB", withValue("ImagePath", "/" + std::string(10'000'000, 'z') + "/"), 0,
         "The base setting \"Catalogue\" is not used: its ImagePath has 10000002 characters, more "
         "than the 32768 a value may have."},
        // Character references, as other XML writers write them, are read as their characters:
        // their ";" never reaches the database settings string.
        {"character reference in a value", withValue("DataList", "N&#97;me"), 0, nullptr},
        // A ";" would end the value there in the settings string, the rest read as the next.
        {"\";\" in the DataQuery", withValue("DataQuery", "Notebook;zzz"), 0,
         "The base setting \"Catalogue\" is not used: its DataQuery holds a \";\", which ends a "
         "value in the database settings string that its linked items carry: write it without "
         "the \";\"."},
        {"\";\" written as a reference", withValue("DataQuery", "Notebook&#59;zzz"), 0,
         "The base setting \"Catalogue\" is not used: its DataQuery holds a \";\""},
        // A line end or TAB in the DataQuery is a blank, as SQL reads it.
        {"line end and TAB in the DataQuery", withValue("DataQuery", "WHERE\r\nGroup\t=\t'%%'"), 0,
         nullptr},
        // Written as character references, as other XML writers write them, they are blanks too.
        {"line ends and TAB as references in the DataQuery",
         withValue("DataQuery", "WHERE&#10;Group&#x9;=&#13;&#10;'%%'"), 0, nullptr},
        // A line comment ends at its line end, also where that end is read as a blank: the
        // condition after it holds (the ten Office products, four to a page).
        {"a note on the line before the condition",
         withValue("DataQuery", "-- the office&#10;WHERE Group = 'Office'"), 0, nullptr, 3},
        {"a note on the line after the condition, a CR before it",
         withValue("DataQuery", "WHERE Group = 'Office'\r-- the office only"), 0, nullptr, 3},
        // A text without WHERE has no comments: it is looked for as written, its note too. The
        // refusal quotes it as the user wrote it, its line end shown.
        {"a note before a text looked for", withValue("DataQuery", "-- a search&#13;Notebook"), 0,
         "The DataQuery \"-- a search↵Notebook\" of the file base \"{}/products.txt\" given "
         "for the base setting \"Catalogue\" matches no record of its data: it was looked for as "
         "a text in every field"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CatalogueBuild build;
        const std::string prefs = "user/Dorvel/Dorvel Kestrix Prefs.xml";
        build.folder.Write(prefs, c.file);
        if (c.sparseSize != 0)
            std::filesystem::resize_file(build.folder.Path(prefs), c.sparseSize);
        std::string said;
        const int status = build.Build(&said);
        if (c.sentence == nullptr)
        {
            EXPECT_EQ(status, 0) << said;
            EXPECT_EQ(PageCount(build.Pdf()), c.pages);
            continue;
        }
        std::string sentence = c.sentence;
        if (const std::size_t at = sentence.find("{}/"); at != std::string::npos)
            sentence.replace(at, 3, build.folder.Text(""));
        EXPECT_EQ(status, 1);
        EXPECT_NE(said.find(sentence), std::string::npos) << said.substr(0, 2000);
    EXPECT_EQ(said.find(sentence), said.rfind(sentence)) << "told once";
        EXPECT_LT(said.size(), 2000u) << "a refusal quotes excerpts";
        EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
    }
}

// A note typed in the settings dialog on its own line above the condition (Return between them,
// as a Mac or a Unix keyboard gives it) is saved with its line end, shown again as written (its
// line end the suite's, a CR) and builds the records of the condition: the ten Office products,
// four to a page.
TEST(CatalogueBuildTest, ANoteTypedAboveTheConditionInTheDialogBuildsItsRecords)
{
    for (const char* lineEnd : {"\\r", "\\n"})
    {
        SCOPED_TRACE(lineEnd);
        CatalogueBuild build;
        build.folder.Write(
            "drive.jsx",
            std::string("var step = 0;\n"
                        "app.ui.setDialogResponder(function (dialog) {\n"
                        "    if (step == 0) {\n"
                        "        dialog.typeText(0x102C51, '-- the office ones") +
                lineEnd +
                "WHERE Group = \\'Office\\'');\n"
                "        dialog.pressOK();\n"
                "    } else {\n"
                "        $.writeln('read back: [' + dialog.getText(0x102C51) + ']');\n"
                "        dialog.pressCancel();\n"
                "    }\n"
                "});\n"
                "$.writeln('saved: ' + app.ui.runAction(0x102C04));\n"
                "step = 1;\n"
                "app.ui.runAction(0x102C04);\n");
        std::string said;
        ASSERT_EQ(RunScript(build.folder, build.folder.Text("drive.jsx"), {}, &said), 0) << said;
        EXPECT_NE(said.find("saved: true"), std::string::npos) << said;
        // Shown again as written: the note and its line end stay.
        EXPECT_NE(said.find("read back: [-- the office ones\rWHERE Group = 'Office']"),
                  std::string::npos)
            << said;
        const std::string bytes = build.folder.Read("user/Dorvel/Dorvel Kestrix Prefs.xml");
        EXPECT_NE(bytes.find("<DataQuery>-- the office ones" +
                             std::string(lineEnd[1] == 'r' ? "\r" : "\n") +
                             "WHERE Group = 'Office'</DataQuery>"),
                  std::string::npos)
            << bytes;
        ASSERT_EQ(build.Build(&said), 0) << said;
        EXPECT_NE(said.find("records: 10"), std::string::npos) << said;
        EXPECT_EQ(PageCount(build.Pdf()), 3);
    }
}

// A ";" is refused where a settings string carries the value, with the string it would cut: the
// password only where a connection is made with it. A file base's password is carried nowhere.
TEST(CatalogueBuildTest, ASemicolonIsRefusedOnlyInAValueASettingsStringCarries)
{
    const struct
    {
        const char* what;
        std::map<std::string, std::string> settings;
        const char* sentence; // nullptr: the catalogue is built
    } cases[] = {
        {"a file base's password", {{"Password", "pa;ss"}}, nullptr},
        {"a MySQL base's password",
         {{"SelectedConnection", "mySQL"}, {"Password", "pa;ss"}},
         "The base setting \"Catalogue\" is not used: its Password holds a \";\", which ends a "
         "value in the database settings string that its connections are made with: write it "
         "without the \";\"."},
        {"a file base's DataList",
         {{"DataList", "Na;me"}},
         "The base setting \"Catalogue\" is not used: its DataList holds a \";\", which ends a "
         "value in the database settings string that its linked items carry: write it without "
         "the \";\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CatalogueBuild build(c.settings);
        std::string said;
        EXPECT_EQ(build.Build(&said), c.sentence == nullptr ? 0 : 1) << said;
        if (c.sentence != nullptr)
        {
            EXPECT_NE(said.find(c.sentence), std::string::npos) << said;
        }
    }
}

// A setting of an ODBC data source reads its records there, not from a file base given to the
// build: the build says so in its summary, after the problems of the build engine's report.
TEST(CatalogueBuildTest, AFileBaseGivenToAnODBCSettingIsSaidNotToBeRead)
{
    CatalogueBuild build(
        {{"SelectedConnection", "ODBC"}, {"ODBCBase", "kxshop"}, {"Datatable", "products"}});
    ASSERT_EQ(kx::test::RunSQLite(build.folder.Path("shop.db"),
                                  "CREATE TABLE products (ID TEXT, Name TEXT, Description TEXT, "
                                  "Price TEXT, EAN TEXT, Image TEXT, \"Group\" TEXT);" +
                                      ProductsInsertSQL(SampleRows())),
              "");
    kx::test::WriteSQLiteODBCConfig(build.folder.Path(""),
                                    {{"kxshop", build.folder.Path("shop.db")}});
    // A product in the file base that the build is given, which it does not read.
    build.folder.Write("products.txt", "ID\tName\nKX999\tNot read\n");
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("records: 40, barcodes: 40"), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with(" s)\nThe base setting \"Catalogue\" reads its records through "
                               "its ODBC connection; the file base \"" +
                               build.FileBase() + "\" given is not read.\n"))
        << said;
    EXPECT_EQ(said.find("CatalogueDriver:"), std::string::npos) << said;
}

// The PDF's folder is looked at before the build: nothing is built for a PDF that could not be
// written.
TEST(CatalogueBuildTest, APdfFolderThatIsNoneIsToldBeforeTheBuild)
{
    CatalogueBuild build;
    const std::string folder = build.folder.Text("none");
    std::string said;
    EXPECT_EQ(build.Build(&said, {"Catalogue", Design(), build.FileBase(), folder + "/c.pdf"}), 1)
        << said;
    EXPECT_NE(said.find("The PDF cannot be written: \"" + folder + "\" is not a folder."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("building: record"), std::string::npos) << said;
}


// A word styling that would grow a record past the longest value a merge takes (26 lines
// "a<TAB>aa" double every "a" 26 times) is refused at once, told with the record and the line,
// and nothing is built; before, the build ran 110 s past a 2 s limit and took 4.8 GB.
TEST(CatalogueBuildTest, AWordStylingThatGrowsARecordPastTheLimitIsRefused)
{
    std::string doubling;
    for (int i = 0; i < 26; ++i)
        doubling += "a\taa\r";
    CatalogueBuild holder; // the word-styling file's folder
    holder.folder.Write("styling.txt", doubling);
    CatalogueBuild styled({{"WordStylingFile", holder.folder.Text("styling.txt")}});
    std::string said;
    EXPECT_EQ(styled.Build(&said), 1) << said.substr(0, 2000);
    const std::string sentence = "The word styling would make the record \"KX001\" longer by "
                                 "more than 1,048,576 characters at line ";
    EXPECT_NE(said.find(sentence), std::string::npos) << said.substr(0, 2000);
    EXPECT_EQ(said.find(sentence), said.rfind(sentence)) << "told once";
    EXPECT_FALSE(std::filesystem::exists(styled.Pdf()));
}
