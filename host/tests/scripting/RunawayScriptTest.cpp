// Hostile scripts (tests/scripting/runaway/, the same files pagehost runs in CTest) under the
// limits `pagehost --script-timeout 2 --script-memory 64` sets: each is stopped within a second
// of its limit (a second of its own work, ScriptRunClock) with the error its first line names,
// wherever its time goes (bytecode, a slow built-in, the regular-expression matcher, a string
// search, a toString or lineNumber getter the host calls, a finalizer run at heap teardown, a
// loop catching the error each refused allocation throws), and the next script in the same host
// runs as usual. A long host task that a script started and that polls its progress bar's cancel
// button ends with the script's time too.

#include "ScriptStopAllowance.h"
#include "ScriptTestHost.h"

#include "FileUtils.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "ProgressBar.h"
#include "Utils.h"
#include "scripting/ScriptEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kTimeLimit = 2s;
constexpr std::size_t kMemoryLimit = 64 * 1024 * 1024;

constexpr auto kStopAllowance = kx::test::kScriptStopAllowance;

constexpr std::array kRunawayScripts = {
    "catastrophic-regex",
    "catch-and-loop-again",
    "caught-refusal-repeat-loop",
    "caught-refusal-repeat-loop-on-large-heap",
    "caught-refusal-split-loop",
    "doubling-string",
    "endless-finalizer",
    "eval-loop",
    "gc-loop-on-large-heap",
    "indexof-loop-over-long-string",
    "indirect-eval",
    "long-join",
    "near-match-in-thrown-linenumber",
    "near-match-indexof",
    "near-match-replace",
    "near-match-split",
    "new-function",
    "regex-quote-before-loop",
    "repeat-loop",
    "replace-callback",
    "result-loops-in-tostring",
    "shadowed-guard-name",
    "sparse-array-join",
    "thrown-value-loops-in-tostring",
    "try-finally-recursion",
};

std::filesystem::path RunawayFolder()
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "host/tests/scripting/runaway";
}

// The fixture's first line, "// expect: TEXT": the text its error message must hold.
std::string ExpectedError(const std::filesystem::path& script)
{
    std::ifstream stream(script);
    std::string line;
    std::getline(stream, line);
    const std::string prefix = "// expect: ";
    return line.starts_with(prefix) ? line.substr(prefix.size()) : std::string();
}

ErrorCode RunFile(const std::filesystem::path& path, RunScriptParams& outcome)
{
    IDFile file(path);
    InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
    if (runner == nullptr)
        return kFailure;
    RunScriptParams params(runner);
    params.SetShowErrorAlert(kFalse);
    const ErrorCode result = runner->RunFile(file, params);
    outcome = params;
    return result;
}

class RunawayScriptTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        kx::SetDefaultScriptTimeLimit(kTimeLimit);
        kx::SetDefaultScriptMemoryLimit(kMemoryLimit);
    }
    void TearDown() override
    {
        kx::SetDefaultScriptTimeLimit(0ms);
        kx::SetDefaultScriptMemoryLimit(0);
    }

    kx::test::ScriptTestHost m_host;
};

