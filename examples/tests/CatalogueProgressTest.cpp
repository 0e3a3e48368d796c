// Long work of the refresh script shows its progress as the build does: opening a large
// document, the refresh pass over its items and saving it each rewrite one line in place on a
// terminal, and write one line per report into a log (a file or a pipe); a small catalogue's
// refresh says only what changed (CatalogueBuildTest).
#include "CatalogueBuildFixture.h"

#include <chrono>
#include <regex>
#include <unistd.h>

using namespace catalogue::test;

namespace
{

// The lines of a log with the reports of one step ("opening: object 7 of 100") that follow
// each other as their last, with how many there were.
std::vector<std::pair<std::string, int>> StepLines(const std::string& log)
{
    static const std::regex kReport("(.*: (object|item|page|record) )[0-9]+ of [0-9]+");
    std::vector<std::pair<std::string, int>> lines;
    std::string step;
    std::stringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        std::smatch report;
        const bool isReport = std::regex_match(line, report, kReport);
        if (isReport && !lines.empty() && report[1] == step)
        {
            lines.back() = {line, lines.back().second + 1};
            continue;
        }
        step = isReport ? std::string(report[1]) : std::string();
        lines.emplace_back(line, 1);
    }
    return lines;
}

} // namespace

TEST(CatalogueProgressTest, ALargeCatalogueOpensRefreshesAndSavesWithProgressLines)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    constexpr int kRectangles = 10000;
    ASSERT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/add-rectangles.jsx",
                        {build.Document(), std::to_string(kRectangles)}, &said),
              0)
        << said;
    const std::vector<Product> products = Products();
    ChangeProduct(build.FileBase(), "KX007", "Ink Bottle XL", products[6].EAN());

    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_EQ(said.find('\r'), std::string::npos) << "a log gets a line end after each report";
    const std::vector<std::pair<std::string, int>> lines = StepLines(said);
    ASSERT_EQ(lines.size(), 6u) << said;
    // The document's objects: the catalogue's and the rectangles.
    const std::string opening = lines[0].first;
    EXPECT_TRUE(opening.starts_with("opening: object ")) << opening;
    const std::string objects = opening.substr(opening.rfind(' ') + 1);
    EXPECT_GT(std::stoi(objects), kRectangles);
    EXPECT_EQ(opening, "opening: object " + objects + " of " + objects);
    // The pass goes over the page items but the pictures placed in frames: the catalogue's 200
    // and the rectangles; of them the catalogue's are linked.
    const std::string items = std::to_string(kRectangles + 200);
    const std::vector<std::pair<std::string, int>> expected = {
        {"opening: object " + objects + " of " + objects, 101},
        {"refreshing: 200 linked items", 1},
        {"updating: item " + items + " of " + items, 101},
        {"changed: record KX007: \"Ink Bottle\" -> \"Ink Bottle XL\"", 1},
        {"refresh: 1 item changed, 199 unchanged; undo steps: 1", 1},
        {"saving: object " + objects + " of " + objects, 101},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(lines[i].first, expected[i].first);
        // Told at the start and at every hundredth; a count that 100 does not divide once more.
        EXPECT_GE(lines[i].second, expected[i].second) << lines[i].first;
        EXPECT_LE(lines[i].second, expected[i].second + 1) << lines[i].first;
    }

    // On a terminal each step rewrites its one line in place.
    ASSERT_EQ(build.Refresh(&said, "", true), 0) << said;
    const auto rewrites = [&](const std::string& report)
    {
        std::size_t count = 0;
        for (std::size_t at = said.find("\r" + report); at != std::string::npos;
             at = said.find("\r" + report, at + 1))
            ++count;
        return count;
    };
    EXPECT_GE(rewrites("opening: object "), 101u) << said.substr(0, 2000);
    EXPECT_NE(said.find("\ropening: object " + objects + " of " + objects + "\r\n"),
              std::string::npos)
        << said.substr(0, 2000);
}

// On a terminal a progress line has no line end until its step is over; it is shown as it is
// written all the same: a pre-script's line while the pre-script runs (for 2 s), not with the
// line the pre-script writes as it ends. The test reads script(1)'s terminal as it comes.
TEST(CatalogueProgressTest, OnATerminalAProgressLineIsShownWhileItsStepRuns)
{
    kxco::test::TempFolder scripts;
    const std::string folder = scripts.Text("") + "/";
    scripts.Write("pre.jsx", "var end = Date.now() + 2000;\nwhile (Date.now() < end) {}\n"
                             "$.writeln('pre-script done');\n");
    CatalogueBuild build({{"ScriptPath", folder}, {"PreScriptFile", folder + "pre.jsx"}});
    std::filesystem::create_directories(build.folder.Path("out"));
    const std::string command =
        ScriptCommand(build.folder, kCatalogueDir + "/build.jsx",
                      {"Catalogue", Design(), build.FileBase(), build.Pdf(), build.Document()});
    FILE* terminal = popen(("script -qec " + Quoted(command) + " /dev/null").c_str(), "r");
    ASSERT_NE(terminal, nullptr);
    using Clock = std::chrono::steady_clock;
    std::string said;
    std::optional<Clock::time_point> running, done;
    char buffer[4096];
    for (ssize_t n; (n = read(fileno(terminal), buffer, sizeof(buffer))) > 0;)
    {
        said.append(buffer, std::size_t(n));
        if (!running && said.find("running: pre-script") != std::string::npos)
            running = Clock::now();
        if (!done && said.find("pre-script done") != std::string::npos)
            done = Clock::now();
    }
    EXPECT_EQ(pclose(terminal), 0) << said;
    ASSERT_TRUE(running && done) << said;
    EXPECT_GT(*done - *running, std::chrono::milliseconds(1000)) << said;
}

// On a terminal a line on standard error stands on a line of its own and leaves no empty line:
// the build's progress line, left open to be rewritten, is cleared before the build engine's
// report of a missing picture and drawn again after it, still open, so that the script's end of
// the step ends it once.
TEST(CatalogueProgressTest, OnATerminalALineOnStandardErrorStandsAloneBeforeTheProgressLine)
{
    CatalogueBuild build;
    Rows rows = SampleRows();
    rows[5][5] = "p05.png";
    WriteFileBase(build.FileBase(), rows);
    std::filesystem::create_directories(build.folder.Path("out"));
    std::string said;
    ASSERT_EQ(RunScript(build.folder, kCatalogueDir + "/build.jsx",
                        {"Catalogue", Design(), build.FileBase(), build.Pdf(), build.Document()},
                        &said, nullptr, "", true),
              0)
        << said;
    const std::string progress = "building: record 40 of 40";
    const std::size_t report = said.find("KestrixMain: 1 picture missing");
    ASSERT_NE(report, std::string::npos) << said;
    EXPECT_EQ(said.substr(report - progress.size() - 5, progress.size() + 5),
              "\r" + progress + "\r\x1b[K")
        << said;
    const std::size_t reportEnd = said.find("\r\n", report);
    ASSERT_NE(reportEnd, std::string::npos) << said;
    EXPECT_EQ(said.substr(reportEnd, progress.size() + 4), "\r\n" + progress + "\r\n") << said;
    EXPECT_EQ(said.find("\r\n\r\n"), std::string::npos) << said;
}
