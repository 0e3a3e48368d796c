/*
 * Checks the table of symbologies through its lookup by name, which returns a pointer to a row, or
 * null when no row has that name. One test covers which names are found; the other compares
 * selected rows with the digit counts, module widths, groups and switches expected of them. The
 * pointer is asserted before the loops read through it.
 */
#include "KxBarsMainSymbologies.h"

#include <gtest/gtest.h>

using namespace KxBars;

namespace
{

TEST(KxBarsMainSymbologies, NamesAreMatchedExactly)
{
    for (const char* name : {"EAN-8",      "JAN-8",
                             "EAN-13",     "JAN-13",
                             "UPC-A",      "UPC-E",
                             "Bookland",   "ISBN",
                             "ISBN-13",    "ISSN",
                             "CodaBar",    "Code 11",
                             "Code 25",    "Code 25 Interleaved",
                             "Code 39",    "Code 128",
                             "Code 128 A", "Code 128 B",
                             "Code 128 C", "MSI/Plessey",
                             "Pharmacode", "PostNet"})
    {
        // The name in the row is compared as well, so a lookup that returns a neighbouring row
        // fails too.
        const SymbologyInfo* info = FindSymbology(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->name, name);
    }
    // Differences in case, a trailing blank and a missing blank must all miss; there is no nearest
    // match.
    for (const char* name : {"ean-13", "EAN-13 ", "Codabar", "Code128", "", "QR"})
        EXPECT_EQ(FindSymbology(name), nullptr) << name;
}

TEST(KxBarsMainSymbologies, RowsCarryWhatTheConstructionNeeds)
{
    struct Row
    {
        const char* name;
        // Digits without the check digit: 7 for EAN-8 and 11 for UPC-A. Zero stands in the rows
        // tested here whose data has no fixed length.
        int digitCount;
        // The width of a main symbol of fixed length: EAN-8 has 3 + 28 + 5 + 28 + 3 = 67 modules
        // and UPC-A 3 + 42 + 5 + 42 + 3 = 95.
        int mainModules;
        bool takesAddOn;
        SymbologyGroup group;
        int textBaseSize;
    };
    const Row rows[] = {
        {"EAN-8", 7, 67, false, SymbologyGroup::EanUpc, 0},
        {"UPC-A", 11, 95, true, SymbologyGroup::EanUpc, 0},
        {"UPC-E", 6, 52, false, SymbologyGroup::EanUpc, 0},
        {"ISSN", 9, 95, true, SymbologyGroup::EanUpc, 0},
        {"Code 25 Interleaved", 0, 0, false, SymbologyGroup::General, 10},
        {"Code 128 C", 0, 0, false, SymbologyGroup::General, 12},
        {"MSI/Plessey", 0, 0, false, SymbologyGroup::General, 15},
        {"PostNet", 0, 0, false, SymbologyGroup::Other, 0},
    };
    for (const Row& row : rows)
    {
        const SymbologyInfo* info = FindSymbology(row.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->digitCount, row.digitCount) << row.name;
        EXPECT_EQ(info->mainModules, row.mainModules) << row.name;
        EXPECT_EQ(info->takesAddOn, row.takesAddOn) << row.name;
        EXPECT_EQ(info->group, row.group) << row.name;
        EXPECT_EQ(info->textBaseSize, row.textBaseSize) << row.name;
    }
    // Related names do not share their switches: ISBN removes separators and Bookland does not.
    EXPECT_FALSE(FindSymbology("Pharmacode")->offeredInDialog);
    EXPECT_TRUE(FindSymbology("PostNet")->offeredInDialog);
    EXPECT_TRUE(FindSymbology("ISBN")->removesSeparators);
    EXPECT_FALSE(FindSymbology("Bookland")->removesSeparators);
}

} // namespace
