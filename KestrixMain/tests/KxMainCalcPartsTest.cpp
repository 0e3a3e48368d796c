// The calculation's building blocks: the calc style record, the cell grid and its
// advertisement spaces, and the page files of calculated pages.
#include "KxMainFixture.h"

#include "DorvelTextHandlers.h"
#include "KxMainCalcStyle.h"
#include "KxMainCatalogBuilds.h"
#include "KxMainCellGrid.h"

using namespace kxmain::test;

namespace
{

// Calls the calculation's building blocks directly instead of running a whole catalogue, and
// compares what they return with literal values. Style collects the outputs of GetCalcData so that
// one call parses a whole record. The grid test depends on call order, because AnalyzeForAd
// changes the CellGrid it is given and a second call sees the cells the first one used. The page
// file test passes a real document through SavePageFileTest, then compares the returned text with
// the file written to the fixture's folder.
class KxMainCalcPartsTest : public KxMainTest
{
};

struct Style
{
    // Numbers and strings start at values no expectation uses, and the flags start true, so an
    // output the parser leaves untouched fails a check, for the flags in the second record.
    int32 rows = -9, columns = -9, extent = -9, extra = -9;
    PMReal columnGap = -9, rowGap = -9;
    bool save = true, fill = true, mark = true;
    PMString height = "x", width = "x", keyword = "x", item = "x", type = "x", path = "x";
    PMString name = "x", extension = "x";

    void Read(const std::string& record)
    {
        // The call passes extent before extra, while the record holds extra in field 11 and extent
        // in field 12.
        GetCalcData(record.c_str(), rows, columns, columnGap, rowGap, save, fill, mark, extent,
                    extra, height, width, keyword, item, type, path, name, extension);
    }
};

TEST_F(KxMainCalcPartsTest, TheCalcStyleRecordIsReadFieldByField)
{
    Style s;
    s.Read("/d/Ad-1.inds\tBox\tinds\t4\t3\t12\t6\tkTrue\tkFalse\tkFalse\t1\t2\tBreaking\t[H]\t[W]\t[K]\t[I]");
    EXPECT_EQ(s.rows, 4);
    EXPECT_EQ(s.columns, 3);
    EXPECT_EQ(s.columnGap, 12);
    EXPECT_EQ(s.rowGap, 6);
    EXPECT_TRUE(s.save);
    EXPECT_FALSE(s.fill);
    EXPECT_FALSE(s.mark);
    // The two neighbouring fields hold different values, 1 and 2, so swapping them would be
    // noticed.
    EXPECT_EQ(s.extra, 1);
    EXPECT_EQ(s.extent, 2);
    EXPECT_EQ(s.type, PMString("Breaking"));
    EXPECT_EQ(s.height, PMString("[H]"));
    EXPECT_EQ(s.item, PMString("[I]"));
    EXPECT_EQ(s.path, PMString("/d/Ad-1.inds"));
    EXPECT_EQ(s.name, PMString("Box"));
    EXPECT_EQ(s.extension, PMString("inds"));

    // Integers truncate toward zero; only "kTrue" is true; missing fields read empty.
    Style t;
    // The record stops at field 13, the type, so height, width, keyword and item have no field to
    // read at all.
    t.Read("p\t\t\t2.9\t-1.5\t\t\tkTrue \tKTRUE\t1\t\t\tNon-Breaking-Vertical");
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.columns, -1);
    // The flag must match exactly: a trailing space, other capitals and "1" each read false.
    EXPECT_FALSE(t.save || t.fill || t.mark);
    EXPECT_EQ(t.height, PMString());
    EXPECT_EQ(t.item, PMString());
}

TEST_F(KxMainCalcPartsTest, BlocksOfCellsEndOnTheMargins)
{
    // Three rows share 300 points with two gaps of 10, and four columns share 400 with three,
    // giving cells about 93.33 high and 92.5 wide.
    const PMReal cellHeight = (300.0 - 20) / 3, cellWidth = (400.0 - 30) / 4;
    PMReal top = 0, left = 0, bottom = 0, right = 0;
    // Row 2, column 3, spanning two each way: left is 2 * (92.5 + 10) = 205, and right is 205 + 2
    // * 92.5 + 10 = 400, as a span includes the gap inside it.
    CalcBounds(2, 3, 2, 2, cellHeight, cellWidth, 10, 10, top, left, bottom, right);
    EXPECT_NEAR(left, 205, 1e-9);
    EXPECT_NEAR(right, 400, 1e-9);
    EXPECT_NEAR(top, 310.0 / 3, 1e-9);
    EXPECT_NEAR(bottom, 300, 1e-9);
    PMReal t2 = 0, l2 = 0, b2 = 0, r2 = 0;
    // This variant takes the column before the row, so 3, 2 names the same block as 2, 3 above.
    CalcHorisontalBounds(3, 2, 2, 2, cellHeight, cellWidth, 10, 10, t2, l2, b2, r2);
    EXPECT_EQ(PMRect(l2, t2, r2, b2), PMRect(left, top, right, bottom));
    CalcBounds(1, 1, 1, 1, cellHeight, cellWidth, 10, 10, top, left, bottom, right);
    EXPECT_EQ(PMRect(left, top, right, bottom), PMRect(0, 0, cellWidth, cellHeight));
}

