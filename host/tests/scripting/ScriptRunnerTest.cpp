/*
 * Runs script files through the host's runner, from choosing it by file name to reading back the
 * result code, value, message and line. Scripts and tests exchange data through the argument
 * store, whose levels are saved and restored around runs. Failures also land in recorded lists of
 * errors and alerts, which the tests count, so these lists have to be cleared before a count
 * starts. Limits on time and memory are host-wide defaults, so a test that changes one sets it
 * back at its end.
 */
#include "ScriptTestHost.h"

#include "FileUtils.h"
#include "IScriptArgs.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "Utils.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptErrors.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using namespace std::chrono_literals;

class ScriptRunnerTest : public ::testing::Test {
protected:
    // Several tests expect an exact number of recorded errors, so what an earlier test left behind
    // must go first.
    void SetUp() override { kx::ClearRecordedScriptErrors(); }

    // Runs the file the way plug-ins do; answers the run's result.
    ErrorCode RunFile(const std::filesystem::path& path, RunScriptParams* outcome = nullptr,
        std::chrono::milliseconds limit = 0ms)
    {
        IDFile file(path);
        InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
        EXPECT_NE(runner, nullptr);
        if (runner == nullptr)
            return kFailure;
        EXPECT_TRUE(runner->CanRunScript(file));
        RunScriptParams params(runner);
        // With the alert off a failure goes to the log instead, so the tests that count alerts see
        // only those they ask for.
        params.SetShowErrorAlert(kFalse);
        params.SetTimeLimit(limit);
        const ErrorCode result = runner->RunFile(file, params);
        // The result is told twice, as the return value and inside the parameters; a caller may
        // read either, so they have to agree.
        EXPECT_EQ(result, params.GetResult());
        // The copy lets a test read the message, line and value after the runner and these
        // parameters have gone out of scope.
        if (outcome != nullptr)
            *outcome = params;
        return result;
    }

    kx::test::ScriptTestHost m_host;
};

TEST_F(ScriptRunnerTest, ScriptReadsAndWritesArgumentsThatCppSet)
{
    Utils<IScriptArgs> args;
    args->Set("scriptArguments", "Bolt M6");
    const auto script = m_host.WriteScript("upper.jsx",
        "var v = app.scriptArgs.get('scriptArguments');\n"
        "app.scriptArgs.set('scriptArguments', v.toUpperCase() + ' \\u00e9');\n"
        "app.scriptArgs.set('HeaderData', 'ID\\tName');\n");
    EXPECT_EQ(RunFile(script), kSuccess);
    EXPECT_EQ(args->Get("scriptArguments"), PMString("BOLT M6 \xC3\xA9"));
    EXPECT_EQ(args->Get("HeaderData"), PMString("ID\tName"));
    // A name never set reads as an empty string, just as one set to empty would, so only IsDefined
    // can tell the two apart.
    EXPECT_EQ(args->Get("ProductionData"), PMString());
    EXPECT_FALSE(args->IsDefined("ProductionData"));
}

TEST_F(ScriptRunnerTest, SaveClearRestoreNests)
{
    Utils<IScriptArgs> args;
    args->Set("a", "1");
    args->Save();
    args->Clear();
    args->Set("b", "2");
    const auto script = m_host.WriteScript("nest.js",
        "var s = app.scriptArgs;\n"
        "var before = s.get('b') + '|' + s.isDefined('a');\n"
        "s.save(); s.clear(); s.set('c', '3');\n"
        "var inner = s.get('b') + s.get('c');\n"
        "s.restore();\n"
        "s.set('seen', before + '|' + inner + '|' + s.isDefined('c') + s.get('b'));\n");
    EXPECT_EQ(RunFile(script), kSuccess);
    // Before its own save the script sees b as 2 and no a, giving "2|false". Inside the saved
    // level b is empty and c is 3, giving "3". After the restore c is gone and b is back, giving
    // "false2".
    EXPECT_EQ(args->Get("seen"), PMString("2|false|3|false2"));
    // This goes back to the level saved in C++, so everything set since then is dropped, the
    // script's "seen" included.
    args->Restore();
    EXPECT_EQ(args->Get("a"), PMString("1"));
    EXPECT_FALSE(args->IsDefined("b"));
    EXPECT_FALSE(args->IsDefined("seen"));
    args->Restore(); // nothing saved: nothing changes
    EXPECT_EQ(args->Get("a"), PMString("1"));
}

