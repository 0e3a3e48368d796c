// Long work of the refresh script shows its progress as the build does: opening a large
// document, the refresh pass over its items and saving it each rewrite one line in place on a
// terminal, and write one line per report into a log (a file or a pipe); a small catalogue's
// refresh says only what changed (CatalogueBuildTest).
#include "CatalogueBuildFixture.h"

#include <regex>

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
