// The catalogue palette on the sample's data, worked through app.ui as an operator works it
// (scripts/palette.jsx), tells the data problems the example's build tells, in the same
// sentences: a DataID the data lacks refuses the create and the calculation before anything is
// built; the other problems come in one alert after the build, which lists each kind as the
// example's summary does; the update names the items it cannot link to a record.
// A create in another document than the one the design was chosen in leaves no preview behind.
#include "CatalogueBuildFixture.h"
#include "peers/LoopbackPort.h"

using namespace catalogue::test;

namespace
{

const std::string kFields = "\"ID\", \"Name\", \"Description\", \"Price\", \"EAN\", \"Image\" and "
                            "\"Group\"";

// The example's build in a folder of its own, whose base setting names the folder's design
// folder (with the sample's item design) and file base, as the palette reads them.
class PaletteBuild : public CatalogueBuild
{
public:
    explicit PaletteBuild(std::map<std::string, std::string> values = {})
    {
        std::filesystem::create_directories(folder.Path("designs"));
        std::filesystem::copy_file(Design(), folder.Path("designs/product.idms"));
        values.emplace("DesignPath", folder.Text("designs") + "/");
        values.emplace("FileBase", FileBase());
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(values));
    }

    // palette.jsx with the arguments after the design's name; its standard error apart.
    int Palette(std::string* said, std::string* errors, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{"product.idms"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunScript(folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/palette.jsx", all,
                         said, errors);
    }
};

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The six data lines of a page design placed by position: a record, a blank line, a record, a
// repeated key, a line without a key (a space), a record (the sample's fields, keys K1 to K3).
Rows SixLines()
{
    auto row = [](const std::string& key, const std::string& name)
    { return std::vector<std::string>{key, name, "", "1.00", "", "", "Office"}; };
    return {Header(),         row("K1", "One"),    {""},
            row("K2", "Two"), row("K1", "Dup"), row(" ", "NoKey"), row("K3", "Three")};
}

} // namespace

// Every item would get an empty record key, which no update finds again: the create and the
// calculation are refused with the example's sentence, and nothing is built.
TEST(CataloguePaletteTest, ADataIDTheDataLacksIsRefusedOnEveryRoad)
{
    PaletteBuild build(std::map<std::string, std::string>{{"DataID", "Nope"}});
    const std::string sentence = "The base setting \"Catalogue\" names the field \"Nope\" as its "
                                 "DataID, which its data does not have. Its fields are " +
                                 kFields + ".";
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create", "calculate"}), 0) << errors;
    EXPECT_EQ(said, "alert:\n" + sentence + "\ncreate: true\nalert:\n" + sentence +
                        "\ncalculate: true\nitems: 5, linked: 0\n");
    EXPECT_EQ(errors, "KestrixMain: " + sentence + "\nKestrixMain: " + sentence + "\n");

    EXPECT_EQ(build.Build(&said), 1);
    EXPECT_NE(said.find(sentence), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
}

// Every refusal of the palette's create and calculation, the build engine's (a DataList the data
// lacks) and the palette's own (a DataQuery the file base cannot read as written or that names a
// field the data lacks, a blank line 1, a server that is down), is told the same way before
// anything is built: one alert, and its sentence on standard error; the example's build refuses
// them too.
TEST(CataloguePaletteTest, EveryRefusalIsToldInAnAlertAndOnStandardError)
{
    const std::string down = std::to_string(kx::test::UnusedLoopbackPort());
    const struct
    {
        std::map<std::string, std::string> settings;
        bool blankLineOne;
        std::string sentence; // the start of it, for a server's words
    } cases[] = {
        {{{"DataList", "Nmae"}},
         false,
         "The base setting \"Catalogue\" names the field \"Nmae\" as its DataList, which its data "
         "does not have: did you mean \"Name\"? Its fields are " +
             kFields + "."},
        {{{"DataQuery", "WHERE Gruop='Office'"}},
         false,
         "The DataQuery \"WHERE Gruop='Office'\" of the base setting \"Catalogue\" names the field "
         "\"Gruop\", which its data does not have: did you mean \"Group\"? Its fields are " +
             kFields + "."},
        {{{"DataQuery", "WHERE Group <> 'Office'"}},
         false,
         "The DataQuery \"WHERE Group <> 'Office'\" of the base setting \"Catalogue\" is not a "
         "condition a file base can read: its operator \"<>\" is neither \"=\" nor \"LIKE\". A "
         "file base takes one comparison after WHERE, field = 'value' or field LIKE 'value' (\"%\" "
         "a wildcard at either end of the value, letter case ignored), or a text without the word "
         "WHERE, looked for in every field."},
        // Not cut at the ";" (which would build the records of "Notebook" alone).
        {{{"DataQuery", "Notebook;zzz"}},
         false,
         "The base setting \"Catalogue\" is not used: its DataQuery holds a \";\", which ends a "
         "value in the database settings string that its linked items carry: write it without "
         "the \";\"."},
        {{}, true, "Line 1 of the file base \""},
        {{{"SelectedConnection", "mySQL"},
          {"IPNumber", "127.0.0.1"},
          {"PortNumber", down},
          {"User", "kx"},
          {"Database", "catalogue"},
          {"Datatable", "products"}},
         false,
         "Cannot reach the MySQL server at 127.0.0.1:" + down + " ("},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sentence);
        PaletteBuild build(c.settings);
        if (c.blankLineOne)
        {
            Rows rows = SampleRows();
            rows.insert(rows.begin(), std::vector<std::string>{""});
            WriteFileBase(build.FileBase(), rows);
        }
        std::string said, errors;
        ASSERT_EQ(build.Palette(&said, &errors, {"create", "calculate"}), 0) << errors;
        const std::size_t end = said.find("\ncreate: true\n");
        ASSERT_NE(end, std::string::npos) << said;
        ASSERT_TRUE(said.starts_with("alert:\n" + c.sentence)) << said;
        const std::string sentence = said.substr(7, end - 7);
        EXPECT_EQ(said, "alert:\n" + sentence + "\ncreate: true\nalert:\n" + sentence +
                            "\ncalculate: true\nitems: 5, linked: 0\n");
        EXPECT_EQ(errors, "KestrixMain: " + sentence + "\nKestrixMain: " + sentence + "\n");

        EXPECT_EQ(build.Build(&said), 1);
        EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
    }
}