// A caller keeps its arguments aside around a script it runs: what the script leaves unpaired
// (saves it does not restore, restores of levels it did not save) does not reach the caller's
// levels, whatever the script does.
TEST_F(ScriptRunnerTest, AScriptsUnpairedSavesAndRestoresStayItsOwn)
{
    const struct
    {
        const char* what;
        const char* script;
    } cases[] = {
        {"two saves", "var s = app.scriptArgs; s.set('k', 'script'); s.save(); s.save();"},
        {"three restores", "var s = app.scriptArgs; s.restore(); s.restore(); s.restore(); s.set('k', 'script');"},
        {"a save and a clear", "var s = app.scriptArgs; s.save(); s.clear(); s.set('k', 'script');"},
    };
    Utils<IScriptArgs> args;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        args->Set("k", "below");
        // Two levels are built below the run: "below" at the bottom and "caller" above it. A
        // restore too many by the script would use up one of them, and a save left open would put
        // an extra one on top; either way the restores after the run would give other values than
        // expected.
        args->Save();
        args->Set("k", "caller");
        args->Save(); // the caller's own, as a plug-in keeps it around a run
        args->Clear();
        EXPECT_EQ(RunFile(m_host.WriteScript("unpaired.jsx", c.script)), kSuccess);
        EXPECT_EQ(args->Get("k"), PMString("script")); // the script's answer
        args->Restore();
        EXPECT_EQ(args->Get("k"), PMString("caller"));
        args->Restore();
        EXPECT_EQ(args->Get("k"), PMString("below"));
        // Both levels are used up by now, so this restore finds none and leaves "below" in place.
        // If a save of the script's had stayed behind, the order of values would have shifted
        // before this point.
        args->Restore();
        EXPECT_EQ(args->Get("k"), PMString("below"));
        args->Clear();
    }
}

TEST_F(ScriptRunnerTest, OnlyJavaScriptFilesHaveARunner)
{
    struct Case {
        const char* name;
        bool hasRunner;
    };
    // The choice goes by the last extension, whatever its case: A.JSX has a runner and a.jsx.txt
    // has none. The test creates none of these files, so their content plays no part.
    constexpr Case kCases[] = {
        {"a.jsx", true}, {"a.js", true}, {"A.JSX", true}, {"a.scpt", false}, {"a.vbs", false}, {"a", false},
        {"a.jsx.txt", false},
    };
    for (const Case& c : kCases) {
        IDFile file(m_host.Folder() / c.name);
        InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
        EXPECT_EQ(runner != nullptr, c.hasRunner) << c.name;
    }
}

TEST_F(ScriptRunnerTest, RunnerDeclinesAFileItCannotRead)
{
    IDFile missing(m_host.Folder() / "missing.jsx");
    InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(missing));
    // A runner is found even though the file does not exist; whether the file can be read is a
    // separate question, answered by CanRunScript and again by RunFile.
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->CanRunScript(missing), kFalse);
    EXPECT_EQ(runner->CanRunScript(IDFile(m_host.Folder())), kFalse);
    RunScriptParams params(runner);
    params.SetShowErrorAlert(kFalse);
    EXPECT_EQ(runner->RunFile(missing, params), kScriptFileError);
    // The count of one also shows that the two CanRunScript calls above, for the missing file and
    // for the folder, record no error; only the attempt to run does.
    ASSERT_EQ(kx::RecordedScriptErrors().size(), 1u);
    EXPECT_EQ(kx::RecordedScriptErrors()[0].result, kScriptFileError);
}

