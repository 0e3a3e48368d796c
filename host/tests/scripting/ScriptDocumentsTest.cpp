// Documents, spreads, pages and page items in the script object model.

#include "ScriptTestHost.h"
#include "SnippetTestSupport.h"

#include "HostIDs.h"
#include "IDocument.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "IApplication.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// These tests drive documents through JavaScript run in the test host and check the text each
// script gives back. Run writes the source to a script file, runs it through a script runner and
// folds success and failure into one string, so a test compares a single value however the script
// ended. Documents belong to the host, not to the script that opened them. A test can therefore
// make one in C++ and reach it as app.documents[0], and TearDown closes whatever is still open.
// The tests about progress responders use large documents, because a responder is called only
// while an open or a save reports progress.
class ScriptDocumentsTest : public ::testing::Test {
protected:
    // Runs the script; answers its last value, or "error: " and the message.
    std::string Run(const std::string& source, std::chrono::milliseconds timeLimit = {})
    {
        const auto path = m_host.WriteScript("doc.jsx", source);
        IDFile file(path);
        InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
        RunScriptParams params(runner);
        // The error text is read from params below, so a failing script needs no alert.
        params.SetShowErrorAlert(kFalse);
        // Zero, the default argument, leaves params alone, and the run keeps whatever limit the
        // host applies by itself.
        if (timeLimit.count() > 0)
            params.SetTimeLimit(timeLimit);
        // A thrown error and a run stopped at its time limit both end up here. The message brings
        // its own "Error: ", which is why expected texts read "error: Error: ...".
        if (runner->RunFile(file, params) != kSuccess)
            return "error: " + params.GetErrorMessage().GetUTF8String();
        return params.GetResultValue().GetUTF8String();
    }

    // Asks the application's document list instead of the script object model, which gives a check
    // on app.documents that does not depend on the scripts.
    int32 OpenDocuments() const
    {
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
        return documents->GetDocCount();
    }

    // A new open document with enough objects for an open and a save to show their progress.
    static UIDRef NewLargeDocument()
    {
        UIDRef document;
        // A failure gives an empty reference; the tests that call this function directly assert
        // that its database is not null before they go on.
        if (Utils<IDocumentCommands>()->New(document) != kSuccess)
            return UIDRef();
        // Nothing here ties the new objects to a spread or a page. Only their number counts: it
        // gives an open or a save many steps to report.
        for (int i = 0; i < 10000; ++i)
            document.GetDataBase()->NewUID(kDocumentLayerBoss);
        return document;
    }

    // Such a document saved as `name` in the test's folder and closed; its path.
    std::string SavedLargeDocument(const char* name)
    {
        const UIDRef document = NewLargeDocument();
        const std::string path = (m_host.Folder() / name).string();
        // The ASSERT macros return without a value and so cannot stand in a function that returns
        // a string; a failure here is recorded and the function goes on.
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(std::filesystem::path(path))), kSuccess);
        // With the document closed, a script that opens the path has to read the file.
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
        return path;
    }

    // Closing a document shortens the list, so the loop counts down; counting up would skip the
    // document that moves into the freed place.
    void TearDown() override { Run("var d = app.documents; for (var i = d.length - 1; i >= 0; i--) d[i].close();"); }

    // GoogleTest builds a new fixture for each test, so no two tests share this member. It is
    // destroyed after TearDown, whose script still needs it.
    kx::test::ScriptTestHost m_host;
};

