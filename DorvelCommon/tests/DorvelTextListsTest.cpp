// Line lists, counters, the page list and time stamps.
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

using namespace DorvelCore;

// One lookup: n is the one-based place of the wanted item. An empty expected value stands both for
// an item that is empty and for a place that doesn't exist, so callers can't tell the two apart
// from the result.
struct LineCase
{
    std::u16string text;
    char16_t separator;
    int32_t n;
    std::u16string expected;
};

TEST(myGetLine, FieldsCountFromOne)
{
    const LineCase cases[] = {
        {u"a,b,c", u',', 1, u"a"}, {u"a,b,c", u',', 3, u"c"},  {u"a,b,c", u',', 4, u""},
        {u",a", u',', 1, u""},     {u"a,b", u',', 0, u""},     {u"a,b", u',', -2, u""},
        {u"", u',', 1, u""},       {u"a,,b", u',', 2, u""},    {u"A\rB\r", u'\r', 2, u"B"},
        {u"A\rB", u'\r', 2, u"B"}, {u"A\rB\r", u'\r', 3, u""}, {u"abc", u';', 1, u"abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLine(c.text, c.separator, c.n), c.expected) << "n=" << c.n;
}

// Separators are counted, not lines: "A\rB" holds two lines but gives 1, because the last one has
// no CR.
TEST(CountNumber, CountsEveryOccurrence)
{
    EXPECT_EQ(CountChar(std::u16string_view(u"A\rB\r"), u'\r'), 2);
    EXPECT_EQ(CountChar(std::u16string_view(u"A\rB"), u'\r'), 1);
    EXPECT_EQ(CountChar(std::u16string_view(u""), u'\r'), 0);
}

// Text just put in is not searched again, so "aaa" with "a" to "aa" ends at six characters instead
// of growing without end. An empty find text changes nothing.
TEST(myReplace, ReplacesEveryNonOverlappingMatch)
{
    const struct
    {
        std::u16string text, find, replacement, expected;
    } cases[] = {
        // A match that starts inside a failed window is found (used to stay "aab").
        {u"aab", u"ab", u"X", u"aX"},
        {u"xabab", u"ab", u"X", u"xXX"},
        {u"a<tb>b<br>", u"<br>", u"\r", u"a<tb>b\r"},
        {u"abc<b", u"<br>", u"\r", u"abc<b"},
        {u"abc", u"", u"X", u"abc"},
        {u"", u"a", u"X", u""},
        {u"aaa", u"a", u"aa", u"aaaaaa"},
        {u"1***DelPart***2***DelPart***", u"***DelPart***", u"\t", u"1\t2\t"},
        {u"12-34/5", u"-", u"", u"1234/5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement), c.expected);
}

// A CR in last place doesn't count, so a list gives the same number with or without its closing
// CR: "a\rb\r" and "a\rb" both give 1, one less than their lines.
TEST(CountLines, IgnoresTheLastCharacter)
{
    EXPECT_EQ(CountLines(u"a\rb\r"), 1);
    EXPECT_EQ(CountLines(u"a\rb"), 1);
    EXPECT_EQ(CountLines(u"\r"), 0);
    EXPECT_EQ(CountLines(u""), 0);
    EXPECT_EQ(CountLines(u"\r\r"), 1);
}

// In "aaa", "aa" starts at 0 and at 1, which makes 2. An empty find text matches at each place
// before the last character, hence 3 for "abcd".
TEST(CountItems, CountsOverlappingStartsBeforeTheLastCharacter)
{
    EXPECT_EQ(CountItems(u"aaa", u"aa"), 2);
    EXPECT_EQ(CountItems(u"a,b,", u","), 1);
    EXPECT_EQ(CountItems(u"a,b,c", u","), 2);
    EXPECT_EQ(CountItems(u"a", u","), 0);
    EXPECT_EQ(CountItems(u"abcd", u""), 3);
}

// The index holds, as decimal text, the offset just after each separator: the CRs at 2 and 5 give
// 3 and 6. GetFastLine takes such an offset, not a line number; the first line starts at 0, which
// the index leaves out.
TEST(FastLookup, IndexesSeparatorsAndReadsFields)
{
    const std::u16string text = u"ab\rcd\r";
    const std::u16string index = CreateFastLookup(text, u'\r');
    EXPECT_EQ(index, u"3\r6\r");
    EXPECT_EQ(GetFastLine(text, u'\r', 0), u"ab");
    EXPECT_EQ(GetFastLine(text, u'\r', 3), u"cd");
    EXPECT_EQ(GetFastLine(text, u'\r', 6), u"");
    EXPECT_EQ(GetFastLine(text, u'\r', -1), u"");
    EXPECT_EQ(CreateFastLookup(u"abc", u'\r'), u"");
}

// Positions count from zero. Missing slots before the position are filled with "Ost", text after
// the last CR is dropped, and a negative position leaves the list alone.
TEST(InsertItemInPageList, FillsAndReplacesSlots)
{
    const struct
    {
        std::u16string list;
        int32_t position;
        std::u16string expected;
    } cases[] = {
        {u"", 2, u"Ost\rOst\rE\r"},
        {u"1\r2\r3\r4\r", 2, u"1\r2\rE\r4\r"},
        {u"", 0, u"E\r"},
        {u"1\r2\r", 2, u"1\r2\rE\r"},
        {u"1\r2\rtail", 0, u"E\r2\r"},
        {u"1\r2\r", -1, u"1\r2\r"},
    };
    for (const auto& c : cases)
    {
        // The list is changed in place, so each case works on a copy.
        std::u16string list = c.list;
        InsertItemInPageList(u"E", c.position, list);
        EXPECT_EQ(list, c.expected) << "position " << c.position;
    }
}

TEST(GetMySQLCurrentTimeDate, WritesUnpaddedDateAndPaddedTime)
{
    EXPECT_EQ(FormatTimeStamp({2010, 3, 9, 7, 5, 3}), u"2010-3-9 07:05:03");
    EXPECT_EQ(FormatTimeStamp({2010, 12, 25, 0, 0, 0}), u"2010-12-25 00:00:00");
}

// Equal stamps are not newer, and padded and unpadded numbers read alike.
TEST(isTimeDateNewer, UsesTheRealCalendar)
{
    const struct
    {
        std::u16string a, b;
        bool newer;
    } cases[] = {
        {u"2010-3-9 07:05:03", u"2010-3-9 07:05:03", false},
        {u"2010-3-9 07:05:04", u"2010-3-9 07:05:03", true},
        // Month ends and year ends are real days (a 360-day year made these equal).
        {u"2010-2-1 00:00:00", u"2010-1-31 00:00:00", true},
        {u"2010-1-31 00:00:00", u"2010-2-1 00:00:00", false},
        {u"2011-1-1 00:00:00", u"2010-12-31 23:59:59", true},
        {u"2012-3-1 00:00:00", u"2012-2-29 12:00:00", true},
        {u"2010-03-09 07:05:03", u"2010-3-9 7:5:2", true},
        // Far outside the 32-bit range of seconds since 2000.
        {u"2100-1-1 00:00:00", u"2099-12-31 00:00:00", true},
        {u"1900-1-1 00:00:00", u"2000-1-1 00:00:00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTimeDateNewer(c.a, c.b), c.newer)
            << std::string(c.a.begin(), c.a.end()) << " vs " << std::string(c.b.begin(), c.b.end());
    EXPECT_EQ(TimeStampSeconds(u"2000-1-2 00:00:01"), 86401);
    // 100 years of 365 days plus 25 leap days (2000 to 2096) make 36525 days. The product,
    // 3155760000, doesn't fit in 32 bits, so the first factor must already be 64 bits wide.
    EXPECT_EQ(TimeStampSeconds(u"2100-1-1 00:00:00"), int64_t{36525} * 86400);
}