TEST_P(RunawayScriptTest, StopsWithinASecondOfItsLimitAndTheHostGoesOn)
{
    const std::filesystem::path script = RunawayFolder() / (std::string(GetParam()) + ".jsx");
    const std::string expected = ExpectedError(script);
    ASSERT_FALSE(expected.empty()) << script << " names no expected error";

    // A script that must meet the memory limit gets time enough on a loaded machine.
    const bool memoryBound = expected.find("MB of memory") != std::string::npos;
    const std::chrono::milliseconds timeLimit = memoryBound ? std::chrono::milliseconds(30s) : std::chrono::milliseconds(kTimeLimit);
    kx::SetDefaultScriptTimeLimit(timeLimit);

    RunScriptParams outcome(nullptr);
    kx::test::ScriptRunClock clock;
    const ErrorCode result = RunFile(script, outcome);
    clock.Stop();
    EXPECT_TRUE(result == kScriptTimedOutError || result == kScriptOutOfMemoryError) << result;
    EXPECT_NE(outcome.GetErrorMessage().GetUTF8String().find(expected), std::string::npos)
        << outcome.GetErrorMessage().GetUTF8String();
    EXPECT_LT(clock.PastLimit(timeLimit), kStopAllowance) << clock.Describe();

    const auto after = m_host.WriteScript("after.jsx", "var n = 0; for (var i = 0; i < 1000; i++) n += i; n");
    EXPECT_EQ(RunFile(after, outcome), kSuccess) << outcome.GetErrorMessage().GetUTF8String();
    EXPECT_EQ(outcome.GetResultValue(), PMString("499500"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RunawayScriptTest, ::testing::ValuesIn(kRunawayScripts),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

// A host task that a script's call started: it steps its progress bar, which has a cancel
// button, until cancel is pressed (or 20 s have passed).
duk_ret_t LongTask(duk_context* ctx)
{
    RangeProgressBar progress("Long task", 0, 1000, kTrue);
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    int32 steps = 0;
    while (!progress.WasCancelled() && std::chrono::steady_clock::now() < giveUp)
    {
        progress.SetPosition(++steps % 1000);
        std::this_thread::sleep_for(1ms);
    }
    duk_push_int(ctx, steps);
    return 1;
}

class RunawayHostTaskTest : public RunawayScriptTest
{
};

// Whatever the script's progress responder does, the task ends at the script's limit.
TEST_P(RunawayHostTaskTest, EndsAtTheScriptsTimeLimit)
{
    kx::ScriptRunOptions options;
    options.prepare = [](duk_context* ctx)
    {
        duk_push_global_object(ctx);
        duk_push_c_function(ctx, LongTask, 0);
        duk_put_prop_string(ctx, -2, "longTask");
        duk_pop(ctx);
    };
    const std::string source = std::string(GetParam()) + "\nlongTask();\n";
    const auto start = std::chrono::steady_clock::now();
    const kx::ScriptOutcome outcome = kx::RunJavaScript(source, options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.result, kScriptTimedOutError) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.errorMessage,
              PMString("Error: the script ran longer than 2000 ms and was stopped"));
    EXPECT_LT(took, kTimeLimit + kStopAllowance)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    ProgressResponders, RunawayHostTaskTest,
    ::testing::Values("// no responder",
                      "app.ui.setProgressResponder(function () { return false; });",
                      "app.ui.setProgressResponder(function () { throw new Error('no answer'); });",
                      "app.ui.setProgressResponder(function () { for (;;) {} });"));

// Instructions that each do megabytes of work without allocating, in a loop far shorter than the
// engine's quarter million instructions between two of its own checks: the whole loop takes
// several times the limit. The host makes the long strings before the script's time starts; the
// loop counts its turns in `turns[0]` (host memory that the test reads after the run; no native
// call, which would check the limit): it is stopped by the limit, long before its end.
struct LongInstruction
{
    const char* name;
    const char* source;
    uint32 turns;
};

constexpr LongInstruction kLongInstructions[] = {
    // `a < b` compares the 32 MB of `a` with the start of `b`.
    {"StringsComparedByLessThan",
     "for (var i = 0; i < 10000; i++) { if (a < b) n++; turns[0] = i + 1; }\n", 10000},
    // Each index is 2 million characters from the last one and from both ends: the engine scans
    // 4 MB of UTF-8 for it.
    {"CharacterOfALongNonASCIIString",
     "for (var i = 0; i < 10000; i++) { n += s[i % 2 ? 3 << 20 : 5 << 20].length; turns[0] = i + "
     "1; }\n",
     10000},
};

uint32 longInstructionTurns = 0;

// The globals of the loops: `a` (32 MB of "x"), `b` (`a` and "b"), `s` (8 M of "é"), `n` and the
// counter `turns`.
void PrepareLongInstructions(duk_context* ctx)
{
    duk_push_global_object(ctx);
    const std::string ascii(32 << 20, 'x');
    duk_push_lstring(ctx, ascii.data(), ascii.size());
    duk_put_prop_string(ctx, -2, "a");
    duk_push_lstring(ctx, (ascii + "b").data(), ascii.size() + 1);
    duk_put_prop_string(ctx, -2, "b");
    std::string accented = "\xC3\xA9";
    while (accented.size() < std::size_t(16) << 20)
        accented += accented;
    duk_push_lstring(ctx, accented.data(), accented.size());
    duk_put_prop_string(ctx, -2, "s");
    duk_push_int(ctx, 0);
    duk_put_prop_string(ctx, -2, "n");
    duk_push_external_buffer(ctx);
    duk_config_buffer(ctx, -1, &longInstructionTurns, sizeof longInstructionTurns);
    duk_push_buffer_object(ctx, -1, 0, sizeof longInstructionTurns, DUK_BUFOBJ_UINT32ARRAY);
    duk_put_prop_string(ctx, -3, "turns");
    duk_pop_2(ctx);
}

class RunawayInstructionTest : public ::testing::TestWithParam<LongInstruction>
{
protected:
    kx::test::ScriptTestHost m_host;
};

TEST_P(RunawayInstructionTest, IsStoppedByTheTimeLimitBeforeTheLoopEnds)
{
    longInstructionTurns = 0;
    kx::ScriptRunOptions options;
    options.timeLimit = 1s;
    options.memoryLimit = 4 * kMemoryLimit;
    options.prepare = PrepareLongInstructions;
    const kx::ScriptOutcome outcome = kx::RunJavaScript(GetParam().source, options);
    EXPECT_EQ(outcome.errorMessage.GetUTF8String(),
              "Error: the script ran longer than 1000 ms and was stopped");
    EXPECT_GT(longInstructionTurns, 0u);
    EXPECT_LT(longInstructionTurns, GetParam().turns);
}

INSTANTIATE_TEST_SUITE_P(Instructions, RunawayInstructionTest,
                         ::testing::ValuesIn(kLongInstructions),
                         [](const ::testing::TestParamInfo<LongInstruction>& info)
                         { return std::string(info.param.name); });

TEST(RunawayScriptTable, ListsEveryFixture)
{
    std::set<std::string> listed(kRunawayScripts.begin(), kRunawayScripts.end());
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(RunawayFolder()))
        found.insert(entry.path().stem().string());
    EXPECT_EQ(found, listed);
}

} // namespace