TEST_F(ScriptDocumentsTest, ScriptMakesADocumentWithItemsAndReadsThemBack)
{
    // Bounds run top, left, bottom, right. Everything is placed relative to the page's own bounds
    // b, so the answer does not depend on where the page lies. For the rectangle, b[0] + 10 to
    // b[0] + 110 gives the height 100, and b[1] + 20 to b[1] + 220 the width 200.
    const std::string result = Run(
        "var doc = app.documents.add();\n"
        "var page = doc.pages[0];\n"
        "var b = page.bounds;\n"
        "var r = page.rectangles.add({geometricBounds: [b[0] + 10, b[1] + 20, b[0] + 110, b[1] + 220]});\n"
        "var t = page.textFrames.add({geometricBounds: [b[0] + 200, b[1] + 20, b[0] + 300, b[1] + 220]});\n"
        "var o = page.ovals.add({geometricBounds: [b[0] + 400, b[1] + 20, b[0] + 450, b[1] + 70]});\n"
        "var g = r.geometricBounds;\n"
        "[app.documents.length, doc.spreads.length, doc.pages.length, doc.allPageItems.length,\n"
        " r.kind, t.kind, g[0] - b[0], g[1] - b[1], g[2] - g[0], g[3] - g[1],\n"
        " page.allPageItems.length, app.activeDocument.id === doc.id, r.id > 0].join(',')");
    // A rectangle reports the kind SplineItem. The 3 comes twice, once for the document and once
    // for its only page, because all the items lie on that page.
    EXPECT_EQ(result, "1,1,1,3,SplineItem,TextFrame,10,20,100,200,3,true,true");
    // The script has ended by now, and its document is still open in the host.
    EXPECT_EQ(OpenDocuments(), 1);
}

TEST_F(ScriptDocumentsTest, UndoAndRedoTakeTheLastStepOfTheDocument)
{
    // Making the document is no step to undo, so both first calls answer false. After one
    // rectangle the count is 1; undo answers true and leaves 0, and a second undo finds nothing.
    // Redo brings the 1 back, and a second redo answers false.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var page = doc.pages[0];\n"
                  "var before = [doc.undo(), doc.redo()];\n"
                  "page.rectangles.add({geometricBounds: [0, 0, 10, 10]});\n"
                  "var counts = [page.allPageItems.length];\n"
                  "counts.push(doc.undo(), page.allPageItems.length, doc.undo());\n"
                  "counts.push(doc.redo(), page.allPageItems.length, doc.redo());\n"
                  "before.concat(counts).join(',')"),
              "false,false,1,true,0,false,true,1,false");
}

TEST_F(ScriptDocumentsTest, SavedDocumentOpensWithTheSameItems)
{
    const std::string path = (m_host.Folder() / "saved.pgdoc").string();
    // The modified state is read between save and close: the save must have cleared it, and
    // objects of a closed document can no longer be asked.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var b = doc.pages[0].bounds;\n"
                  "doc.pages[0].graphicFrames.add({geometricBounds: [b[0], b[1], b[0] + 50, b[1] + 60]});\n"
                  "doc.save('" + path + "');\n"
                  "var modified = doc.modified;\n"
                  "doc.close();\n"
                  "modified + ',' + app.documents.length"),
        "false,0");
    // A second script opens the file, so no variable of the first can stand in for what was saved.
    // The frame must come back 50 high and 60 wide, and the name is the file's name without its
    // folder.
    EXPECT_EQ(Run("var doc = app.open('" + path + "');\n"
                  "var items = doc.allPageItems;\n"
                  "var g = items[0].geometricBounds;\n"
                  "items.length + ',' + items[0].kind + ',' + (g[2] - g[0]) + ',' + (g[3] - g[1]) + ',' + doc.name"),
        "1,GraphicFrame,50,60,saved.pgdoc");
}

// A template opens as a new untitled document holding its content: saving it needs a name, and
// no save writes over the template. The extension is told apart in any case.
TEST_F(ScriptDocumentsTest, ATemplateOpensAsAnUntitledDocument)
{
    // The two names differ only in case and may be the same file on some file systems, so each
    // round removes its template at the end.
    for (const char* name : {"page.indt", "PAGE.INDT"}) {
        SCOPED_TRACE(name);
        const std::string path = (m_host.Folder() / name).string();
        // Both rounds use this name, so the second one saves over the copy the first one left.
        const std::string copy = (m_host.Folder() / "copy.pgdoc").string();
        // This has to be an ASSERT: without the template file, last_write_time below would throw
        // instead of reporting a failed check.
        ASSERT_EQ(Run("var doc = app.documents.add();\n"
                      "doc.pages[0].textFrames.add({geometricBounds: [0, 0, 40, 200]}).contents = 'Template';\n"
                      "doc.save('" + path + "');\n"
                      "doc.close();\n"
                      "'saved'"),
            "saved");
        // Time and bytes are both kept: the bytes show changed content, and the time also shows a
        // rewrite that put the same bytes back.
        const auto before = std::filesystem::last_write_time(path);
        // The stream lives inside the lambda, so the file is closed again before the script opens
        // it.
        const std::string bytes = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        // The index is 0 when the name begins with "Untitled-", and the brackets make an empty
        // path visible as []. If save() without a path did not throw, its message would be absent
        // and the answer one field short. The save to the copy then gives the document its name
        // and its path.
        const std::string result = Run("var doc = app.open('" + path + "', true);\n"
                                       "var out = [doc.name.indexOf('Untitled-'), '[' + doc.filePath + ']', doc.modified,\n"
                                       "           doc.allPageItems[0].contents];\n"
                                       "doc.allPageItems[0].contents = 'Changed';\n"
                                       "try { doc.save(); } catch (e) { out.push(e.message); }\n"
                                       "doc.save('" + copy + "');\n"
                                       "out.push(doc.name, doc.filePath == '" + copy + "');\n"
                                       "doc.close();\n"
                                       "out.join('|')");
        EXPECT_EQ(result, "0|[]|false|Template|the document has no file yet: save(path) names one|copy.pgdoc|true");
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(path), before);
        std::filesystem::remove(path);
    }
}

