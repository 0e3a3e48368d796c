// The coordinate build: XY offsets, chess cells and a placement script.
#include "KxMainFixture.h"

#include "IScriptArgs.h"

#include <cstdio>

using namespace kxmain::test;

namespace
{

// Runs CreateCatalogCoords on small data files and checks where the items land. Each test writes
// base.txt, builds a style record with Style, starts the build through Coords and reads the
// document back with Offsets, which measures from the margin corner so that the expected numbers
// do not depend on the margins. The returned code, the log and the alerts show what became of
// records that were not placed, or were placed differently from how they were written.
class KxMainCoordsTest : public KxMainTest
{
protected:
    // Box is the only design written, so any other Item name has nothing to place.
    void SetUp() override
    {
        KxMainTest::SetUp();
        WriteDesign("Box.inds", 20, 20);
    }
    // The record has the field positions of the packing's calc style: grid in fields 4 and 5, type
    // in 13. Fields 14 to 17, which there name Height, Width, Key and Item, name the X, Y, Page
    // and Item columns here.
    static std::string Style(const std::string& type, int32 rows = 3, int32 columns = 3)
    {
        return "\t\t\t" + std::to_string(rows) + "\t" + std::to_string(columns) +
               "\t0\t0\t\t\t\t\t\t" + type + "\t[X]\t[Y]\t[Page]\t[Item]";
    }
    // Empty settings stand for the fixture's defaults, so only tests that use scripts pass their
    // own.
    int32 Coords(const UIDRef& document, const std::string& style, const std::string& settings = "")
    {
        return Main()->CreateCatalogCoords(Doc(document), 1, 1, style.c_str(), LogPath(), 100, 100,
                                           (settings.empty() ? Settings() : settings).c_str());
    }
    // Offset of each placed item from its page's margin corner: page, x, y (to 0.01 point).
    std::vector<std::string> Offsets(const UIDRef& document)
    {
        std::vector<std::string> offsets;
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s)
        {
            // The spread's index plus one serves as the page number, which holds only while each
            // spread has a single page.
            const PMRect margin = MarginBox(document, s + 1);
            for (const UIDRef& item : ItemsOf(document, s))
            {
                const PMRect b = PathBounds(item);
                char text[64];
                // Two fixed decimals make the offsets comparable as text, without floating-point
                // noise.
                std::snprintf(text, sizeof text, "%d %.2f %.2f", s + 1,
                              ToDouble(b.Left() - margin.Left()), ToDouble(b.Top() - margin.Top()));
                offsets.emplace_back(text);
            }
        }
        return offsets;
    }
};

TEST_F(KxMainCoordsTest, XYPlacementPutsItemsAtTheirPagesOffsets)
{
    // Only A and C can place a card: B is a jump item, D names a page out of range and E leaves
    // the design folder.
    folder.Write("base.txt", "Code\tItem\tPage\tX\tY\rA\tBox\t1\t0\t0\rB\tJump Item\t1\t5\t5\r"
                             "C\tBox\t3\t40\t60\rD\tBox\t1000000\t0\t0\rE\t../Box\t1\t0\t0\r");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Coords(document, Style("XY Position Placement")), 3);
    EXPECT_EQ(Offsets(document), (std::vector<std::string>{"1 0.00 0.00", "3 40.00 60.00"}));
    EXPECT_EQ(PageCount(document), 3); // page 10^6 is skipped, not added
    EXPECT_NE(LogText().find("Error:MainLoopCoords page out of range:Box\t1000000"),
              std::string::npos);
    EXPECT_NE(LogText().find("Error:Item name outside the design folder:../Box"), std::string::npos);
}

// X and Y are read as whole numbers, as they always were (empty reads 0, "50.5" reads 50): such a
// record is placed where it reads, and the build's log names each one with what it read.
TEST_F(KxMainCoordsTest, PositionsThatAreNotWholeNumbersArePlacedAsReadAndNamed)
{
    // The columns are Code, Item, Page, X, Y, so A has an empty X, B a word for Y, and C a
    // fraction for X with spaces around its Y.
    folder.Write("base.txt", "Code\tItem\tPage\tX\tY\rA\tBox\t1\t\t30\rB\tBox\t1\t40\tabc\r"
                             "C\tBox\t1\t50.5\t 60 \rD\tBox\t1\t70\t80\r");
    const UIDRef document = NewDocument();
    // Positions read this way are only noted in the log; the build still returns 0.
    EXPECT_EQ(Coords(document, Style("XY Position Placement")), 0);
    EXPECT_EQ(Offsets(document), (std::vector<std::string>{"1 0.00 30.00", "1 40.00 0.00",
                                                            "1 50.00 60.00", "1 70.00 80.00"}));
    // C is named for its X alone: the spaces around 60 do not stop it counting as a whole number.
    EXPECT_NE(LogText().find("Note:Positions that are not whole numbers, placed as read: record 1 "
                             "(A): X \"\" as 0, record 2 (B): Y \"abc\" as 0, record 3 (C): X "
                             "\"50.5\" as 50"),
              std::string::npos)
        << LogText();
    EXPECT_EQ(LogText().find("record 4"), std::string::npos) << LogText();
}

