// The catalogue from a script base: its data script, named relative to the setting's script
// folder as a pre-script is, delivers the sample's products; each fetch of the data runs it
// once, and a refresh pass runs it once for all of its keys.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

std::size_t Runs(const std::string& said)
{
    std::size_t runs = 0;
    for (std::size_t at = said.find("data script run\n"); at != std::string::npos;
         at = said.find("data script run\n", at + 1))
        ++runs;
    return runs;
}

} // namespace

TEST(CatalogueScriptBaseTest, TheDataScriptRunsOnceForEachFetchAndOncePerRefreshPass)
{
    kxco::test::TempFolder scripts;
    scripts.Write("data.jsx", DataScript());
    CatalogueBuild build({{"SelectedConnection", "Custom"},
                          {"ScriptPath", scripts.Text("") + "/"},
                          {"PreScriptFile", "data.jsx"}});
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40"), std::string::npos)
        << said;
    // The catalogue driver's check before the build, the build and the check of the built
    // catalogue each fetch the data once.
    EXPECT_EQ(Runs(said), 3u) << said;

    said.clear();
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed"), std::string::npos) << said;
    // The pass fetches 40 keys (and the field names) from one run.
    EXPECT_EQ(Runs(said), 1u) << said;

    // A pass that finds a changed record runs it once as well, and so does the pass after it.
    Rows rows = SampleRows();
    for (auto& row : rows)
        if (row[0] == "KX007")
            row[1] = "Renamed";
    scripts.Write("data.jsx", DataScript(rows));
    build.folder.Write("passes.jsx", "var doc = app.open(arguments[0]);\n"
                                     "app.runIdleTasks();\n"
                                     "$.writeln('pass 1: ' + doc.undoStepCount);\n"
                                     "app.runIdleTasks(5000);\n"
                                     "$.writeln('pass 2: ' + doc.undoStepCount);\n");
    said.clear();
    ASSERT_EQ(RunScript(build.folder, build.folder.Text("passes.jsx"), {build.Document()}, &said),
              0)
        << said;
    EXPECT_EQ(said, "data script run\npass 1: 1\ndata script run\npass 2: 1\n");
}

