// One record per key, the lines without a key told apart by why, and field names as refusals
// tell them.
#include "DorvelFieldNames.h"
#include "DorvelRecordKeys.h"
#include "DorvelTableText.h"

#include <gtest/gtest.h>

using namespace DorvelTable;

TEST(DorvelRecordKeys, ALaterRecordOfAKeyIsRepeatedAndGoes)
{
    const struct
    {
        const char* what;
        std::u16string data;
        int keyColumn;
        std::vector<std::size_t> repeated;
        std::u16string kept;
    } cases[] = {
        {"none", u"A\t1\t\rB\t2\t\r", 1, {}, u"A\t1\t\rB\t2\t\r"},
        {"a later record", u"A\t1\t\rB\t2\t\rA\t3\t\r", 1, {2}, u"A\t1\t\rB\t2\t\r"},
        {"twice later", u"A\t1\rA\t2\rB\t3\rA\t4\r", 1, {1, 3}, u"A\t1\rB\t3\r"},
        {"in the second column", u"1\tA\r2\tA\r", 2, {1}, u"1\tA\r"},
        {"keys differ by case", u"a\t1\rA\t2\r", 1, {}, u"a\t1\rA\t2\r"},
        {"lines without a key are no key", u"\t1\r\t2\r \t3\r", 1, {}, u"\t1\r\t2\r \t3\r"},
        {"text after the last CR is kept", u"A\t1\rA\t2\rA\t3", 1, {1}, u"A\t1\rA\t3"},
        {"no key column", u"A\t1\rA\t2\r", 0, {}, u"A\t1\rA\t2\r"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RepeatedKeyLines(c.data, c.keyColumn), c.repeated);
        WideString data{std::u16string(c.data)};
        EXPECT_EQ(DropRepeatedKeyLines(data, c.keyColumn), c.repeated.size());
        EXPECT_EQ(std::u16string(data.GetUTF16String()), c.kept);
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
        {u"id", u"ID"},                   // letter case
        {u"Descripton", u"Description"},  // a letter left out
        {u"Descrpton", u"Description"},   // two left out of eleven
        {u"Nmae", u"Name"},               // two letters swapped
        {u"Nmeo", u""},                   // two changes in four letters: too far
        {u"Price", u"\"Price\""},         // quotes around it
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
