// The suite's own scripts run with their alerts off: a pre- or post-script of the build and a
// script base that fail are told on pagehost's standard error with the file, the engine's
// message and the line, once each. The build goes on without a pre- or post-script; a script
// base that fails or returns no field names refuses it, with its script and the cause.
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
        const char* sentence;          // the build's own line, also said
    } cases[] = {
        {"pre- and post-script",
         "File",
         "var records = 40;\nif (records {\n}\n",
         "\n\nnoSuchFunction();\n",
         0,
         {"pre.jsx: SyntaxError: parse error (line 2)",
          "post.jsx: ReferenceError: identifier 'noSuchFunction' undefined (line 3)"},
         "pages: 10, items: 240, records: 40, barcodes: 40"},
        // A script base's data script is its setting's pre-script file; the build is refused
        // with the script and its error.
        {"script base",
         "Custom",
         "app.scriptArgs.set('HeaderData', 'ID\\tName);\n",
         "",
         1,
         {"pre.jsx: SyntaxError: unterminated string (line 1)"},
         "/pre.jsx\" failed: SyntaxError: unterminated string (line 1)."},
        {"script base without field names",
         "Custom",
         "var records = [];\n",
         "",
         1,
         {},
         "/pre.jsx\" returned no field names."},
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
        std::string said;
        EXPECT_EQ(build.Build(&said), c.exitCode) << said;
        for (const std::string& told : c.told)
        {
            const std::string line = "pagehost: a script failed: " + folder + told + "\n";
            const std::size_t at = said.find(line);
            EXPECT_NE(at, std::string::npos) << line << said;
            EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "once: " << said;
        }
        EXPECT_NE(said.find(c.sentence), std::string::npos) << said;
    }
}