TEST_F(ScriptDocumentsTest, ObjectsOfAClosedDocumentAndBadCallsAreReported)
{
    // The script still holds the page after its document has closed; using it must raise an error
    // that explains this.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var page = doc.pages[0];\n"
                  "doc.close();\n"
                  "page.allPageItems.length"),
        "error: Error: the object no longer exists (its document was closed or it was deleted)");
    // The bottom, 5, lies above the top, 10, so these bounds enclose nothing.
    EXPECT_EQ(Run("app.documents.add().pages[0].rectangles.add({geometricBounds: [10, 10, 5, 20]})"),
        "error: Error: add needs {geometricBounds: [top, left, bottom, right]} with bottom > top and right > left");
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(Run("app.open('" + (m_host.Folder() / "missing.pgdoc").string() + "')").rfind("error: Error: the document ", 0), 0u);
    // Here the document stays open and only the item goes. Reading r.kind must throw, and the
    // inner function turns that into 'gone' so that the item count is answered as well.
    EXPECT_EQ(Run("var doc = app.documents.add(); var r = doc.pages[0].rectangles.add({geometricBounds: [0, 0, 10, 10]});\n"
                  "r.remove(); doc.allPageItems.length + ',' + (function () { try { return r.kind; } catch (e) { return 'gone'; } })()"),
        "0,gone");
}

// A property that cannot be set throws when a script assigns it, in strict code and not, and
// keeps its value (a page's bounds are no way to size it).
TEST_F(ScriptDocumentsTest, APropertyThatCannotBeSetThrowsAndKeepsItsValue)
{
    const struct
    {
        // Script text that is joined to the property with a dot. It must make sense inside the
        // function built below, where doc and item are local variables; app is global.
        const char* object;
        const char* property;
    } cases[] = {
        {"doc", "name"},          {"doc", "modified"},        {"doc", "pages"},
        {"doc.spreads[0]", "id"}, {"doc.pages[0]", "bounds"}, {"item", "geometricBounds"},
        {"item", "kind"},         {"app", "activeDocument"},  {"app", "documents"},
    };
    // No round closes its document, so nine cases in two modes leave 18 open for TearDown.
    for (const auto& c : cases)
    {
        // By the rules of JavaScript, a plain assignment to a read-only property is silently
        // ignored outside strict code. Both modes must give the same error here. The directive
        // counts only at the start of a function body, so it is pasted right after the opening
        // brace.
        for (const char* mode : {"", "'use strict';\n"})
        {
            const std::string target = std::string(c.object) + "." + c.property;
            SCOPED_TRACE(mode + target);
            // The helper seen() turns a value into text, an object into its length, id and name,
            // so that two reads can be compared even if each gives a new object. An assignment
            // that goes through returns 'set', which matches no expected text.
            EXPECT_EQ(
                Run(std::string("(function () {\n") + mode +
                    "var doc = app.documents.add();\n"
                    "var item = doc.pages[0].rectangles.add({geometricBounds: [0, 0, 10, 10]});\n"
                    "function seen(v) {\n"
                    "    return v !== null && typeof v === 'object' ? v.length + ' ' + v.id + ' ' "
                    "+ v.name : '' + v;\n"
                    "}\n"
                    "var before = seen(" +
                    target + ");\ntry {\n    " + target +
                    " = [0, 0, 100, 100];\n    return 'set';\n"
                    "} catch (e) {\n    return e.message + ' | ' + (seen(" +
                    target + ") === before);\n}\n})()"),
                c.property + std::string(": the property is read only | true"));
        }
    }
}

