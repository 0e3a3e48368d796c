// The scripts the suite runs inside its own calls (item scripts, a build's pre- and post-script,
// the data script of a script base, word-styling scripts), driven by a person's script through
// pagehost: a build they start of the document being built is refused, and one started from
// deeper and deeper inside ends at a small depth with an error the scripts can catch; a document
// they make is no part of the build's undo; their script arguments are their own; and they can
// neither undo the build nor run the refresh pass inside it.
#include "CatalogueBuildFixture.h"

namespace suite_scripts_test
{
namespace
{

using namespace catalogue::test;

const std::string kHeldRefusal =
    "The build engine refused the build (status 1) (the document is being built or updated "
    "already: a build or update of it is refused until that one has returned).";
const std::string kNestingRefusal = " was not run: scripts nest at most 8 deep";

// The item design with an item script: the sample's, whose first text frame runs "item.jsx" of
// the setting's script folder after each merge. Made once for the test program.
const std::string& ItemScriptDesign()
{
    static kxco::test::TempFolder folder;
    static const std::string design = []
    {
        const std::string path = folder.Text("item.idms");
        folder.Write("make.jsx",
                     "var doc = app.documents.add(), end = '***DelPart***';\n"
                     "var items = doc.pages[0].importSnippet(arguments[0]);\n"
                     "for (var i = 0; i < items.length; ++i) {\n"
                     "    if (items[i].kind !== 'TextFrame') continue;\n"
                     "    var fields = items[i].kxsqlData.split(end);\n"
                     "    fields[2] = '100;100;0;0;100;100;;;;;;;;item.jsx;;;;;;;;;;;;;;;';\n"
                     "    items[i].kxsqlData = fields.slice(0, 6).join(end) + end;\n"
                     "    break;\n"
                     "}\n"
                     "doc.exportSnippet(arguments[1], items);\n");
        std::string said;
        if (RunScript(folder, folder.Text("make.jsx"), {Design(), path}, &said) != 0)
            ADD_FAILURE() << "the item design could not be made: " << said;
        return path;
    }();
    return design;
}

// The header and the two products of the sample's file base that every build here places.
std::string TwoProducts()
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::string text, line;
    for (int i = 0; i < 3 && std::getline(in, line); ++i)
        text += line + "\n";
    return text;
}

// A JavaScript string literal of the text.
std::string Literal(const std::string& text)
{
    std::string literal = "'";
    for (char c : text)
        literal += c == '\t' ? std::string("\\t")
                   : c == '\r' ? std::string("\\r")
                   : c == '\'' || c == '\\' ? std::string("\\") + c
                                              : std::string(1, c);
    return literal + "'";
}

// A data script's answer: the same two products.
std::string DataScriptAnswer()
{
    std::istringstream lines(TwoProducts());
    std::string header, data, line;
    std::getline(lines, header);
    while (std::getline(lines, line))
        data += line + "\r";
    return "app.scriptArgs.set('HeaderData', " + Literal(header) + ");\n"
           "app.scriptArgs.set('ProductionData', " + Literal(data) + ");\n";
}

// The kinds of script the suite runs inside a build, each in the file its setting names.
enum class Kind
{
    Item,
    Pre,
    Post,
    Data,
    WordStyling
};

const char* FileOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Item:
        return "item.jsx";
    case Kind::Pre:
        return "pre.jsx";
    case Kind::Post:
        return "post.jsx";
    case Kind::Data:
        return "data.jsx";
    case Kind::WordStyling:
        return "styling.jsx";
    }
    return "";
}

