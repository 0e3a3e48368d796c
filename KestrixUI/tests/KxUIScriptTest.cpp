// Scripts that drive the palette: in this process after the palette service filled the lists,
// and through `pagehost run`.
#include "KxUIFixture.h"

#include "IKxUIMain.h"
#include "KxUIPalView.h"
#include "scripting/ScriptEngine.h"

#include <cstdio>

using namespace kxui::test;

namespace
{

using KxUIScriptTest = KxUITest;

// Wraps text in single quotes so that the shell started by popen takes it as one word, whatever
// spaces or dollar signs it holds. Nothing can be escaped inside single quotes, so a quote in the
// text closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Standard output of the command; exitCode receives its exit status.
std::string RunCommand(const std::string& command, int& exitCode)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        exitCode = -1;
        return out;
    }
    char buffer[4096];
    // Appends exactly the n bytes just read, since fread adds no terminator and the last block may
    // be short. The loop ends at 0, which fread gives at the end of the output and on a read
    // error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose waits for the command to end, so files it wrote can be read once this function
    // returns. The result is a wait status; 0 means a normal exit with code 0, and that is the
    // value to compare with.
    exitCode = ::pclose(pipe);
    return out;
}

TEST_F(KxUIScriptTest, AScriptChoosesDesignsAndReadsThePaletteBack)
{
    // The lists are filled from files on disk, so these must exist before the palette is shown.
    // One byte of content is enough, because the test only picks names.
    for (const char* name : {"A.dkp", "B.dkp", "C.dkc", "a.idms", "b.inds"})
        WriteBytes(fs::path(designs) / name, "x");
    ShowPalette();
    InterfacePtr<IKxUIMain> service(CreateObject2<IKxUIMain>(kKxUIMainBoss));
    ASSERT_NE(service, nullptr);
    service->RedrawPalette();

    kx::ScriptRunOptions options;
    options.name = "palette.jsx";
    const kx::ScriptOutcome outcome = kx::RunJavaScript(R"(
        app.ui.showPanel(0xAFE00);
        var palette = app.ui.panel(0xAFE00);
        var out = [];
        out.push(palette.chooseEntry(0xAFE18, "C.dkc"));
        out.push(palette.chooseEntry(0xAFE02, "b.inds"));
        out.push(palette.chooseEntry(0xAFE02, "missing.inds"));
        out.push(palette.typeText(0xAFE06, "5"));
        out.push(palette.typeText(0xAFE09, "7.25"));
        out.push(palette.getText(0xAFE18), palette.getText(0xAFE02), palette.getText(0xAFE06),
                 palette.getText(0xAFE09));
        out.join("|");
    )",
                                                        options);
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    // The third answer is false because no entry is named missing.inds, and the later read still
    // gives b.inds: a failed choice leaves the selection as it was.
    EXPECT_EQ(outcome.value, "true|true|false|true|true|C.dkc|b.inds|5|7.25");

    int32 rows = 0, columns = 0;
    PMReal horizontalGap = 0, verticalGap = 0;
    PMString item, page, templateName;
    GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, item, page, templateName);
    // Rows and gap come from the typed 5 and 7.25; the script never touches the columns, so they
    // keep 3.
    EXPECT_EQ(std::make_tuple(rows, columns, horizontalGap), std::make_tuple(5, 3, PMReal(7.25)));
    EXPECT_EQ(page, PMString("C.dkc"));
    EXPECT_EQ(item, PMString("b.inds"));
    EXPECT_EQ(templateName, PMString("Select an InDesign Template"));
}

TEST_F(KxUIScriptTest, PagehostRunsAScriptOnThePalette)
{
    const fs::path script = folder.Path("palette.jsx");
    // Types 4 into the columns and leaves the rows alone, hence 4 x 3 in the output. chooseEntry
    // takes an index here instead of a name, and entry 0 is the list's prompt, Select an Item
    // Design.
    WriteBytes(script, R"(#target indesign
$.writeln(app.ui.showPanel(0xAFE00));
var palette = app.ui.panel(0xAFE00);
palette.typeText(0xAFE05, "4");
palette.typeText(0xAFE0A, "2.5");
$.writeln(palette.getText(0xAFE05) + " x " + palette.getText(0xAFE06) + ", gap " + palette.getText(0xAFE0A));
$.writeln(palette.chooseEntry(0xAFE02, 0) + " " + palette.getText(0xAFE02));
)");
    int exitCode = -1;
    const std::string out =
        RunCommand(Quoted(KXUI_PAGEHOST_PROGRAM) + " --plugins " +
                       Quoted(kx::test::BuildPlugInsWithout(folder.Path("script-plug-ins"), {"KestrixMain.pln"}).string()) + " --user-folder " +
                       Quoted(folder.Path("user").string()) + " run " + Quoted(script.string()),
                   exitCode);
    EXPECT_EQ(exitCode, 0);
    // The palette fills the drop-downs when it opens.
    EXPECT_EQ(out, "true\n4 x 3, gap 2.5\ntrue Select an Item Design\n");
}