// A progress responder that closes the document while it is saved is refused with an error it
// can catch; the save goes on, and the document closes once it has returned.
TEST_F(ScriptDocumentsTest, ClosingADocumentWhileItIsSavedIsRefused)
{
    // The document must be large enough for the responder to be called more than once, which the
    // script checks with said.length > 1.
    ASSERT_NE(NewLargeDocument().GetDataBase(), nullptr);
    const std::string path = (m_host.Folder() / "saved.pgdoc").string();
    // The responder catches the refusal itself and answers false, which lets the save go on.
    // Afterwards one document is still open and no longer modified, so the save was completed; the
    // same close() then succeeds and leaves 0.
    EXPECT_EQ(Run("var doc = app.documents[0], said = [];\n"
                  "app.ui.setProgressResponder(function () {\n"
                  "    try { doc.close(); said.push('closed'); } catch (e) { said.push(e.message); }\n"
                  "    return false;\n"
                  "});\n"
                  "doc.save('" + path + "');\n"
                  "var after = [said[0], said.length > 1, app.documents.length, doc.modified];\n"
                  "doc.close();\n"
                  "after.concat(app.documents.length).join('|')"),
        "the document could not be closed: a command or a call of the host is working on it; close it once that has "
        "returned|true|1|false|0");
}

// The responder of an open or a save answers for a call the host holds like a command: an open
// from an open's responder and a save from a save's are refused, no idle task runs, nothing is
// changed; the call itself completes.
TEST_F(ScriptDocumentsTest, AResponderCannotReenterTheOpenOrSaveItAnswersFor)
{
    const std::string path = SavedLargeDocument("large.pgdoc");
    const std::string copy = (m_host.Folder() / "copy.pgdoc").string();
    // The object said serves as a set: the responder is called at many steps, and a repeated
    // message is kept once. The keys are sorted so that the order of the calls does not matter. A
    // call that gets through would add a ': done' key. The final "2 0" counts the two open
    // documents and the items of other, to which the refused rectangle was not added.
    EXPECT_EQ(Run("var said = {}, other = app.documents.add();\n"
                  "function tell(what, call) {\n"
                  "    try { call(); said[what + ': done'] = true; } catch (e) { said[what + ': ' + e.message] = true; }\n"
                  "}\n"
                  "app.ui.setProgressResponder(function (progress) {\n"
                  "    if (progress.title === 'Opening Document') {\n"
                  "        tell('open', function () { app.open('" + path + "'); });\n"
                  "        tell('idle', function () { if (app.runIdleTasks(1000) > 0) throw new Error('ran'); });\n"
                  "        tell('page', function () { other.pages[0].rectangles.add({geometricBounds: [0, 0, 5, 5]}); });\n"
                  "    } else {\n"
                  "        tell('save', function () { other.save('" + copy + "'); });\n"
                  "    }\n"
                  "    return false;\n"
                  "});\n"
                  "var doc = app.open('" + path + "');\n"
                  "doc.save();\n"
                  "Object.keys(said).sort().join('\\n') + '\\n' + app.documents.length + ' ' + other.allPageItems.length"),
        "idle: no document can be changed from a responder while the host works on a document (a build, an export, "
        "a save, the refresh pass); change it once that call has returned\n"
        "open: the document " + path + " could not be opened: no document can be opened from a responder while the "
        "host opens one, nor saved while it saves one; do it once that call has returned\n"
        "page: no document can be changed from a responder while the host works on a document (a build, an export, "
        "a save, the refresh pass); change it once that call has returned\n"
        "save: the document could not be saved: no document can be opened from a responder while the host opens one, "
        "nor saved while it saves one; do it once that call has returned\n"
        "2 0");
    // The refused save must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(copy));
}