TEST_F(ScriptRunnerTest, SyntaxErrorIsReportedAndTheHostGoesOn)
{
    RunScriptParams outcome(nullptr);
    const auto broken = m_host.WriteScript("broken.jsx", "var a = 1;\nvar b = ;\n");
    EXPECT_EQ(RunFile(broken, &outcome), kScriptSyntaxError);
    EXPECT_TRUE(outcome.GetErrorMessage().Contains("SyntaxError")) << outcome.GetErrorMessage().GetUTF8String();
    EXPECT_EQ(outcome.GetErrorLine(), 2);
    ASSERT_EQ(kx::RecordedScriptErrors().size(), 1u);
    EXPECT_EQ(kx::RecordedScriptErrors()[0].script, broken.string());
    EXPECT_EQ(kx::RecordedScriptErrors()[0].line, 2);

    // A later script must run normally, so the syntax error may leave nothing behind in the host
    // that spoils the next run.
    const auto good = m_host.WriteScript("good.jsx", "app.scriptArgs.set('x', 'ran');");
    EXPECT_EQ(RunFile(good), kSuccess);
    EXPECT_EQ(Utils<IScriptArgs>()->Get("x"), PMString("ran"));
}

// Each failure is told as "FILE: MESSAGE (line N)": in an error alert, or, when the caller
// turned the alert off (the suite's own scripts), in the host's log, once per distinct text.
TEST_F(ScriptRunnerTest, FailuresAreToldWithFileMessageAndLineInTheAlertOrTheLog)
{
    struct Case
    {
        const char* name;
        const char* source;
        const char* said; // after "FILE: "
    };
    constexpr Case kCases[] = {
        {"told-syntax.jsx", "var a = 1;\nif (a {\n}\n", "SyntaxError: parse error (line 2)"},
        {"told-string.jsx", "var a = 1;\n\nvar b = 'open;\n",
         "SyntaxError: unterminated string (line 3)"},
        {"told-end.jsx", "function f() {\n  return 1;\n",
         "SyntaxError: parse error (line 3, end of input)"},
        {"told-throws.jsx", "var a = 1;\n\nnoSuchFunction();\n",
         "ReferenceError: identifier 'noSuchFunction' undefined (line 3)"},
    };
    for (const Case& c : kCases)
    {
        const auto script = m_host.WriteScript(c.name, c.source);
        const std::string text = script.string() + ": " + c.said;

        // Alerts outlive a single case, and the check below expects exactly one, so the list
        // starts empty each time.
        kx::ClearRecordedAlerts();
        IDFile file(script);
        InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
        ASSERT_NE(runner, nullptr);
        // The alert setting is left at its default here, which shows the alert; the fixture's
        // RunFile turns it off and so takes the other path, to the log.
        RunScriptParams shown(runner);
        testing::internal::CaptureStderr();
        EXPECT_NE(runner->RunFile(file, shown), kSuccess) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        ASSERT_EQ(kx::RecordedAlerts().size(), 1u) << c.name;
        EXPECT_EQ(kx::RecordedAlerts()[0].message, text);

        // Two runs with the same failure share one capture, and the log must hold the text once.
        // The next case has another file name, so its text is new and is logged again.
        testing::internal::CaptureStderr();
        EXPECT_NE(RunFile(script), kSuccess) << c.name;
        EXPECT_NE(RunFile(script), kSuccess) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "pagehost: a script failed: " + text + "\n");
        EXPECT_EQ(kx::RecordedAlerts().size(), 1u) << c.name;
        // Each of the three runs is recorded, the one with the alert and both without; leaving out
        // repeated text applies to the log, not to this list.
        EXPECT_EQ(kx::RecordedScriptErrors().size(), 3u) << c.name;
        kx::ClearRecordedScriptErrors();
    }
}

