// A script's responder that closes or changes the document while the host works on it (a build,
// a PDF export, the refresh pass, a save) is refused with an error it can catch; the call goes
// on with the document as it was, which can be changed and closed once the call has returned.
#include "CatalogueBuildFixture.h"

#include "objectmodel/Host.h"
#include "scripting/ScriptEngine.h"

using namespace catalogue::test;

namespace
{

const std::string kCloseRefused = "the document could not be closed: a command or a call of the "
                                  "host is working on it; close it once that has returned";
const std::string kChangeRefused =
    "no document can be changed from a responder while the host works on a document (a build, "
    "an export, a save, the refresh pass); change it once that call has returned";

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

struct ResponderCase
{
    const char* name;
    // Run first, in a script of its own, after a text frame "kept" is added; {base} stands for
    // the file base, {design} for the item design, {pdf} for a PDF file, {saved} for a document
    // file, {snippet} for a snippet file.
    const char* before;
    const char* responder; // "Progress" or "Alert"
    const char* call;      // what the responder interrupts
    // Whether the responder may make and open documents: not while one of the host's commands
    // runs (a build's steps, the PDF export, the refresh pass), whose step would take them in.
    bool makesDocuments = false;
    // Whether the responder is asked the alerts raised meanwhile: not those of idle tasks (the
    // refresh pass), which go to standard error.
    bool alertsAsked = true;
    // The base setting's pre-script, in the test's folder (its script folder), or none.
    const char* preScript = nullptr;
};

const ResponderCase kResponderCases[] = {
    {"ProgressOfABuild", "", "Progress", "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})"},
    // The build's pre-script alerts while the build holds the document (before its placements,
    // which the host's commands make: documents may be made and opened).
    {"AlertOfABuild", "", "Alert", "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})", true,
     true, "alert('The stock list is a day old.');\n"},
    // The PDF export runs as one of the host's commands.
    {"ProgressOfAnExport", "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})", "Progress",
     "doc.exportCatalogue({pdf})"},
    // Enough items for the refresh pass to show its progress.
    {"ProgressOfTheRefresh",
     "for (var i = 0; i < 2000; ++i)\n"
     "    doc.pages[0].rectangles.add({geometricBounds: [10, 10, 20, 20]});\n"
     "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})",
     "Progress", "app.runIdleTasks()", false, false},
    // Enough objects for the save to show its progress.
    {"ProgressOfASave",
     "for (var i = 0; i < 10000; ++i)\n"
     "    doc.pages[0].rectangles.add({geometricBounds: [10, 10, 20, 20]});\n"
     "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})",
     "Progress", "doc.save({saved})", true},
};

// What the responder tries, each in turn, every time it is called.
const char* const kResponder = R"(
var busy = false, calls = 0, made = [], lastItem = null, itemCount = 0;
function attempt(name, change) {
    try {
        change();
        return name + ': done';
    } catch (refused) {
        return name + ': ' + refused.message;
    }
}
// The barcode dialog answered OK: what it alerts is thrown, and so is a barcode it made (an
// item more than the responder's first call found: no call may add one).
function makeBarcode() {
    var items = itemCount;
    var told = [];
    app.ui.setAlertResponder(function (message) {
        told.push(message);
        return 0;
    });
    app.ui.setDialogResponder(function (dialog) {
        dialog.chooseEntry(0x86F2C, 'EAN-13');
        dialog.typeText(0x86F2B, '400638133393');
        dialog.pressOK();
    });
    app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
    app.ui.setDialogResponder(null);
    app.ui.setAlertResponder({alertResponder});
    if (told.length > 0)
        throw new Error(told.join(' | '));
    if (doc.allPageItems.length !== items)
        throw new Error('a barcode was made');
}
function respond() {
    if (busy)
        return false;
    busy = true;
    // Looked up once: a walk over a document of 10,000 items at each call would make the test
    // slow, and a change the responder makes is refused (the cases with no alerts asked place
    // no item between the calls).
    if (lastItem === null) {
        var items = doc.allPageItems;
        lastItem = items[items.length - 1];
        itemCount = items.length;
    }
    said.push([
        attempt('close', function () { doc.close(); }),
        attempt('remove', function () { lastItem.remove(); }),
        attempt('contents', function () { frame.contents = 'changed'; }),
        attempt('add', function () { doc.pages[0].rectangles.add({geometricBounds: [0, 0, 5, 5]}); }),
        attempt('import', function () { doc.pages[0].importSnippet({design}); }),
        attempt('undo', function () { doc.undo(); }),
        attempt('redo', function () { doc.redo(); }),
        attempt('refresh', function () { app.runIdleTasks(); }),
        attempt('build', function () { doc.buildCatalogue('Catalogue', {design}, 4, 1, {base}); }),
        attempt('barcode', makeBarcode),
        attempt('export', function () { doc.exportSnippet({snippet}, [frame]); })
    ].join('\n'));
    // A progress bar's first call comes as it is made: a build's before its step begins.
    if (++calls > {callsBeforeWork})
        made.push([
            attempt('new', function () { app.documents.add().close(); }),
            attempt('open', function () { app.open({spare}).close(); })
        ].join('\n'));
    busy = false;
    return false;
}
)";

