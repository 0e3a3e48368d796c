// The merge-field table: rows looked up and stored, repeated names, typed values, sorting.
#include "KxULDroplist.h"
#include "KxULGlobals.h"
#include "KxULSortMergeFields.h"
#include "KxULTestSupport.h"

#include <gtest/gtest.h>

using kxul::test::U8;

namespace
{

// The table is a set of global lists, one line per row and each line ended by CR. Clearing it on
// both sides keeps rows from passing between tests.
class MergeTable : public testing::Test
{
protected:
    void SetUp() override { ClearMergeFieldTable(); }
    void TearDown() override { ClearMergeFieldTable(); }
};

TEST_F(MergeTable, LookUpGivesTheFirstRowOfTheFirstKindAndLeavesOutputsForUnknownNames)
{
    // The lists are written directly so that they stay uneven: B is the second text name, but
    // there is only one text data line. The lookup must stop at that text row and not go on to the
    // image row.
    MergeTextNameList = "A\rB\r";
    MergeTextDataList = "x\r";
    MergeImageNameList = "B\r";
    MergeImageDataList = "image\r";
    PMString data("kept"), sort("kept"), max("kept"), hidden("kept");
    GetDataFromList("B", data, sort, max, hidden);
    EXPECT_EQ(U8(data), "") << "the text row of B has no data line";
    EXPECT_EQ(U8(sort), "");
    GetDataFromList("A", data, sort, max, hidden);
    EXPECT_EQ(U8(data), "x");
    // Set again because the lookup of A has just overwritten it.
    data = "kept";
    GetDataFromList("Missing", data, sort, max, hidden);
    EXPECT_EQ(U8(data), "kept");
}

TEST_F(MergeTable, StoringSetsEveryRowOfTheNameAndSizesEveryValueList)
{
    MergeTextNameList = "A\rB\r";
    MergeImageNameList = "B\r";
    MergeTextDataList = "a\rb\rextra\r";
    // Only row 2 is B, so "a" stays and "b" becomes "d". The list is cut to the two names, which
    // drops "extra", and the lists that were empty get a blank line for row 1.
    SetDataToList("B", "d", "2", "10", "kTrue");
    EXPECT_EQ(U8(MergeTextDataList), "a\rd\r");
    EXPECT_EQ(U8(MergeTextSortList), "\r2\r");
    EXPECT_EQ(U8(MergeTextMaxCharactersList), "\r10\r");
    EXPECT_EQ(U8(MergeTextHiddenList), "\rkTrue\r");
    EXPECT_EQ(U8(MergeImageDataList), "d\r") << "the same name in another kind";
    EXPECT_EQ(U8(MergeBarDataList), "\r") << "an empty kind gets one empty line";
    EXPECT_EQ(U8(MergeButtonHiddenList), "\r");
}

TEST_F(MergeTable, RepeatedLinesGoAndTextAfterTheLastLineEndIsDropped)
{
    // The first occurrence stays in its place: B, A, B, blank, blank, A becomes B, A, blank. A
    // blank line counts as a line, so one is kept.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"B\rA\rB\r\r\rA\r", "B\rA\r\r"}, {"A\rB", "A\r"}, {"", ""}};
    for (const auto& c : cases)
    {
        PMString list(c.in);
        CleanForDuplicate(list);
        EXPECT_EQ(U8(list), c.out) << c.in;
    }
}

TEST_F(MergeTable, TypedTabsAndLineEndsBecomeSpaces)
{
    // CR ends a row in these lists and TAB has a role in the sort lines, so a typed one would
    // split a value. Each is replaced by one space.
    EXPECT_EQ(U8(TableValue("a\tb\rc\nd")), "a b c d");
    EXPECT_EQ(U8(TableValue("plain")), "plain");
}

TEST_F(MergeTable, SortOrders)
{
    struct Case
    {
        const char* mode;
        const char* names;
        const char* sort;
    };
    const Case cases[] = {
        {"Asc", "a\rb\rc\r", "1\r2\r10\r"},
        {"Dsc", "c\rb\ra\r", "10\r2\r1\r"},
        {"Manual", "a\rc\rb\r", "1\r10\r2\r"}, // sort values as text, numbers too
    };
    for (const Case& c : cases)
    {
        // Made anew for each case because the sort rewrites its arguments in place.
        PMString names("b\ra\rc\r"), data, max, hidden, sort("2\r1\r10\r");
        SortMergeFields(names, data, max, hidden, sort, c.mode);
        EXPECT_EQ(U8(names), c.names) << c.mode;
        EXPECT_EQ(U8(sort), c.sort) << c.mode;
        EXPECT_EQ(U8(data), "\r\r\r") << "value lists get one line per row";
    }
}

TEST_F(MergeTable, ManualOrderSortsBySortValueAsTextThenNameAndKeepsRowsTogether)
{
    // The rows carry the sort values x, 10, blank, 9, 9, 9. As text "10" comes before "9", and the
    // three rows with 9 fall back to their names: a, b, n9. The data names its row, so a value
    // that parts from its name shows up.
    PMString names("t\rn10\rempty\rn9\rb\ra\r"), data("dt\rd10\rde\rd9\rdb\rda\r"), max, hidden,
        sort("x\r10\r\r9\r9\r9\r");
    SortMergeFields(names, data, max, hidden, sort, "Manual");
    // An empty sort value's line begins with TAB, which sorts before every printable character.
    EXPECT_EQ(U8(names), "empty\rn10\ra\rb\rn9\rt\r");
    EXPECT_EQ(U8(data), "de\rd10\rda\rdb\rd9\rdt\r");
    EXPECT_EQ(U8(sort), "\r10\r9\r9\r9\rx\r");
}

TEST_F(MergeTable, ShortNamesComeFirstAndUnterminatedNamesAreNoRows)
{
    // Price is the beginning of Price2 and must come first. Its data "y" moves with it, while "z"
    // has no name and is dropped.
    PMString names("Price2\rPrice\r"), data("x\ry\rz\r"), max, hidden, sort;
    SortMergeFields(names, data, max, hidden, sort, "Asc");
    EXPECT_EQ(U8(names), "Price\rPrice2\r");
    EXPECT_EQ(U8(data), "y\rx\r") << "the extra data line goes";

    PMString two("A\rB"), empty, a, b, c, d;
    SortMergeFields(two, a, b, c, d, "Asc");
    EXPECT_EQ(U8(two), "A\r");
    PMString untouched("kept");
    // Sizing this list to zero rows would have emptied it, so the kept text shows that the sort
    // returns before touching the values.
    SortMergeFields(empty, untouched, b, c, d, "Asc");
    EXPECT_EQ(U8(untouched), "kept") << "an empty name list changes nothing";
}

} // namespace
