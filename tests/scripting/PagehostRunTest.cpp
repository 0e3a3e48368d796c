// pagehost run FILE.jsx [ARGUMENTS...]: start-up services, the script, idle tasks, exit status.

#include "objectmodel/ProcessOutput.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::test;

class PagehostRun : public ::testing::Test {
protected:
    // Runs pagehost with the TestScripting plug-in and `arguments`, in a private user folder.
    CommandResult Pagehost(const std::string& arguments)
    {
        return RunCommand(ShellQuote(KX_PAGEHOST_PROGRAM) + " --plugins " + ShellQuote(KX_TEST_SCRIPT_PLUGINS_DIR) +
                          " --user-folder " + ShellQuote((m_folder.Path() / "user").string()) + " " + arguments);
    }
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
    const CommandResult run = Pagehost("run " + script + " one 'two words' --idle");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "3: one|two words|--idle\nafter start-up: 1\nafter 5 s: 6\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(PagehostRun, FailingScriptsGiveExitStatusOneAndSayWhy)
{
    struct Case {
        const char* name;
        const char* source;
        const char* options;
        const char* message;
    };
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
        std::string upper = c.name;
        upper = upper.substr(0, upper.find('.'));
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        expected.replace(expected.find(upper), upper.size(), path);
        EXPECT_EQ(run.err, expected) << c.name;
    }
}

TEST_F(PagehostRun, FilesThatAreNoScriptsAreRefused)
{
    const std::string text = Script("notes.txt", "$.writeln('no');");
    CommandResult run = Pagehost("run " + text);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("not a script file (.js or .jsx)"), std::string::npos) << run.err;

    run = Pagehost("run " + ShellQuote((m_folder.Path() / "missing.jsx").string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the script cannot be read"), std::string::npos) << run.err;

    run = Pagehost("run");
    EXPECT_EQ(run.exitCode, 2);
    run = Pagehost("--script-timeout -3 run " + text);
    EXPECT_EQ(run.exitCode, 2);
}

} // namespace