std::string Filled(std::string script, const std::map<std::string, std::string>& values)
{
    for (const auto& [name, value] : values)
        for (std::size_t at; (at = script.find(name)) != std::string::npos;)
            script.replace(at, name.size(), value);
    return script;
}

class CatalogueResponderTest : public ::testing::TestWithParam<ResponderCase>
{
protected:
    CatalogueResponderTest()
    {
        std::filesystem::create_directories(folder.Path("user/Dorvel"));
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile({}));
        std::filesystem::copy_file(kCatalogueDir + "/products.txt", folder.Path("products.txt"));
        kxco::test::DateBack(folder.Path("products.txt"));
    }

    kxco::test::TempFolder folder;
};

TEST_P(CatalogueResponderTest, AResponderCanNeitherCloseNorChangeTheDocumentUntilTheCallReturns)
{
    const ResponderCase& c = GetParam();
    if (c.preScript != nullptr)
    {
        folder.Write("pre.jsx", c.preScript);
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                     SettingsFile({{"ScriptPath", folder.Text("")}, {"PreScriptFile", "pre.jsx"}}));
    }
    kx::Host host(kx::HostOptions{{KX_SUITE_PLUGINS, KX_CATALOGUE_PLUGINS}, folder.Path("user")});
    ASSERT_TRUE(host.Loader().Problems().empty());
    const std::map<std::string, std::string> values = {
        {"{base}", Quote(folder.Text("products.txt"))},
        {"{design}", Quote(Design())},
        {"{pdf}", Quote(folder.Text("catalogue.pdf"))},
        {"{saved}", Quote(folder.Text("catalogue.pgdoc"))},
        {"{snippet}", Quote(folder.Text("frame.idms"))},
        {"{spare}", Quote(folder.Text("spare.pgdoc"))},
        {"{alertResponder}", c.responder == std::string("Alert") ? "respond" : "null"},
        {"{callsBeforeWork}", c.responder == std::string("Progress") ? "1" : "0"}};

    const kx::ScriptOutcome before = kx::RunJavaScript(
        Filled(std::string("var spare = app.documents.add();\n"
                           "spare.save({spare});\n"
                           "spare.close();\n"
                           "var doc = app.documents.add();\n"
                           "doc.pages[0].textFrames.add({geometricBounds: [0, 0, 20, 100]})"
                           ".contents = 'kept';\n") +
                   c.before + ";\n",
               values),
        kx::ScriptRunOptions{});
    ASSERT_EQ(before.result, kSuccess) << before.errorMessage.GetUTF8String();

    const std::string script =
        "var doc = app.documents[0], said = [];\n"
        "var frame = doc.allPageItems.filter(function (i) { return i.kind === 'TextFrame'; })[0];\n"
        "app.ui.openLayoutWindow(doc);\n" +
        Filled(kResponder, values) + "app.ui.set" +
        c.responder + "Responder(respond);\n" +
        "try {\n" + Filled(c.call, values) +
        ";\n"
        "} catch (failed) {\n"
        "}\n"
        "app.ui.set" +
        c.responder +
        "Responder(null);\n"
        "var open = app.documents.length, pages = doc.pages.length, text = frame.contents;\n"
        "frame.contents = 'changed';\n"
        "var changed = frame.contents;\n"
        "doc.close();\n"
        "var first = said.length ? said[0] : 'no responder called';\n"
        "var firstMade = made.length ? made[0] : 'no responder called again';\n"
        "[first, said.every(function (s) { return s === first; }),\n"
        " firstMade, made.every(function (s) { return s === firstMade; }), open, pages > 0, text,\n"
        " changed, app.documents.length].join('\\n')";
    const kx::ScriptOutcome after = kx::RunJavaScript(script, kx::ScriptRunOptions{});
    ASSERT_EQ(after.result, kSuccess) << after.errorMessage.GetUTF8String();
    std::string refused = "close: " + kCloseRefused;
    for (const char* change :
         {"remove", "contents", "add", "import", "undo", "redo", "refresh", "build"})
        refused += std::string("\n") + change + ": " + kChangeRefused;
    // The barcode dialog answered OK makes no barcode and alerts why.
    refused += std::string("\nbarcode: ") + (c.alertsAsked ? kChangeRefused : "done");
    // What leaves the document as it is stays allowed.
    refused += "\nexport: done\ntrue";
    for (const char* made : {"\nnew: ", "\nopen: "})
        refused += made + (c.makesDocuments ? std::string("done") : kChangeRefused);
    EXPECT_EQ(after.value.GetUTF8String(), refused + "\ntrue\n1\ntrue\nkept\nchanged\n0");
}

INSTANTIATE_TEST_SUITE_P(Responders, CatalogueResponderTest, ::testing::ValuesIn(kResponderCases),
                         [](const ::testing::TestParamInfo<ResponderCase>& info)
                         { return std::string(info.param.name); });

} // namespace
