// A catalogue of two cards a page whose design places a price frame beside each card, as a user
// lives with it through app.ui, each step in a new pagehost on the saved document: both cards of
// the first page typed over (one retyped whole, one from its design's anchor), which takes their
// designs' blocks; the price frames left over stay while they print their records' prices, and
// the one whose record's price changes goes at the next pass, also after that pass was undone; the
// printed pages hold the words of the same catalogue built fresh and typed over the same way,
// but that frame's. The same with the price frame running an item script.
#include "CatalogueBuildFixture.h"

#include <iterator>
#include <set>
#include <sstream>

using namespace catalogue::test;

namespace
{

const std::string kLeftOversScript = std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/left-overs.jsx";

std::multiset<std::string> WordsOfPage(const std::string& pdf, int page)
{
    std::stringstream text(PageText(pdf, page));
    return {std::istream_iterator<std::string>(text), std::istream_iterator<std::string>()};
}

class CatalogueLeftOvers : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(build.folder.Path("designs"));
        std::filesystem::create_directories(build.folder.Path("out"));
        std::filesystem::create_directories(build.folder.Path("scripts"));
        // The item script of card-priced.idms's price frame: the price with a decimal comma.
        build.folder.Write("scripts/comma.jsx",
                           "var args = app.scriptArgs;\n"
                           "var doc = app.documents[Number(args.get('DocumentNumber'))];\n"
                           "var items = doc ? doc.allPageItems : [];\n"
                           "for (var i = 0; i < items.length; ++i)\n"
                           "    if (items[i].id == Number(args.get('ItemID')))\n"
                           "        items[i].contents = items[i].contents.replace('.', ',');\n");
        build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                           SettingsFile({{"DesignPath", build.folder.Text("designs") + "/"},
                                         {"ScriptPath", build.folder.Text("scripts") + "/"}}));
        ASSERT_EQ(Run({"designs", build.folder.Text("designs") + "/"}), "");
        WritePrice("39.13");
    }

    // The first four products, KX001's price as given.
    void WritePrice(const std::string& price) const
    {
        Rows rows = SampleRows();
        rows.resize(5);
        rows[1][3] = price;
        WriteFileBase(build.FileBase(), rows);
    }
    std::string Run(const std::vector<std::string>& arguments)
    {
        std::string said, errors;
        EXPECT_EQ(RunScript(build.folder, kLeftOversScript, arguments, &said, &errors), 0)
            << said << errors;
        return said;
    }
    // The document built from the design and its first page's cards typed over, as the user
    // types them.
    void BuildAndType(const std::string& document, const std::string& design)
    {
        EXPECT_EQ(
            Run({"build", build.FileBase(), build.folder.Text("designs/" + design), document}),
            "items: 8, undo steps: 1\n");
        EXPECT_EQ(Run({"type", document, "KX001", "whole", "Sold out"}),
                  "typed: true, Sold out\nitems: 8, undo steps: 1\n");
        EXPECT_EQ(Run({"type", document, "KX002", "anchor", "new line"}),
                  "typed: true, Fountain Pen new line\nitems: 8, undo steps: 1\n");
    }

    CatalogueBuild build;
};

} // namespace

TEST_F(CatalogueLeftOvers, APriceLeftOverGoesOnceItsOwnRecordsPriceChangesAndNotBefore)
{
    for (const auto& [design, point] :
         {std::pair("card.idms", "."), std::pair("card-priced.idms", ",")})
    {
        SCOPED_TRACE(design);
        const auto price = [point = std::string(point)](std::string value)
        {
            value.replace(value.find('.'), 1, point);
            return value + " each";
        };
        WritePrice("39.13");
        const std::string live = build.folder.Text("out/live.indd");
        const std::string pdf = build.folder.Text("out/live.pdf");
        BuildAndType(live, design);
        const std::string all =
            price("23.39") + ", " + price("39.13") + ", " + price("60.52") + ", " + price("76.26");
        // No record changed: nothing is taken away, no undo step made.
        EXPECT_EQ(Run({"refresh", live, pdf}), "prices: " + all + "\nitems: 8, undo steps: 0\n");

        // KX001's price changed: its left-over goes; undone, the next passes take it again.
        WritePrice("5.55");
        const std::string rest = price("23.39") + ", " + price("60.52") + ", " + price("76.26");
        EXPECT_EQ(Run({"undo", live, pdf}), "prices: " + rest + "\nundone: true, prices: " + all +
                                                "\nprices: " + rest +
                                                "\nitems: 7, undo steps: 1\n");
        EXPECT_EQ(Run({"refresh", live, pdf}), "prices: " + rest + "\nitems: 7, undo steps: 0\n");

        // The same catalogue built fresh and typed the same way prints the same, but KX001's
        // left-over, which shows the record's new price there.
        const std::string fresh = build.folder.Text("out/fresh.indd");
        BuildAndType(fresh, design);
        EXPECT_EQ(Run({"refresh", fresh, build.folder.Text("out/fresh.pdf")}),
                  "prices: " + price("23.39") + ", " + price("5.55") + ", " + price("60.52") +
                      ", " + price("76.26") + "\nitems: 8, undo steps: 0\n");
        std::multiset<std::string> expected = WordsOfPage(build.folder.Text("out/fresh.pdf"), 1);
        for (const std::string& word : {price("5.55").substr(0, 4), std::string("each")})
        {
            ASSERT_NE(expected.find(word), expected.end()) << word;
            expected.erase(expected.find(word));
        }
        EXPECT_EQ(WordsOfPage(pdf, 1), expected);
        EXPECT_EQ(WordsOfPage(pdf, 2), WordsOfPage(build.folder.Text("out/fresh.pdf"), 2));
        std::filesystem::remove(live);
        std::filesystem::remove(fresh);
    }
}