// Re-entered from their own responders, an open and a save stay bounded: a script whose responder
// opens (or saves) again ends within a second or two of its limit.
TEST_F(ScriptDocumentsTest, AnOpenOrSaveReenteredFromItsResponderEndsWithTheScriptsLimit)
{
    const std::string path = SavedLargeDocument("large.pgdoc");
    // Each text is pasted into the responder as its nested call; both use the script's global
    // variable path.
    for (const char* again : {"app.open(path)", "app.documents[0].save(path)"})
    {
        SCOPED_TRACE(again);
        const auto start = std::chrono::steady_clock::now();
        // The loop has no end of its own and the responder swallows every error it can catch, so
        // only the time limit can finish this script.
        const std::string said =
            Run("var path = '" + path + "';\n"
                "app.ui.setProgressResponder(function () {\n"
                "    try { " + again + "; } catch (e) {}\n"
                "    return false;\n"
                "});\n"
                "for (;;) { var doc = app.open(path); doc.save(); doc.close(); }\n",
                std::chrono::milliseconds(1000));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(said, "error: Error: the script ran longer than 1000 ms and was stopped");
        // The limit is 1 second; the other 2 allow for the open or save under way to come to its
        // end.
        EXPECT_LT(took, std::chrono::milliseconds(3000));
    }
}

// A responder that outlives its script's limit is stopped; it is told once, with the reason, not
// at every step of the progress it answers, and it is not called again.
TEST_F(ScriptDocumentsTest, AResponderStoppedAtItsLimitIsToldOnceWithTheReason)
{
    ASSERT_NE(NewLargeDocument().GetDataBase(), nullptr);
    const std::string path = (m_host.Folder() / "spun.pgdoc").string();
    ::testing::internal::CaptureStderr();
    // The responder never returns, so the whole 500 ms are spent inside it while the save waits
    // for its answer.
    const std::string said = Run("app.ui.setProgressResponder(function () { for (;;) {} });\n"
                                 "app.documents[0].save('" + path + "');\n",
                                 std::chrono::milliseconds(500));
    // This call also ends the capture, so it comes before the checks.
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "error: Error: the script ran longer than 500 ms and was stopped");
    // The line on stderr gives the reason without the "Error: " that the script's own result
    // carries.
    const std::string line = "pagehost: a script responder failed: the script ran longer than 500 ms and was stopped\n";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    std::size_t lines = 0;
    // Counts by the shared beginning of the line, so a second report with a different reason would
    // be noticed too.
    for (std::size_t at = told.find("pagehost: a script responder"); at != std::string::npos;
         at = told.find("pagehost: a script responder", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << told;
}

TEST_F(ScriptDocumentsTest, AFailedSaveTellsTheScriptWhy)
{
    // The folder has an ordinary document name, so the name itself gives no cause to refuse it.
    const std::string folder = (m_host.Folder() / "a-folder.pgdoc").string();
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Run("app.documents.add().save('" + folder + "')"),
        "error: Error: the document could not be saved: \"" + folder + "\" is a folder, not a file");
    EXPECT_EQ(Run("app.open('" + folder + "')"),
        "error: Error: the document " + folder + " could not be opened: \"" + folder + "\" is a folder, not a file");
}

TEST_F(ScriptDocumentsTest, TextFramesTakeContentsAsOneUndoStep)
{
    // The C++ literal already holds the accented and the Cyrillic letter, so the script file
    // itself contains text beyond ASCII; the expected value spells the same letters as UTF-8
    // bytes. A single undo takes back 'other', and another one the emptying, each time restoring
    // the whole first text.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var t = doc.pages[0].textFrames.add({geometricBounds: [0, 0, 100, 200]});\n"
                  "var seen = [t.contents === ''];\n"
                  "t.contents = 'Caf\u00e9 \u0416 [Name]'; seen.push(t.contents);\n"
                  "t.contents = 'other'; doc.undo(); seen.push(t.contents);\n"
                  "t.contents = ''; seen.push(t.contents.length, doc.undo(), t.contents);\n"
                  "seen.join('|')"),
        "true|Caf\xC3\xA9 \xD0\x96 [Name]|Caf\xC3\xA9 \xD0\x96 [Name]|0|true|Caf\xC3\xA9 \xD0\x96 [Name]");
    EXPECT_EQ(Run("var r = app.documents.add().pages[0].rectangles.add({geometricBounds: [0, 0, 10, 10]});\n"
                  "r.contents = 'x'"),
        "error: Error: contents: the page item is not a text frame");
}

