// Header, record and result text.
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

using namespace DorvelCore;

// The two counts differ on text after the last CR. CountUnicodeItems counts separators, so "A\rB"
// gives 1, while CountUnicodeLines also counts an unended last line, so "a\rb" gives 2 and "a\r"
// gives 1.
TEST(CountUnicode, ItemsCountSeparatorsLinesCountLines)
{
    EXPECT_EQ(CountUnicodeItems(U"A\rB\r", kCR), 2);
    EXPECT_EQ(CountUnicodeItems(U"A\rB", kCR), 1);
    EXPECT_EQ(CountUnicodeItems(U"a\tb\tc", kTAB), 2);
    const struct
    {
        Text text;
        int32_t lines;
    } lines[] = {{U"", 0}, {U"x", 1}, {U"a\r", 1}, {U"a\rb", 2}, {U"\r\r", 2}, {U"A\rB\r", 2}};
    for (const auto& c : lines)
        EXPECT_EQ(CountUnicodeLines(c.text), c.lines);
}

TEST(GetUnicodeItem, CountsFromOneAndSupplementaryCharactersAreOne)
{
    // Starting from "stale" shows that the call replaces what the output held. Position 0 and a
    // position past the last item must clear it too, not leave the item found before.
    Text out = U"stale";
    GetUnicodeItem(out, U"A\rB\r", kCR, 1);
    EXPECT_EQ(out, U"A");
    GetUnicodeItem(out, U"A\rB\r", kCR, 2);
    EXPECT_EQ(out, U"B");
    GetUnicodeItem(out, U"A\rB\r", kCR, 3);
    EXPECT_EQ(out, U"");
    GetUnicodeItem(out, U"A\rB\r", kCR, 0);
    EXPECT_EQ(out, U"");
    // The separator is a single UTF-32 element, so U+1F600 splits the text once; in UTF-16 it
    // would be a surrogate pair.
    GetUnicodeItem(out, U"x\U0001F600y", U'\U0001F600', 2);
    EXPECT_EQ(out, U"y");
}

TEST(GetItemUnicode, CountsFromZeroAndGivesTheLastPastTheEnd)
{
    EXPECT_EQ(GetItemUnicode(U"a,b,c", U",", 0), U"a");
    EXPECT_EQ(GetItemUnicode(U"a,b,c", U",", 2), U"c");
    // An index past the end gives the last item, where GetUnicodeItem gives an empty text.
    EXPECT_EQ(GetItemUnicode(U"a,b,c", U",", 7), U"c");
    // Matches are taken from the left without overlap: "aa" matches at 0, which leaves an empty
    // item before it and "a" after it.
    EXPECT_EQ(GetItemUnicode(U"aaa", U"aa", 0), U"");
    EXPECT_EQ(GetItemUnicode(U"aaa", U"aa", 1), U"a");
    EXPECT_EQ(GetItemUnicode(U"a,", U",", 1), U"");
    EXPECT_EQ(GetItemUnicode(U"abc", U"", 0), U"");
    // These counts don't mirror GetItemUnicode: an empty separator counts 3 in "abc" though item 0
    // is empty, and a separator that isn't found counts 0, not one whole item.
    EXPECT_EQ(CountItemUnicode(U"aaa", U"aa"), 2);
    EXPECT_EQ(CountItemUnicode(U"abc", U""), 3);
    EXPECT_EQ(CountItemUnicode(U"a", U"aa"), 0);
}

