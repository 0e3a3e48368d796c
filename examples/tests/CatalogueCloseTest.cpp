// A script's responder that closes the document while the host works on it (a build, a PDF
// export, the refresh pass) is refused with an error it can catch; the call goes on with the
// document, which closes once the call has returned.
#include "CatalogueBuildFixture.h"

#include "objectmodel/Host.h"
#include "scripting/ScriptEngine.h"

using namespace catalogue::test;

namespace
{

const std::string kCloseRefused = "the document could not be closed: a command or a call of the "
                                  "host is working on it; close it once that has returned";

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

struct CloseCase
{
    const char* name;
    // Run first, in a script of its own; {base} stands for the file base, {design} for the
    // item design, {pdf} for a PDF file.
    const char* before;
    const char* responder; // "Progress" or "Alert"
    const char* call;      // what the responder interrupts
};

const CloseCase kCloseCases[] = {
    {"ProgressOfABuild", "", "Progress", "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})"},
    // A design that is no snippet: the build tells each record's failed placement.
    {"AlertOfABuild", "", "Alert", "doc.buildCatalogue('Catalogue', {base}, 4, 1, {base})"},
    {"ProgressOfAnExport", "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})", "Progress",
     "doc.exportCatalogue({pdf})"},
    // Enough items for the refresh pass to show its progress.
    {"ProgressOfTheRefresh",
     "for (var i = 0; i < 2000; ++i)\n"
     "    doc.pages[0].rectangles.add({geometricBounds: [10, 10, 20, 20]});\n"
     "doc.buildCatalogue('Catalogue', {design}, 4, 1, {base})",
     "Progress", "app.runIdleTasks()"},
};

std::string Filled(std::string script, const std::map<std::string, std::string>& values)
{
    for (const auto& [name, value] : values)
        for (std::size_t at; (at = script.find(name)) != std::string::npos;)
            script.replace(at, name.size(), value);
    return script;
}

class CatalogueCloseTest : public ::testing::TestWithParam<CloseCase>
{
protected:
    CatalogueCloseTest()
    {
        std::filesystem::create_directories(folder.Path("user/Dorvel"));
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile({}));
        std::filesystem::copy_file(kCatalogueDir + "/products.txt", folder.Path("products.txt"));
    }

    kxco::test::TempFolder folder;
};

TEST_P(CatalogueCloseTest, ClosingTheDocumentFromAResponderIsRefusedUntilTheCallReturns)
{
    const CloseCase& c = GetParam();
    kx::Host host(kx::HostOptions{{KX_SUITE_PLUGINS, KX_CATALOGUE_PLUGINS}, folder.Path("user")});
    ASSERT_TRUE(host.Loader().Problems().empty());
    const std::map<std::string, std::string> values = {
        {"{base}", Quote(folder.Text("products.txt"))},
        {"{design}", Quote(Design())},
        {"{pdf}", Quote(folder.Text("catalogue.pdf"))}};

    const kx::ScriptOutcome before = kx::RunJavaScript(
        Filled(std::string("var doc = app.documents.add();\n") + c.before + ";\n", values),
        kx::ScriptRunOptions{});
    ASSERT_EQ(before.result, kSuccess) << before.errorMessage.GetUTF8String();

    const std::string script =
        std::string("var doc = app.documents[0], said = [];\n") + "app.ui.set" + c.responder +
        "Responder(function () {\n"
        "    try {\n"
        "        doc.close();\n"
        "        said.push('closed');\n"
        "    } catch (refused) {\n"
        "        said.push(refused.message);\n"
        "    }\n"
        "    return false;\n"
        "});\n"
        "try {\n" +
        Filled(c.call, values) +
        ";\n"
        "} catch (failed) {\n"
        "}\n"
        "app.ui.set" +
        c.responder +
        "Responder(null);\n"
        "var open = app.documents.length, pages = doc.pages.length;\n"
        "doc.close();\n"
        "var first = said.length ? said[0] : 'no responder called';\n"
        "[first, said.every(function (s) { return s === first; }), open, pages > 0,\n"
        " app.documents.length].join('\\n')";
    const kx::ScriptOutcome after = kx::RunJavaScript(script, kx::ScriptRunOptions{});
    ASSERT_EQ(after.result, kSuccess) << after.errorMessage.GetUTF8String();
    EXPECT_EQ(after.value.GetUTF8String(), kCloseRefused + "\ntrue\n1\ntrue\n0");
}

INSTANTIATE_TEST_SUITE_P(Responders, CatalogueCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info)
                         { return std::string(info.param.name); });

} // namespace