// Presses two buttons in one run. The plain click finds no design chosen and only alerts; the
// click with Shift and Command held gets its file from the chooser responder and reaches the
// engine, which records the call.
TEST_F(KxUIScriptTest, AScriptClicksTheBuildButtonsHoldingKeysAndAnswering)
{
    const fs::path script = folder.Path("build.jsx");
    const fs::path calls = folder.Path("engine-calls.txt");
    WriteBytes(script, R"(#target indesign
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.showPanel(0xAFE00);
var palette = app.ui.panel(0xAFE00);
var alerts = [];
app.ui.setAlertResponder(function (message) { alerts.push(message); return 0; });
app.ui.setChooserResponder(function (chooser) { return "/data/run.tsv"; });
palette.click(0xAFE1B);
app.ui.setModifierKeys({shift: true, command: true});
palette.click(0xAFE2B);
$.writeln(alerts.join("|"));
)");
    int exitCode = -1;
    // The assignment in front of the program name puts KXMAIN_STAND_IN_CALLS into the environment
    // of this one command. KestrixMain.pln is left out of the first plug-in folder, and a second
    // folder is given beside it.
    const std::string out = RunCommand(
        "KXMAIN_STAND_IN_CALLS=" + Quoted(calls.string()) + " " + Quoted(KXUI_PAGEHOST_PROGRAM) +
            " --plugins " + Quoted(kx::test::BuildPlugInsWithout(folder.Path("script-plug-ins"), {"KestrixMain.pln"}).string()) + " --plugins " +
            Quoted(KXUI_STAND_IN_PLUGINS_DIR) + " --user-folder " +
            Quoted(folder.Path("user").string()) + " run " + Quoted(script.string()),
        exitCode);
    EXPECT_EQ(exitCode, 0);
    // One message without a | after it shows that the second click alerted nothing.
    EXPECT_EQ(out, "Please Select an Item Design or a Page Design\n");
    // The whole file is compared, so its single line also proves that the first click made no
    // engine call.
    const std::string recorded = ReadBytes(calls);
    // The palette loaded the selected setting when it opened: Command gives the log path in its
    // design folder.
    EXPECT_EQ(recorded,
              "UpdateCatalog|doc|" + designs + "DEBUGLogUpdate.txt|Layer 1|true|/data/run.tsv\n");
}

// A .jsx file run by pagehost drops two selected rectangles on the palette, which saves them as
// an item design; the design is placed again, and the palette is sized beyond its limits.
TEST_F(KxUIScriptTest, PagehostRunsAScriptThatDropsItemsOnThePaletteAndSizesIt)
{
    const fs::path script = folder.Path("design.jsx");
    // No extension here: the chooser answers this bare path, while the script imports the same
    // path with .idms, the name under which the drop saved the design.
    const std::string saved = (folder.Path("designs") / "Pair").string();
    WriteBytes(script, R"(#target indesign
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.showPanel(0xAFE00);
var palette = app.ui.panel(0xAFE00);
var page = doc.pages[0];
var a = page.rectangles.add({geometricBounds: [10, 10, 60, 110]});
var b = page.rectangles.add({geometricBounds: [10, 200, 60, 300]});
app.ui.select([a, b]);
app.ui.setChooserResponder(function (chooser) { return ")" + saved + R"("; });
var drop = app.ui.dragAndDrop("layout", {panel: 0xAFE00}, 20, 30);
$.writeln(drop.accepted + " " + drop.dropped);
$.writeln(page.importSnippet(")" + saved + R"(.idms").length);
var size = palette.resize(250, 150);
$.writeln(size.width + " x " + size.height);
)");
    int exitCode = -1;
    const std::string out = RunCommand(
        Quoted(KXUI_PAGEHOST_PROGRAM) + " --plugins " +
            Quoted(kx::test::BuildPlugInsWithout(folder.Path("script-plug-ins"), {"KestrixMain.pln"})
                       .string()) +
            " --user-folder " + Quoted(folder.Path("user").string()) + " run " +
            Quoted(script.string()),
        exitCode);
    EXPECT_EQ(exitCode, 0);
    // importSnippet returns the two rectangles of the design. resize answers the size the palette
    // really took: 250 wide comes down to 207, and 150 high goes up to 195.
    EXPECT_EQ(out, "true true\n2\n207 x 195\n");
}