// A replacement is not searched again, or "a" to "aa" would never end. An empty search text leaves
// the text as it is.
TEST(SearchReplaceUnicode, ReplacesEveryNonOverlappingMatch)
{
    const struct
    {
        Text text, find, replacement, expected;
    } cases[] = {
        {U"aab", U"ab", U"X", U"aX"}, // the match inside a failed window is found
        {U"abab", U"ab", U"X", U"XX"},    {U"ab", U"bc", U"X", U"ab"},
        {U"&&lt;", U"&lt;", U"<", U"&<"}, {U"a", U"a", U"aa", U"aa"},
        {U"", U"a", U"b", U""},           {U"abc", U"", U"b", U"abc"},
    };
    for (const auto& c : cases)
    {
        Text text = c.text;
        SearchReplaceUnicode(text, c.find, c.replacement);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(HeaderLookups, FindPositionsAndDecodeValues)
{
    const Text header = U"ID\rName\r";
    EXPECT_EQ(GetIndexOfHeaderField(header, U"Name"), 2);
    EXPECT_EQ(GetIndexOfHeaderField(header, U"Price"), -1);
    EXPECT_EQ(GetIndexOfHeaderField(U"ID\rName", U"Name"), 2);

    Text value = U"kept";
    FindDataInRecord(header, U"7\rA&amp;B<br>C\r", U"Name", value);
    EXPECT_EQ(value, U"A&B\rC");
    // A field missing from the header leaves the value alone, but a field whose record is too
    // short clears it, so callers can tell the two apart only by what they put in beforehand.
    value = U"kept";
    FindDataInRecord(header, U"7\rA\r", U"Price", value);
    EXPECT_EQ(value, U"kept");
    FindDataInRecord(header, U"7", U"Name", value);
    EXPECT_EQ(value, U"");
    // The order of decoding shows here: "&lt;br&gt;" becomes "<br>" and then CR, but "&amp;lt;"
    // must stop at "&lt;". Decoding "&amp;" before "&lt;" would turn it into "<".
    FindDataInRecord(header, U"&amp;lt; &lt;br&gt; <tb><sr>&quot;&apos;\r", U"ID", value);
    EXPECT_EQ(value, U"&lt; \r \t\n\"'");
}

TEST(MergeContentToString, FillsEveryMergeField)
{
    const Text header = U"ID\rName\r";
    const Text record = U"7\rA&amp;B<br>C\r";
    // An unknown field such as [Size] merges as nothing. A bracket that is never closed is dropped
    // and its name stays as plain text, so "[ID" gives "ID" and not "7".
    const struct
    {
        Text templ, expected;
    } cases[] = {
        {U"Item [ID]: [Name] [Name] [Size]", U"Item 7: A&B\rC A&B\rC "},
        {U"[ID", U"ID"},
        {U"abc [Name", U"abc Name"},
        {U"x[", U"x"},
        {U"a]b", U"a]b"},
        {U"[]", U""},
        {U"no fields", U"no fields"},
    };
    for (const auto& c : cases)
    {
        Text text = c.templ;
        MergeContentToString(text, header, record);
        EXPECT_EQ(text, c.expected);
    }
    // A name runs from the first "[" to the next "]", so the field looked up here is "A[B".
    Text nested = U"[A[B]";
    MergeContentToString(nested, U"A[B\r", U"v\r");
    EXPECT_EQ(nested, U"v");
    Text unfilled = U"[ID][Name]";
    MergeContentToString(unfilled, header, U"");
    EXPECT_EQ(unfilled, U"");
}

TEST(ReadContentToBox, FillsFromTabLines)
{
    Text out;
    // Unlike the merge above, an empty field leaves a U+FEFF mark in the text. With the last
    // argument true a mark stands on both sides of each field, so the empty [Qty] leaves two.
    ReadContentToBox(out, U"7\tBolt", U"ID\tName", U"[Name] x [Qty]", false);
    EXPECT_EQ(out, U"Bolt x \uFEFF");
    ReadContentToBox(out, U"7\tBolt", U"ID\tName", U"[Name] x [Qty]", true);
    EXPECT_EQ(out, U"\uFEFFBolt\uFEFF x \uFEFF\uFEFF");
    ReadContentToBox(out, U"", U"", U"a<br>b<tb>c<sr>", false);
    EXPECT_EQ(out, U"a\rb\tc\n");
    // An unclosed marker is not filled with 7: its text goes and one mark stays.
    ReadContentToBox(out, U"7", U"ID", U"x [ID", false);
    EXPECT_EQ(out, U"x \uFEFF");
}

// Removal keeps only what stands before the first "]", less its opening brackets, so "[A] [B] [A]"
// gives "A". The list keeps order and duplicates, and a later "]" without an opening one adds an
// empty entry: "[A] x]" gives "A\r".
TEST(MergeMarkers, RemoveAndList)
{
    const struct
    {
        Text text, removed, list;
    } cases[] = {
        {U"[Name]", U"Name", U"Name"},
        {U"Name", U"Name", U""},
        {U"abc[Name]def", U"abcName", U"Name"},
        {U"[A] [B] [A]", U"A", U"A\rB\rA"},
        {U"[A[B]", U"AB", U"AB"},
        {U"x]", U"x", U""},
        {U"[A] x]", U"A", U"A\r"},
        {U"[open", U"[open", U""},
    };
    for (const auto& c : cases)
    {
        Text removed = c.text, list = c.text;
        RemoveMergeMarkers(removed);
        CreateMergeMarkerList(list);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(list, c.list);
    }
}

TEST(CreateLineArray, FillsExactlyOneElementPerLine)
{
    const struct
    {
        Text text;
        std::vector<Text> lines;
    } cases[] = {
        {U"a\tb\rc", {U"a\tb\t", U"c"}},
        {U"a\r\r", {U"a\t", U"\t"}},
        {U"", {}},
        {U"solo", {U"solo"}},
    };
    for (const auto& c : cases)
    {
        // Four old elements, more than any case has lines, show that the array is cut to size. A
        // line ended by CR gets a TAB at its end; an unended last line gets none.
        std::vector<Text> lines = {U"old", U"old", U"old", U"old"};
        CreateLineArray(c.text, lines);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(static_cast<int32_t>(lines.size()), CountUnicodeLines(c.text));
    }
}

TEST(NumbersAndPositions, BehaveAsDefined)
{
    Text t = U"1\r2\r3";
    HandleAddition(t, kCR);
    EXPECT_EQ(t, U"6");
    t = U"5\r7\r";
    HandleAddition(t, kCR);
    EXPECT_EQ(t, U"12");
    t = U"12";
    HandleAddition(t, kCR);
    EXPECT_EQ(t, U"12");
    // The sum wraps around at 32 bits instead of stopping at the largest value.
    t = U"2147483647+1";
    HandleAddition(t, U'+');
    EXPECT_EQ(t, U"-2147483648");
    // Each item counts up to its first character that is no number: 10 from "10x", and -3 after a
    // blank.
    t = U"10x+ -3";
    HandleAddition(t, U'+');
    EXPECT_EQ(t, U"7");

    t = U"abc";
    CleanStringForNonNumber(t);
    EXPECT_EQ(t, U"");
    // The minus sign and the decimal point go as well, so the result is digits only, not the same
    // number.
    t = U"-1 234.5";
    CleanStringForNonNumber(t);
    EXPECT_EQ(t, U"12345");

    EXPECT_EQ(GetNumberAsText(-42), U"-42");

    const struct
    {
        // The range is cut to the text: 4 with length 9 replaces just "ef", and -3 with length 4
        // covers -3 to 0, so just "a" goes.
        int32_t position, length;
        Text expected;
    } inserts[] = {{2, 3, U"abXYf"}, {0, 0, U"XYabcdef"}, {4, 9, U"abcdXY"}, {-3, 4, U"XYbcdef"}};
    for (const auto& c : inserts)
    {
        Text text = U"abcdef";
        InsertTextInWideString(text, U"XY", c.position, c.length);
        EXPECT_EQ(text, c.expected);
    }
    Text deleted = U"abcdef";
    InsertTextInWideString(deleted, U"", 1, 2);
    EXPECT_EQ(deleted, U"adef");

    Text quoted = U"'x'";
    DeleteFirstLastCharacters(quoted);
    EXPECT_EQ(quoted, U"x");
    // Two characters are too few to strip, so the text stays whole.
    Text two = U"ab";
    DeleteFirstLastCharacters(two);
    EXPECT_EQ(two, U"ab");

    Text lines = U"Head\ra\r";
    RemoveFirstLine(lines);
    EXPECT_EQ(lines, U"a\r");
    lines = U"Head";
    RemoveFirstLine(lines);
    EXPECT_EQ(lines, U"");
}

TEST(InsertDelimiterQualifier, QuotesEveryField)
{
    Text t = U"";
    InsertDelimiterQualifier(t, U",", U"\"");
    EXPECT_EQ(t, U"\"\"");
    // The CR at the end opens one more line, which gets an empty quoted field.
    t = U"a\tb\rc\td\r";
    InsertDelimiterQualifier(t, U";", U"'");
    EXPECT_EQ(t, U"'a';'b'\r'c';'d'\r''");
}
