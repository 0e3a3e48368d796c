// pagehost run FILE.jsx [ARGUMENTS...]: start-up services, the script, idle tasks, exit status.

#include "objectmodel/ProcessOutput.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::test;

// Google Test builds a new fixture for each test, so scripts, documents and the user folder are
// not shared between tests. Several runs inside one test do share them, which the save and open
// test needs.
class PagehostRun : public ::testing::Test {
protected:
    // Runs pagehost with the TestScripting plug-in and `arguments`, in a private user folder.
    CommandResult Pagehost(const std::string& arguments)
    {
        // `arguments` is appended as it is and split by the shell. Callers therefore quote paths
        // themselves, and can put host options before "run" and script arguments after the file.
        return RunCommand(ShellQuote(KX_PAGEHOST_PROGRAM) + " --plugins " + ShellQuote(KX_TEST_SCRIPT_PLUGINS_DIR) +
                          " --user-folder " + ShellQuote((m_folder.Path() / "user").string()) + " " + arguments);
    }
    // Writes the script and returns its path already quoted for the shell, ready for Pagehost.
    // Code that needs the plain path builds it from m_folder again.
    std::string Script(const std::string& name, const std::string& source)
    {
        WriteTextFile(m_folder.Path() / name, source);
        return ShellQuote((m_folder.Path() / name).string());
    }

    TemporaryFolder m_folder;
};

