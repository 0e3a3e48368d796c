// TestUI driven from JavaScript: app.ui chooses the menu item, the script's responder fills the
// dialog and presses OK, the controller applies the fields; palettes, selection and the
// responders a script installs, which hold until it ends.

#include "ui/UIFixture.h"

#include "CAlert.h"
#include "IScriptRunner.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextTarget.h"
#include "WideString.h"
#include "objectmodel/ProcessOutput.h"
#include "scripting/ScriptEngine.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

// Apart from the pagehost test, the scripts run inside the test's own process, so what they change
// can be read natively afterwards: Values() and Log() for TestUI, RecordedDialogs() for how each
// dialog ended. IDs stand in the scripts as plain numbers, since JavaScript does not see the C++
// constants; a changed ID must be changed here too.
class ScriptUITest : public UIPlugInTest
{
protected:
    // The value of the script's last expression comes back in outcome.value, which is why the
    // scripts below end in a bare expression rather than a return.
    ScriptOutcome Run(const std::string& source)
    {
        ScriptRunOptions options;
        options.name = "ui.jsx";
        return RunJavaScript(source, options);
    }
    // A text frame holding the text on the first layer of the document's first spread.
    void AddTextFrame(const PMRect& bounds, const char* text)
    {
        // Needs m_document, so NewDocumentInWindow() must have run. A frame added after a
        // rectangle is found at index 1 of allPageItems, which the text range test relies on.
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        Utils<ITextUtils>()->CreateTextFrame(::GetUIDRef(spreadLayer), bounds, WideString(text));
    }
};

// chooseMenuItem returns after the responder has answered the dialog, so `seen` is complete when
// it is joined. Its first entry is the still empty name field, hence "true " followed directly by
// "|false|true|false".
TEST_F(ScriptUITest, AMenuChoiceOpensTheDialogWhichTheScriptFillsAndConfirms)
{
    const ScriptOutcome outcome = Run(R"(
        var seen = [];
        app.ui.setDialogResponder(function (dialog) {
            seen.push(dialog.getText(0xF1211));
            dialog.typeText(0xF1211, "Catalogue");
            dialog.typeText(0xF1212, "36");
            dialog.click(0xF1213);
            seen.push(dialog.isChecked(0xF1213));
            seen.push(dialog.pressOK());
            seen.push(dialog.isOpen());
        });
        var chosen = app.ui.chooseMenuItem("Main:Test UI:Open Test Dialog...");
        chosen + " " + seen.join("|");
    )");
    // A failed script stops the test here and prints its own error, rather than a row of
    // mismatches that follow from it.
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "true |false|true|false");
    EXPECT_EQ(Values()["name"], "Catalogue");
    EXPECT_EQ(Values()["number"], "36");
    // The click left the box off, as isChecked told the script, and OK carried that state into the
    // values.
    EXPECT_EQ(Values()["checked"], "no");
    // The order matters: fields are filled at initialize, before the responder types, and are
    // applied after validation has passed.
    EXPECT_EQ(Log(), (std::vector<std::string>{"action dialog", "dialog initialize",
                                               "dialog validate", "dialog apply"}));
    // An assertion, because back() on an empty list is undefined.
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    EXPECT_EQ(RecordedDialogs().back().outcome, DialogOutcome::OK);
}