// A merge field the data lacks, an image folder that does not exist, a repeated key, lines
// without a key and values in quotes: the palette builds what the data gives and tells each in
// one alert, the example's summary the same lines.
TEST(CataloguePaletteTest, TheOtherProblemsAreToldInOneAlertAsTheSummaryTellsThem)
{
    PaletteBuild build(
        std::map<std::string, std::string>{{"ImagePath", "/nonexistent-kx-images/"}});
    Rows rows = SampleRows();
    rows[0][2] = "Descripton";
    for (std::size_t r = 1; r < rows.size(); ++r)
        rows[r][1] = "\"" + rows[r][1] + "\"";
    std::vector<std::string> repeated = rows[5];
    repeated[1] = "\"Duplicate Clips\"";
    rows.push_back(repeated);                                                    // line 42
    rows.push_back({" ", "\"Nameless Product\"", "", "1.00", "", "", "Office"}); // line 43
    rows.push_back({""});                                                        // line 44
    WriteFileBase(build.FileBase(), rows);
    const std::vector<std::string> problems = {
        "2 lines without a key skipped (no card): lines 43, 44",
        "1 merge field not in the data: [Description] (did you mean [Descripton]?); the data's "
        "fields: [ID], [Name], [Descripton], [Price], [EAN], [Image] and [Group]",
        "1 duplicate key, a card for its first record only: KX005 (lines 6 and 42)",
        "1 field whose values stand in quotes, which are part of each value (a TAB-separated "
        "file base has no text qualifiers): [Name]",
        "the image folder /nonexistent-kx-images/ does not exist: 40 pictures missing",
    };

    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create"}), 0) << errors;
    EXPECT_EQ(said, "alert:\nThe catalogue was built with these problems:\n" + Lines(problems) +
                        "create: true\nitems: 205, linked: 200\n");
    // Also on standard error, a line each.
    std::string logged;
    for (const std::string& line : problems)
        logged += "KestrixMain: " + line + "\n";
    EXPECT_EQ(errors, logged);

    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 200, records: 40, barcodes: 40"), std::string::npos)
        << said;
    EXPECT_TRUE(said.ends_with(" s)\n" + Lines(problems))) << said;
}

