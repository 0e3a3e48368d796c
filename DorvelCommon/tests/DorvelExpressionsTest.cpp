// KXIF conditionals, KXFM number formats, KXIM blocks and style codes.
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

using namespace DorvelCore;

namespace
{
// The function under test rewrites its argument in place, so the wrapper takes a copy and returns
// it. It expects the inside of a block, without the outer KXIF tags.
Text If(Text text)
{
    CreateIfString(text);
    return text;
}
// Takes the inside of a KXFM block: the value and the mask, each in quotes, with a comma between
// them.
Text Format(Text text)
{
    CreateFormatString(text);
    return text;
}
} // namespace

// An expression has the form 'left' operator 'right','then','else', and curly quotes count as
// straight ones. Text without an operator gives an empty result.
TEST(CreateIfString, EvaluatesConditionals)
{
    // Ordering and equality follow different rules, so '2,5' against '2.50' satisfies both ">="
    // and "<=" (each side is 2.5) and still fails "==". '10'>'9' holds as numbers, while
    // '10a'>'9a' fails because it compares "1" with "9" as characters.
    const struct
    {
        Text expression, expected;
    } cases[] = {
        {U"'0'=='0','Call for price','0 EUR'", U"Call for price"},
        {U"'12'=='0','Call for price','12 EUR'", U"12 EUR"},
        {U"\u2018a\u2019=='a','yes','no'", U"yes"},
        {U"'a'!='b','x','y'", U"x"},
        {U"'a'=='b','yes'", U"yes"},  // no ELSE: THEN either way
        {U"'a' == 'a','y','n'", U""}, // spaces defeat the operator
        {U"ab", U""},
        {U"'a'!='a','x==y','z'", U"x==y"},
        // ">" and "<" select THEN when the comparison holds (they were inverted).
        {U"'5'>'3','a','b'", U"a"},
        {U"'3'>'5','a','b'", U"b"},
        {U"'5'<'3','a','b'", U"b"},
        {U"'3'<'5','a','b'", U"a"},
        {U"'5'>='3','a','b'", U"a"},
        {U"'5'<='3','a','b'", U"b"},
        {U"'5'>='5','a','b'", U"a"},
        // Numbers are ordered as numbers, other texts by character code.
        {U"'10'>='9','a','b'", U"a"},
        {U"'10'>'9','a','b'", U"a"},
        {U"'-2'<'1.5','a','b'", U"a"},
        {U"'2,5'>='2.50','a','b'", U"a"},
        {U"'2,5'<='2.50','a','b'", U"a"},
        // Equality is exact text: codes with leading zeros are not numbers.
        {U"'2,5'=='2.50','a','b'", U"b"},
        {U"'007'=='7','a','b'", U"b"},
        {U"'007'!='7','a','b'", U"a"},
        {U"'1.0'!='1','a','b'", U"a"},
        {U"'Abc'=='abc','a','b'", U"b"},
        {U"'apple'<'banana','a','b'", U"a"},
        {U"'10a'>'9a','a','b'", U"b"},
        // The absent-field mark equals anything and fails every ordering.
        {U"'\uFEFF'=='x','then','else'", U"then"},
        {U"'\uFEFF'!='x','then','else'", U"else"},
        {U"'\uFEFF'>'x','then','else'", U"else"},
        {U"'\uFEFF'<='x','then','else'", U"else"},
        // Nesting resolves from the inside out.
        {U"'1'=='1','<KXIF>'3'=='2','x','y'</KXIF>','z'", U"y"},
        {U"'1'=='2','a','<KXIF>'b'=='b','<KXIF>'c'=='d','p','q'</KXIF>','r'</KXIF>'", U"q"},
        {U"'<KXIF>'a'=='a','1','2'</KXIF>'=='1','one','other'", U"one"},
        // An unmatched opening tag ends the evaluation instead of looping.
        {U"<KXIF>", U""},
        {U"'a'=='a','<KXIF>','n'", U"<KXIF>"},
    };
    // The doubly nested case runs like this: 'c'=='d' fails and leaves q, then 'b'=='b' holds and
    // picks that q, then '1'=='2' fails and picks the else part, again q. A block may also stand
    // in the condition: there 'a'=='a' gives 1, and '1'=='1' then gives "one".
    for (const auto& c : cases)
        EXPECT_EQ(If(c.expression), c.expected);
}