// Two levels of responders are at work: the test's own, installed around the script, and those the
// script sets, which take precedence while it runs. Each setDialogResponder call replaces the
// script's earlier one.
TEST_F(ScriptUITest, RespondersOfAScriptHoldUntilItEndsAndAFailingOneCancels)
{
    // The test's own responder answers before and after the script.
    int answeredByTest = 0;
    // Counts its calls, so the test can tell who answered: 0 after the script means its responders
    // took both dialogs, and 1 after the native action means this one is back in force.
    ScopedDialogResponder testResponder([&](IDialog& dialog)
                                        {
                                            ++answeredByTest;
                                            ui::PressCancel(dialog);
                                        });
    // Answers 1 whatever the buttons are, to differ from the script's alert responder, which
    // returns the number of buttons.
    ScopedAlertResponder alerts([](const AlertRecord&) { return int16(1); });
    // The error thrown in the first responder does not end the script: runAction returns and the
    // next lines run. `kept` carries the second dialog out of its responder, where using it raises
    // an error that the script catches; e.message has no "Error: " prefix.
    const ScriptOutcome outcome = Run(R"(
        app.ui.setDialogResponder(function (dialog) {
            dialog.typeText(0xF1211, "from script");
            throw new Error("changed my mind");
        });
        app.ui.runAction(0xF1201);
        var kept;
        app.ui.setDialogResponder(function (dialog) {
            kept = dialog;
            dialog.typeText(0xF1211, "second");
            dialog.pressOK();
        });
        app.ui.runAction(0xF1201);
        var late = "";
        try { kept.getText(0xF1211); } catch (e) { late = e.message; }
        app.ui.setAlertResponder(function (message, buttons) { return buttons.length; });
        late;
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "the dialog is no longer being answered");
    // The failing responder left the dialog open: cancelled, nothing applied; the second pressed OK.
    ASSERT_EQ(RecordedDialogs().size(), 2u);
    EXPECT_EQ(RecordedDialogs()[0].outcome, DialogOutcome::Cancel);
    EXPECT_EQ(RecordedDialogs()[1].outcome, DialogOutcome::OK);
    // "from script" was typed into the cancelled dialog and never reached the values.
    EXPECT_EQ(Values()["name"], "second");
    EXPECT_EQ(answeredByTest, 0);

    // Run natively after the script has ended, so the answer has to come from testResponder.
    ASSERT_TRUE(ui::RunAction(kTestUIDialogActionID));
    EXPECT_EQ(answeredByTest, 1);
    // Three buttons are offered: the script's responder would have answered 3, so 1 shows that the
    // test's own is back.
    EXPECT_EQ(CAlert::ModalAlert("Go on?", "Yes", "No", "Maybe", 1, 0), 1);
}

// The progress responder cancels by returning true. The held Shift key has to reach the action,
// and both settings must be gone once the script is over.
TEST_F(ScriptUITest, AScriptCancelsATaskAndHoldsKeysUntilItEnds)
{
    const ScriptOutcome outcome = Run(R"(
        var seen = [];
        app.ui.setProgressResponder(function (progress) {
            seen.push(progress.taskText + "@" + progress.position + "/" + progress.maximum);
            return progress.position >= 2;
        });
        app.ui.setModifierKeys({shift: true});
        app.ui.runAction(0xF1204);
        seen.join("|");
    )");
    // Checked first, because cancelling the task is not a script error: runAction returns and the
    // script goes on to join what it saw.
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    // Asked at the bar's opening and at each change of task text and position.
    EXPECT_EQ(std::string(outcome.value.GrabCString()),
              "@0/5|Step 1@0/5|Step 1@0/5|Step 2@0/5|Step 2@1/5|Step 3@1/5|Step 3@2/5");
    // The first position for which the responder returns true is 2, so the task stops there. "with
    // shift" shows that the action saw the key the script holds.
    EXPECT_EQ(Log(), (std::vector<std::string>{"task with shift", "task cancelled at 2"}));
    // After the script: no keys held, nobody cancels.
    ASSERT_TRUE(ui::RunAction(kTestUITaskActionID));
    EXPECT_EQ(Log().back(), "task done");
    // The log keeps growing over both runs: entries 0 and 1 are the script's, so entry 2 opens the
    // native run, this time without "with shift".
    EXPECT_EQ(Log()[2], "task");
    EXPECT_EQ(GetModifierKeys(), uint32(kNoModifierKeys));
}

