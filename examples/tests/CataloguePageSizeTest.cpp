// A script sizes a document's pages and margins through the document output (setPageSize): one
// undo step, the pages a build adds take the size, and the document reopened in a new pagehost
// keeps it; what cannot be set is refused with its reason and changes nothing. The example's
// build.jsx takes a page size as its last argument and sets it so.
#include "CatalogueBuildFixture.h"

#include <regex>

namespace page_size_test
{
namespace
{

using namespace catalogue::test;

const std::string kLetter = "0 -306 792 306";
const std::string kHostRefused =
    "The pages were not sized: the host refused the size or the margins (the margins are set "
    "first, so they must also fit the pages as they are); nothing was changed.";

TEST(CataloguePageSizeTest, ASizeAndMarginsAreSetInOneStepOrRefusedWithTheirReason)
{
    const struct
    {
        const char* name;
        const char* arguments; // of setPageSize
        std::string said;      // what was thrown, or "set"
        std::string bounds;    // of the first page afterwards
    } cases[] = {
        {"A4", "595.28, 841.89, 36, 36, 36, 36", "set", "0 -297.64 841.89 297.64"},
        {"no width", "0, 841.89, 36, 36, 36, 36",
         "The pages were not sized: a page's width and height must be numbers from 3 to 14400 pt "
         "(0 x 841.89 pt given).",
         kLetter},
        // Larger than a PDF's page can be.
        {"a page of 100,000 pt", "100000, 841.89, 36, 36, 36, 36",
         "The pages were not sized: a page's width and height must be numbers from 3 to 14400 pt "
         "(100000 x 841.89 pt given).",
         kLetter},
        {"the largest page", "14400, 14400, 36, 36, 36, 36", "set", "0 -7200 14400 7200"},
        // Margins left out keep the document's.
        {"no margins", "595.28, 841.89", "set", "0 -297.64 841.89 297.64"},
        {"a negative margin", "595.28, 841.89, -1, 36, 36, 36",
         "The pages were not sized: the margins (top -1, left 36, bottom 36, right 36 pt) must be "
         "0 or more and leave room on a page of 595.28 x 841.89 pt.",
         kLetter},
        {"margins wider than the new page", "300, 400, 10, 150, 10, 150",
         "The pages were not sized: the margins (top 10, left 150, bottom 10, right 150 pt) must "
         "be 0 or more and leave room on a page of 300 x 400 pt.",
         kLetter},
        // The margins come first, and the pages as they are cannot hold them.
        {"margins only the new page holds", "2000, 3000, 36, 400, 36, 400", kHostRefused, kLetter},
        {"a margin as text", "595.28, 841.89, 36, 36, 36, 'wide'",
         "Missing or invalid required parameter 'right'", kLetter},
        {"a size as text", "'A4', 841.89, 36, 36, 36, 36",
         "Missing or invalid required parameter 'width'", kLetter},
    };
    std::string script = "var cases = [];\n";
    for (const auto& c : cases)
        script +=
            std::string("cases.push(function (doc) { doc.setPageSize(") + c.arguments + "); });\n";
    script += "for (var i = 0; i < cases.length; ++i) {\n"
              "    var doc = app.documents.add();\n"
              "    var said = 'set';\n"
              "    try { cases[i](doc); } catch (refused) { said = refused.message; }\n"
              "    $.writeln(said + ' | ' + doc.pages[0].bounds.join(' ') + ' | ' +\n"
              "              doc.undoStepCount);\n"
              "    doc.close();\n"
              "}\n";
    kxco::test::TempFolder folder;
    folder.Write("sizes.jsx", script);
    std::string said, errors;
    ASSERT_EQ(RunScript(folder, folder.Text("sizes.jsx"), {}, &said, &errors), 0) << said << errors;
    std::istringstream lines(said);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, c.said + " | " + c.bounds + " | " + (c.said == "set" ? "1" : "0"));
    }
    // Only the host's own refusal is alerted, by the step it refused.
    EXPECT_EQ(errors, "pagehost: information alert: Error: setMarginPrefsCmd\n"
                      "pagehost: information alert: Error: setPageMarginsCmd\n");
}