// A folder with the base setting "Catalogue" reading two products, its designs and a script of
// the kind, whose source the test gives.
class SuiteScriptFolder
{
public:
    explicit SuiteScriptFolder(Kind kind) : m_kind(kind)
    {
        std::filesystem::create_directories(folder.Path("user/Dorvel"));
        std::filesystem::create_directories(folder.Path("scripts"));
        folder.Write("products.txt", TwoProducts());
        std::filesystem::copy_file(Design(), folder.Path("product.idms"));
        std::filesystem::copy_file(ItemScriptDesign(), folder.Path("item.idms"));
        std::map<std::string, std::string> settings = {{"FileBase", folder.Text("products.txt")},
                                                       {"DesignPath", folder.Text("")},
                                                       {"ScriptPath", folder.Text("scripts/")}};
        const std::string script = ScriptFile();
        if (kind == Kind::Pre)
            settings["PreScriptFile"] = script;
        if (kind == Kind::Post)
            settings["PostScriptFile"] = script;
        if (kind == Kind::Data)
        {
            settings["SelectedConnection"] = "Custom";
            settings["PreScriptFile"] = script;
        }
        if (kind == Kind::WordStyling)
        {
            folder.Write("styling.xml",
                         "<?xml version=\"1.0\"?><Process><OutputField>Loud</OutputField>"
                         "<ProcessType>Script</ProcessType><ProcessInfo>[Name]</ProcessInfo>"
                         "<ScriptFile>" +
                             script + "</ScriptFile></Process>");
            settings["WordStylingFile"] = folder.Text("styling.xml");
        }
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(settings));
    }

    std::string ScriptFile() const { return folder.Text(std::string("scripts/") + FileOf(m_kind)); }
    // The item design the builds place: the one that runs the item script for item scripts.
    std::string DesignName() const { return m_kind == Kind::Item ? "item.idms" : "product.idms"; }
    std::string DesignFile() const { return folder.Text(DesignName()); }

    // The script of the kind: a data script answers the two products first.
    void WriteScript(const std::string& source) const
    {
        folder.Write(std::string("scripts/") + FileOf(m_kind),
                     (m_kind == Kind::Data ? DataScriptAnswer() : std::string()) + source);
    }

    // Runs the person's script with the arguments; its exit status, what it said on both outputs.
    int Run(const std::string& source, const std::vector<std::string>& arguments, std::string& said) const
    {
        folder.Write("main.jsx", source);
        return RunScript(folder, folder.Text("main.jsx"), arguments, &said);
    }

    kxco::test::TempFolder folder;

private:
    Kind m_kind;
};

// ---- Builds started from inside a build ---------------------------------------------------

// The person's build: doc.buildCatalogue, or the palette's create with the design chosen; then
// every document is closed.
const char* const kOuterBuild = R"(var doc = app.documents.add();
try {
    if (arguments[0] === 'buildCatalogue') {
        $.writeln('main: ' + doc.buildCatalogue('Catalogue', arguments[1], 4, 1));
    } else {
        app.ui.openLayoutWindow(doc);
        app.ui.showPanel(0xAFE00);
        var palette = app.ui.panel(0xAFE00);
        palette.chooseEntry(0xAFE02, arguments[2]);
        palette.typeText(0xAFE06, '4');
        palette.typeText(0xAFE05, '1');
        $.writeln('main: ' + palette.click(0xAFE1B));
    }
} catch (e) {
    $.writeln('main caught: ' + e.message);
}
var open = app.documents.length;
for (var i = open - 1; i >= 0; --i)
    app.documents[i].close();
$.writeln('documents: ' + open + ', closed: ' + (app.documents.length === 0));
)";

struct NestingCase
{
    const char* name;
    Kind kind;
};

class CatalogueNestedBuildTest : public ::testing::TestWithParam<NestingCase>
{
};

// A script the build runs builds the document being built: the build is refused with an error
// the script catches, and the person's build goes on. Built into a new document each time, the
// builds nest until a script would run 8 deep: it is refused, and each build on the way ends
// and throws why, up to the person's script. The data script runs before the build holds the
// document: its builds end at the same depth.
TEST_P(CatalogueNestedBuildTest, EndsWithAnErrorTheScriptsCanCatch)
{
    const NestingCase& c = GetParam();
    const SuiteScriptFolder folder(c.kind);
    const std::string kind = FileOf(c.kind);
    for (const char* outer : {"buildCatalogue", "create"})
        for (const bool sameDocument : {true, false})
        {
            SCOPED_TRACE(std::string(outer) + (sameDocument ? ", the same document" : ", a new document"));
            folder.WriteScript(std::string("try {\n    ") +
                               (sameDocument ? "app.documents[0]" : "app.documents.add()") +
                               ".buildCatalogue('Catalogue', " + Literal(folder.DesignFile()) +
                               ", 4, 1);\n} catch (e) {\n    $.writeln('" + kind +
                               " caught: ' + e.message);\n}\n");
            std::string said;
            ASSERT_EQ(folder.Run(kOuterBuild, {outer, folder.DesignFile(), folder.DesignName()}, said), 0)
                << said;
            EXPECT_NE(said.find("closed: true"), std::string::npos) << said;
            if (sameDocument && c.kind != Kind::Data)
            {
                EXPECT_NE(said.find(kind + " caught: " + kHeldRefusal), std::string::npos) << said;
                EXPECT_NE(said.find(std::string("main: ") +
                                    (outer == std::string("create") ? "true" : "2")),
                          std::string::npos)
                    << said;
                continue;
            }
            const std::string refused = "main caught: the script " + folder.ScriptFile() + kNestingRefusal;
            EXPECT_NE(said.find(refused), std::string::npos) << said;
        }
}