TEST_F(KxMainCoordsTest, ChessCellsComeFromTheStartPagesGrid)
{
    // X is a column letter and Y a row number: B and 3 mean the second column and third row.
    folder.Write("base.txt", "Code\tItem\tPage\tX\tY\rA\tBox\t1\tB\t3\r");
    const UIDRef document = NewDocument();
    Coords(document, Style("Chess Position Placement"));
    const PMRect margin = MarginBox(document, 1);
    char expected[64];
    // The cell's top left corner lies one column width across and two row heights down, as the
    // style sets both gaps to 0.
    std::snprintf(expected, sizeof expected, "1 %.2f %.2f", ToDouble(margin.Width() / 3),
                  ToDouble(2 * margin.Height() / 3));
    EXPECT_EQ(Offsets(document), (std::vector<std::string>{expected}));

    const UIDRef refused = NewDocument();
    // A grid with zero rows is refused with 1, and no item is placed.
    EXPECT_EQ(Coords(refused, Style("Chess Position Placement", 0, 3)), 1);
    EXPECT_TRUE(Offsets(refused).empty());
}

TEST_F(KxMainCoordsTest, APlacementScriptAnswersThePositions)
{
    TrustScripts();
    // The script receives the records separated by carriage returns and answers one line each of
    // item, page, x and y. The heading line is not among them, since the first record gets x 0 and
    // the second 30.
    folder.Write("scripts/place.jsx",
                 "var data = app.scriptArgs.get('ProductionData');\n"
                 "var lines = data.split('\\r');\n"
                 "var answer = '';\n"
                 "for (var i = 0; i < lines.length; i++) if (lines[i].length > 0)\n"
                 "  answer += 'Box\\t1\\t' + (i * 30) + '\\t10\\r';\n"
                 "app.scriptArgs.set('PositionData', answer);\n");
    // Item, Page, X and Y are empty in the data, so the placed positions can only come from the
    // script's answer.
    folder.Write("base.txt", "Code\tItem\tPage\tX\tY\rA\t\t\t\t\rB\t\t\t\t\r");
    // A script argument set before the build must survive it, although the build passes its own
    // data through the same store.
    Utils<IScriptArgs>()->Set("mine", "kept");
    const UIDRef document = NewDocument();
    // The bracketed text after the script's path is not taken as part of the file name, as the
    // script still runs.
    EXPECT_EQ(Coords(document, Style("Custom Script Placement"),
                     Settings(folder.Text("scripts/place.jsx") + "(ignored)")),
              0);
    EXPECT_EQ(Offsets(document), (std::vector<std::string>{"1 0.00 10.00", "1 30.00 10.00"}));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("mine"), PMString("kept"));
}

TEST_F(KxMainCoordsTest, ACancelKeepsThePlacedItemsAndSkipsThePostScript)
{
    TrustScripts();
    // If this script ran, its alert would join the list compared below, so the exact match also
    // proves it was skipped.
    folder.Write("scripts/post.jsx", "alert('post');");
    folder.Write("base.txt", "Code\tItem\tPage\tX\tY\rA\tBox\t1\t0\t0\rB\tBox\t1\t30\t0\rC\tBox\t1\t60\t0\r");
    // Returning true cancels. Position 0 goes on, and the cancel comes from position 1, while the
    // second record is shown.
    kx::ScopedProgressResponder cancel([](const kx::ProgressRecord& p) { return p.position >= 1; });
    const UIDRef document = NewDocument();
    EXPECT_EQ(Coords(document, Style("XY Position Placement"),
                     Settings("", folder.Text("scripts/post.jsx"))),
              2);
    // The cancel pressed while record 2 is shown is seen before record 3.
    EXPECT_EQ(Offsets(document).size(), 2u);
    // The missing merge field and the cancel are told in a single alert, which counts the records
    // done and the cards kept.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "The catalogue was built with these problems:\r1 merge field not in "
                            "the data: [Name]; the data's fields: [Code], [Item], [Page], [X] and "
                            "[Y]\rthe build was cancelled after 2 of its 3 records: its 2 cards stay on "
                            "the pages, and undo removes them"}));
}

} // namespace
