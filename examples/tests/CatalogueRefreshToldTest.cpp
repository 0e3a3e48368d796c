// What the refresh of a built catalogue tells when it cannot show a record, as a user meets it
// through refresh.jsx and a document refreshed over several passes: a data script that fails
// after setting its data changes no item and is named with its error; a data script no longer in
// a trusted folder is named at most once a pass; a blank first line of a file base is named as
// the build names it; a record that lost its key is named once; items whose base could not be
// read are counted apart from the unchanged ones.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

// Opens the document, lets the refresh run `passes` passes (5 s of idle time apart) and tells
// whether the texts of its items stayed and how many undo steps the passes made.
constexpr const char* kPassesScript =
    "var doc = app.open(arguments[0]);\n"
    "function texts() {\n"
    "    var shown = [];\n"
    "    for (var i = 0; i < doc.allPageItems.length; ++i) {\n"
    "        try { shown.push(doc.allPageItems[i].contents); } catch (noText) { shown.push(''); }\n"
    "    }\n"
    "    return shown.join('|');\n"
    "}\n"
    "var before = texts(), steps = doc.undoStepCount;\n"
    "for (var pass = 0; pass < Number(arguments[1]); ++pass)\n"
    "    app.runIdleTasks(pass === 0 ? 0 : 5000);\n"
    "$.writeln('texts ' + (texts() === before ? 'kept' : 'changed') + ', undo steps: ' +\n"
    "          (doc.undoStepCount - steps));\n";

constexpr int kPasses = 3;

struct Said
{
    int exitCode;
    std::string out, err;
};

Said RefreshPasses(const CatalogueBuild& build)
{
    build.folder.Write("passes.jsx", kPassesScript);
    Said said;
    said.exitCode = RunScript(build.folder, build.folder.Text("passes.jsx"),
                              {build.Document(), std::to_string(kPasses)}, &said.out, &said.err);
    return said;
}

Said RefreshJsx(const CatalogueBuild& build)
{
    Said said;
    said.exitCode =
        RunScript(build.folder, kCatalogueDir + "/refresh.jsx", {build.Document()}, &said.out,
                  &said.err);
    return said;
}

std::size_t LinesHolding(const std::string& text, const std::string& part)
{
    std::size_t lines = 0;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines += line.find(part) != std::string::npos ? 1 : 0;
    return lines;
}

Rows WithProduct(Rows rows, const std::string& key, std::size_t field, const std::string& value)
{
    for (auto& row : rows)
        if (row[0] == key)
            row[field] = value;
    return rows;
}

const std::string kLeftAsTheyWere = "Quillmark: the refresh left the items of a base as they were: ";
const std::string kNotCompared =
    "refresh: 0 items changed, 0 unchanged, 200 not compared (their base could not be read); "
    "undo steps: 0\n";

} // namespace

TEST(CatalogueRefreshToldTest, ADataScriptThatFailsAfterSettingItsDataChangesNoItem)
{
    kxco::test::TempFolder scripts;
    scripts.Write("data.jsx", DataScript());
    CatalogueBuild build({{"SelectedConnection", "Custom"},
                          {"ScriptPath", scripts.Text("") + "/"},
                          {"PreScriptFile", "data.jsx"}});
    std::string built;
    ASSERT_EQ(build.Build(&built), 0) << built;
    // KX007 renamed, then the script stops with an error.
    scripts.Write("data.jsx", DataScript(WithProduct(SampleRows(), "KX007", 1, "Renamed"),
                                         "throw new Error('the data is not complete');\n"));
    const std::string told = kLeftAsTheyWere + "The data script \"" + scripts.Text("") + "/data.jsx" +
                             "\" failed: Error: the data is not complete (line 4).";

    const Said passes = RefreshPasses(build);
    ASSERT_EQ(passes.exitCode, 0) << passes.err;
    EXPECT_EQ(passes.out.substr(passes.out.rfind("texts")), "texts kept, undo steps: 0\n")
        << passes.out;
    const std::size_t named = LinesHolding(passes.err, told);
    EXPECT_GE(named, 1u) << passes.err;
    EXPECT_LE(named, std::size_t(kPasses)) << passes.err;

    const Said refresh = RefreshJsx(build);
    ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
    EXPECT_NE(refresh.out.find("not compared: 200 items: " + told.substr(kLeftAsTheyWere.size())),
              std::string::npos)
        << refresh.out;
    EXPECT_NE(refresh.out.find(kNotCompared), std::string::npos) << refresh.out;
}