// What a script delivers is read as a file base's lines are: CR LF and LF alone end a line as CR
// does (a line of only LF is blank), a key of nothing but NUL characters is no key, a key with one
// is told whole, the records of a repeated key are listed up to ten, and data of blank lines holds
// no record.
TEST(CatalogueScriptBaseTest, LinesAndKeysOfTheDataAreReadAsAFileBasesAre)
{
    using Edit = std::function<void(Rows&)>;
    const struct
    {
        const char* what;
        Edit edit;
        std::string lineEnd;
        std::vector<std::string> lines; // of the summary; the first "" when the build is refused
    } cases[] = {
        {"CR LF line ends and a blank line",
         [](Rows& rows) { rows.insert(rows.begin() + 21, std::vector<std::string>{""}); },
         "\r\n",
         {"pages: 10, items: 240, records: 40, barcodes: 40"}},
        {"LF line ends", [](Rows&) {}, "\n", {"pages: 10, items: 240, records: 40, barcodes: 40"}},
        {"NUL keys",
         [](Rows& rows)
         {
             rows[1][0] = std::string(1, '\0');
             for (std::size_t r = 2; r <= 13; ++r)
                 rows[r][0] = std::string("KX\0X", 4);
         },
         "\r",
         {"pages: 7, items: 168, records: 28, barcodes: 28",
          "1 record without a key skipped (no card): record 1",
          "1 duplicate key, a card for its first record only: KX\\0X (records 2, 3, 4, 5, 6, 7, "
          "8, 9, 10, 11, and 2 more)"}},
        {"100,000 blank lines",
         [](Rows& rows)
         {
             rows.resize(1);
             rows.resize(100001, std::vector<std::string>{""});
         },
         "\r",
         {"", "The data of the base setting \"Catalogue\" holds no record."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rows rows = SampleRows();
        c.edit(rows);
        kxco::test::TempFolder scripts;
        scripts.Write("data.jsx", DataScript(rows, "", c.lineEnd));
        CatalogueBuild build({{"SelectedConnection", "Custom"},
                              {"ScriptPath", scripts.Text("") + "/"},
                              {"PreScriptFile", "data.jsx"}});
        std::string said;
        const bool refused = c.lines[0].empty();
        EXPECT_EQ(build.Build(&said), refused ? 1 : 0) << said;
        for (std::size_t i = refused ? 1 : 0; i < c.lines.size(); ++i)
            EXPECT_NE(said.find(c.lines[i]), std::string::npos) << c.lines[i] << "\n" << said;
    }
}

// A line feed inside a value of CR-ended data is part of the value: its record keeps its fields
// and its place, the records after it follow, its card shows the value with its line break, and
// the refresh finds it as the build placed it.
TEST(CatalogueScriptBaseTest, ALineFeedInsideAValueIsPartOfIt)
{
    Rows rows = SampleRows();
    ASSERT_EQ(rows.size(), 41u);
    rows[7][1] = "Alpha\nBeta";
    rows[40][1] = "Omega\nZeta";
    kxco::test::TempFolder scripts;
    scripts.Write("data.jsx", DataScript(rows));
    CatalogueBuild build({{"SelectedConnection", "Custom"},
                          {"ScriptPath", scripts.Text("") + "/"},
                          {"PreScriptFile", "data.jsx"}});
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40"), std::string::npos)
        << said;

    // The text frames that show a changed name, with their record keys.
    build.folder.Write("names.jsx",
                       "var items = app.open(arguments[0]).allPageItems;\n"
                       "for (var i = 0; i < items.length; ++i) {\n"
                       "    var text = items[i].kind === 'TextFrame' ? items[i].contents : '';\n"
                       "    if (/Alpha|Beta|Omega|Zeta/.test(text))\n"
                       "        $.writeln(items[i].kxsqlData.split('***DelPart***')[1] + ': ' +\n"
                       "                  text.replace(/\\n/g, '<LF>').replace(/\\r/g, '<CR>'));\n"
                       "}\n");
    std::string names;
    ASSERT_EQ(RunScript(build.folder, build.folder.Text("names.jsx"), {build.Document()}, &names),
              0)
        << names;
    EXPECT_EQ(names, "KX007: Alpha<LF>Beta\nKX040: Omega<LF>Zeta\n");

    said.clear();
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged"), std::string::npos) << said;
}

// A data script's text after the last record end of its data is no record: the build says how
// many lines it left out, the key of the first and why, in its summary (and fails when no record
// is left), doc.checkCatalogue among its lines, and the refresh names it once on standard error.
TEST(CatalogueScriptBaseTest, DataAfterTheLastRecordEndIsToldOnEveryRoad)
{
    const std::string holdsCR = "the data holds a CR, so a record ends at a CR (or CR LF) and a LF "
                                "alone is part of a value.";
    const struct
    {
        const char* what;
        std::function<void(Rows&)> edit;
        bool lastEnded;        // the last record followed by its line end
        std::string records;   // of the summary; empty when the build is refused
        std::string left;      // after "N lines of the data script "PATH" "
    } cases[] = {
        {"LF line ends, one value with CR LF",
         [](Rows& rows) { rows[1][1] = "Alpha\r\nBeta"; }, true, "records: 1,",
         "40 lines: come after the last record end of its data and are no records, the first with "
         "the key \"Beta\": " + holdsCR},
        {"LF line ends, none after the last record", [](Rows&) {}, false, "records: 39,",
         "1 line: comes after the last record end of its data and is no record, with the key "
         "\"KX040\": a record ends at a line end, which its last line lacks."},
        {"a single record without its line end", [](Rows& rows) { rows.resize(2); }, false, "",
         "1 line: comes after the last record end of its data and is no record, with the key "
         "\"KX001\": a record ends at a line end, which its last line lacks."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rows rows = SampleRows();
        c.edit(rows);
        kxco::test::TempFolder scripts;
        std::string script = DataScript(rows, "", "\n");
        if (!c.lastEnded)
            script.replace(script.rfind("\\n');"), 5, "');");
        scripts.Write("data.jsx", script);
        CatalogueBuild build({{"SelectedConnection", "Custom"},
                              {"ScriptPath", scripts.Text("") + "/"},
                              {"PreScriptFile", "data.jsx"}});
        std::string left = c.left;
        // The script as the setting names it: the script folder joined with its name.
        const std::string path = scripts.Text("") + "/data.jsx";
        left.replace(left.find(": "), 2, " of the data script \"" + path + "\" ");
        std::string said;
        const bool refused = c.records.empty();
        EXPECT_EQ(build.Build(&said), refused ? 1 : 0) << said;
        EXPECT_NE(said.find(refused ? "The data of the base setting \"Catalogue\" holds no record. " +
                                          left
                                    : left + "\n"),
                  std::string::npos)
            << said;
        if (refused)
            continue;
        EXPECT_NE(said.find(c.records), std::string::npos) << said;
        // doc.checkCatalogue gives the lines the build's summary gives.
        build.folder.Write("check.jsx", "var doc = app.open(arguments[0]);\n"
                                        "$.writeln('check:\\n' +\n"
                                        "          doc.checkCatalogue('Catalogue', arguments[1]));\n");
        said.clear();
        ASSERT_EQ(RunScript(build.folder, build.folder.Text("check.jsx"),
                            {build.Document(), Design()}, &said),
                  0)
            << said;
        const std::size_t check = said.find("check:\n");
        ASSERT_NE(check, std::string::npos) << said;
        EXPECT_NE(said.find("\n" + left + "\n", check), std::string::npos) << said;
        said.clear();
        ASSERT_EQ(build.Refresh(&said), 0) << said;
        EXPECT_NE(said.find("Quillmark: " + left + "\n"), std::string::npos) << said;
    }
}