// A document whose items name a key field their data no longer has: the update leaves them and
// names them by their pages, with the sentence of the refused build.
TEST(CataloguePaletteTest, TheUpdateNamesTheItemsItCannotLink)
{
    PaletteBuild build;
    const std::string document = build.folder.Text("palette.indd");
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create", "save:" + document}), 0) << errors;
    ASSERT_EQ(said, "create: true\nitems: 245, linked: 200\n") << errors;

    Rows rows = SampleRows();
    rows[0][0] = "Code";
    WriteFileBase(build.FileBase(), rows);
    ASSERT_EQ(build.Palette(&said, &errors, {"open:" + document, "update"}), 0) << errors;
    const std::string unlinked =
        "200 linked items on pages 1 to 10: The base setting \"Catalogue\" names the field "
        "\"ID\" as its DataID, which its data does not have. Its fields are \"Code\", \"Name\", "
        "\"Description\", \"Price\", \"EAN\", \"Image\" and \"Group\".";
    EXPECT_EQ(said, "alert:\nThe update could not link these items to a record:\n" + unlinked +
                        "\nupdate: true\nitems: 245, linked: 200\n");
    EXPECT_EQ(errors, "KestrixMain: " + unlinked + "\n");
}

// What the example's build refuses a base with, or names in its summary, the palette's create
// tells in the same sentence, naming the base setting: a file base with its field names and no
// record, a DataID field empty on every line, a spreadsheet or a PDF given as the file base, a
// pre-script that throws.
TEST(CataloguePaletteTest, ThePaletteTellsWhatTheExamplesBuildTells)
{
    Rows keyless = SampleRows();
    for (std::size_t r = 1; r < keyless.size(); ++r)
        keyless[r][0] = " ";
    const struct
    {
        const char* what;
        std::string bytes; // the file base; empty: the sample's rows
        Rows rows;
        std::map<std::string, std::string> settings;
        std::string sentence; // "{}": the file base's path
        bool refused;
    } cases[] = {
        {"field names and no record", "ID\tName\tDescription\tPrice\tEAN\tImage\tGroup\n", {},
         {}, "The data of the base setting \"Catalogue\" holds no record.", true},
        {"DataID empty on every line", "", keyless, {},
         "No record of the base setting \"Catalogue\" has a key: its DataID field \"ID\" is "
         "empty on every line (40 lines).",
         true},
        {"spreadsheet", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml", {},
         {},
         "The file base \"{}\" is not a text file base: it is a ZIP archive (as an .xlsx or .ods "
         "spreadsheet is). A file base is a table saved as text (TAB-, comma- or "
         "semicolon-separated, or XML). The base setting \"Catalogue\" reads its records "
         "there.",
         true},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", {}, {},
         "The file base \"{}\" is not a text file base: it is a PDF document. A file base is a "
         "table saved as text (TAB-, comma- or semicolon-separated, or XML). The base setting "
         "\"Catalogue\" reads its records there.",
         true},
        {"pre-script that throws", "", SampleRows(),
         {{"PreScriptFile", "pre.jsx"}},
         "the pre-script \"pre.jsx\" failed: Error: no stock file (line 2)", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> settings = c.settings;
        kxco::test::TempFolder scripts;
        scripts.Write("pre.jsx", "var stock = null;\nthrow new Error('no stock file');\n");
        if (!settings.empty())
            settings.emplace("ScriptPath", scripts.Text("") + "/");
        PaletteBuild build(settings);
        if (c.rows.empty())
            build.folder.Write("products.txt", c.bytes);
        else
            WriteFileBase(build.FileBase(), c.rows);
        std::string sentence = c.sentence;
        if (const std::size_t at = sentence.find("{}"); at != std::string::npos)
            sentence.replace(at, 2, build.FileBase());

        std::string said, errors;
        ASSERT_EQ(build.Palette(&said, &errors, {"create"}), 0) << errors;
        const std::string alert = c.refused ? sentence
                                            : "The catalogue was built with these problems:\n" +
                                                  sentence;
        EXPECT_TRUE(said.starts_with("alert:\n" + alert + "\ncreate: true\n")) << said;
        EXPECT_EQ(said.find("alert:", 1), std::string::npos) << "once: " << said;

        EXPECT_EQ(build.Build(&said), c.refused ? 1 : 0) << said;
        EXPECT_NE(said.find(c.refused ? sentence : " s)\n" + sentence + "\n"), std::string::npos)
            << said;
    }
}


