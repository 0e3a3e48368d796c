// Pseudo-XML element access and the XML row table.
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

#include <random>

using namespace DorvelCore;

// Elements are numbered from 1, so the numbers 0 and 3 on a text with two elements both give an
// empty text. An empty result therefore doesn't tell an empty element from a missing one; the
// count does.
TEST(ElementAccess, CountsAndNumbersElements)
{
    const Text text = U"<a>1</a><a>2</a>";
    EXPECT_EQ(CountElementDepth(text, U"a"), 2);
    EXPECT_EQ(GetElementNumber(text, U"a", 1), U"1");
    EXPECT_EQ(GetElementNumber(text, U"a", 2), U"2");
    EXPECT_EQ(GetElementNumber(text, U"a", 0), U"");
    EXPECT_EQ(GetElementNumber(text, U"a", 3), U"");
    EXPECT_EQ(CountElementDepth(U"", U"a"), 0);
    // An opening tag that ends the text is not counted; one with an attribute is not found.
    EXPECT_EQ(CountElementDepth(U"<a>1</a><a>", U"a"), 1);
    EXPECT_EQ(CountElementDepth(U"<a x=\"1\">v</a>", U"a"), 0);
    // The tag is looked for as exactly "<a>", so an opening tag with an attribute gives an empty
    // value here, just as it adds nothing to the count above.
    EXPECT_EQ(GetField(U"<a x=\"1\">v</a>", U"a"), U"");
    // Without a closing tag the value stops short of the end by the closing tag's length.
    EXPECT_EQ(GetElementNumber(U"<a>123456789", U"a", 1), U"12345");
    // Values are copied unchanged.
    EXPECT_EQ(GetElementNumber(U"<a>x\ty</a>", U"a", 1), U"x\ty");
}

TEST(ElementAccess, AllElementsAreTheNumberedOnes)
{
    // Nested and unclosed elements, an opening tag inside a value, one at the very end.
    for (const Text& text : {Text(U"<a>1</a><a>2</a>"), Text(U"<a>1<a>2</a>3</a><a>4"),
                            Text(U"<a>x</a><b><a></a></b><a>123456789"), Text(U"<a><a><a>"),
                            Text(U"no elements"), Text(U"<a>1</a>\r<a>2</a>\r<a>3</b>")})
    {
        // The expected list is built from the count and the single access. The count bounds the
        // loop, not an empty value, so empty elements such as "<a></a>" keep their place in the
        // list.
        std::vector<Text> numbered;
        for (int32_t n = 1; n <= CountElementDepth(text, U"a"); ++n)
            numbered.push_back(GetElementNumber(text, U"a", n));
        EXPECT_EQ(GetAllElements(text, U"a"), numbered);
    }
}