// An unknown panel ID gives null rather than an error. What the script does to the palette and the
// selection is read back through the palette's own fields, so the widgets' notifications are
// tested along with the calls.
TEST_F(ScriptUITest, PalettesAndTheSelectionFromAScript)
{
    // The selection belongs to a layout window, so the document needs one before the script can
    // select in it.
    NewDocumentInWindow();
    AddRectangle(PMRect(10, 10, 110, 60));
    AddRectangle(PMRect(200, 10, 300, 60));
    // The items are selected in the order 1, 0, and selected[0] must be items[1]: the selection
    // keeps the order it was given, not that of the page. Typing "Kx" into one field is expected
    // to show as "echo: Kx" in another.
    const ScriptOutcome outcome = Run(R"(
        var out = [];
        out.push(app.ui.panel(0x4242) === null);
        out.push(app.ui.showPanel(0xF1200));
        var palette = app.ui.panel(0xF1200);
        palette.typeText(0xF1201, "Kx");
        out.push(palette.getText(0xF1202));
        out.push(palette.chooseEntry(0xF1203, "Gamma"));
        var items = app.activeDocument.allPageItems;
        app.ui.select([items[1], items[0]]);
        out.push(palette.getText(0xF1208));
        var selected = app.ui.selection();
        out.push(selected.length + ":" + (selected[0].id === items[1].id));
        app.ui.deselectAll();
        out.push(palette.getText(0xF1208) === "");
        out.join("|");
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "true|true|echo: Kx|true|2 items|2:true|true");
    // Asks the native selection as well, so that deselectAll is not judged by the palette's field
    // alone.
    EXPECT_FALSE(Utils<ISelectionUtils>()->GetActiveSelection()->HasLayoutSelection());
}