TEST_F(ScriptRunnerTest, UncaughtExceptionReportsItsLine)
{
    RunScriptParams outcome(nullptr);
    const auto script = m_host.WriteScript("throws.jsx", "var a = 1;\n\nnoSuchFunction();\n");
    EXPECT_EQ(RunFile(script, &outcome), kScriptRuntimeError);
    EXPECT_TRUE(outcome.GetErrorMessage().Contains("ReferenceError")) << outcome.GetErrorMessage().GetUTF8String();
    EXPECT_EQ(outcome.GetErrorLine(), 3);
}

// A thrown value is the script's own object: reading its text or its line runs the script's code,
// which may throw again. The host reports what it can read and goes on.
TEST_F(ScriptRunnerTest, ThrownValuesThatThrowWhenReadAreReported)
{
    struct Case {
        const char* source;
        const char* message;
    };
    // In the first case the text can be read but the line getter throws, so the message is kept
    // and the line is 0. In the others reading the text throws in turn, and the newly thrown
    // value, 3 or 2, becomes the message.
    constexpr Case kCases[] = {
        {"throw {toString: function () { return 'odd'; }, get lineNumber() { throw 1; }};", "odd"},
        {"throw {toString: function () { throw 3; }};", "3"},
        {"throw new Proxy({}, {get: function () { throw 2; }});", "2"},
    };
    for (const Case& c : kCases) {
        RunScriptParams outcome(nullptr);
        const auto script = m_host.WriteScript("thrown.jsx", c.source);
        EXPECT_EQ(RunFile(script, &outcome), kScriptRuntimeError) << c.source;
        EXPECT_EQ(outcome.GetErrorMessage(), PMString(c.message)) << c.source;
        EXPECT_EQ(outcome.GetErrorLine(), 0) << c.source;
    }
    const auto after = m_host.WriteScript("after.jsx", "6 * 7");
    RunScriptParams outcome(nullptr);
    EXPECT_EQ(RunFile(after, &outcome), kSuccess);
    EXPECT_EQ(outcome.GetResultValue(), PMString("42"));
}

// Finalizers still pending when the script ends run as its heap is torn down, inside the run.
TEST_F(ScriptRunnerTest, FinalizersRunWhenTheScriptEnds)
{
    // The global variable keeps the object reachable to the end of the script, so its finalizer
    // can run only at teardown. It calls into the argument store, which therefore must still be
    // usable by the script while the heap is being destroyed.
    const auto script = m_host.WriteScript("finalizer.jsx",
        "var kept = {};\n"
        "Duktape.fin(kept, function () { app.scriptArgs.set('finalized', 'yes'); });\n");
    EXPECT_EQ(RunFile(script), kSuccess);
    EXPECT_EQ(Utils<IScriptArgs>()->Get("finalized"), PMString("yes"));
}

TEST_F(ScriptRunnerTest, EndlessLoopsAreStoppedAtTheTimeLimit)
{
    // The fourth script catches whatever is thrown in its inner loop and starts over, so a single
    // error the script can catch would not end it. The last one loops inside a function, which
    // shows that guarding is not confined to top-level code.
    constexpr const char* kEndless[] = {
        "while (true) {}",
        "for (;;) {}",
        "var i = 0; do { i++; } while (i > 0);",
        "while (true) { try { for (;;) {} } catch (e) {} }",
        "function spin() { for (var i = 0; i >= 0; i++) {} }\nspin();",
    };
    for (const char* source : kEndless) {
        RunScriptParams outcome(nullptr);
        const auto script = m_host.WriteScript("endless.jsx", source);
        // The bound of 20 s is far above the 200 ms limit, so a slow machine does not fail the
        // test, yet a run that stops much too late does.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunFile(script, &outcome, 200ms), kScriptTimedOutError) << source;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << source;
        EXPECT_EQ(outcome.GetErrorMessage(), PMString("Error: the script ran longer than 200 ms and was stopped"));
    }
    // The same limit must not stop a loop that ends by itself: the numbers 0 to 999 add up to 999
    // * 1000 / 2 = 499500.
    const auto after = m_host.WriteScript("after.jsx", "var n = 0; for (var i = 0; i < 1000; i++) n += i; n");
    RunScriptParams outcome(nullptr);
    EXPECT_EQ(RunFile(after, &outcome, 200ms), kSuccess);
    EXPECT_EQ(outcome.GetResultValue(), PMString("499500"));
}

