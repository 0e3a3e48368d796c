// Text that a script hands to the host's calls is held to the script's limits: a path longer than
// the system allows is refused before it is copied, and other text the host copies out of the
// script (script arguments, the argument store) counts against its memory limit.

#include "ScriptTestHost.h"

#include "IScriptArgs.h"
#include "IScriptRunner.h"
#include "Utils.h"
#include "scripting/ScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr std::size_t kTextTestMemoryLimit = 64 * 1024 * 1024;
const std::string kStoppedForMemory =
    "Error: the script needed more than 64 MB of memory and was stopped";

class ScriptHostTextTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Utils<IScriptArgs> store;
        store->Clear();
        for (int i = 0; i < 16; ++i)
            store->Restore();
        store->Clear();
    }

    // The script's error message, or "done: " and its value.
    static std::string Run(const std::string& source)
    {
        kx::ScriptRunOptions options;
        options.memoryLimit = kTextTestMemoryLimit;
        const kx::ScriptOutcome outcome = kx::RunJavaScript(source, options);
        if (outcome.result != kSuccess)
            return outcome.errorMessage.GetUTF8String();
        return "done: " + outcome.value.GetUTF8String();
    }

    kx::test::ScriptTestHost m_host;
};

// Each call given a path of 4,096 bytes, and one of 24 MB, which copied as UTF-16 (48 MB) beside
// the script's own would pass its memory limit: both are refused by their length. A path of
// 4,095 bytes is the system's to refuse (a name that long is none).
TEST_F(ScriptHostTextTest, PathsLongerThanTheSystemAllowsAreRefusedBeforeTheyAreCopied)
{
    const struct
    {
        const char* call; // with P for the path
        const char* name;
    } calls[] = {
        {"app.open(P)", "app.open"},
        {"app.documents.add().save(P)", "save"},
        {"app.documents.add().exportSnippet(P, [])", "exportSnippet"},
        {"app.documents.add().pages[0].importSnippet(P)", "importSnippet"},
    };
    for (const auto& c : calls)
    {
        auto source = [&](const std::string& path)
        {
            std::string call = c.call;
            call.replace(call.find('P'), 1, path);
            return "var d = app.documents; for (var i = d.length - 1; i >= 0; i--) d[i].close();\n"
                   "try { " +
                   call + "; 'accepted' } catch (e) { e.message.substring(0, 200) }";
        };
        const std::string refused = "done: " + std::string(c.name) +
                                    ": the path is longer than the system allows (4,095 bytes)";
        EXPECT_EQ(Run(source("'x'.repeat(4096)")), refused) << c.call;
        EXPECT_EQ(Run(source("'\\u00e9'.repeat(2048)")), refused) << c.call;
        EXPECT_EQ(Run(source("'x'.repeat(24 << 20)")), refused) << c.call;
        EXPECT_EQ(Run(source("'x'.repeat(4095)")).find("longer than the system allows"),
                  std::string::npos)
            << c.call;
    }
}

TEST_F(ScriptHostTextTest, TextCopiedOutOfAScriptCountsAgainstItsMemoryLimit)
{
    const struct
    {
        const char* what;
        const char* source;
        std::string outcome;
    } cases[] = {
        // 24 MB in the heap, 48 MB more as the host's UTF-16.
        {"a value of 24 MB", "app.scriptArgs.set('k', 'x'.repeat(24 << 20)); 'set'",
         kStoppedForMemory},
        {"a name of 24 MB", "app.scriptArgs.set('x'.repeat(24 << 20), 'v'); 'set'",
         kStoppedForMemory},
        // The store keeps what it is given: 16 MB a value.
        {"values of 8 MB under eight names",
         "var v = 'x'.repeat(8 << 20);\n"
         "for (var i = 0; i < 8; i++) app.scriptArgs.set('k' + i, v);\n"
         "'set'",
         kStoppedForMemory},
        // A save keeps the set aside as it is; a change while a save shares it copies it.
        {"a value of 8 MB saved eight times",
         "app.scriptArgs.set('k', 'x'.repeat(8 << 20));\n"
         "for (var i = 0; i < 8; i++) app.scriptArgs.save();\n"
         "'saved'",
         "done: saved"},
        {"a value of 8 MB saved eight times, each save followed by a change",
         "app.scriptArgs.set('k', 'x'.repeat(8 << 20));\n"
         "for (var i = 0; i < 8; i++) { app.scriptArgs.save(); app.scriptArgs.set('n', 'v' + i); }\n"
         "'saved'",
         kStoppedForMemory},
        // What is copied for one call no longer counts once it returns, a value set again
        // replaces the one before, and what a restore drops no longer counts.
        {"a value of 8 MB set again and again",
         "var v = 'x'.repeat(8 << 20);\n"
         "for (var i = 0; i < 6; i++) app.scriptArgs.set('k', v + i);\n"
         "app.scriptArgs.get('k').length",
         "done: 8388609"},
        {"a value of 8 MB saved and restored again and again",
         "app.scriptArgs.set('k', 'x'.repeat(8 << 20));\n"
         "for (var i = 0; i < 6; i++) { app.scriptArgs.save(); app.scriptArgs.restore(); }\n"
         "app.scriptArgs.get('k').length",
         "done: 8388608"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.source), c.outcome) << c.what;
        TearDown();
    }
}

// The caller of a script keeps its arguments aside and puts them back around the run: a save
// of the script's that would take more than its memory (it stops the run) leaves the caller's
// levels as they were, and the caller's restore brings back its own set.
TEST_F(ScriptHostTextTest, ARunStoppedForTheStoresMemoryLeavesTheCallersLevels)
{
    Utils<IScriptArgs> store;
    store->Set("k", "first");
    store->Save();
    store->Set("k", "second");
    EXPECT_EQ(Run("var v = 'x'.repeat(8 << 20);\n"
                  "app.scriptArgs.set('a', v); app.scriptArgs.set('b', v);\n"
                  "for (var i = 0; i < 4; i++) { app.scriptArgs.save(); app.scriptArgs.set('n', 'v' + i); }\n"
                  "'saved'"),
              kStoppedForMemory);
    EXPECT_EQ(store->Get("k").GetUTF8String(), "second");
    store->Restore();
    EXPECT_EQ(store->Get("k").GetUTF8String(), "first");
    EXPECT_FALSE(store->IsDefined("a"));
}

} // namespace
