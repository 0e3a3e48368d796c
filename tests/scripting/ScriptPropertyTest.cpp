// Script properties that a plug-in declares, read and written from JavaScript.

#include "CreateObject.h"
#include "DocumentInUse.h"
#include "IScriptRunner.h"
#include "TestScriptingIDs.h"
#include "objectmodel/Boss.h"
#include "objectmodel/Host.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjects.h"

#include <gtest/gtest.h>

namespace {

class ScriptPropertyTest : public ::testing::Test {
protected:
    ScriptPropertyTest() : m_host(kx::HostOptions{{KX_TEST_SCRIPT_PLUGINS_DIR}, {}}) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_host.Loader().Problems().empty());
        m_item.reset(CreateObject2<ITestScriptData>(kTestScriptItemBoss));
        m_plain.reset(CreateObject2<ITestScriptData>(kTestPlainBoss));
        ASSERT_NE(m_item, nullptr);
        ASSERT_NE(m_plain, nullptr);
    }

    // Runs the script with the globals `item` (a page item) and `plain` (not one).
    kx::ScriptOutcome Run(const char* source)
    {
        kx::ScriptRunOptions options;
        options.prepare = [this](duk_context* ctx) {
            duk_push_global_object(ctx);
            kx::PushScriptObject(ctx, m_item);
            duk_put_prop_string(ctx, -2, "item");
            kx::PushScriptObject(ctx, m_plain);
            duk_put_prop_string(ctx, -2, "plain");
            duk_pop(ctx);
        };
        return kx::RunJavaScript(source, options);
    }

    kx::Host m_host;
    InterfacePtr<ITestScriptData> m_item;
    InterfacePtr<ITestScriptData> m_plain;
};

TEST_F(ScriptPropertyTest, ReadAndWrittenFromJavaScript)
{
    kx::ScriptOutcome outcome = Run("var before = item.testData; item.testData = 'abc***DelPart***\\u00e9'; before");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.value, PMString("kTestDefault"));
    EXPECT_EQ(m_item->Get(), PMString("abc***DelPart***\xC3\xA9"));

    m_item->Set("set in C++");
    outcome = Run("item.testData + '|' + item.testClass + '|' + Object.keys(item).join(',')");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.value, PMString("set in C++|" + std::to_string(kTestScriptItemBoss.Get()) + "|testData,testClass"));
}

TEST_F(ScriptPropertyTest, PropertiesAreOnlyOnTheDeclaredClasses)
{
    const kx::ScriptOutcome outcome = Run("typeof plain.testData + ',' + ('testClass' in plain)");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.value, PMString("undefined,false"));
}

// Documents are script objects as page items are: a property declared on them reaches its
// provider with the document as the script object.
TEST_F(ScriptPropertyTest, DeclaredOnDocumentsReachesTheProvider)
{
    const kx::ScriptOutcome outcome = Run("app.documents.add().testClass");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.value, PMString(std::to_string(kDocBoss.Get())));
}

TEST_F(ScriptPropertyTest, UnusableValueIsRefusedWithTheProvidersError)
{
    const kx::ScriptOutcome outcome = Run("item.testData = 'kept';\nitem.testData = 12;\n");
    EXPECT_EQ(outcome.result, kScriptRuntimeError);
    EXPECT_EQ(outcome.errorMessage, PMString("Error: Missing or invalid required parameter 'testData'"));
    EXPECT_EQ(outcome.errorLine, 2);
    EXPECT_EQ(m_item->Get(), PMString("kept"));

    const kx::ScriptOutcome caught = Run("try { item.testData = null; 'no error' } catch (e) { e.message }");
    EXPECT_EQ(caught.value, PMString("Missing or invalid required parameter 'testData'"));
}

// A write to a read-only property throws, in strict code and not, and the value stays.
TEST_F(ScriptPropertyTest, ReadOnlyPropertyRefusesWritesWithAnError)
{
    for (const char* mode : {"", "'use strict';\n"})
    {
        SCOPED_TRACE(mode);
        const std::string catching =
            std::string(mode) +
            "var said;\ntry { item.testClass = 5; } catch (e) { said = e.message; }\n"
            "said + '|' + item.testClass";
        const kx::ScriptOutcome caught = Run(catching.c_str());
        ASSERT_EQ(caught.result, kSuccess) << caught.errorMessage.GetUTF8String();
        EXPECT_EQ(caught.value, PMString("testClass: the property is read only|" +
                                         std::to_string(kTestScriptItemBoss.Get())));
        const std::string writing = std::string(mode) + "item.testClass = 5;";
        const kx::ScriptOutcome uncaught = Run(writing.c_str());
        EXPECT_EQ(uncaught.result, kScriptRuntimeError);
        EXPECT_EQ(uncaught.errorMessage, PMString("Error: testClass: the property is read only"));
    }
}