// runScript(path[, milliseconds]): runs another script file as a plug-in runs one (default
// limit unless given; 0 in `milliseconds` stands for none); answers its result code.
duk_ret_t RunInnerScript(duk_context* ctx)
{
    // A path that is not a string makes Duktape raise an error and leave this function at once,
    // which may skip C++ destructors. It is checked first, before the file, runner and parameters
    // exist.
    const char* path = duk_require_string(ctx, 0);
    // A missing second argument is simply not a number to Duktape, so no limit is set below and
    // the host's default holds.
    const bool limited = duk_is_number(ctx, 1) != 0;
    const auto limit = std::chrono::milliseconds(limited ? duk_get_int(ctx, 1) : 0);
    IDFile file{std::filesystem::path(path)};
    InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
    if (runner == nullptr)
    {
        duk_push_int(ctx, kFailure);
        return 1;
    }
    RunScriptParams params(runner);
    params.SetShowErrorAlert(kFalse);
    if (limited)
        params.SetTimeLimit(limit.count() == 0 ? RunScriptParams::kNoTimeLimit : limit);
    // The inner run's result code is pushed as a number, and returning 1 tells Duktape that the
    // top of the stack is the call's value. A failed inner script thus does not throw in the outer
    // one.
    duk_push_int(ctx, runner->RunFile(file, params));
    return 1;
}

kx::ScriptOutcome RunWithInnerRuns(const std::string& source, std::chrono::milliseconds limit)
{
    kx::ScriptRunOptions options;
    options.timeLimit = limit;
    options.prepare = [](duk_context* ctx)
    {
        // The global object lies at -2 once the function is pushed on top of it. Storing the
        // property pops the function and the last pop removes the global object, so the stack ends
        // as it began.
        duk_push_global_object(ctx);
        duk_push_c_function(ctx, RunInnerScript, DUK_VARARGS);
        duk_put_prop_string(ctx, -2, "runScript");
        duk_pop(ctx);
    };
    return kx::RunJavaScript(source, options);
}