TEST_F(KxMainCalcPartsTest, FreeRunsBecomeAdvertisementSpaces)
{
    CellGrid grid;
    ASSERT_TRUE(grid.Reset(2, 2));
    PMString lines;
    // Column by column, two free cells 50 high join into one space 100 high; the 2 in the name is
    // the run's length in cells.
    AnalyzeForAd(grid, true, "", "Ad", "inds", lines, 50, 100, 0, 0);
    EXPECT_EQ(lines.GetUTF8String(), "Ad-Ad-2.inds\t0\t0\t100\t100\t\rAd-Ad-2.inds\t100\t0\t100\t100\t\r");
    PMString again;
    // The first call marked the cells it used as taken, so nothing is left to report.
    AnalyzeForAd(grid, true, "", "Ad", "inds", again, 50, 100, 0, 0);
    EXPECT_TRUE(again.empty());

    // Row-wise, no extension, a run interrupted by a taken cell.
    ASSERT_TRUE(grid.Reset(1, 3));
    // Cells are indexed from zero, so this takes the middle one of three and leaves two runs of
    // one cell; the second starts at 2 * (100 + 10) = 220.
    grid.Set(1, kCellItem);
    lines = PMString();
    AnalyzeForAd(grid, false, "/ads/", "Space", "", lines, 50, 100, 10, 0);
    EXPECT_EQ(lines.GetUTF8String(),
              "Ad-/ads/Space-1\t0\t0\t100\t50\t\rAd-/ads/Space-1\t220\t0\t100\t50\t\r");
}

TEST_F(KxMainCalcPartsTest, GridsWithoutCellsOrWithTooManyAreRefused)
{
    CellGrid grid;
    EXPECT_FALSE(grid.Reset(0, 3));
    EXPECT_FALSE(grid.Reset(3, -1));
    // The limit is on the number of cells, not on a side: 40,000 are refused, while a single row
    // of 31,999 is accepted.
    EXPECT_FALSE(grid.Reset(200, 200));
    EXPECT_TRUE(grid.Reset(1, 31999));
}

// The page designs' readers take the template from field 17 and the master from field 18: a
// calculated page carries the document it was calculated in and its master there.
TEST_F(KxMainCalcPartsTest, CalculatedPagesNameTheirTemplateAndMasterWhereTheReadersLook)
{
    const UIDRef document = NewDocument();
    PMString page;
    const std::string folderText = folder.Text("designs") + "/";
    // The fifth argument decides whether the file is written, the seventh whether the side's
    // letter is added to the item names.
    SavePageFileTest(page, "Box\t0\t0\t100\t50\textra\rBig\t0\t60\t100\t50\r", "-1.dkp",
                     Doc(document), true, "Left", true, folderText.c_str());
    const PMString name = Doc(document)->GetDocumentName();
    // An empty name would also match a missing field 17, so the check below would prove nothing.
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(CountNumber(page, '\r'), 2);
    // Field 6 becomes the number of items on the page, replacing any text the input had there.
    const char* const items[] = {"Box-L\t0\t0\t100\t50\t2", "Big-L\t0\t60\t100\t50\t2"};
    for (int32 n = 1; n <= 2; ++n)
    {
        const PMString line = myGetLine(page, '\r', n);
        PMString fields1to6;
        for (int32 field = 1; field <= 6; ++field)
            fields1to6 += (field > 1 ? "\t" : "") + myGetLine(line, '\t', field);
        EXPECT_EQ(fields1to6, PMString(items[n - 1]));
        for (int32 field = 7; field <= 16; ++field)
            EXPECT_TRUE(myGetLine(line, '\t', field).empty()) << field;
        EXPECT_EQ(myGetLine(line, '\t', 17), name);
        EXPECT_EQ(myGetLine(line, '\t', 18), PMString("A-Master"));
    }
    EXPECT_EQ(folder.Read("designs/-1.dkp"), page.GetUTF8String());

    // The same string is passed again and starts with the new item, so the text is replaced, not
    // appended to.
    SavePageFileTest(page, "Box\t0\t0\t1\t1\r", "-2.dkp", Doc(document), false, "Right", true,
                     folderText.c_str());
    EXPECT_EQ(myGetLine(page, '\t', 1), PMString("Box-R"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("designs/-2.dkp")));
    // The pre-defined build reads the calculated page back.
    SavePageFileTest(page, "Box\t0\t0\t1\t1\r", "-3.dkp", Doc(document), false, "Right", false,
                     folderText.c_str());
    EXPECT_EQ(myGetLine(page, '\t', 1), PMString("Box"));
    EXPECT_EQ(myGetLine(page, '\t', 6), PMString("1"));
}

} // namespace