TEST_F(ScriptPropertyTest, MethodIsCalledWithItsParametersAndAnswers)
{
    m_item->Set("a");
    const kx::ScriptOutcome outcome = Run("var r = item.appendData('xy', 3); r + '|' + item.appendData('!') + '|' + "
                                          "typeof plain.appendData + '|' + Object.keys(item).join(',')");
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.value, PMString("axyxyxy|axyxyxy!|undefined|testData,testClass"));
    EXPECT_EQ(m_item->Get(), PMString("axyxyxy!"));
}

// Missing or unusable parameters are reported through the scripting error utility, by name.
TEST_F(ScriptPropertyTest, MethodParametersMissingOrUnusableAreReportedByName)
{
    m_item->Set("kept");
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"item.appendData()", "Error: Missing or invalid required parameter 'text'"},
        {"item.appendData(undefined, 2)", "Error: Missing or invalid required parameter 'text'"},
        {"item.appendData(7)", "Error: Missing or invalid required parameter 'text'"},
        {"item.appendData('x', 'many')", "Error: Missing or invalid required parameter 'times'"},
        {"item.appendData('x', 101)", "Error: Missing or invalid required parameter 'times'"},
    };
    for (const auto& c : cases) {
        const kx::ScriptOutcome outcome = Run(c.call);
        EXPECT_EQ(outcome.result, kScriptRuntimeError) << c.call;
        EXPECT_EQ(outcome.errorMessage, PMString(c.message)) << c.call;
    }
    EXPECT_EQ(m_item->Get(), PMString("kept"));
}

TEST_F(ScriptPropertyTest, ObjectsAreReleasedWhenTheRunEnds)
{
    const int before = kx::Boss::LiveCount();
    kx::ScriptRunOptions options;
    options.prepare = [](duk_context* ctx) {
        InterfacePtr<IPMUnknown> fresh(CreateObject(kTestScriptItemBoss, IID_IUNKNOWN));
        duk_push_global_object(ctx);
        kx::PushScriptObject(ctx, fresh);
        duk_put_prop_string(ctx, -2, "fresh");
        duk_pop(ctx);
    };
    const kx::ScriptOutcome outcome = kx::RunJavaScript("fresh.testData = 'held'; fresh.testData", options);
    EXPECT_EQ(outcome.value, PMString("held"));
    EXPECT_EQ(kx::Boss::LiveCount(), before);
}

// A script stopped at its memory limit while a plug-in's method hands it a large answer (pushing
// the answer is what fails): the method's hold on the document ends with the call. The document
// then closes, idle tasks run, and nothing the call made is left alive.
TEST_F(ScriptPropertyTest, AScriptStoppedAtItsMemoryLimitByALargeAnswerHoldsNothing)
{
    // What a first document and idle tasks leave made for the rest of the session.
    ASSERT_EQ(kx::RunJavaScript("app.documents.add().close(); app.runIdleTasks(0);", {}).result, kSuccess);
    const int before = kx::Boss::LiveCount();
    kx::ScriptRunOptions options;
    options.memoryLimit = std::size_t(64) << 20;
    // 24 MB of the script's own and an answer of 16 MB (32 MB held as the host's copy): the answer's
    // text, pushed, does not fit beside them.
    const kx::ScriptOutcome stopped = kx::RunJavaScript(
        "var doc = app.documents.add(), filler = [];\n"
        "for (var i = 0; i < 24; ++i) filler.push('y'.repeat(1 << 20) + i);\n"
        "doc.repeatText('x', 16 << 20);\n",
        options);
    EXPECT_EQ(stopped.result, kScriptOutOfMemoryError) << stopped.errorMessage.GetUTF8String();
    EXPECT_FALSE(DocumentInUse::HostIsWorking());

    const kx::ScriptOutcome after = kx::RunJavaScript(
        "app.scriptArgs.set('testIdleRuns', '0');\n"
        "var closed = app.documents.length;\n"
        "app.documents[0].close();\n"
        "var ran = app.runIdleTasks(3000);\n"
        "closed + ' ' + app.documents.length + ' ' + (ran > 0 && app.scriptArgs.get('testIdleRuns') > 0)",
        {});
    ASSERT_EQ(after.result, kSuccess) << after.errorMessage.GetUTF8String();
    EXPECT_EQ(after.value, PMString("1 0 true"));
    EXPECT_EQ(kx::Boss::LiveCount(), before);
}

} // namespace
