// The suite's own scripts run with their alerts off: a pre- or post-script of the build and a
// script base that fail are told on pagehost's standard error with the file, the engine's
// message and the line, once each. The build goes on without a pre- or post-script, as it would
// without them; a script base that fails or returns no field names refuses it, with its script
// and the cause. A build script is shown by its name while it runs; one stopped at its time
// limit is named in the build's summary.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

TEST(CatalogueScriptFailureTest, AFailingSuiteScriptIsToldWithFileMessageAndLine)
{
    const struct
    {
        const char* what;
        const char* connection;
        const char* preScript;  // source of scripts/pre.jsx
        const char* postScript; // source of scripts/post.jsx
        int exitCode;
        std::vector<std::string> told; // after "pagehost: a script failed: FOLDER/scripts/"
        std::vector<std::string> said; // the build's own lines ("{}" the scripts' folder)
        const char* hostOptions = "";
    } cases[] = {
        {"pre- and post-script",
         "File",
         "var records = 40;\nif (records {\n}\n",
         "\n\nnoSuchFunction();\n",
         0,
         {"pre.jsx: SyntaxError: parse error (line 2)",
          "post.jsx: ReferenceError: identifier 'noSuchFunction' undefined (line 3)"},
         {"running: pre-script \"{}pre.jsx\"\n", "running: post-script \"{}post.jsx\"\n",
          "pages: 10, items: 240, records: 40, barcodes: 40",
          // Named in the summary too, as the build went on without them.
          " s)\nthe pre-script \"{}pre.jsx\" failed: SyntaxError: parse error (line 2)\nthe "
          "post-script \"{}post.jsx\" failed: ReferenceError: identifier 'noSuchFunction' "
          "undefined (line 3)\n"}},
        // A script base's data script is its setting's pre-script file; the build is refused
        // with the script and its error.
        {"script base",
         "Custom",
         "app.scriptArgs.set('HeaderData', 'ID\\tName);\n",
         "",
         1,
         {"pre.jsx: SyntaxError: unterminated string (line 1)"},
         {"{}pre.jsx\" failed: SyntaxError: unterminated string (line 1)."}},
        {"script base without field names",
         "Custom",
         "var records = [];\n",
         "",
         1,
         {},
         {"{}pre.jsx\" returned no field names."}},
        // Every script has a heap of its own: the pre-script's fills up, the build script's not.
        {"pre-script at its memory limit",
         "File",
         "var kept = [];\nfor (;;)\n    kept.push(new Array(10000));\n",
         "",
         0,
         {"pre.jsx: Error: the script needed more than 32 MB of memory and was stopped (line 3)"},
         {"running: pre-script \"{}pre.jsx\"\n",
          "pages: 10, items: 240, records: 40, barcodes: 40",
          "\nthe pre-script \"{}pre.jsx\" was stopped when it needed more memory than its "
          "limit\n"},
         "--script-memory 32"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        kxco::test::TempFolder scripts;
        const std::string folder = scripts.Text("") + "/";
        scripts.Write("pre.jsx", c.preScript);
        scripts.Write("post.jsx", c.postScript);
        CatalogueBuild build({{"SelectedConnection", c.connection},
                              {"ScriptPath", folder},
                              {"PreScriptFile", folder + "pre.jsx"},
                              {"PostScriptFile", folder + "post.jsx"}});
        build.hostOptions = c.hostOptions;
        std::string said;
        EXPECT_EQ(build.Build(&said), c.exitCode) << said;
        for (const std::string& told : c.told)
        {
            const std::string line = "pagehost: a script failed: " + folder + told + "\n";
            const std::size_t at = said.find(line);
            EXPECT_NE(at, std::string::npos) << line << said;
            EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "once: " << said;
        }
        for (std::string line : c.said)
        {
            for (std::size_t at; (at = line.find("{}")) != std::string::npos;)
                line.replace(at, 2, folder);
            EXPECT_NE(said.find(line), std::string::npos) << line << said;
        }
    }
}