// A script a person runs (pagehost's `run FILE`) has no limit: it outlives the host's limit,
// while the scripts it has run (as a build runs item scripts) keep the host's limit, and a
// script without a limit of its own ends with the run around it.
TEST_F(ScriptRunnerTest, AScriptWithoutTimeLimitOutlivesTheHostsLimitAndWhatItRunsDoesNot)
{
    kx::SetDefaultScriptTimeLimit(300ms);
    const std::string endless = m_host.WriteScript("endless.jsx", "for (;;) {}").string();
    // Spinning for 1000 ms takes the outer script well past the 300 ms default, so it would be
    // stopped here if that default applied to it.
    const std::string busy = "var start = Date.now(); while (Date.now() - start < 1000) {}\n";

    kx::ScriptOutcome outcome =
        RunWithInnerRuns(busy + "runScript('" + endless + "')", RunScriptParams::kNoTimeLimit);
    EXPECT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    // The call to runScript is the outer script's last expression, so its value is the inner run's
    // code as text: the inner script was stopped while the outer one went on to the end.
    EXPECT_EQ(outcome.value, PMString(std::to_string(kScriptTimedOutError)));

    const auto start = std::chrono::steady_clock::now();
    // Now the inner script asks for no limit and the outer has 500 ms. The inner loop never ends
    // by itself, so only the outer run's limit can stop it, and the message has to name 500 ms.
    outcome = RunWithInnerRuns("runScript('" + endless + "', 0)", 500ms);
    EXPECT_EQ(outcome.result, kScriptTimedOutError);
    EXPECT_EQ(outcome.errorMessage,
              PMString("Error: the script ran longer than 500 ms and was stopped"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    ASSERT_FALSE(kx::RecordedScriptErrors().empty());
    EXPECT_EQ(kx::RecordedScriptErrors().back().message,
              "Error: the script ran longer than 500 ms and was stopped");
    // The default holds for the whole process; left at 300 ms it would also bind the scripts of
    // later tests.
    kx::SetDefaultScriptTimeLimit(0ms);
}

TEST_F(ScriptRunnerTest, ScriptsGetTheMemoryTheyNeedUpToTheLimit)
{
    kx::SetDefaultScriptMemoryLimit(32 * 1024 * 1024);
    RunScriptParams outcome(nullptr);
    // The string doubles from 1 and stops at 8,388,608 characters, the first power of two not
    // below 8e6, which fits in 32 MB even with the previous half still held.
    const auto fits = m_host.WriteScript("fits.jsx", "var s = 'x'; while (s.length < 8e6) s += s; s.length");
    EXPECT_EQ(RunFile(fits, &outcome), kSuccess) << outcome.GetErrorMessage().GetUTF8String();
    // The script catches the failed allocation, frees its string and then loops without end. The
    // run must still end as out of memory: catching the error does not let a script go on.
    const auto caught = m_host.WriteScript("caught.jsx",
        "var s = 'x'; try { while (true) s += s; } catch (e) { s = ''; }\nwhile (true) {}");
    EXPECT_EQ(RunFile(caught, &outcome), kScriptOutOfMemoryError);
    EXPECT_EQ(outcome.GetErrorMessage(), PMString("Error: the script needed more than 32 MB of memory and was stopped"));
    kx::SetDefaultScriptMemoryLimit(0);
}

TEST_F(ScriptRunnerTest, ArgumentsArrayAndPreprocessorLines)
{
    // The file starts with the three bytes of a UTF-8 byte order mark, and the directive right
    // behind them must still be recognised. The last line uses join, so `arguments` has to be a
    // real array, which JavaScript's own arguments object is not.
    const auto script = m_host.WriteScript("args.jsx",
        "\xEF\xBB\xBF#target indesign\n#targetengine session\narguments.length + ':' + arguments.join('/')");
    IDFile file(script);
    InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
    ASSERT_NE(runner, nullptr);
    RunScriptParams params(runner);
    // One argument holds a space and the other the euro sign, three bytes in UTF-8; both must
    // reach the script as single, unchanged elements.
    params.SetArguments({PMString("a b"), PMString("\xE2\x82\xAC")});
    EXPECT_EQ(runner->RunFile(file, params), kSuccess) << params.GetErrorMessage().GetUTF8String();
    EXPECT_EQ(params.GetResultValue(), PMString("2:a b/\xE2\x82\xAC"));
}

} // namespace

TEST_F(ScriptRunnerTest, RunsStartedInTheSameMillisecondDrawDifferentRandomNumbers)
{
    Utils<IScriptArgs> args;
    // A number outside 0 to 1 makes the script throw, which fails the run itself and so needs no
    // check in C++.
    const auto script = m_host.WriteScript("draw.jsx",
        "var r = Math.random();\n"
        "if (!(r >= 0 && r < 1)) throw new Error('out of range: ' + r);\n"
        "app.scriptArgs.set('ProductionData', String(r));\n");
    // The set drops duplicates, so 40 entries after 40 runs mean no two first draws were alike.
    // Runs this close together could repeat a number if the seed came from a millisecond clock
    // alone.
    std::set<std::string> draws;
    for (int run = 0; run < 40; ++run) {
        ASSERT_EQ(RunFile(script), kSuccess);
        draws.insert(args->Get("ProductionData").GetUTF8String());
    }
    EXPECT_EQ(draws.size(), 40u);
}