TEST(CataloguePageSizeTest, ABuildOnA4PagesIsReopenedOnA4Pages)
{
    CatalogueBuild build;
    build.folder.Write("a4.jsx", "var doc = app.documents.add();\n"
                                 "doc.setPageSize(595.28, 841.89, 30, 20, 30, 20);\n"
                                 "doc.buildCatalogue('Catalogue', arguments[0], 4, 1, "
                                 "arguments[1]);\n"
                                 "doc.save(arguments[2]);\n");
    build.folder.Write("open.jsx", "var doc = app.open(arguments[0]);\n"
                                   "var sizes = {};\n"
                                   "for (var i = 0; i < doc.pages.length; ++i) {\n"
                                   "    var b = doc.pages[i].bounds;\n"
                                   "    sizes[(b[3] - b[1]) + ' x ' + Math.round((b[2] - b[0]) "
                                   "* 100) / 100] = true;\n"
                                   "}\n"
                                   "var all = [];\n"
                                   "for (var size in sizes) all.push(size);\n"
                                   "$.writeln(doc.pages.length + ' pages: ' + all.join(', '));\n");
    std::string said;
    ASSERT_EQ(RunScript(build.folder, build.folder.Text("a4.jsx"),
                        {Design(), build.FileBase(), build.folder.Text("a4.indd")}, &said),
              0)
        << said;
    ASSERT_EQ(RunScript(build.folder, build.folder.Text("open.jsx"), {build.folder.Text("a4.indd")},
                        &said),
              0)
        << said;
    EXPECT_EQ(said, "10 pages: 595.28 x 841.89\n");
}

// The sizes of a PDF's pages, "W x H" in points, each once.
std::set<std::string> PageSizes(const std::string& pdf)
{
    std::string info;
    RunTool("pdfinfo -f 1 -l 1000 " + Quoted(pdf), &info, false);
    std::set<std::string> sizes;
    std::istringstream lines(info);
    static const std::regex kPageSize("Page +[0-9]+ size: +([0-9.]+ x [0-9.]+) pts.*");
    for (std::string line; std::getline(lines, line);)
        if (std::smatch size; std::regex_match(line, size, kPageSize))
            sizes.insert(size[1]);
    return sizes;
}

