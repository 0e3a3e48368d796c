// The script property 'SQda' of page items, by `pagehost run` with the build's plug-ins.
#include "QuillmarkFixture.h"

#include <sys/wait.h>

using namespace kxsql::test;

namespace
{

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct CommandResult
{
    int exitCode;
    std::string out, err;
};

// Runs the command line through the shell with its output in files of the folder.
CommandResult RunCommand(const TempFolder& folder, const std::string& command)
{
    const int status = std::system((command + " >" + ShellQuote(folder.Text("out.txt")) + " 2>" +
                                    ShellQuote(folder.Text("err.txt")))
                                       .c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.Read("out.txt"),
            folder.Read("err.txt")};
}

TEST(KXSQLScriptPropertyTest, ScriptsSetAndGetTheRawDataStringAndItIsSaved)
{
    TempFolder folder;
    folder.Write("sqda.jsx",
                 "var doc = app.documents.add();\n"
                 "var item = doc.pages[0].rectangles.add({geometricBounds: [36, 36, 136, 136]});\n"
                 "$.writeln('default: ' + item.kxsqlData);\n"
                 "item.kxsqlData = 'k***DelPart***\\u00e5\\tnot a data string';\n"
                 "$.writeln('set: ' + item.kxsqlData);\n"
                 "doc.save(arguments[0]);\n"
                 "item.kxsqlData = 'k***DelPart***\\u00e5\\tnot a data string';\n"
                 "$.writeln('same text, still saved: ' + !doc.modified);\n"
                 "try { item.kxsqlData = undefined; } catch (e) { $.writeln('error: ' + e.message); }\n"
                 "doc.close();\n"
                 "var again = app.open(arguments[0]);\n"
                 "$.writeln('reopened: ' + again.allPageItems[0].kxsqlData);\n");
    const char* plugins = std::getenv("KX_PLUGINS_DIR");
    ASSERT_NE(plugins, nullptr);
    const CommandResult run = RunCommand(folder,
        ShellQuote(KXSQL_PAGEHOST_PROGRAM) + " --plugins " + ShellQuote(plugins) + " --user-folder " +
        ShellQuote(folder.Text("user")) + " run " + ShellQuote(folder.Text("sqda.jsx")) + " " +
        ShellQuote(folder.Text("doc.pgdoc")));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "default: kKXSQLDefaultStringKey\n"
                       "set: k***DelPart***\u00e5\tnot a data string\n"
                       "same text, still saved: true\n"
                       "error: Missing or invalid required parameter 'kxsqlData'\n"
                       "reopened: k***DelPart***\u00e5\tnot a data string\n");
}

} // namespace