TEST(CatalogueRefreshToldTest, ADataScriptNoLongerTrustedIsNamedAtMostOnceAPass)
{
    kxco::test::TempFolder scripts;
    scripts.Write("data.jsx", DataScript());
    const std::map<std::string, std::string> scriptBase{{"SelectedConnection", "Custom"},
                                                        {"ScriptPath", scripts.Text("") + "/"},
                                                        {"PreScriptFile", "data.jsx"}};
    CatalogueBuild build(scriptBase);
    std::string built;
    ASSERT_EQ(build.Build(&built), 0) << built;
    // The project settings now trust another folder only.
    std::filesystem::create_directories(build.folder.Path("trusted"));
    std::map<std::string, std::string> moved = scriptBase;
    moved["ScriptPath"] = build.folder.Text("trusted") + "/";
    build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(moved));

    const Said passes = RefreshPasses(build);
    ASSERT_EQ(passes.exitCode, 0) << passes.err;
    EXPECT_EQ(passes.out.substr(passes.out.rfind("texts")), "texts kept, undo steps: 0\n")
        << passes.out;
    const std::size_t named = LinesHolding(passes.err, "not in a trusted script folder");
    EXPECT_GE(named, 1u) << passes.err;
    EXPECT_LE(named, std::size_t(kPasses)) << passes.err;
    // The script, the setting that trusts a folder, the folders trusted.
    EXPECT_NE(passes.err.find(kLeftAsTheyWere + "The data script \"" + scripts.Text("") + "/data.jsx" +
                              "\" is not in a trusted script folder (the ScriptPath of a base "
                              "setting in the project settings files): the trusted ones are \"" +
                              build.folder.Text("trusted") + "/\".\n"),
              std::string::npos)
        << passes.err;
    // The alert of a source without columns stays, once a pass, and says of what.
    const std::size_t alerts = LinesHolding(passes.err, "information alert: File is empty: ");
    EXPECT_LE(alerts, std::size_t(kPasses)) << passes.err;
    EXPECT_EQ(LinesHolding(passes.err, "Quillmark: the alert \"File is empty: \" is said of the "
                                       "script base of the data script \"" +
                                           scripts.Text("") +
                                           "/data.jsx\", which is no file: "
                                           "it gave no field names."),
              alerts)
        << passes.err;
}

TEST(CatalogueRefreshToldTest, ABlankFirstLineIsNamedByTheBuildAndTheRefresh)
{
    for (const bool built : {false, true})
    {
        SCOPED_TRACE(built ? "refresh" : "build");
        CatalogueBuild build;
        std::string said;
        if (built)
        {
            ASSERT_EQ(build.Build(&said), 0) << said;
        }
        const std::string text = build.folder.Read("products.txt");
        build.folder.Write("products.txt", "\n" + text);
        const std::string sentence = "Line 1 of the file base \"" + build.FileBase() +
                                     "\" is blank: the field names must be its first line.";
        if (!built)
        {
            EXPECT_NE(build.Build(&said), 0) << said;
            EXPECT_NE(said.find(sentence), std::string::npos) << said;
            continue;
        }
        const Said refresh = RefreshJsx(build);
        ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
        EXPECT_NE(refresh.err.find(kLeftAsTheyWere + sentence + "\n"), std::string::npos)
            << refresh.err;
        EXPECT_NE(refresh.out.find(kNotCompared), std::string::npos) << refresh.out;
    }
}