// build.jsx takes a page size as its last argument, by name or in points, and sets it as
// setPageSize does before the build: every page of the PDF has it, and the document is saved when
// named before it; a size it cannot read, or one setPageSize refuses, is told and nothing is built.
TEST(CataloguePageSizeTest, TheExampleBuildTakesAPageSizeAsItsLastArgument)
{
    const struct
    {
        const char* name;
        std::vector<std::string> after; // the arguments after OUT.pdf
        bool built;
        std::string said; // the pages' size, or the refusal's sentence
    } cases[] = {
        {"A4 by name, no document", {"a4"}, true, "595.28 x 841.89"},
        {"in points, with the document", {"catalogue.indd", "420 \u00d7 595"}, true, "420 x 595"},
        {"a name it does not know", {"catalogue.indd", "A5"}, false,
         "The page size \"A5\" is none build.jsx knows: give A4, Letter or WIDTH x HEIGHT in "
         "points, such as 595.28 x 841.89."},
        {"a side setPageSize refuses", {"2 x 400"}, false,
         "The pages were not sized: a page's width and height must be numbers from 3 to 14400 pt "
         "(2 x 400 pt given)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CatalogueBuild build;
        std::vector<std::string> arguments{"Catalogue", Design(), build.FileBase(), build.Pdf()};
        for (const std::string& argument : c.after)
            arguments.push_back(argument == "catalogue.indd" ? build.Document() : argument);
        std::string said;
        const int status = build.Build(&said, arguments);
        if (!c.built)
        {
            EXPECT_EQ(status, 1) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
            EXPECT_FALSE(std::filesystem::exists(build.Document()));
            continue;
        }
        ASSERT_EQ(status, 0) << said;
        EXPECT_EQ(PageCount(build.Pdf()), 10);
        EXPECT_EQ(PageSizes(build.Pdf()), std::set<std::string>{c.said});
        EXPECT_EQ(std::filesystem::exists(build.Document()), c.after.size() == 2);
    }
}

// build.jsx counts a barcode only where its page shows it whole with the quiet zones a scanner
// needs, and the build's report names the others with their size: on pages of 300 x 400 pt the
// cards run past the right edge and zbarimg reads no barcode (it counted all 40); on 600 x 300 pt
// the last card of each page runs past the bottom, its digits cut.
TEST(CataloguePageSizeTest, TheExampleBuildCountsTheBarcodesItsPagesShowWhole)
{
    const std::string notWhole =
        " that their page does not show whole with the quiet zones a scanner needs: ";
    const struct
    {
        const char* size;
        int counted;
        std::string told;
    } cases[] = {
        {"300 x 400", 0,
         "40 barcodes" + notWhole + "4006381330077 (KX001, 105.4 x 97.6 pt with them, outside the "
         "page), "},
        {"600 x 300", 30,
         "10 barcodes" + notWhole + "4006381330282 (KX004, 105.4 x 97.6 pt with them, past the "
         "edge of its page of 600 x 300 pt), 4006381330565 (KX008, "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        CatalogueBuild build;
        std::string said;
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), build.FileBase(), build.Pdf(), c.size}),
                  0)
            << said;
        EXPECT_NE(said.find("records: 40, barcodes: " + std::to_string(c.counted) + ","),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("\n" + c.told), std::string::npos) << said;
        // Its 10 pages hold four cards each, laid out alike: the first one is read. What is
        // counted is read; a barcode cut at the bottom may still be read, not whole.
        ASSERT_EQ(PageCount(build.Pdf()), 10);
        const std::size_t read = BarcodesOnPage(build.folder, build.Pdf(), 1).size();
        EXPECT_GE(read * 10, std::size_t(c.counted));
        if (c.counted == 0)
        {
            EXPECT_EQ(read, 0u);
        }
    }
}

// Five arguments: the fifth is the document when it names a file, else a page size, which must
// be one build.jsx knows: "A5" is refused as it is in the sixth place, not saved as a document
// of that name with Letter pages.
TEST(CataloguePageSizeTest, AFifthArgumentThatIsNoKnownPageSizeNorAFileIsRefused)
{
    const struct
    {
        const char* fifth;
        int status;
        bool documentSaved;
    } cases[] = {
        {"A5", 1, false},
        {"letterhead", 1, false},
        {"out/catalogue.indd", 0, true},
        {"Letter", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fifth);
        CatalogueBuild build;
        std::filesystem::create_directories(build.folder.Path("out"));
        std::string said;
        const int status = RunScript(build.folder, kCatalogueDir + "/build.jsx",
                                     {"Catalogue", Design(), build.FileBase(), build.Pdf(), c.fifth},
                                     &said, nullptr, "", false, build.folder.Text(""));
        EXPECT_EQ(status, c.status) << said;
        EXPECT_EQ(std::filesystem::exists(build.Pdf()), c.status == 0) << said;
        EXPECT_EQ(std::filesystem::exists(build.Document()), c.documentSaved) << said;
        EXPECT_FALSE(std::filesystem::exists(build.folder.Path(c.fifth)) && !c.documentSaved);
        if (c.status != 0)
        {
            EXPECT_NE(said.find("The page size \"" + std::string(c.fifth) +
                                "\" is none build.jsx knows: give A4, Letter or WIDTH x HEIGHT in "
                                "points, such as 595.28 x 841.89 (a document is named with its "
                                "extension: OUT.indd)."),
                      std::string::npos)
                << said;
        }
    }
}

} // namespace
} // namespace page_size_test
