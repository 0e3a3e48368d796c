// The catalogue from a script base: its data script, named relative to the setting's script
// folder as a pre-script is, delivers the sample's products; each fetch of the data runs it
// once, and a refresh pass runs it once for all of its keys.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

// The text as a JavaScript string literal in single quotes (UTF-8 kept as it is).
std::string Literal(const std::string& text)
{
    std::string literal = "'";
    for (const char c : text)
    {
        if (c == '\\' || c == '\'')
            literal += '\\';
        if (c == '\t')
            literal += "\\t";
        else if (c == '\r')
            literal += "\\r";
        else
            literal += c;
    }
    return literal + "'";
}

// A data script that says each run on standard output and delivers the sample's products.
std::string DataScript()
{
    std::string header;
    for (const std::string& name : Header())
        header += (header.empty() ? "" : "\t") + name;
    std::string records;
    for (const Product& product : Products())
    {
        std::string line;
        for (const std::string& field : product.fields)
            line += (line.empty() ? "" : "\t") + field;
        records += line + "\r";
    }
    return "$.writeln('data script run');\n"
           "app.scriptArgs.set('HeaderData', " +
           Literal(header) + ");\napp.scriptArgs.set('ProductionData', " + Literal(records) +
           ");\n";
}

std::size_t Runs(const std::string& said)
{
    std::size_t runs = 0;
    for (std::size_t at = said.find("data script run\n"); at != std::string::npos;
         at = said.find("data script run\n", at + 1))
        ++runs;
    return runs;
}

} // namespace

TEST(CatalogueScriptBaseTest, TheDataScriptRunsOnceForEachFetchAndOncePerRefreshPass)
{
    kxco::test::TempFolder scripts;
    scripts.Write("data.jsx", DataScript());
    CatalogueBuild build({{"SelectedConnection", "Custom"},
                          {"ScriptPath", scripts.Text("") + "/"},
                          {"PreScriptFile", "data.jsx"}});
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40"), std::string::npos)
        << said;
    // The catalogue driver's check before the build, the build and the check of the built
    // catalogue each fetch the data once.
    EXPECT_EQ(Runs(said), 3u) << said;

    said.clear();
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed"), std::string::npos) << said;
    // The pass fetches 40 keys (and the field names) from one run.
    EXPECT_EQ(Runs(said), 1u) << said;
}