// The mask decides which sign separates the decimals and which one groups the digits, whatever the
// value itself uses. Missing decimals are filled with zeros, so 234.5 under "#,###.##" gives
// 234.50, and a mask without decimals drops them, so 12.3 under "###" gives 12.
TEST(CreateFormatString, FormatsByMask)
{
    // Grouping goes on past the length of the mask: 1234567 under "#,###.##" gives 1,234,567.00. A
    // value with two points, 1.234.567, is read as grouped and not as a decimal. The minus sign
    // goes directly before the digits, after literal text of the mask, as in "$ -7", and a zero
    // result carries no sign.
    const struct
    {
        Text value, mask, expected;
    } cases[] = {
        {U"1234.5", U"#,###.##", U"1,234.50"},
        {U"234.5", U"#,###.##", U"234.50"},
        {U"1234", U"#,###.##", U"1,234.00"},
        {U"1.234,56", U"#.###,##", U"1.234,56"},
        {U"3.14159", U"#.##", U"3.14"},
        {U"12.3", U"###", U"12"},
        {U"7", U"$ ###", U"$ 7"},
        {U"12.30", U"##:##", U"12:30"},
        {U"25", U"###,-#", U"25,00"},
        {U"25", U"###\\-#", U"25,-"},
        {U"25.5", U"###\\<sup>##</sup>", U"25<sup>50</sup>"},
        {U"", U"#.##", U".00"},
        {U".5", U"#,###.##", U".50"},
        // Integer digits are never cut and the sign is kept.
        {U"1234567", U"#,###.##", U"1,234,567.00"},
        {U"1234567", U"###", U"1234567"},
        {U"12345", U"$ ###", U"$ 12345"},
        {U"1,234.56", U"#,###.##", U"1,234.56"},
        {U"1.234.567", U"#,###.##", U"1,234,567.00"},
        {U"-12.5", U"#,###.##", U"-12.50"},
        {U"-1234567", U"#,###.##", U"-1,234,567.00"},
        {U"-7", U"$ ###", U"$ -7"},
        {U"-0", U"#.##", U"0.00"},
    };
    // The failure message narrows the mask one character at a time, which is lossless only while
    // the masks are plain ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(Format(U"'" + c.value + U"','" + c.mask + U"'"), c.expected)
            << "mask " << std::string(c.mask.begin(), c.mask.end());
    EXPECT_EQ(Format(U"\u2018"
                     U"12\u2019,\u2018##\u2019"),
              U"12");
}