// A .jsx file run by pagehost switches the palette's modes by their icons and sizes the palette
// in the FrameSetting mode.
TEST_F(KxUIScriptTest, PagehostRunsAScriptThatSwitchesModesAndSizesTheFrameSettings)
{
    const fs::path script = folder.Path("modes.jsx");
    // shown() gives one digit per entry of groups, in that order, and rows() a letter or a dash
    // for each of three widgets. Inserting a group shifts the digits of the expected text.
    WriteBytes(script, R"(#target indesign
app.ui.showPanel(0xAFE00);
var palette = app.ui.panel(0xAFE00);
// save item design, page design, columns, calculation type, merge tag, remove pages,
// frame settings, copy to the next layer, update the listed items
var groups = [0xAFE3C, 0xAFE18, 0xAFE05, 0xAFEA4, 0xAFE36, 0xAFE2F, 0xAFEC2, 0xAFEF6, 0xAFEEF];
function shown() {
    var out = "";
    for (var i = 0; i < groups.length; i++) out += palette.isVisible(groups[i]) ? "1" : "0";
    return out;
}
var icons = [["Calc", 0xAFE14], ["PageQ", 0xAFE15], ["Tags", 0xAFE16], ["NewBasic", 0xAFEC6],
             ["Advanced", 0xAFEE9], ["UpdateStatus", 0xAFEEE], ["Basic", 0xAFE13]];
$.writeln("start " + shown());
for (var i = 0; i < icons.length; i++) {
    palette.click(icons[i][1]);
    $.writeln(icons[i][0] + " " + shown());
}
function rows() {
    return (palette.isVisible(0xAFEEA) ? "A" : "-") + (palette.isVisible(0xAFEEC) ? "B" : "-") +
           (palette.isVisible(0xAFEC9) ? "C" : "-");
}
palette.click(0xAFE2E);
var heights = [320, 270, 240, 220];
var out = [];
for (var i = 0; i < heights.length; i++) {
    var size = palette.resize(207, heights[i]);
    out.push(size.height + ":" + rows());
}
$.writeln("FrameSetting " + shown() + " " + out.join(" "));
// Hidden at 220 in FrameSetting, resized to 400 in Basic: back in FrameSetting they show.
palette.click(0xAFE13);
palette.resize(207, 400);
palette.click(0xAFE2E);
$.writeln("Back at 400 " + rows());
)");
    int exitCode = -1;
    const std::string out =
        RunCommand(Quoted(KXUI_PAGEHOST_PROGRAM) + " --plugins " +
                       Quoted(kx::test::BuildPlugInsWithout(folder.Path("script-plug-ins"),
                                                            {"KestrixMain.pln"})
                                  .string()) +
                       " --user-folder " + Quoted(folder.Path("user").string()) + " run " +
                       Quoted(script.string()),
                   exitCode);
    EXPECT_EQ(exitCode, 0);
    // Read against groups, 111000000 means that item design, page design and columns are visible;
    // NewBasic drops the first and keeps the other two. As the height shrinks, A goes first, then
    // B, then C: 270 gives -BC and 220 leaves nothing. The last line shows that returning to the
    // mode decides the rows from the current height, not from what was hidden before.
    EXPECT_EQ(out, "start 111000000\n"
                   "Calc 001100000\n"
                   "PageQ 000001000\n"
                   "Tags 000010000\n"
                   "NewBasic 011000000\n"
                   "Advanced 000000010\n"
                   "UpdateStatus 000000001\n"
                   "Basic 111000000\n"
                   "FrameSetting 000000100 320:ABC 270:-BC 240:--C 220:---\n"
                   "Back at 400 ABC\n");
}

} // namespace