INSTANTIATE_TEST_SUITE_P(SuiteScripts, CatalogueNestedBuildTest,
                         ::testing::Values(NestingCase{"ItemScript", Kind::Item},
                                           NestingCase{"PreScript", Kind::Pre},
                                           NestingCase{"PostScript", Kind::Post},
                                           NestingCase{"DataScript", Kind::Data}),
                         [](const ::testing::TestParamInfo<NestingCase>& info)
                         { return std::string(info.param.name); });

// The palette's create, clicked from an item script on the document being built: the build is
// refused and the person is told so; the design's preview is gone, and the person's build tells
// no card larger than its cell.
TEST(CataloguePaletteInsideBuildTest, CreateOnTheDocumentBeingBuiltIsToldAndLeavesNoPreview)
{
    const SuiteScriptFolder folder(Kind::Item);
    const auto build = [&](const std::string& itemScript)
    {
        folder.WriteScript(itemScript);
        std::string said;
        EXPECT_EQ(folder.Run("var doc = app.documents.add();\n"
                             "app.ui.openLayoutWindow(doc);\n"
                             "app.ui.showPanel(0xAFE00);\n"
                             "app.ui.setAlertResponder(function (message) {\n"
                             "    $.writeln('alert: ' + message.replace(/\\r/g, ' / '));\n"
                             "    return 1;\n"
                             "});\n"
                             "$.writeln('records: ' + doc.buildCatalogue('Catalogue', arguments[0], 4, 1));\n"
                             "$.writeln('items: ' + doc.allPageItems.length);\n",
                             {folder.DesignFile()}, said),
                  0)
            << said;
        return said;
    };
    const std::string plain = build("");
    const std::size_t items = plain.find("items: ");
    ASSERT_NE(items, std::string::npos) << plain;
    const std::string said = build("var palette = app.ui.panel(0xAFE00);\n"
                                   "palette.chooseEntry(0xAFE02, 'item.idms');\n"
                                   "palette.typeText(0xAFE06, '4');\n"
                                   "palette.typeText(0xAFE05, '1');\n"
                                   "$.writeln('item create: ' + palette.click(0xAFE1B));\n");
    EXPECT_NE(said.find("alert: The catalogue was not built: the document is being built or updated already"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("larger than their cell"), std::string::npos) << said;
    EXPECT_NE(said.find("records: 2\n"), std::string::npos) << said;
    EXPECT_NE(said.find(plain.substr(items)), std::string::npos) << said;
}

// The palette's update, clicked from an item script on the document a build builds or the
// refresh pass refreshes: refused with create's sentence, and the items stay as they are.
TEST(CataloguePaletteInsideBuildTest, UpdateOnTheDocumentBeingBuiltOrRefreshedIsTold)
{
    const std::string clickUpdate =
        "$.writeln('update: ' + app.ui.panel(0xAFE00).click(0xAFE2B));\n";
    const std::string showPalette = "app.ui.showPanel(0xAFE00);\n"
                                    "app.ui.setAlertResponder(function (message) {\n"
                                    "    $.writeln('alert: ' + message);\n"
                                    "    return 1;\n"
                                    "});\n";
    const std::string refused =
        "alert: The catalogue was not updated: the document is being built or "
        "updated already; update it once that has returned.\n";
    for (const bool refresh : {false, true})
    {
        SCOPED_TRACE(refresh ? "refresh pass" : "build");
        const SuiteScriptFolder folder(Kind::Item);
        const std::string document = folder.folder.Text("catalogue.indd");
        folder.WriteScript(refresh ? "" : clickUpdate);
        std::string said;
        ASSERT_EQ(folder.Run("var doc = app.documents.add();\n"
                             "app.ui.openLayoutWindow(doc);\n" +
                                 showPalette +
                                 "$.writeln('records: ' + doc.buildCatalogue('Catalogue', "
                                 "arguments[0], 4, 1));\n"
                                 "doc.save(arguments[1]);\n",
                             {folder.DesignFile(), document}, said),
                  0)
            << said;
        if (refresh)
        {
            // A changed record: the refresh pass merges its items again and runs the item script.
            std::string products = TwoProducts();
            products.replace(products.find("Notebook A5"), 11, "Notebook A6");
            folder.folder.Write("products.txt", products);
            folder.WriteScript(clickUpdate);
            ASSERT_EQ(folder.Run("var doc = app.open(arguments[0], true);\n" + showPalette +
                                     "app.runIdleTasks(12000);\n"
                                     "var texts = '';\n"
                                     "for (var i = 0; i < doc.allPageItems.length; ++i)\n"
                                     "    if (doc.allPageItems[i].kind === 'TextFrame') texts += "
                                     "doc.allPageItems[i].contents;\n"
                                     "$.writeln('refreshed: ' + (texts.indexOf('A6') >= 0));\n",
                                 {document}, said),
                      0)
                << said;
            EXPECT_NE(said.find("refreshed: true\n"), std::string::npos) << said;
        }
        else
        {
            EXPECT_NE(said.find("records: 2\n"), std::string::npos) << said;
        }
        EXPECT_NE(said.find(refused + "update: true\n"), std::string::npos) << said;
    }
}

// ---- Documents made inside a build or a refresh pass ---------------------------------------

struct MadeDocumentCase
{
    const char* name;
    Kind kind;
    bool refresh;         // the documents counted are those the refresh pass made
    const char* expected; // each: its steps, undo's answer, pages and items after undo
};

class CatalogueMadeDocumentTest : public ::testing::TestWithParam<MadeDocumentCase>
{
};

// Each document a script makes while the build or the refresh pass runs its commands carries no
// undo step: undo finds nothing to take away, its page stays, and every document closes. One
// made before the build's commands (the build's data script) keeps its own steps, as any.
TEST_P(CatalogueMadeDocumentTest, HasNoUndoStepAndCloses)
{
    const MadeDocumentCase& c = GetParam();
    const SuiteScriptFolder folder(c.kind);
    folder.WriteScript("app.documents.add().pages[0].rectangles.add({geometricBounds: [0, 0, 10, 10]});\n");
    std::string said;
    ASSERT_EQ(folder.Run(R"(var doc = app.documents.add();
doc.buildCatalogue('Catalogue', arguments[0], 4, 1);
var before = app.documents.length;
if (arguments[1] === 'refresh') {
    doc.pages[0].textFrames.add({geometricBounds: [0, 0, 20, 100]}).contents = 'edited';
    doc.allPageItems[0].kxsqlData = doc.allPageItems[0].kxsqlData;
    app.runIdleTasks();
}
var made = {}, counted = 0;
for (var i = arguments[1] === 'refresh' ? before : 1; i < app.documents.length; ++i, ++counted) {
    var d = app.documents[i];
    made[d.undoStepCount + ' ' + d.undo() + ' ' + d.pages.length + ' ' + d.allPageItems.length] = true;
}
$.writeln('made: ' + (counted > 0) + ', ' + Object.keys(made).join('|'));
$.writeln('build steps: ' + doc.undoStepCount);
for (var i = app.documents.length - 1; i >= 0; --i)
    app.documents[i].close();
$.writeln('left: ' + app.documents.length);
)",
                         {folder.DesignFile(), c.refresh ? "refresh" : "build"}, said),
              0)
        << said;
    EXPECT_NE(said.find(std::string("made: true, ") + c.expected + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("left: 0\n"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(SuiteScripts, CatalogueMadeDocumentTest,
                         ::testing::Values(MadeDocumentCase{"ByItemScriptsOfABuild", Kind::Item, false, "0 false 1 1"},
                                           MadeDocumentCase{"ByADataScriptOfABuild", Kind::Data, false, "1 true 1 0"},
                                           MadeDocumentCase{"ByADataScriptOfTheRefresh", Kind::Data, true, "0 false 1 1"}),
                         [](const ::testing::TestParamInfo<MadeDocumentCase>& info)
                         { return std::string(info.param.name); });

// A post-script closes a document it made and one the build did not touch; closing the document
// being built is refused with an error it catches, and the build ends as one undo step.
TEST(CataloguePostScriptTest, ClosesOtherDocumentsButNotTheOneBeingBuilt)
{
    const SuiteScriptFolder folder(Kind::Post);
    folder.WriteScript(R"(var helper = app.documents.add();
helper.pages[0].rectangles.add({geometricBounds: [0, 0, 10, 10]});
var names = ['other', 'built', 'helper'];
var docs = [app.documents[0], app.documents[1], helper];
for (var i = 0; i < docs.length; ++i) {
    try {
        docs[i].close();
        $.writeln(names[i] + ': closed');
    } catch (e) {
        $.writeln(names[i] + ': ' + e.message);
    }
}
)");
    std::string said;
    ASSERT_EQ(folder.Run(R"(var other = app.documents.add();
other.pages[0].textFrames.add({geometricBounds: [0, 0, 20, 100]}).contents = 'other';
var doc = app.documents.add();
$.writeln('main: ' + doc.buildCatalogue('Catalogue', arguments[0], 4, 1));
$.writeln('left: ' + app.documents.length + ', steps: ' + doc.undoStepCount + ', items: ' +
          (doc.allPageItems.length > 0));
doc.close();
)",
                         {folder.DesignFile()}, said),
              0)
        << said;
    EXPECT_NE(said.find("other: closed\nbuilt: the document could not be closed: a command or a "
                        "call of the host is working on it; close it once that has returned\n"
                        "helper: closed\nmain: 2\nleft: 1, steps: 1, items: true\n"),
              std::string::npos)
        << said;
}

// An item script named by a bare file name runs from the setting's script folder whatever the
// current folder holds: a file of that name there, which is no trusted script, is passed over.
// One that is not run is named in the build's report and on standard error.
TEST(CatalogueItemScriptTest, ABareNameRunsFromTheScriptFolderFromAnyCurrentFolder)
{
    const SuiteScriptFolder folder(Kind::Item);
    folder.WriteScript("$.writeln('item script ran');\n");
    std::filesystem::create_directories(folder.folder.Path("here"));
    folder.folder.Write("here/item.jsx", "$.writeln('the current folder\\'s item.jsx ran');\n");
    folder.folder.Write("main.jsx", "var doc = app.documents.add();\n"
                                    "$.writeln('main: ' + doc.buildCatalogue('Catalogue', "
                                    "arguments[0], 4, 1));\n"
                                    "doc.close();\n");
    auto runs = [](const std::string& said)
    {
        std::size_t count = 0;
        for (std::size_t at = said.find("item script ran\n"); at != std::string::npos;
             at = said.find("item script ran\n", at + 1))
            ++count;
        return count;
    };
    for (const std::string& current : {folder.folder.Text(""), folder.folder.Text("here")})
    {
        SCOPED_TRACE("from " + current);
        std::string said, errors;
        ASSERT_EQ(RunScript(folder.folder, folder.folder.Text("main.jsx"), {folder.DesignFile()},
                            &said, &errors, "", false, current),
                  0)
            << said << errors;
        // Once for each of the two products.
        EXPECT_EQ(runs(said), 2u) << said;
        EXPECT_EQ(said.find("current folder"), std::string::npos) << said;
        EXPECT_EQ(errors, "") << errors;
    }

    std::filesystem::remove(folder.ScriptFile());
    std::string said, errors;
    ASSERT_EQ(RunScript(folder.folder, folder.folder.Text("main.jsx"), {folder.DesignFile()},
                        &said, &errors, "", false, folder.folder.Text("here")),
              0)
        << said << errors;
    EXPECT_EQ(runs(said), 0u) << said;
    const std::string notRun = "the item script \"item.jsx\" was not run: it is not found at \"" +
                               folder.ScriptFile() + "\"";
    EXPECT_NE(errors.find("KestrixMain: " + notRun + "\n"), std::string::npos) << errors;
}

// ---- Script arguments -----------------------------------------------------------------------

struct ArgumentsCase
{
    const char* name;
    Kind kind;
};

class CatalogueSuiteScriptArgumentsTest : public ::testing::TestWithParam<ArgumentsCase>
{
};

// A script the build runs that saves the arguments and does not restore them, or restores more
// than it saved, leaves the person's script its own arguments and its own saved levels.
TEST_P(CatalogueSuiteScriptArgumentsTest, AScriptsUnpairedLevelsDoNotReachItsCaller)
{
    const ArgumentsCase& c = GetParam();
    const SuiteScriptFolder folder(c.kind);
    // A word-styling script answers its value in "scriptArguments".
    const std::string answer = c.kind == Kind::WordStyling
                                   ? "app.scriptArgs.set('scriptArguments', 'LOUD');\n"
                                   : std::string();
    const struct
    {
        const char* what;
        std::string script;
    } directions[] = {
        {"a save not restored", "app.scriptArgs.set('k', 'suite'); app.scriptArgs.save();\n" + answer},
        {"two restores not saved",
         "app.scriptArgs.restore(); app.scriptArgs.restore(); app.scriptArgs.set('k', 'suite');\n" + answer},
    };
    for (const auto& direction : directions)
    {
        SCOPED_TRACE(direction.what);
        folder.WriteScript(direction.script);
        std::string said;
        ASSERT_EQ(folder.Run(R"(var args = app.scriptArgs;
args.set('k', 'saved');
args.save();
args.set('k', 'current');
var doc = app.documents.add();
var records = doc.buildCatalogue('Catalogue', arguments[0], 4, 1);
var seen = [records, args.get('k')];
args.restore();
seen.push(args.get('k'));
args.restore();
seen.push(args.get('k'));
$.writeln('seen: ' + seen.join(' '));
)",
                             {folder.DesignFile()}, said),
                  0)
            << said;
        EXPECT_NE(said.find("seen: 2 current saved saved\n"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(SuiteScripts, CatalogueSuiteScriptArgumentsTest,
                         ::testing::Values(ArgumentsCase{"ItemScript", Kind::Item},
                                           ArgumentsCase{"PreScript", Kind::Pre},
                                           ArgumentsCase{"PostScript", Kind::Post},
                                           ArgumentsCase{"DataScript", Kind::Data},
                                           ArgumentsCase{"WordStylingScript", Kind::WordStyling}),
                         [](const ::testing::TestParamInfo<ArgumentsCase>& info)
                         { return std::string(info.param.name); });

// ---- Builds started from inside the refresh pass --------------------------------------------

class CatalogueRefreshBuildTest : public ::testing::TestWithParam<ArgumentsCase>
{
};

// A saved catalogue whose file base changed, opened in a new pagehost: the refresh pass merges the
// changed record again and runs its item or word-styling script, which builds the document being
// refreshed. The build is refused with the sentence of one a build holds, and the catalogue keeps
// its items.
TEST_P(CatalogueRefreshBuildTest, IsRefusedAndTheItemsStay)
{
    const ArgumentsCase& c = GetParam();
    const SuiteScriptFolder folder(c.kind);
    const std::string kind = FileOf(c.kind);
    const std::string answer =
        c.kind == Kind::WordStyling ? "app.scriptArgs.set('scriptArguments', 'LOUD');\n" : std::string();
    folder.WriteScript("try {\n    app.documents[0].buildCatalogue('Catalogue', " + Literal(folder.DesignFile()) +
                       ", 4, 1);\n    $.writeln('" + kind + " built');\n} catch (e) {\n    $.writeln('" + kind +
                       " caught: ' + e.message);\n}\n" + answer);
    std::string said;
    ASSERT_EQ(folder.Run("var doc = app.documents.add();\n"
                         "doc.buildCatalogue('Catalogue', arguments[0], 4, 1);\n"
                         "doc.save(arguments[1]);\n"
                         "$.writeln('built: ' + doc.allPageItems.length);\n",
                         {folder.DesignFile(), folder.folder.Text("catalogue.indd")}, said),
              0)
        << said;
    const std::size_t built = said.find("built: ");
    ASSERT_NE(built, std::string::npos) << said;
    const std::string items = said.substr(built + 7, said.find('\n', built) - built - 7);

    std::string products = TwoProducts();
    for (const auto& [before, after] : {std::pair<std::string, std::string>{"Notebook A5", "Notebook A6"},
                                        std::pair<std::string, std::string>{"39.13", "41.07"}})
        products.replace(products.find(before), before.size(), after);
    folder.folder.Write("products.txt", products);
    ASSERT_EQ(folder.Run("var doc = app.open(arguments[0]);\n"
                         "$.writeln('refreshing');\n"
                         "app.runIdleTasks(12000);\n"
                         "var items = doc.allPageItems, texts = '';\n"
                         "for (var i = 0; i < items.length; ++i)\n"
                         "    if (items[i].kind === 'TextFrame') texts += items[i].contents;\n"
                         "$.writeln('refreshed: ' + items.length + ', ' + (texts.indexOf('A6') >= 0));\n"
                         "doc.close();\n",
                         {folder.folder.Text("catalogue.indd")}, said),
              0)
        << said;
    const std::size_t refreshing = said.find("refreshing\n");
    ASSERT_NE(refreshing, std::string::npos) << said;
    const std::string pass = said.substr(refreshing);
    EXPECT_NE(pass.find(kind + " caught: " + kHeldRefusal), std::string::npos) << said;
    EXPECT_EQ(pass.find(kind + " built"), std::string::npos) << said;
    EXPECT_NE(pass.find("refreshed: " + items + ", true\n"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(SuiteScripts, CatalogueRefreshBuildTest,
                         ::testing::Values(ArgumentsCase{"ItemScript", Kind::Item},
                                           ArgumentsCase{"WordStylingScript", Kind::WordStyling}),
                         [](const ::testing::TestParamInfo<ArgumentsCase>& info)
                         { return std::string(info.param.name); });

// ---- What a script the build runs may do ----------------------------------------------------

struct InsideCase
{
    const char* name;
    Kind kind;
    const char* script;   // the suite's script
    const char* after;    // run by the person's script after it told the build's items and steps
    const char* expected; // what the person's script then says
};

const InsideCase kInsideCases[] = {
    // Neither a post-script nor a data script (of the build or of the refresh pass) undoes the
    // build, as an item script cannot.
    {"APostScriptsUndo", Kind::Post, "$.writeln('undo: ' + app.documents[0].undo());\n", "",
     "undo: false\nitems: 12, steps: 1\n"},
    // Three refresh passes: the later ones fetch the rows of the next pass aside.
    {"ADataScriptsUndo", Kind::Data, "app.documents[0].undo();\n",
     "app.runIdleTasks(12000);\n"
     "$.writeln('refreshed: ' + doc.allPageItems.length + ', ' + doc.undoStepCount);\n",
     "items: 12, steps: 1\nrefreshed: 12, 1\n"},
    // What a post-script changes is part of the build's one step: removing many items one by
    // one does not push the build's step off the document's 100.
    {"APostScriptAddingAndRemovingManyItems", Kind::Post,
     "var page = app.documents[0].pages[0];\n"
     "for (var i = 0; i < 120; ++i) page.rectangles.add({geometricBounds: [0, 0, 5, 5]}).remove();\n",
     "doc.undo();\n$.writeln('undone: ' + doc.allPageItems.length + ', ' + doc.undoStepCount);\n",
     "items: 12, steps: 1\nundone: 0, 0\n"},
    // The host is not idle while it builds: a pre-script or a data script runs no idle task.
    {"APreScriptsIdleTasks", Kind::Pre, "$.writeln('idle tasks run: ' + app.runIdleTasks(5000));\n", "",
     "idle tasks run: 0\nitems: 12, steps: 1\n"},
    {"ADataScriptsIdleTasks", Kind::Data, "$.writeln('idle tasks run: ' + app.runIdleTasks(5000));\n", "",
     "idle tasks run: 0\n"},
};

class CatalogueInsideBuildTest : public ::testing::TestWithParam<InsideCase>
{
};

TEST_P(CatalogueInsideBuildTest, IsHeldToWhatTheBuildAllows)
{
    const InsideCase& c = GetParam();
    const SuiteScriptFolder folder(c.kind);
    folder.WriteScript(c.script);
    std::string said;
    ASSERT_EQ(folder.Run(std::string("var doc = app.documents.add();\n"
                                     "doc.buildCatalogue('Catalogue', arguments[0], 4, 1);\n"
                                     "$.writeln('items: ' + doc.allPageItems.length + ', steps: ' + "
                                     "doc.undoStepCount);\n") +
                             c.after,
                         {folder.DesignFile()}, said),
              0)
        << said;
    EXPECT_NE(said.find(c.expected), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(SuiteScripts, CatalogueInsideBuildTest, ::testing::ValuesIn(kInsideCases),
                         [](const ::testing::TestParamInfo<InsideCase>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace suite_scripts_test