// A listed item design that is no design: the palette tells it in one sentence naming the base
// setting, once for the preview and once for the create, without the import's "Import Failure";
// build.jsx, given the design's bare name, tells the same sentence.
TEST(CataloguePaletteTest, ADesignThatIsNoDesignIsToldAsTheExamplesBuildTellsIt)
{
    PaletteBuild build;
    const std::string design = build.folder.Text("designs") + "/product.idms";
    build.folder.Write("designs/product.idms", "Name\tPrice\rChair\t12\r");
    const std::string sentence = "The file \"" + design +
                                 "\" of the base setting \"Catalogue\" is not an item design: it "
                                 "is not XML.";
    const std::string told = "alert:\n" + sentence + "\n";
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create"}), 0) << errors;
    EXPECT_TRUE(said.starts_with(told + told + "create: true\n")) << said;
    EXPECT_EQ(errors, "KestrixMain: " + sentence + "\nKestrixMain: " + sentence + "\n");

    EXPECT_EQ(build.Build(&said, {"Catalogue", "product.idms", build.FileBase(), build.Pdf()}), 1)
        << said;
    EXPECT_NE(said.find(sentence), std::string::npos) << said;
    EXPECT_EQ(said.find("information alert"), std::string::npos) << said;
}

// Records that left the data: the update leaves their items as they are and names them by their
// pages and keys.
TEST(CataloguePaletteTest, TheUpdateNamesTheItemsWhoseRecordLeftTheData)
{
    PaletteBuild build;
    const std::string document = build.folder.Text("palette.indd");
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create", "save:" + document}), 0) << errors;
    ASSERT_EQ(said, "create: true\nitems: 245, linked: 200\n") << errors;

    Rows rows = SampleRows();
    rows.erase(rows.begin() + 1, rows.begin() + 3); // KX001 and KX002
    WriteFileBase(build.FileBase(), rows);
    ASSERT_EQ(build.Palette(&said, &errors, {"open:" + document, "update"}), 0) << errors;
    const std::string gone =
        "10 linked items on page 1: 2 records are no longer in the data: KX001, KX002";
    const std::string upToDate = "Nothing was updated: the 200 linked page items of the document "
                                 "are up to date with their records.";
    EXPECT_EQ(said, "alert:\nThe update could not link these items to a record:\n" + gone +
                        "\nupdate: true\nitems: 245, linked: 200\n");
    EXPECT_EQ(errors, "KestrixMain: " + gone + "\n");
}