TEST(CatalogueRefreshToldTest, ARecordThatLostItsKeyIsNamedOnce)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    WriteFileBase(build.FileBase(), WithProduct(SampleRows(), "KX007", 0, ""));

    const Said passes = RefreshPasses(build);
    ASSERT_EQ(passes.exitCode, 0) << passes.err;
    EXPECT_EQ(passes.out.substr(passes.out.rfind("texts")), "texts kept, undo steps: 0\n")
        << passes.out;
    EXPECT_EQ(LinesHolding(passes.err, "Quillmark: the key \"KX007\" is held by no record of the "
                                       "file base \"" +
                                           build.FileBase() +
                                           "\" any more (its line was removed or lost its key): "
                                           "the refresh leaves its items as they were."),
              1u)
        << passes.err;
}

TEST(CatalogueRefreshToldTest, ItemsOfABaseThatCannotBeReadAreNotCountedAsUnchanged)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    std::filesystem::remove(build.folder.Path("products.txt"));

    const Said refresh = RefreshJsx(build);
    ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
    EXPECT_NE(refresh.out.find("not compared: 200 items: The file base \"" + build.FileBase() +
                               "\" does not exist.\n"),
              std::string::npos)
        << refresh.out;
    EXPECT_NE(refresh.out.find(kNotCompared), std::string::npos) << refresh.out;
}

// A DataQuery the file base can no longer read (its field was renamed after the build) leaves the
// items as they were and is named once a pass, with the field the data now has, as the build
// names it; its records are not each told as gone.
TEST(CatalogueRefreshToldTest, ADataQueryTheFileBaseCannotReadAnyMoreIsNamedOnce)
{
    CatalogueBuild build(
        std::map<std::string, std::string>{{"DataQuery", "WHERE Group = 'Office'"}});
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    ASSERT_NE(said.find("records: 10,"), std::string::npos) << said;
    Rows rows = SampleRows();
    rows[0][6] = "Gruop";
    WriteFileBase(build.FileBase(), rows);
    const std::string told =
        "The DataQuery \"WHERE Group = 'Office'\" of the file base \"" + build.FileBase() +
        "\" names the field \"Group\", which its data does not have: did you mean \"Gruop\"? Its "
        "fields are \"ID\", \"Name\", \"Description\", \"Price\", \"EAN\", \"Image\" and "
        "\"Gruop\".";

    const Said passes = RefreshPasses(build);
    ASSERT_EQ(passes.exitCode, 0) << passes.err;
    EXPECT_EQ(passes.out.substr(passes.out.rfind("texts")), "texts kept, undo steps: 0\n")
        << passes.out;
    const std::size_t named = LinesHolding(passes.err, kLeftAsTheyWere + told);
    EXPECT_GE(named, 1u) << passes.err;
    EXPECT_LE(named, std::size_t(kPasses)) << passes.err;
    EXPECT_EQ(LinesHolding(passes.err, "is held by no record"), 0u) << passes.err;

    const Said refresh = RefreshJsx(build);
    ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
    EXPECT_NE(refresh.out.find("not compared: 50 items: " + told), std::string::npos)
        << refresh.out;
}

// Items whose record left the file base (its line removed, or its key lost) are left as they
// were: refresh.jsx counts them as not compared, with the refresh's sentence, not as unchanged.
TEST(CatalogueRefreshToldTest, ItemsOfARecordGoneFromTheFileBaseAreNotCountedAsUnchanged)
{
    const struct
    {
        const char* name;
        bool lineRemoved;
    } cases[] = {{"line removed", true}, {"key lost", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CatalogueBuild build;
        std::string said;
        ASSERT_EQ(build.Build(&said), 0) << said;
        Rows rows = SampleRows();
        if (c.lineRemoved)
            rows.erase(rows.begin() + 7); // KX007
        else
            rows = WithProduct(rows, "KX007", 0, "");
        WriteFileBase(build.FileBase(), rows);

        const Said refresh = RefreshJsx(build);
        ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
        EXPECT_NE(refresh.out.find("not compared: 5 items: The key \"KX007\" is held by no record "
                                   "of the file base \"" +
                                   build.FileBase() +
                                   "\" any more (its line was removed or lost its key).\n"),
                  std::string::npos)
            << refresh.out;
        EXPECT_NE(refresh.out.find("refresh: 0 items changed, 195 unchanged, 5 not compared (their "
                                   "record is no longer in their file base); undo steps: 0\n"),
                  std::string::npos)
            << refresh.out;
    }
}