// place(path) puts the picture into the frame at its top left, in place of the one it held, as
// one undo step; the frame stays the same item. Text frames and files that are no pictures are
// refused with the reason.
TEST_F(ScriptDocumentsTest, GraphicFramesTakeAPlacedPictureAsOneUndoStep)
{
    // Without the variable the path starts at the current directory, so the test must then run
    // from the source root.
    const char* source = std::getenv("KX_SOURCE_DIR");
    const std::string images =
        std::string(source != nullptr ? source : ".") + "/host/tests/document/images/";
    // The PNG of 40 by 30 pixels gets the bounds 0,0,30,40, one point for a pixel. The JPEG has 96
    // by 48 pixels at 96 dpi: 96 / 96 * 72 is 72 wide and 48 / 96 * 72 is 36 high, hence
    // 0,0,36,72. The 2 counts the frame and its one picture, so the first picture was replaced and
    // not covered.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var f = doc.pages[0].graphicFrames.add({geometricBounds: [0, 0, 100, 200]});\n"
                  "var id = f.id;\n"
                  "f.place('" +
                  images +
                  "rgb-40x30.png');\n"
                  "var seen = [f.children.length, f.children[0].geometricBounds.join(',')];\n"
                  "f.place('" +
                  images +
                  "jfif-96x48-96dpi.jpg');\n"
                  "seen.push(f.children.length, f.children[0].geometricBounds.join(','), "
                  "doc.allPageItems.length);\n"
                  "doc.undo(); seen.push(f.children[0].geometricBounds.join(','), f.id === id);\n"
                  "seen.join('|')"),
              "1|0,0,30,40|1|0,0,36,72|2|0,0,30,40|true");
    EXPECT_EQ(Run("var t = app.documents.add().pages[0].textFrames.add({geometricBounds: [0, 0, "
                  "10, 10]});\n"
                  "t.place('" +
                  images + "rgb-40x30.png')"),
              "error: Error: place: the page item is not a graphic frame");
    // The file exists but holds no image. The value of the catch block becomes the script's
    // result, and the 0 shows that the refused call left the frame empty.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var f = doc.pages[0].graphicFrames.add({geometricBounds: [0, 0, 100, 200]});\n"
                  "try { f.place('" +
                  images + "README.txt'); } catch (e) { e.message + '|' + f.children.length }"),
              "place: The file \"" + images + "README.txt\" is not a PNG or JPEG image.|0");
}

