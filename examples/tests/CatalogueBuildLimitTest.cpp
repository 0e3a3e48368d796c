// A catalogue build that a script started ends at the script's time limit, whatever the
// script's progress responder does, and leaves the document whole: the records placed so far,
// each with all its items, in the build's one undo step, saved and opened again by a new
// pagehost process as it stands.
#include "CatalogueBuildFixture.h"

#include "IScriptRunner.h"
#include "ScriptStopAllowance.h"
#include "objectmodel/Host.h"
#include "peers/TricklingListener.h"
#include "scripting/ScriptEngine.h"

#include <chrono>

using namespace catalogue::test;
using namespace std::chrono_literals;

namespace
{

constexpr auto kTimeLimit = 2s;
constexpr auto kStopAllowance = kx::test::kScriptStopAllowance;
// More than any machine builds in the time limit (a record takes milliseconds).
constexpr int kRecords = 4000;
// The items one record of the sample's design places.
constexpr int kItemsPerRecord = 6;

// The sample's products over and over, each with a key and name of its own.
void WriteLongFileBase(const std::string& path)
{
    std::string text;
    for (const std::string& field : Header())
        text += (text.empty() ? "" : "\t") + field;
    text += "\n";
    const std::vector<Product> products = Products();
    for (int i = 0; i < kRecords; ++i)
    {
        std::vector<std::string> fields =
            products[static_cast<std::size_t>(i) % products.size()].fields;
        fields[0] = "KL" + std::to_string(10000 + i);
        fields[1] = "Product " + std::to_string(i + 1);
        std::string line;
        for (const std::string& field : fields)
            line += (line.empty() ? "" : "\t") + field;
        text += line + "\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    kxco::test::DateBack(path);
}

std::string Literal(const std::string& text)
{
    return "'" + text + "'";
}

class CatalogueBuildLimitTest : public ::testing::TestWithParam<const char*>
{
protected:
    CatalogueBuildLimitTest()
    {
        std::filesystem::create_directories(folder.Path("user/Dorvel"));
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                     SettingsFile({{"DesignPath", folder.Text("")}}));
        WriteLongFileBase(folder.Text("products.txt"));
    }

    kxco::test::TempFolder folder;
    const std::string design = Design();
};

TEST_P(CatalogueBuildLimitTest, EndsAtTheScriptsLimitWithTheDocumentWhole)
{
    kx::Host host(kx::HostOptions{{KX_SUITE_PLUGINS, KX_CATALOGUE_PLUGINS}, folder.Path("user")});
    ASSERT_TRUE(host.Loader().Problems().empty());

    kx::ScriptRunOptions options;
    options.timeLimit = kTimeLimit;
    const std::string build = std::string(GetParam()) +
                              "\nvar doc = app.documents.add();\n"
                              "doc.buildCatalogue('Catalogue', " +
                              Literal(design) + ", 4, 1, " + Literal(folder.Text("products.txt")) +
                              ");\n";
    const auto start = std::chrono::steady_clock::now();
    const kx::ScriptOutcome stopped = kx::RunJavaScript(build, options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(stopped.result, kScriptTimedOutError) << stopped.errorMessage.GetUTF8String();
    EXPECT_EQ(stopped.errorMessage,
              PMString("Error: the script ran longer than 2000 ms and was stopped"));
    EXPECT_LT(took, kTimeLimit + kStopAllowance)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

    // What the build left: whole records, one undo step that takes them all away and gives them
    // back, and a file that a new process opens with the same items.
    const std::string saved = folder.Text("stopped.indd");
    const kx::ScriptOutcome left =
        kx::RunJavaScript("var doc = app.documents[app.documents.length - 1];\n"
                          "var items = doc.allPageItems.length, steps = doc.undoStepCount;\n"
                          "var undone = doc.undo(), afterUndo = doc.allPageItems.length;\n"
                          "var redone = doc.redo(), afterRedo = doc.allPageItems.length;\n"
                          "doc.save(" +
                              Literal(saved) +
                              ");\n"
                              "[items, steps, undone, afterUndo, redone, afterRedo].join(' ')",
                          kx::ScriptRunOptions{});
    ASSERT_EQ(left.result, kSuccess) << left.errorMessage.GetUTF8String();
    std::istringstream figures(left.value.GetUTF8String());
    int items = 0, steps = 0, afterUndo = -1, afterRedo = 0;
    std::string undone, redone;
    figures >> items >> steps >> undone >> afterUndo >> redone >> afterRedo;
    EXPECT_GT(items, 0) << left.value.GetUTF8String();
    EXPECT_LT(items, kRecords * kItemsPerRecord) << left.value.GetUTF8String();
    EXPECT_EQ(items % kItemsPerRecord, 0) << left.value.GetUTF8String();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(undone + " " + std::to_string(afterUndo), "true 0");
    EXPECT_EQ(redone + " " + std::to_string(afterRedo), "true " + std::to_string(items));

    folder.Write("count.jsx", "$.writeln(app.open(arguments[0]).allPageItems.length);\n");
    std::string said;
    EXPECT_EQ(RunScript(folder, folder.Text("count.jsx"), {saved}, &said), 0) << said;
    EXPECT_EQ(said, std::to_string(items) + "\n");
}

// A server that greets one byte at a time holds a build no longer than its script may run: the
// connection is left there, at the MySQL road and at the ODBC road (MariaDB's driver).
TEST(CatalogueConnectionLimitTest, AServerThatGreetsSlowlyIsLeftAtTheScriptsLimit)
{
    kx::test::TricklingListener trickling;
    ASSERT_NE(trickling.Port(), 0);
    const kxco::test::TempFolder odbc;
    odbc.Write("odbcinst.ini", "[MariaDB]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n");
    odbc.Write("odbc.ini", "[kxslow]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" +
                               std::to_string(trickling.Port()) + "\nDatabase=shop\n");
    setenv("ODBCSYSINI", odbc.Text("").c_str(), 1);
    setenv("ODBCINI", odbc.Text("odbc.ini").c_str(), 1);
    const struct
    {
        const char* road;
        std::map<std::string, std::string> settings;
    } roads[] = {
        {"mySQL",
         {{"SelectedConnection", "mySQL"},
          {"PortNumber", std::to_string(trickling.Port())},
          {"User", "kx"},
          {"Password", "secret"},
          {"Database", "shop"},
          {"Datatable", "products"}}},
        {"ODBC",
         {{"SelectedConnection", "ODBC"}, {"ODBCBase", "kxslow"}, {"Datatable", "products"}}},
    };
    int connections = 0;
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        CatalogueBuild build(road.settings);
        // A process of the same plug-ins that runs a script of nothing, just before: what the
        // machine takes now to start and end one (build.jsx makes a document first: a second
        // for a loaded machine).
        build.folder.Write("nothing.jsx", "\n");
        std::string said;
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(RunScript(build.folder, build.folder.Text("nothing.jsx"), {}, &said), 0) << said;
        const auto process = std::chrono::steady_clock::now() - start;
        build.hostOptions = "--script-timeout 2";
        start = std::chrono::steady_clock::now();
        EXPECT_NE(build.Build(&said), 0);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_NE(said.find("the script ran longer than 2000 ms and was stopped"),
                  std::string::npos)
            << said;
        EXPECT_LT(took, process + kTimeLimit + kStopAllowance + 1s)
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(process).count()
            << " ms a process of nothing";
        EXPECT_EQ(trickling.Connections(), ++connections) << "one connection, left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProgressResponders, CatalogueBuildLimitTest,
    ::testing::Values(
        "// no responder",
        "app.ui.setProgressResponder(function () { throw new Error('no answer'); });",
        "app.ui.setProgressResponder(function (p) { while (p.position >= 50) {} });"));

} // namespace