TEST_F(PagehostRun, ScriptGetsItsArgumentsAndTheIdleTaskOfAStartupService)
{
    const std::string script = Script("idle.jsx",
        "#target indesign\n"
        "$.writeln(arguments.length + ': ' + arguments.join('|'));\n"
        "app.runIdleTasks();\n"
        "$.writeln('after start-up: ' + app.scriptArgs.get('testIdleRuns'));\n"
        "app.runIdleTasks(5000);\n"
        "$.writeln('after 5 s: ' + app.scriptArgs.get('testIdleRuns'));\n");
    // The shell removes the single quotes, so 'two words' arrives as one argument. "--idle" stands
    // after the script and so belongs to the script, not to pagehost, which makes three arguments.
    const CommandResult run = Pagehost("run " + script + " one 'two words' --idle");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The first call runs the service's task once; the call with 5000 ms adds five runs, 1 + 5 =
    // 6.
    EXPECT_EQ(run.out, "3: one|two words|--idle\nafter start-up: 1\nafter 5 s: 6\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(PagehostRun, FailingScriptsGiveExitStatusOneAndSayWhy)
{
    // `message` holds the script's name in capitals, without extension, where the real output has
    // the full path, as that is known only at run time.
    struct Case {
        const char* name;
        const char* source;
        const char* options;
        const char* message;
    };
    // The timeout option is in seconds, the message in milliseconds: 0.2 becomes 200 ms.
    const Case cases[] = {
        {"syntax.jsx", "var a = 1;\nvar b = ;\n", "",
            "error alert: SYNTAX: SyntaxError: empty expression not allowed (line 2)\n"},
        {"throws.js", "\nnoSuchFunction();\n", "",
            "error alert: THROWS: ReferenceError: identifier 'noSuchFunction' undefined (line 2)\n"},
        // The engine blames a loop stopped at its first instruction on the line before it, so
        // the loop stands on the first line.
        {"endless.jsx", "while (true) {}\n$.writeln('never');\n", "--script-timeout 0.2",
            "error alert: ENDLESS: Error: the script ran longer than 200 ms and was stopped (line 1)\n"},
    };
    for (const Case& c : cases) {
        const std::string script = Script(c.name, c.source);
        const CommandResult run = Pagehost(std::string(c.options) + " run " + script);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        std::string expected = "pagehost: " + std::string(c.message);
        const std::string path = (m_folder.Path() / c.name).string();
        // "syntax.jsx" becomes "SYNTAX", which is then replaced by the path. The search is
        // case-sensitive, so "SyntaxError" is not hit. A new case must have its name in capitals
        // in its message: otherwise find gives npos and replace throws.
        std::string upper = c.name;
        upper = upper.substr(0, upper.find('.'));
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        expected.replace(expected.find(upper), upper.size(), path);
        // Compares all of standard error, so one extra line fails the case.
        EXPECT_EQ(run.err, expected) << c.name;
    }
}

// A headless host writes the alerts that nobody answers to standard error; an alert that a
// script's responder answers is the script's to tell, one it leaves (-1) the host's.
TEST_F(PagehostRun, OnlyAlertsNoResponderAnswersGoToStandardError)
{
    const std::string script = Script("alerts.jsx",
        "alert('nobody answers');\n"
        "app.ui.setAlertResponder(function (message) { $.writeln('answered: ' + message); return 1; });\n"
        "alert('the script answers');\n"
        "app.ui.setAlertResponder(function () { throw new Error('no answer'); });\n"
        "alert('the responder fails');\n"
        "app.ui.setAlertResponder(function (message) {\n"
        "    if (message.indexOf('mine') !== 0) return -1;\n"
        "    $.writeln('kept: ' + message); return 1; });\n"
        "alert('mine to keep');\n"
        "alert('left to the host');\n"
        "app.ui.setAlertResponder(null);\n"
        "alert('nobody answers again');\n");
    const CommandResult run = Pagehost("run " + script);
    // Neither an unanswered alert nor a throwing responder makes the script fail.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "answered: the script answers\nkept: mine to keep\n");
    // The throwing responder leaves two lines, its own failure and then the alert, which counts as
    // unanswered. The alerts answered with 1 do not appear, and after the responder is set to null
    // alerts go to the host again.
    EXPECT_EQ(run.err, "pagehost: information alert: nobody answers\n"
                       "pagehost: a script responder failed: Error: no answer\n"
                       "pagehost: information alert: the responder fails\n"
                       "pagehost: information alert: left to the host\n"
                       "pagehost: information alert: nobody answers again\n");
}

TEST_F(PagehostRun, FilesThatAreNoScriptsAreRefused)
{
    // The content would run as a script; the extension alone gets it refused. The empty output
    // shows that nothing was executed.
    const std::string text = Script("notes.txt", "$.writeln('no');");
    CommandResult run = Pagehost("run " + text);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("not a script file (.js or .jsx)"), std::string::npos) << run.err;

    // The name has a valid extension, so the run gets as far as reading the file, and fails there
    // with another message.
    run = Pagehost("run " + ShellQuote((m_folder.Path() / "missing.jsx").string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the script cannot be read"), std::string::npos) << run.err;

    // Status 2 is for a wrong command line, 1 for a script that cannot be run or fails.
    run = Pagehost("run");
    EXPECT_EQ(run.exitCode, 2);
    // Uses the text file that gave status 1 above: getting 2 shows that the bad option is reported
    // in preference to the bad file.
    run = Pagehost("--script-timeout -3 run " + text);
    EXPECT_EQ(run.exitCode, 2);
}

// A document of a few thousand objects, some deleted, undone and redone, saved by one pagehost
// and opened by another: the same objects at the same UIDs, and the next object gets the same
// UID in both processes.
TEST_F(PagehostRun, ObjectsKeepTheirUIDsThroughUndoRedoAndASaveOpenedByAnotherProcess)
{
    const std::string file = (m_folder.Path() / "many.pgdoc").string();
    // Both scripts contain this same function, so their outputs can be compared as text: a count,
    // then one line per object with its UID, kind and bounds.
    const std::string listing = "function listing(doc) {\n"
                                "    var items = doc.allPageItems, lines = [];\n"
                                "    for (var i = 0; i < items.length; ++i)\n"
                                "        lines.push(items[i].id + ' ' + items[i].kind + ' ' + "
                                "items[i].geometricBounds.join(','));\n"
                                "    return items.length + ' items\\n' + lines.join('\\n');\n"
                                "}\n";
    // Item 7, for example, is an oval with bounds 7, 7, 13, 12. Every third of the 1200 items is
    // removed, each removal being an undo step of its own, so undo, redo, undo brings back just
    // the last one, item 1197. The oval that is added and undone leaves no object, but may affect
    // which UID comes next. The "next" rectangle is added after saving, so it is not in the file.
    const std::string save = Script(
        "save.jsx",
        listing +
            "var doc = app.documents.add();\n"
            "var page = doc.pages[0], items = [];\n"
            "for (var i = 0; i < 1200; ++i)\n"
            "    items.push((i % 2 ? page.ovals : page.rectangles).add(\n"
            "        {geometricBounds: [i % 50, i % 40, i % 50 + 5 + i % 3, i % 40 + 5]}));\n"
            "for (var i = 0; i < items.length; i += 3)\n"
            "    items[i].remove();\n"
            "doc.undo(); doc.redo(); doc.undo();\n"
            "page.ovals.add({geometricBounds: [1, 2, 3, 4]});\n"
            "doc.undo();\n"
            "doc.save(arguments[0]);\n"
            "$.writeln(listing(doc));\n"
            "$.writeln('next ' + page.rectangles.add({geometricBounds: [0, 0, 9, 9]}).id);\n");
    // Adds its own "next" rectangle to the opened document, which must get the UID that the saving
    // process gave to its one.
    const std::string open = Script(
        "open.jsx", listing + "var doc = app.open(arguments[0]);\n"
                              "$.writeln(listing(doc));\n"
                              "$.writeln('next ' + doc.pages[0].rectangles.add({geometricBounds: "
                              "[0, 0, 9, 9]}).id);\n");

    const CommandResult saved = Pagehost("run " + save + " " + ShellQuote(file));
    // An assertion rather than an expectation, since without the saved file the second run would
    // tell nothing.
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const CommandResult opened = Pagehost("run " + open + " " + ShellQuote(file));
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    // One comparison covers the count, the UIDs, kinds and bounds in their order, and the next
    // UID.
    EXPECT_EQ(opened.out, saved.out);
    // 400 removed, the last of them undone.
    EXPECT_EQ(saved.out.rfind("801 items\n", 0), 0u) << saved.out.substr(0, 200);
}

} // namespace