// Each layout window keeps its own selection; the front window's is the active one, which the
// palette hears of whenever the front window changes.
TEST_F(ScriptUITest, TheActiveSelectionIsTheFrontWindowsSelection)
{
    // seen() tells the boxes apart by their left edge, geometricBounds[1]: 10 for boxA, 200 for
    // boxB. It pairs what app.ui.selection() returns with the palette's field, so a missed
    // notification shows as a disagreement between the two. A text selection contributes no page
    // items, which is why the steps with text read "none" beside "[text 0-5]".
    const ScriptOutcome outcome = Run(R"(
        var a = app.documents.add();
        app.ui.openLayoutWindow(a);
        var boxA = a.pages[0].rectangles.add({geometricBounds: [10, 10, 60, 110]});
        var frameA = a.pages[0].textFrames.add({geometricBounds: [100, 10, 200, 300]});
        frameA.contents = 'Hello catalogue';
        var b = app.documents.add();
        app.ui.openLayoutWindow(b);
        var boxB = b.pages[0].rectangles.add({geometricBounds: [10, 200, 60, 300]});
        app.ui.showPanel(0xF1200);
        var palette = app.ui.panel(0xF1200);
        function seen() {
            var selected = app.ui.selection(), names = [];
            for (var i = 0; i < selected.length; ++i)
                names.push(selected[i].geometricBounds[1] === 10 ? 'boxA' : 'boxB');
            return (names.join(',') || 'none') + ' [' + palette.getText(0xF1208) + ']';
        }
        var steps = [
            ['select in A', function () { app.ui.openLayoutWindow(a); app.ui.select([boxA]); }],
            ['B to front', function () { app.ui.openLayoutWindow(b); }],
            ['select in B', function () { app.ui.select([boxB]); }],
            ['A to front', function () { app.ui.openLayoutWindow(a); }],
            ['select in B behind', function () { app.ui.deselectAll(); app.ui.select([boxB]); }],
            ['text in A', function () { app.ui.selectText(frameA, 0, 5); }],
            ['B to front', function () { app.ui.openLayoutWindow(b); }],
            ['A to front', function () { app.ui.openLayoutWindow(a); }],
            ['A closed', function () { a.close(); }],
        ];
        var out = [];
        for (var s = 0; s < steps.length; ++s) {
            steps[s][1]();
            out.push(steps[s][0] + ': ' + seen());
        }
        out.join('\n');
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    // At "select in B behind", deselectAll empties the front window A, and selecting boxB does not
    // bring B forward, so nothing is reported. B shows boxB once it is in front, and A still has
    // its text range when it returns. Closing A makes B the front window again, and the palette
    // follows without a further call.
    EXPECT_EQ(std::string(outcome.value.GrabCString()), "select in A: boxA [1 items]\n"
                                                        "B to front: none []\n"
                                                        "select in B: boxB [1 items]\n"
                                                        "A to front: boxA [1 items]\n"
                                                        "select in B behind: none []\n"
                                                        "text in A: none [text 0-5]\n"
                                                        "B to front: boxB [1 items]\n"
                                                        "A to front: none [text 0-5]\n"
                                                        "A closed: boxB [1 items]");
}

// The script call refuses a bad range, unlike the native SelectTextRange, which pulls it into the
// story.
TEST_F(ScriptUITest, AScriptSelectsATextRangeOfAFrame)
{
    NewDocumentInWindow();
    AddRectangle(PMRect(10, 10, 110, 60));
    // Twenty characters, so 20 is the last end a range may have and 21 in the script lies just
    // past it.
    AddTextFrame(PMRect(10, 100, 300, 200), "0123456789abcdefghij");

    // The four bad calls are a rectangle instead of a text frame, an end before its start, an end
    // past the text, and a start that is not a whole number. Each is caught by itself, so one
    // refusal does not hide the next.
    const ScriptOutcome outcome = Run(R"(
        var items = app.activeDocument.allPageItems;
        app.ui.selectText(items[1], 10, 15);
        var errors = [];
        var bad = [[items[0], 0, 1], [items[1], 5, 4], [items[1], 0, 21], [items[1], 0.5, 2]];
        for (var i = 0; i < bad.length; ++i)
            try { app.ui.selectText(bad[i][0], bad[i][1], bad[i][2]); } catch (e) { errors.push(String(e)); }
        errors.join("|");
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "Error: selectText takes a text frame|"
                             "Error: the range lies outside the story|"
                             "Error: the range lies outside the story|"
                             "Error: the range lies outside the story");
    // A refused range leaves the selection that was made.
    ISelectionManager* selection = Utils<ISelectionUtils>()->GetActiveSelection();
    // Must hold before the concrete selection at index 0 is asked for.
    ASSERT_TRUE(selection->HasTextSelection());
    InterfacePtr<IPMUnknown> concrete(selection->QueryConcreteSelection(0));
    InterfacePtr<ITextTarget> target(concrete, UseDefaultIID());
    ASSERT_NE(target, nullptr);
    // Still the 10 to 15 of the first call: start 10, length 15 - 10 = 5.
    EXPECT_EQ(target->GetRange().Start(), 10);
    EXPECT_EQ(target->GetRange().Length(), 5);
}

// Typing goes into the text selection as a person types: over the selected characters, then at
// the insertion point after them; each call one undo step. Nothing is typed without a text
// selection; a text is required.
TEST_F(ScriptUITest, AScriptTypesIntoTheTextSelection)
{
    NewDocumentInWindow();
    // The '5' is character 10, so the range 10 to 11 covers just that digit.
    AddTextFrame(PMRect(10, 100, 300, 200), "Notebook A5, 96 pages");

    // After '4' the insertion point is at 11, and ' ruled' fills 11 to 17. The range 17 to 27 is
    // then ", 96 pages", which typing an empty text deletes. The first undo brings those ten
    // characters back and the second takes ' ruled' out, so the '4' typed by the first call stays.
    const ScriptOutcome outcome = Run(R"(
        var doc = app.activeDocument, frame = doc.allPageItems[0];
        var out = [];
        app.ui.selectText(frame, 10, 11);
        out.push(app.ui.typeText('4'), app.ui.typeText(' ruled'), frame.contents);
        app.ui.selectText(frame, 17, 27);
        out.push(app.ui.typeText(''), frame.contents);
        out.push(doc.undo(), doc.undo(), frame.contents);
        app.ui.deselectAll();
        out.push(app.ui.typeText('x'), frame.contents);
        try { app.ui.typeText(4); } catch (e) { out.push(String(e)); }
        out.join("|");
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    // Without a text selection typeText answers false and changes nothing, while a number instead
    // of a text is an error.
    EXPECT_EQ(outcome.value, "true|true|Notebook A4 ruled, 96 pages|true|Notebook A4 ruled|"
                             "true|true|Notebook A4, 96 pages|false|Notebook A4, 96 pages|"
                             "Error: typeText takes a text");
}

// A line end pasted from another program's text (CR LF) goes in as one paragraph end; a CR and
// an LF typed apart stay a paragraph end and a forced line break.
TEST_F(ScriptUITest, ACRLFTypedIsOneParagraphEnd)
{
    NewDocumentInWindow();
    // The range 5 to 6 selected below is the space between the words, so the first line end typed
    // replaces it.
    AddTextFrame(PMRect(10, 100, 300, 200), "Alpha Beta");

    // The raw string hands the escapes to JavaScript unchanged. In the second call both CR LF
    // pairs become one CR each, giving x<CR><CR>y<CR>. The LF of the last call follows a CR
    // already in the story and must not be joined with it. The replacements at the end make the
    // characters visible.
    const ScriptOutcome outcome = Run(R"(
        var frame = app.activeDocument.allPageItems[0];
        app.ui.selectText(frame, 5, 6);
        app.ui.typeText('\r\n');
        app.ui.typeText('x\r\n\r\ny\r');
        app.ui.typeText('\n');
        frame.contents.replace(/\r/g, '<CR>').replace(/\n/g, '<LF>');
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "Alpha<CR>x<CR><CR>y<CR><LF>Beta");
}

// No document is open and the palette was never shown, so the arguments must be checked without
// relying on either.
TEST_F(ScriptUITest, BadArgumentsAreScriptErrors)
{
    struct Case
    {
        const char* source;
        const char* message;
    };
    // The last two cases borrow getText from a real palette and call it on something else: the
    // method has to check its receiver, for null as well as for a plain object.
    const Case cases[] = {
        {"app.ui.showPanel('palette');", "Error: a widget ID must be a number"},
        {"app.ui.setDialogResponder(42);", "Error: a responder must be a function or null"},
        {"app.ui.select([{}]);", "Error: select takes page items of one document"},
        {"app.ui.select('all');", "Error: select takes an array of page items"},
        {"app.ui.panel(0xF1200).getText.call(null, 1);", "Error: not a dialog or palette"},
        {"app.ui.panel(0xF1200).getText.call({}, 1);", "Error: not a dialog or palette"},
    };
    for (const Case& c : cases)
    {
        // Each case is a script run of its own, so an error in one cannot affect the next.
        const ScriptOutcome outcome = Run(c.source);
        EXPECT_EQ(outcome.result, kScriptRuntimeError) << c.source;
        EXPECT_EQ(outcome.errorMessage, c.message) << c.source;
    }
}

// The same scripting, but in a separate pagehost process, so the result is judged by exit code and
// printed output instead of Values() and Log().
TEST_F(ScriptUITest, PagehostRunsAScriptThatDrivesTheDialog)
{
    const std::filesystem::path script = m_userFolder.Path() / "dialog.jsx";
    // The text starts right after the opening parenthesis, so that #target is on the file's first
    // line. `runs` lives outside the responder and tells the two openings apart; the second must
    // find the name that OK applied in the first.
    WriteTextFile(script, R"(#target indesign
var runs = 0;
app.ui.setDialogResponder(function (dialog) {
    runs++;
    if (runs == 1) {
        dialog.typeText(0xF1211, "Catalogue");
        dialog.pressOK();
    } else {
        $.writeln("opened again with " + dialog.getText(0xF1211));
        dialog.pressCancel();
    }
});
app.ui.chooseMenuItem("Main:Test UI:Open Test Dialog...");
app.ui.chooseMenuItem("Main:Test UI:Open Test Dialog...");
$.writeln(runs + " dialogs answered");
)");
    // The child gets a user folder of its own below the test's, because the fixture's host is
    // already using m_userFolder itself.
    const CommandResult run = RunCommand(
        ShellQuote(KX_PAGEHOST_PROGRAM) + " --plugins " + ShellQuote(KX_TEST_UI_PLUGINS_DIR) +
        " --user-folder " + ShellQuote((m_userFolder.Path() / "user").string()) + " run " +
        ShellQuote(script.string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "opened again with Catalogue\n2 dialogs answered\n");
}

// A script drags rows of TestUI's list onto the front layout view, once released and once
// leaving it, and sizes the palette within its limits.
TEST_F(ScriptUITest, AScriptDragsRowsOntoTheLayoutAndSizesThePalette)
{
    // Set before the palette is shown, so the list has its rows when the script selects one. Rows
    // are separated by CR and counted from 0, so selectRows with [1] takes Design B.
    Values()["rows"] = "Design A\rDesign B\rDesign C";
    NewDocumentInWindow();
    // The fifth argument decides the end of a drag: left out, the rows are released; false, the
    // drag leaves the view, so left.accepted is true but left.dropped false. Dragging from the
    // layout starts nothing. resize returns the size reached: 100 by 2000 becomes 150 by 900,
    // while 300 by 400 fits and is kept.
    const ScriptOutcome outcome = Run(R"(
        app.ui.showPanel(0xF1200);
        var palette = app.ui.panel(0xF1200);
        palette.selectRows(0xF1205, [1]);
        var list = {panel: 0xF1200, widget: 0xF1205};
        var dropped = app.ui.dragAndDrop(list, "layout", 120, 80.5);
        var left = app.ui.dragAndDrop(list, "layout", 5, 5, false);
        var onList = app.ui.dragAndDrop("layout", {panel: 0xF1200}, 5, 5);
        var sizes = [palette.resize(100, 2000), palette.resize(300, 400)];
        [dropped.started, dropped.accepted, dropped.dropped, left.accepted, left.dropped,
         onList.started, sizes[0].width, sizes[0].height, sizes[1].width, sizes[1].height,
         palette.isVisible(0xF1205), palette.isVisible(0xF12FF)].join(" ");
    )");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "true true true true false false 150 900 300 400 true false");
    // There are two "drag out" entries for three calls, since the drag from the layout never
    // started. The fractional 80.5 arrives unrounded.
    EXPECT_EQ(Log(), (std::vector<std::string>{"attach", "selected Design B\t2", "drag out 1",
                                               "dropped 1 on layout at 120,80.5", "drag out 1",
                                               "drag leave"}));
}

TEST_F(ScriptUITest, ADragFromAnUnknownPlaceIsAnError)
{
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    // An unknown name, an unknown widget in a known panel, and the real list, for which this test
    // has set no rows and opened no layout window.
    for (const char* source : {"app.ui.dragAndDrop(\"nowhere\", \"layout\", 1, 1)",
                               "app.ui.dragAndDrop({panel: 0xF1200, widget: 0xF12FF}, \"layout\", 1, 1)",
                               "app.ui.dragAndDrop({panel: 0xF1200, widget: 0xF1205}, \"layout\", 1, 1)"})
    {
        // Names the script in the message of a failure, which the loop would otherwise leave open.
        SCOPED_TRACE(source);
        const ScriptOutcome outcome = Run(source);
        EXPECT_NE(outcome.result, kSuccess);
    }
}

} // namespace
} // namespace kx::test