// Records that joined the data since the build get no card from the update: it names how many
// and which, with the items whose record left the data when there are such. A second update that
// finds the same records without a card names them on standard error only: a page design of fewer
// lines than the data has records leaves them out at every update; with nothing else to tell, it
// says that it changed nothing.
TEST(CataloguePaletteTest, TheUpdateNamesTheRecordsThatGotNoCardOnce)
{
    PaletteBuild build;
    const std::string document = build.folder.Text("palette.indd");
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create", "save:" + document}), 0) << errors;
    ASSERT_EQ(said, "create: true\nitems: 245, linked: 200\n") << errors;

    const std::string noCardHead = "The update keeps the cards the document holds; these records "
                                   "of the data have none (a build places them):";
    const std::string unlinkedHead = "The update could not link these items to a record:";
    const std::string gone =
        "10 linked items on page 1: 2 records are no longer in the data: KX001, KX002";
    const std::string upToDate = "Nothing was updated: the 200 linked page items of the document "
                                 "are up to date with their records.";
    const struct
    {
        const char* name;
        int added;
        bool removeTwo;
        std::string told;      // the first update's alert
        std::string toldAgain; // the second update's alert, "" for none
        std::string logged;    // by each update
        std::string loggedAfter; // and after it by the second
    } cases[] = {
        {"three added", 3, false, noCardHead + "\n3 records without a card: KX101, KX102, KX103",
         upToDate, "3 records without a card: KX101, KX102, KX103", upToDate},
        {"twelve added, two removed", 12, true,
         unlinkedHead + "\n" + gone + "\n" + noCardHead +
             "\n12 records without a card: KX101, KX102, KX103, KX104, KX105, KX106, KX107, "
             "KX108, KX109, KX110, and 2 more",
         unlinkedHead + "\n" + gone,
         gone + "\nKestrixMain: 12 records without a card: KX101, KX102, KX103, KX104, KX105, "
                "KX106, KX107, KX108, KX109, KX110, and 2 more",
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rows rows = SampleRows();
        for (int i = 1; i <= c.added; ++i)
        {
            std::vector<std::string> row = rows[1];
            row[0] = "KX" + std::to_string(100 + i);
            rows.push_back(row);
        }
        if (c.removeTwo)
            rows.erase(rows.begin() + 1, rows.begin() + 3); // KX001 and KX002
        WriteFileBase(build.FileBase(), rows);
        ASSERT_EQ(build.Palette(&said, &errors, {"open:" + document, "update", "update"}), 0)
            << errors;
        EXPECT_EQ(said, "alert:\n" + c.told + "\nupdate: true\n" +
                            (c.toldAgain.empty() ? "" : "alert:\n" + c.toldAgain + "\n") +
                            "update: true\nitems: 245, linked: 200\n");
        const std::string logged = "KestrixMain: " + c.logged + "\n";
        EXPECT_EQ(errors, logged + logged +
                              (c.loggedAfter.empty() ? "" : "KestrixMain: " + c.loggedAfter + "\n"));
    }
}

// The pre-defined build places records by their line's position: a blank line keeps its place
// empty as a repeated key and a line without a key do, so each record stands where its line
// does. From a file base and from a script base's data script, through the palette's create.
TEST(CataloguePaletteTest, ABlankDataLineKeepsItsPlaceInAPageDesign)
{
    for (const bool scriptBase : {false, true})
    {
        SCOPED_TRACE(scriptBase ? "script base" : "file base");
        kxco::test::TempFolder scripts;
        std::map<std::string, std::string> values;
        if (scriptBase)
        {
            std::string header, records;
            for (const std::string& name : Header())
                header += (header.empty() ? "" : "\\t") + name;
            const Rows rows = SixLines();
            for (std::size_t r = 1; r < rows.size(); ++r)
            {
                std::string line;
                for (const std::string& field : rows[r])
                    line += (line.empty() ? "" : "\\t") + field;
                records += line + "\\r";
            }
            scripts.Write("data.jsx", "app.scriptArgs.set('HeaderData', '" + header +
                                          "');\napp.scriptArgs.set('ProductionData', '" +
                                          records + "');\n");
            values = {{"SelectedConnection", "Custom"},
                      {"ScriptPath", scripts.Text("") + "/"},
                      {"PreScriptFile", "data.jsx"}};
        }
        PaletteBuild build(values);
        WriteFileBase(build.FileBase(), SixLines());
        std::string lines;
        for (int n = 0; n < 6; ++n)
            lines += "product.idms\t0\t0\t\t\t1\r";
        build.folder.Write("designs/six.dkc", lines + "-1***");
        std::string said, errors;
        ASSERT_EQ(build.Palette(&said, &errors, {"page:six.dkc", "create", "places"}), 0) << errors;
        EXPECT_NE(said.find("create: true\nplaces: K1 - K2 - - K3\n"), std::string::npos) << said;
        // The report names the blank line and the line without a key alike.
        if (!scriptBase)
        {
            EXPECT_NE(said.find("2 lines without a key skipped (no card): lines 3, 6\n"),
                      std::string::npos)
                << said;
        }
    }
}

// A script base whose LF-ended lines hold one CR LF delivers one record: the palette's create
// and update name the lines after it, which are no records, rather than pass for builds of all.
TEST(CataloguePaletteTest, AScriptBasesDataAfterItsLastRecordEndIsNamedByCreateAndUpdate)
{
    Rows rows = SampleRows();
    rows[1][1] = "Alpha\r\nBeta";
    kxco::test::TempFolder scripts;
    scripts.Write("data.jsx", DataScript(rows, "", "\n"));
    PaletteBuild build({{"SelectedConnection", "Custom"},
                        {"ScriptPath", scripts.Text("") + "/"},
                        {"PreScriptFile", "data.jsx"}});
    const std::string left = "40 lines of the data script \"" + scripts.Text("") +
                             "/data.jsx\" come after the last record end of its data and are no "
                             "records, the first with the key \"Beta\": the data holds a CR, so a "
                             "record ends at a CR (or CR LF) and a LF alone is part of a value.";
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"create", "update"}), 0) << errors;
    EXPECT_NE(said.find("alert:\nThe catalogue was built with these problems:\n" + left + "\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("alert:\nThe update read these bases' data up to their last record end "
                        "only:\n" +
                        left + "\nupdate: true\n"),
              std::string::npos)
        << said;
    EXPECT_NE(errors.find("KestrixMain: " + left + "\n"), std::string::npos) << errors;
}

// The design chosen (its preview placed, the grid drawn) in one document and create pressed with
// another in front: the first keeps neither the preview nor the palette's guides; the other is
// built.
TEST(CataloguePaletteTest, ACreateInAnotherDocumentTakesThePreviewAndGuidesAway)
{
    PaletteBuild build;
    std::string said, errors;
    ASSERT_EQ(build.Palette(&said, &errors, {"choose", "second", "press"}), 0) << errors;
    EXPECT_EQ(said, "choose: true\nsecond: true\npress: true\nitems: 0, linked: 0, guides: 0\n"
                    "items: 240, linked: 200, guides: 0\n")
        << errors;
}
