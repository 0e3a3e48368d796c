// The script property 'SQda' of page items, by `pagehost run` with the build's plug-ins.
#include "PagehostRun.h"
#include "QuillmarkFixture.h"

using namespace kxsql::test;

namespace
{

// A script sets the raw data string of a new rectangle, reads it back, saves, and reopens the file
// to read it again. The value is no valid data string and holds a non-ASCII letter and a TAB, so
// it must pass through unparsed. Setting the same text again must leave the document unmodified,
// and undefined must raise an error.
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
    const CommandResult run =
        RunPagehostScript(folder, "sqda.jsx", ShellQuote(folder.Text("doc.pgdoc")));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The doubled backslashes above leave the escapes to JavaScript, while here the compiler
    // resolves them, so both sides mean the same characters. The last line shows that the refused
    // undefined did not reach the file.
    EXPECT_EQ(run.out, "default: kKXSQLDefaultStringKey\n"
                       "set: k***DelPart***\u00e5\tnot a data string\n"
                       "same text, still saved: true\n"
                       "error: Missing or invalid required parameter 'kxsqlData'\n"
                       "reopened: k***DelPart***\u00e5\tnot a data string\n");
}

} // namespace