// A frame whose own coordinates are not those of the place it stands in takes a placed picture at
// the top left of its box as a frame of the page does: one moved by a transform (as the build
// moves a placed card's items) and a group's member whose group was moved so. The picture keeps
// its own size.
TEST_F(ScriptDocumentsTest, APlacedPictureGoesToTheTopLeftOfItsFrameWhereverTheFrameStands)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    const std::string picture =
        std::string(source != nullptr ? source : ".") + "/host/tests/document/images/rgb-40x30.png";
    // This document is made in C++ and is the one the script below finds as app.documents[0].
    kx::test::SnippetDocument document;
    const UIDRef layer = document.Layer(0);
    Utils<IPathUtils> paths;
    const auto frame = [&](const PMRect& box)
    { return paths->CreateRectangleSpline(layer, box, IPathUtils::kGraphicFrame); };
    const auto move = [](const UIDRef& item, PMReal dx, PMReal dy)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
        InterfacePtr<ITransformCmdData> data(command, UseDefaultIID());
        // The first four numbers are those of the identity, so the matrix only shifts the item by
        // dx and dy.
        data->SetTransformData(PMMatrix(1, 0, 0, 1, dx, dy));
        command->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(command);
    };
    // The frame for comparison, which is not moved.
    frame(PMRect(0, 0, 200, 100));
    // The box from -250, -300 to -50, -200 is shifted by 150 and 420 and so stands at -100, 120 to
    // 100, 220. A picture put at the box's unshifted corner would miss it by that distance.
    ASSERT_EQ(move(frame(PMRect(-250, -300, -50, -200)), 150, 420), kSuccess);
    const UIDRef grouped = frame(PMRect(0, 200, 200, 300));
    // The second member is no graphic frame, so the script's check of the kind passes over it.
    const UIDRef group = document.Group(
        {grouped, paths->CreateRectangleSpline(layer, PMRect(0, 320, 50, 340), IPathUtils::kUnassigned)});
    // Only the group is moved, so the shift reaches the frame through its parent: its top left
    // goes from 0, 200 to -80, 260.
    ASSERT_EQ(move(group, -80, 60), kSuccess);

    // Corners are compared with a small tolerance because the shifts are computed in floating
    // point. A frame that fails adds both bounds to the answer in place of 'top left'. The size is
    // written height first, so the 40 by 30 picture reads 30x40.
    EXPECT_EQ(Run("var seen = [], items = app.documents[0].allPageItems;\n"
                  "for (var i = 0; i < items.length; ++i) {\n"
                  "    if (items[i].kind !== 'GraphicFrame' || items[i].children.length > 0)\n"
                  "        continue;\n"
                  "    items[i].place('" + picture + "');\n"
                  "    var f = items[i].geometricBounds, p = items[i].children[0].geometricBounds;\n"
                  "    var near = function (a, b) { return Math.abs(a - b) < 1e-6; };\n"
                  "    seen.push((near(p[0], f[0]) && near(p[1], f[1]) ? 'top left' : f + ' ' + p) +\n"
                  "              ' ' + (p[2] - p[0]) + 'x' + (p[3] - p[1]));\n"
                  "}\n"
                  "seen.join('|')"),
              "top left 30x40|top left 30x40|top left 30x40");
}

TEST_F(ScriptDocumentsTest, SnippetsGoOutAndComeBackThroughScripts)
{
    const std::string snippet = (m_host.Folder() / "items.idms").string();
    // The import must keep the order of the exported list, text frame first. Array elements are
    // evaluated from left to right, so the count of 2 is taken before undo() and the 0 after it:
    // one undo removes both imported items.
    EXPECT_EQ(Run("var doc = app.documents.add();\n"
                  "var page = doc.pages[0];\n"
                  "var t = page.textFrames.add({geometricBounds: [10, 20, 60, 220]});\n"
                  "t.contents = '[Name]';\n"
                  "var r = page.rectangles.add({geometricBounds: [70, 20, 90, 40]});\n"
                  "doc.exportSnippet('" + snippet + "', [t, r]);\n"
                  "var other = app.documents.add();\n"
                  "var items = other.pages[0].importSnippet('" + snippet + "');\n"
                  "[items.length, items[0].kind, items[0].contents, items[1].kind,\n"
                  " other.allPageItems.length, items[0].geometricBounds.join(' ') === t.geometricBounds.join(' '),\n"
                  " other.undo(), other.allPageItems.length].join(',')"),
        "2,TextFrame,[Name],SplineItem,2,true,true,0");

    const std::string folder = m_host.Folder().string();
    // The refusals cover an empty list, an item of another document, a folder as the target and a
    // file that does not exist.
    const struct {
        std::string script;
        std::string error;
    } refusals[] = {
        {"app.documents.add().exportSnippet('" + snippet + "', [])",
            "error: Error: exportSnippet: the items could not be exported"},
        {"var a = app.documents.add(); var r = app.documents.add().pages[0].rectangles.add({geometricBounds: [0, 0, 9, 9]});\n"
         "a.exportSnippet('" + snippet + "', [r])",
            "error: Error: exportSnippet: item 0 is not a page item of this document"},
        {"var d = app.documents.add(); d.exportSnippet('" + folder + "', [d.pages[0].rectangles.add({geometricBounds: [0, 0, 9, 9]})])",
            "error: Error: exportSnippet: " + folder + " could not be written"},
        {"app.documents.add().pages[0].importSnippet('" + folder + "/missing.idms')",
            "error: Error: importSnippet: " + folder + "/missing.idms cannot be read"},
    };
    // The answer is cut to the length of the expected text, so a message may go on with further
    // detail.
    for (const auto& refusal : refusals)
        EXPECT_EQ(Run(refusal.script).substr(0, refusal.error.size()), refusal.error) << refusal.script;
}

} // namespace
