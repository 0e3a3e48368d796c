// Which lines are records (one per key), the lines without a key told apart by why, and field
// names as refusals tell them.
#include "DorvelFieldNames.h"
#include "DorvelRecordKeys.h"
#include "DorvelTableText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DorvelTable;

// One rule for the lines of every data source: a blank line, a line without a key or with a key
// an earlier line holds is no record, and keeps its place only where a build asks for it.
TEST(DorvelRecordKeys, LinesThatAreNoRecordGoOrKeepTheirPlace)
{
    const std::u16string longKey(kMaxKeyUnits + 1, u'K');
    const struct
    {
        const char* what;
        std::u16string data;
        int keyColumn;
        std::vector<std::size_t> repeated;
        std::u16string dropped;     // NonRecordLines::Dropped
        std::u16string placesKept;  // NonRecordLines::KeepTheirPlace
        std::size_t records;
    } cases[] = {
        {"none", u"A\t1\t\rB\t2\t\r", 1, {}, u"A\t1\t\rB\t2\t\r", u"A\t1\t\rB\t2\t\r", 2},
        {"a later record", u"A\t1\t\rB\t2\t\rA\t3\t\r", 1, {2}, u"A\t1\t\rB\t2\t\r",
         u"A\t1\t\rB\t2\t\r\r", 2},
        {"twice later", u"A\t1\rA\t2\rB\t3\rA\t4\r", 1, {1, 3}, u"A\t1\rB\t3\r",
         u"A\t1\r\rB\t3\r\r", 2},
        {"in the second column", u"1\tA\r2\tA\r", 2, {1}, u"1\tA\r", u"1\tA\r\r", 1},
        {"keys differ by case", u"a\t1\rA\t2\r", 1, {}, u"a\t1\rA\t2\r", u"a\t1\rA\t2\r", 2},
        {"lines without a key", u"\t1\r\t2\r \t3\rA\t4\r", 1, {}, u"A\t4\r", u"\r\r\rA\t4\r", 1},
        {"a key too long", longKey + u"\t1\rB\t2\r", 1, {}, u"B\t2\r", u"\rB\t2\r", 1},
        {"blank lines keep their place", u"A\t1\r\r \t \t\rB\t2\r\t\r", 1, {}, u"A\t1\rB\t2\r",
         u"A\t1\r\r\rB\t2\r\r", 2},
        {"text after the last CR is kept", u"A\t1\rA\t2\rA\t3", 1, {1}, u"A\t1\rA\t3",
         u"A\t1\r\rA\t3", 1},
        {"no key column", u"A\t1\rA\t2\r\t\r", 0, {}, u"A\t1\rA\t2\r", u"A\t1\rA\t2\r\r", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RepeatedKeyLines(c.data, c.keyColumn), c.repeated);
        EXPECT_EQ(RecordLineCount(c.data, c.keyColumn), c.records);
        const std::size_t lines = std::size_t(std::count(c.data.begin(), c.data.end(), u'\r'));
        WideString dropped{std::u16string(c.data)};
        EXPECT_EQ(LeaveOutNonRecordLines(dropped, c.keyColumn, NonRecordLines::Dropped),
                  lines - c.records);
        EXPECT_EQ(std::u16string(dropped.GetUTF16String()), c.dropped);
        WideString placesKept{std::u16string(c.data)};
        EXPECT_EQ(LeaveOutNonRecordLines(placesKept, c.keyColumn, NonRecordLines::KeepTheirPlace),
                  lines - c.records);
        EXPECT_EQ(std::u16string(placesKept.GetUTF16String()), c.placesKept);
    }
}

TEST(DorvelRecordKeys, KeylessLinesAreToldApartByWhy)
{
    const std::string longKey(kMaxKeyUnits + 1, 'K');
    TableText table;
    ASSERT_TRUE(table.Decode("ID\tName\nA\ta\n\tnameless\n" + longKey + "\tlong\n \tspaces\nB\tb\n"));
    const KeylessLines keyless = FindKeylessLines(table, u"ID", 1);
    EXPECT_EQ(keyless.noKey.count, 2u);
    EXPECT_EQ(keyless.noKey.first, std::vector<std::size_t>{3});
    EXPECT_EQ(keyless.longKey.count, 1u);
    EXPECT_EQ(keyless.longKey.first, std::vector<std::size_t>{4});
    EXPECT_EQ(keyless.Count(), 3u);
}

TEST(DorvelFieldNames, TheNearestNameIsFoundOrNone)
{
    const std::u16string header = u"ID\rName\rDescription\r\"Price\"\rLOOP\rLINECOUNTER\r";
    const std::vector<std::u16string_view> names = DorvelFieldNames::HeaderNames(header);
    ASSERT_EQ(names.size(), 4u);
    const struct
    {
        std::u16string wanted;
        std::u16string nearest;
    } cases[] = {
        {u"id", u"ID"},                  // letter case
        {u"Descripton", u"Description"}, // a letter left out
        {u"Descrpton", u"Description"},  // two left out of eleven
        {u"Nmae", u"Name"},              // two letters swapped
        {u"Nmeo", u""},                  // two changes in four letters: too far
        {u"Price", u"\"Price\""},        // quotes around it
        {u"`Name`", u"Name"},            // SQL's back quotes around it
        {u"`Nmae`", u"Name"},            // and misspelt
        {u"Code", u""},
        {u"LOOP", u""}, // the gateway's pseudo-fields are no field
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(DorvelFieldNames::NearestName(names, c.wanted)), c.nearest)
            << PMString(WideString(c.wanted)).GetUTF8String();
    EXPECT_EQ(DorvelFieldNames::ListedNames(names, "[", "]", 10),
              "[ID], [Name], [Description] and [\"Price\"]");
    EXPECT_EQ(DorvelFieldNames::ListedNames(names, "\"", "\"", 2), "\"ID\", \"Name\", and 2 more");
}

// A header has names when HeaderNames would give one: the gateway's pseudo-fields and empty
// names are none.
TEST(DorvelFieldNames, AHeaderHasNamesWhenItsNamesAreNotAllPseudoFields)
{
    const struct
    {
        std::u16string header;
        bool hasNames;
    } cases[] = {
        {u"ID\rName\r", true},
        {u"\rLOOP\rLINECOUNTER\r", false}, // a source that gave no column
        {u"LOOP\rLINECOUNTER\rID", true},
        {u"\t\r\r", false},
        {u"", false},
        {u"\t\tName", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DorvelFieldNames::HasNames(c.header), c.hasNames)
            << PMString(WideString(c.header)).GetUTF8String();
        EXPECT_EQ(DorvelFieldNames::HasNames(c.header),
                  !DorvelFieldNames::HeaderNames(c.header).empty());
    }
}
