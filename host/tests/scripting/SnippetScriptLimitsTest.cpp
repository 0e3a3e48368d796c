// A snippet that a script imports is read within the script's limits: the tree libxml2 would
// build (elements, comments, CDATA sections, processing instructions) counts against its memory (a
// file whose tree would not fit is refused before the parse), and the parse ends with its time.

#include "ScriptStopAllowance.h"
#include "ScriptTestHost.h"

#include "scripting/ScriptEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using namespace std::chrono_literals;

class SnippetScriptLimitsTest : public ::testing::Test
{
protected:
    // The script's error message, or "done: " and its value.
    static std::string Run(const std::string& source, std::chrono::milliseconds timeLimit,
                           std::size_t memoryLimit)
    {
        kx::ScriptRunOptions options;
        options.timeLimit = timeLimit;
        options.memoryLimit = memoryLimit;
        const kx::ScriptOutcome outcome = kx::RunJavaScript(source, options);
        if (outcome.result != kSuccess)
            return outcome.errorMessage.GetUTF8String();
        return "done: " + outcome.value.GetUTF8String();
    }

    // A sound snippet of one rectangle whose <Document> holds `count` more elements `element`
    // before its own.
    std::string SnippetWith(const std::string& element, std::size_t count) const
    {
        const std::string sound = (m_host.Folder() / "sound.idms").string();
        EXPECT_EQ(Run("var doc = app.documents.add();\n"
                      "var frame = doc.pages[0].rectangles.add({geometricBounds: [0, 0, 50, 50]});\n"
                      "doc.exportSnippet('" + sound + "', [frame]); 'written'",
                      10s, 0),
                  "done: written");
        std::ifstream in(sound, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::string filler;
        filler.reserve(element.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            filler += element;
        text.insert(text.find('>', text.find("<Document ")) + 1, filler);
        const std::string path = (m_host.Folder() / "large.idms").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    static std::string Import(const std::string& path)
    {
        return "app.documents.add().pages[0].importSnippet('" + path + "').length";
    }

    kx::test::ScriptTestHost m_host;
};

// Nodes of every kind the tree holds: each counts against the memory and the time as an
// element does.
const struct NodeKind
{
    const char* markup;
    std::size_t countTooLarge; // a tree of some 100 MB and more
} kNodeKinds[] = {
    {"<a b=\"1\"/>", 300000},
    {"<!---->", 600000},
    {"<?a?>", 600000},
    {"<![CDATA[]]>", 600000},
};

// More than a script of 64 MB may hold: refused before the parse.
TEST_F(SnippetScriptLimitsTest, ATreeLargerThanTheScriptsMemoryIsRefusedBeforeTheParse)
{
    for (const NodeKind& kind : kNodeKinds)
    {
        SCOPED_TRACE(kind.markup);
        const std::string path = SnippetWith(kind.markup, kind.countTooLarge);
        EXPECT_EQ(Run(Import(path), 60s, 64 << 20),
                  "Error: the script needed more than 64 MB of memory and was stopped");
        // Within the memory, the same snippet places its rectangle.
        EXPECT_EQ(Run(Import(path), 60s, std::size_t(1) << 30), "done: 1");
    }
}

// Four million small nodes, whose whole parse takes seconds: it ends with the script's time.
TEST_F(SnippetScriptLimitsTest, TheParseEndsWithTheScriptsTime)
{
    for (const NodeKind& kind : kNodeKinds)
    {
        SCOPED_TRACE(kind.markup);
        const std::string path = SnippetWith(kind.markup, 4000000);
        kx::test::ScriptRunClock clock;
        EXPECT_EQ(Run(Import(path), 200ms, std::size_t(4) << 30),
                  "Error: the script ran longer than 200 ms and was stopped");
        clock.Stop();
        EXPECT_LT(clock.PastLimit(200ms), kx::test::kScriptStopAllowance) << clock.Describe();
    }
}

} // namespace