namespace
{
// Code points from 0x10000 up become a surrogate pair, high unit first; smaller ones are one unit
// each. For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D and its lower ten bits
// 0x200 give 0xDE00. The input must hold valid code points, as nothing is checked here.
Text16 ToUTF16(TextView text)
{
    Text16 units;
    for (char32_t c : text)
        if (c >= 0x10000)
        {
            units += char16_t(0xD800 + ((c - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            units += char16_t(c);
    return units;
}
} // namespace

// The host's wide strings are searched as UTF-16 in place: every access gives what it gives on
// the same text as UTF-32, characters outside the BMP and unclosed elements included.
TEST(ElementAccess, UTF16GivesWhatUTF32Gives)
{
    // Fragments, not whole elements: strung together at random they give nested, cut off,
    // self-closing and unclosed tags. U+1F600 takes two UTF-16 units but one UTF-32 unit, so a
    // position or length carried over from one form to the other would show up.
    const Text pieces[] = {U"<a>", U"</a>",       U"<a/>",   U"<a ", U"</", U"x", U"\t",
                           U"\r",  U"\U0001F600", U"\u00E9", U"<b>", U"/",  U">", U"<a>/"};
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round)
    {
        Text text;
        // Joins 0 to 11 pieces, so the empty text is among the possible inputs.
        for (int n = int(random() % 12); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        const Text16 units = ToUTF16(text);
        const Text16 tag = u"a";
        // Adds the generated text to the message of a failing assertion below; without it only the
        // differing results would be seen.
        SCOPED_TRACE(testing::PrintToString(units));
        ASSERT_EQ(CountElementDepth(units, tag), CountElementDepth(text, U"a"));
        // Runs from 0 to one past the count, so the numbers outside the range at both ends are
        // compared too. ASSERT ends the test at the first difference instead of reporting it again
        // for later rounds.
        for (int32_t n = 0; n <= CountElementDepth(text, U"a") + 1; ++n)
            ASSERT_EQ(GetElementNumber(units, tag, n), ToUTF16(GetElementNumber(text, U"a", n)));
        std::vector<Text16> all;
        for (const Text& element : GetAllElements(text, U"a"))
            all.push_back(ToUTF16(element));
        ASSERT_EQ(GetAllElements(units, tag), all);
        ASSERT_EQ(GetField(units, tag), ToUTF16(GetField(text, U"a")));
        ASSERT_EQ(GetAbsoluteField(units, tag), ToUTF16(GetAbsoluteField(text, U"a")));
    }
}

// The value ends at the first "</", whichever element it closes, while a lone "/" belongs to the
// value. In "<A><B>x</B></A>" it starts after "<A>" and stops at "</B>", which leaves "<B>x". A
// tab comes out as "<tb>" and a return as "<br>", so that a value can stand in a table split by
// tabs and returns.
TEST(GetField, StopsAtAnyClosingTagAndMarksLineEnds)
{
    // Paths on this platform begin with "/" and read whole.
    EXPECT_EQ(GetField(U"<p>/usr/local</p>", U"p"), U"/usr/local");
    EXPECT_EQ(GetField(U"<p>a\tb\rc</p>", U"p"), U"a<tb>b<br>c");
    EXPECT_EQ(GetField(U"<A><B>x</B></A>", U"A"), U"<B>x");
    // Unlike GetElementNumber, an unclosed value is given here up to the end of the text, without
    // being shortened.
    EXPECT_EQ(GetField(U"<A>rest", U"A"), U"rest");
    EXPECT_EQ(GetField(U"<B>x</B>", U"A"), U"");
}

// Here the value runs to the closing tag of the same name, so inner elements stay complete.
TEST(GetAbsoluteField, TakesTheWholeInnerText)
{
    EXPECT_EQ(GetAbsoluteField(U"<A><B>x</B></A>", U"A"), U"<B>x</B>");
    // The name is matched as a beginning, so "<Items>" is found for "Item". The value starts the
    // name's length plus two characters after the "<": 4 + 2 passes over "<Items" and leaves ">v".
    EXPECT_EQ(GetAbsoluteField(U"<Items>v</Items>", U"Item"), U">v");
    // The first match decides: a self-closing "<A/>" or "<A />" gives an empty text even though a
    // filled element follows.
    EXPECT_EQ(GetAbsoluteField(U"<A/><A>x</A>", U"A"), U"");
    EXPECT_EQ(GetAbsoluteField(U"<A />x<A>y</A>", U"A"), U"");
    EXPECT_EQ(GetAbsoluteField(U"<A>/home/x.jsx</A>", U"A"), U"/home/x.jsx");
    EXPECT_EQ(GetAbsoluteField(U"<A>a\tb\rc</A>", U"A"), U"a<tb>b<br>c");
    EXPECT_EQ(GetAbsoluteField(U"nothing", U"A"), U"");
}

TEST(GetAttributeField, ReadsQuotedValues)
{
    EXPECT_EQ(GetAttributeField(U"<KXTB TableStyle=\"Grid\" HeaderRow=\"1\">", U"TableStyle"),
              U"Grid");
    // Typographic quotes and guillemets delimit a value as well as the straight quote does.
    EXPECT_EQ(GetAttributeField(U"<KXTB TableStyle=\u201CGrid\u201D>", U"TableStyle"), U"Grid");
    EXPECT_EQ(GetAttributeField(U"<KXTB TableStyle=\u00ABGrid\u00BB>", U"TableStyle"), U"Grid");
    // The value starts two characters after the name, where "=" and the opening quote normally
    // stand. Here those two are the space and "=", so what is read is the single space before the
    // quote.
    EXPECT_EQ(GetAttributeField(U"<KXTB TableStyle = \"Grid\">", U"TableStyle"), U" ");
    EXPECT_EQ(GetAttributeField(U"<KXTB>", U"FooterRow"), U"");
    // Without a closing quote the value is the rest of the text.
    EXPECT_EQ(GetAttributeField(U"x=\"open", U"x"), U"open");
}

// Returns and tabs are dropped but spaces stay, which is why the two spaces before "a" survive in
// "  ab". Only the first element of the name is read, and a missing closing tag gives the rest of
// the text.
TEST(ParseXMLOrderfile, JoinsLinesWithoutTabsAndReturns)
{
    EXPECT_EQ(ParseXMLOrderfile(u"<k>\r  a\r\tb\r</k>", u"k"), u"  ab");
    EXPECT_EQ(ParseXMLOrderfile(u"<k>ab", u"k"), u"ab");
    EXPECT_EQ(ParseXMLOrderfile(u"<j>ab</j>", u"k"), u"");
    EXPECT_EQ(ParseXMLOrderfile(u"<k>1</k><k>2</k>", u"k"), u"1");
}

// The text must start with the five characters "<?xml" in lower case; a byte order mark in front
// of them is accepted.
TEST(isXMLFile, NeedsTheLowerCaseDeclaration)
{
    EXPECT_TRUE(IsXMLFile(U"<?xml"));
    EXPECT_TRUE(IsXMLFile(U"\uFEFF<?xml version=\"1.0\"?>"));
    EXPECT_FALSE(IsXMLFile(U"<?XML version"));
    EXPECT_FALSE(IsXMLFile(U"<?xm"));
}

TEST(RowTable, ReadsRowsAndHeader)
{
    const Text text = U"<?xml?>\r<ROW>\r<A>1</A>\r<B>x</B>\r</ROW>\r<ROW>\r<A>2</A>\r</ROW>\r";
    EXPECT_EQ(CountRowDepth(text), 2);
    // A row's text is all that stands between its tags, returns included.
    EXPECT_EQ(GetRowNumber(text, 2), U"\r<A>2</A>\r");
    EXPECT_EQ(GetRowNumber(text, 3), U"");
    EXPECT_EQ(GetHeader(GetRowNumber(text, 1)), U"A\tB\t");
    // A header name keeps the attributes of its opening tag, while the "/" of a self-closing
    // element and the space before it are dropped. Each name is followed by a tab, the last one
    // too.
    EXPECT_EQ(GetHeader(U"<A x=\"1\">v</A><E/><F />"), U"A x=\"1\"\tE\tF\t");

    Text parsed = text;
    ParseXML(parsed);
    // Each value is followed by a tab, and the last record gets one more tab for each header
    // field. Record 2 has no B: "2" and its tab, a tab for the empty B, then two extra tabs make
    // the four shown.
    EXPECT_EQ(parsed, U"A\tB\t\r1\tx\t\r2\t\t\t\t\r");

    Text empty = U"no rows";
    ParseXML(empty);
    // Without records there is an empty header line and one empty line, hence two returns.
    EXPECT_EQ(empty, U"\r\r");
}

TEST(RowTable, OnlyRowItselfOpensARecord)
{
    // "second" is the expected text of row 2 and "parsed" the expected table. Names that only
    // begin with ROW don't open a record, but ROW with an attribute or as "<ROW/>" does. An empty
    // record keeps its line; when it is the first one, the header comes from the next record that
    // has elements, as in the third case.
    const struct
    {
        const char32_t* text;
        int32_t rows;
        const char32_t* second;
        const char32_t* parsed;
    } cases[] = {
        {U"<ROWS><ROW><A>1</A></ROW><ROW><A>2</A></ROW></ROWS>", 2, U"<A>2</A>",
         U"A\t\r1\t\r2\t\t\r"},
        {U"<ROWSET><ROW num=\"1\"><A>1</A></ROW><ROW/><ROW num=\"3\"><A>3</A></ROW></ROWSET>", 3,
         U"", U"A\t\r1\t\r\t\r3\t\t\r"},
        {U"<ROWSET><ROW/><ROW><A>1</A><B>2</B></ROW></ROWSET>", 2, U"<A>1</A><B>2</B>",
         U"A\tB\t\r\t\t\r1\t2\t\t\t\r"},
        {U"<ROWX><A>1</A></ROWX>", 0, U"", U"\r\r"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CountRowDepth(c.text), c.rows) << testing::PrintToString(Text(c.text));
        EXPECT_EQ(GetRowNumber(c.text, 2), c.second);
        // ParseXML replaces the text it is given, so it works on a copy of the case.
        Text parsed = c.text;
        ParseXML(parsed);
        EXPECT_EQ(parsed, c.parsed) << testing::PrintToString(Text(c.text));
    }
}

// A record that is not closed ends where the next opens: its values are its own, and reading
// many such records costs one pass, not one pass per record.
TEST(RowTable, AnUnclosedRecordEndsWhereTheNextOpens)
{
    // "first" is the expected text of row 1. A return before the next "<ROW>" still belongs to the
    // open record, so in the second case the unclosed value "1" takes it in and shows it as
    // "<br>". In the third case "<B>x</B>" stands between records and is read into neither.
    const struct
    {
        const char32_t* text;
        int32_t rows;
        const char32_t* first;
        const char32_t* parsed;
    } cases[] = {
        {U"<?xml?>\r<ROW><A>1</A>\r<ROW><A>2</A>\r<ROW><A>3</A>\r", 3, U"<A>1</A>\r",
         U"A\t\r1\t\r2\t\r3\t\t\r"},
        // Neither records nor elements closed: a value runs to the end of its record.
        {U"<ROW><A>1\r<ROW><A>2", 2, U"<A>1\r", U"A\t\r1<br>\t\r2\t\t\r"},
        // A closed record after unclosed ones keeps its own end.
        {U"<ROW><A>1<ROW><A>2</A></ROW><B>x</B><ROW/>", 3, U"<A>1", U"A\t\r1\t\r2\t\r\t\t\r"},
        {U"<ROW a=\"1\"><A>1<ROW a=\"2\"><A>2", 2, U"<A>1", U"A\t\r1\t\r2\t\t\r"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CountRowDepth(c.text), c.rows) << testing::PrintToString(Text(c.text));
        EXPECT_EQ(GetRowNumber(c.text, 1), c.first) << testing::PrintToString(Text(c.text));
        Text parsed = c.text;
        ParseXML(parsed);
        EXPECT_EQ(parsed, c.parsed) << testing::PrintToString(Text(c.text));
    }

    // Neither the records nor their ID elements are closed, so reading each record to the end of
    // the whole text would take time growing with the square of the count.
    Text many = U"<?xml?>\r";
    for (int i = 0; i < 20000; ++i)
        many += U"<ROW><ID>" + DecimalText(i) + U"\r";
    EXPECT_EQ(CountRowDepth(many), 20000);
    ParseXML(many);
    // The lines are views into "many", which must not change while they are used.
    const std::vector<TextView> lines = SplitViews(TextView(many), kCR);
    // The header line, 20000 records and the empty piece after the last return make 20002. ASSERT
    // is needed because the lines are indexed next.
    ASSERT_EQ(lines.size(), 20002u);
    EXPECT_EQ(lines[1], U"0<br>\t");
    EXPECT_EQ(lines[20000], U"19999<br>\t\t");
}

// The one-pass reader gives what the rules give record by record (GetRowNumber, GetHeader,
// GetField) for closed records with fields in any order, missing, repeated or with other
// elements, markers and "<" inside.
TEST(RowTable, OnePassReadsAsEachRecordAlone)
{
    std::mt19937 random(5);
    // One name carries an attribute, and names are drawn with repetition, so a record can lack a
    // field or hold it twice. The values cover empty text, tabs, returns, a bare "<", an entity
    // and a leading "/".
    const Text names[] = {U"ID", U"Name", U"A b=\"1\"", U"Price", U"x"};
    const Text values[] = {U"", U"1", U"Pen\tblue", U"two\rlines", U"a<b", U"&amp;", U"/path"};
    for (int round = 0; round < 300; ++round)
    {
        Text text = U"<?xml?>\r";
        const int records = int(random() % 6);
        for (int r = 0; r < records; ++r)
        {
            text += random() % 4 == 0 ? U"<ROW num=\"1\">" : U"<ROW>";
            for (int e = int(random() % 7); e > 0; --e)
            {
                const Text& name = names[random() % std::size(names)];
                // The closing tag takes the name only up to the first space, so "A b="1"" is
                // closed by "</A>". A name without a space is taken whole, because substr accepts
                // npos as the length.
                text += U"<" + name + U">" + values[random() % std::size(values)] + U"</" +
                        name.substr(0, name.find(U' ')) + U">";
                if (random() % 3 == 0)
                    text += U"\r";
            }
            text += U"</ROW>\r";
        }
        Text expected;
        Text header;
        // The header is that of the first record with any elements; records without elements are
        // passed over.
        for (int r = 1; r <= records && header.empty(); ++r)
            header = GetHeader(GetRowNumber(text, r));
        expected = header + U"\r";
        // Each name ends with a tab, so the split leaves an empty last piece: "ID\tx\t" gives
        // "ID", "x" and "". The number of fields is therefore size() - 1, and the loop below stops
        // before that last piece. The pieces are views into header, which has to stay unchanged
        // from here on.
        const std::vector<TextView> fields = SplitViews(TextView(header), kTAB);
        for (int r = 1; r <= records; ++r)
        {
            const Text row = GetRowNumber(text, r);
            for (std::size_t k = 0; k + 1 < fields.size(); ++k)
                expected += GetField(row, fields[k]) + U"\t";
            // The last record is padded with one extra tab for each field.
            if (r == records)
                expected += Text(fields.size() - 1, kTAB);
            expected += U"\r";
        }
        if (records == 0)
            expected += U"\r";
        Text parsed = text;
        ParseXML(parsed);
        EXPECT_EQ(parsed, expected) << testing::PrintToString(text);
    }
}

TEST(ExportXML, WritesOneRowPerRecordLine)
{
    Text table = U"A\tB\t\r1\tx\t\r2\ty\t\r";
    ExportXML(table);
    EXPECT_EQ(table, U"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r"
                     U"<ROW>\r<A>1</A>\r<B>x</B>\r</ROW>\r<ROW>\r<A>2</A>\r<B>y</B>\r</ROW>\r");

    // A name counts only when a tab follows it. "B" is ended by the return, so neither the name
    // nor its value "2" is written.
    Text lastNameLost = U"A\tB\r1\t2\r";
    ExportXML(lastNameLost);
    EXPECT_EQ(lastNameLost,
              U"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r<ROW>\r<A>1</A>\r</ROW>\r");

    // The first empty line ends the table, so the record "1" after it is not written and only the
    // declaration remains.
    Text stopsAtEmpty = U"A\t\r\r1\t\r";
    ExportXML(stopsAtEmpty);
    EXPECT_EQ(stopsAtEmpty, U"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r");

    // Markers such as "<br>" are escaped like other text: "<", ">" and "&" become entities.
    Text escaped = U"A\t\ra<br>&b>\t\r";
    ExportXML(escaped);
    EXPECT_EQ(escaped, U"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r"
                       U"<ROW>\r<A>a&lt;br&gt;&amp;b&gt;</A>\r</ROW>\r");
}

// "~name~" turns into "<name>" only for the known markers and for the pstyle and cstyle codes.
// Other names, single tildes and a style code without its closing "~" stay as they are.
TEST(CorrectMarkersInXML, RestoresMarkersAndStyleCodes)
{
    const struct
    {
        Text text, expected;
    } cases[] = {
        {U"a~br~b~tb~c~sr~d~end~", U"a<br>b<tb>c<sr>d<end>"},
        {U"~pstyle:Body~Text", U"<pstyle:Body>Text"},
        {U"x~cstyle:Bold~y~end~", U"x<cstyle:Bold>y<end>"},
        {U"a ~ b ~other~", U"a ~ b ~other~"},
        {U"~pstyle:open", U"~pstyle:open"},
    };
    for (const auto& c : cases)
    {
        Text text = c.text;
        CorrectMarkersInXML(text);
        EXPECT_EQ(text, c.expected);
    }
}