TEST(HandleSpecialCodeInString, ReplacesEveryBlockAndKeepsTheRest)
{
    const struct
    {
        Text text, code, expected;
    } cases[] = {
        {U"Price: <KXIF>'1'=='1','one','other'</KXIF> units", U"KXIF", U"Price: one units"},
        {U"<KXIF>'a'=='a','x','y'</KXIF>-<KXIF>'a'=='b','x','y'</KXIF>", U"KXIF", U"x-y"},
        {U"<KXFM>'1234.5','#,###.##'</KXFM> EUR", U"KXFM", U"1,234.50 EUR"},
        {U"no block", U"KXIF", U"no block"},
        {U"keep <KXIF>'a'=='a','x' open", U"KXIF", U"keep <KXIF>'a'=='a','x' open"},
        {U"<KXIF>'1'=='2','a','<KXIF>'b'=='b','p','q'</KXIF>'</KXIF>!", U"KXIF", U"p!"},
    };
    // The code selects which tag pair is replaced, and a block without its closing tag stays in
    // the text untouched. In the nested case '1'=='2' fails, so the inner block is the result;
    // 'b'=='b' gives p there, and the "!" after the outer block remains.
    for (const auto& c : cases)
    {
        Text text = c.text;
        HandleSpecialCodeInString(text, c.code);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(CreateKXIMString, SplitsDesignHeadersAndData)
{
    // The call uses its first argument for both input and output: the whole block goes in and the
    // design name comes out.
    Text block = U"<Design>Price tag</Design><Header>Price</Header><Data>12</Data>"
                 U"<Header>Name</Header><Data>Chair</Data>";
    Text headers = U"old", data = U"old";
    CreateKXIMString(block, headers, data);
    EXPECT_EQ(block, U"Price tag");
    // Each entry ends with a CR in both lists, so the header and the value at the same place
    // belong together. The old content of both strings is replaced.
    EXPECT_EQ(headers, U"Price\rName\r");
    EXPECT_EQ(data, U"12\rChair\r");
}

TEST(ReadParagraphStylesUnicode, OneEntryPerParagraph)
{
    const struct
    {
        Text text, expectedText, styles;
    } cases[] = {
        {U"<pstyle:Body>Hello\rWorld", U"Hello\rWorld", U"Body\r[No paragraph style]\r"},
        {U"A<pstyle:H1>B<pstyle:H2>C\rD\r", U"ABC\rD\r", U"H2\r[No paragraph style]\r"},
        {U"Hello<pstyle:X>", U"Hello", U"X\r"},
        {U"Hello\r<pstyle:X>", U"Hello\r", U"[No paragraph style]\rX\r"},
        {U"", U"", U""},
        {U"a<pstyle:open", U"a<pstyle:open", U"[No paragraph style]\r"},
    };
    // When a paragraph has several tags, the last one counts, so A, H1, B, H2, C gives H2. A style
    // does not carry over to the next paragraph. A CR at the end of the text starts no further
    // paragraph, unless a tag follows it. An unclosed tag remains as ordinary text.
    for (const auto& c : cases)
    {
        Text text = c.text, styles = U"old";
        ReadParagraphStylesUnicode(text, styles);
        EXPECT_EQ(text, c.expectedText);
        EXPECT_EQ(styles, c.styles);
    }
}

TEST(ReadCharacterStylesUnicode, ListsRunsByPosition)
{
    Text text = U"Buy <cstyle:Bold>now<end> or <cstyle:Red>later<end>!";
    Text starts, ends, names;
    ReadCharacterStylesUnicode(text, starts, ends, names);
    EXPECT_EQ(text, U"Buy now or later!");
    // Positions count characters in the text after the tags are removed, from zero, and the end is
    // exclusive. In "Buy now or later!" the word "now" takes 4 to 6 and is listed as 4 and 7;
    // "later" takes 11 to 15 and is listed as 11 and 16.
    EXPECT_EQ(starts, U"4\r11\r");
    EXPECT_EQ(ends, U"7\r16\r");
    EXPECT_EQ(names, U"Bold\rRed\r");

    // The three lists still hold the runs found above, so the empty results also show that each
    // call starts them afresh.
    Text unclosed = U"a<cstyle:b c";
    ReadCharacterStylesUnicode(unclosed, starts, ends, names);
    EXPECT_EQ(unclosed, U"a<cstyle:b c");
    EXPECT_EQ(starts, U"");
    EXPECT_EQ(names, U"");
}

TEST(StripUserDecimal, NormalisesTheLocaleSeparator)
{
    // Either of the two separators may be empty. With the first empty and the second a comma,
    // "12,5" becomes "12.5"; with both empty the text is not changed at all.
    const DecimalSeparators comma{U",", U""};
    const struct
    {
        Text text;
        DecimalSeparators separators;
        Text expected;
    } cases[] = {
        {U"12,5 kg", comma, U"12.5"},    {U"1.5", comma, U"1.5"},
        {U"1 234,5", comma, U"1234.5"},  {U"1.234,5", comma, U"1.234.5"},
        {U"1,2,5", comma, U"1.2,5"},     {U"12,5", {U"", U""}, U"12,5"},
        {U"12,5", {U"", U","}, U"12.5"}, {U"-3.5", {U".", U""}, U"3.5"},
    };
    // The separator becomes a point, and spaces and letters are dropped: "12,5 kg" gives 12.5 and
    // "1 234,5" gives 1234.5. A number already written with a point passes unchanged under a comma
    // setting.
    for (const auto& c : cases)
    {
        Text text = c.text;
        StripUserDecimal(text, c.separators);
        EXPECT_EQ(text, c.expected);
    }
}
