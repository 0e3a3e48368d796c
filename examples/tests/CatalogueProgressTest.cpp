// Long work of the refresh script shows its progress as the build does: opening a large
// document, the refresh pass over its items and saving it each rewrite one line in place; a
// small catalogue's refresh says only what changed (CatalogueBuildTest).
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

// The lines of the output as a terminal leaves them (each line's text after its last CR), with
// how many times each was written.
std::vector<std::pair<std::string, int>> ShownLines(const std::string& output)
{
    std::vector<std::pair<std::string, int>> lines;
    std::stringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        int written = 0;
        for (char c : line)
            written += c == '\r' ? 1 : 0;
        lines.emplace_back(line.substr(line.rfind('\r') + 1), std::max(written, 1));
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
    const std::vector<std::pair<std::string, int>> lines = ShownLines(said);
    ASSERT_EQ(lines.size(), 6u) << said;
    // The document's objects: the catalogue's and the rectangles.
    const std::string opening = lines[0].first;
    EXPECT_TRUE(opening.starts_with("opening: object ")) << opening;
    const std::string objects = opening.substr(opening.rfind(' ') + 1);
    EXPECT_GT(std::stoi(objects), kRectangles);
    EXPECT_EQ(opening, "opening: object " + objects + " of " + objects);
    // The pass goes over the page items but the pictures placed in frames: the catalogue's 200
    // and the rectangles.
    const std::string items = std::to_string(kRectangles + 200);
    const std::vector<std::pair<std::string, int>> expected = {
        {"opening: object " + objects + " of " + objects, 101},
        {"refreshing: 200 linked items", 1},
        {"updating: item " + items + " of " + items, 101},
        {"changed: record KX007: \"Ink Bottle\" -> \"Ink Bottle XL\"", 1},
        {"refresh: 1 items changed, " + std::to_string(kRectangles + 239) +
             " unchanged; undo steps: 1",
         1},
        {"saving: object " + objects + " of " + objects, 101},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(lines[i].first, expected[i].first);
        // Told at the start and at every hundredth; a count that 100 does not divide once more.
        EXPECT_GE(lines[i].second, expected[i].second) << lines[i].first;
        EXPECT_LE(lines[i].second, expected[i].second + 1) << lines[i].first;
    }
}
