// Delimited and XML table files to and from result text, and replacement tables.
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

using namespace DorvelCore;

namespace
{
Text Imported(Text text, const Text& delimiter)
{
    UnicodeImportHandling(text, delimiter);
    return text;
}

// What the file base does with an XML table file it reads.
Text ReadXMLTable(Text text)
{
    ParseXML(text);
    CorrectMarkersInXML(text);
    for (auto [entity, plain] : {std::pair<TextView, TextView>{U"&lt;", U"<"},
                                 {U"&gt;", U">"},
                                 {U"&quot;", U"\""},
                                 {U"&apos;", U"'"},
                                 {U"&amp;", U"&"}})
        SearchReplaceUnicode(text, entity, plain);
    return text;
}

// Values as result text carries them: line ends and TABs as markers, the rest as they are.
const Text kAwkwardValues[] = {
    U"plain",
    U"two<br>lines",
    U"soft<sr>break",
    U"tab<tb>bed",
    U"say \"hi\"",
    U"\"",
    U"a < b > c & d",
    U"&amp; stays",
    U"comma, semi; both",
    U"",
    U"\u00E9\u20AC\U0001F600",
};
} // namespace

TEST(UnicodeImportHandling, ReadsQualifiedFields)
{
    const struct
    {
        Text text, expected;
    } cases[] = {
        {U"A,B\r1,2\r", U"A\tB\r1\t2\r"},
        {U"\"a,b\",c", U"a,b\tc"},
        {U"\"x\ry\",z\r", U"x<br>y\tz\r"},           // a line end inside a value stays inside
        {U"\"say \"\"hi\"\"\",2", U"say \"hi\"\t2"}, // a doubled qualifier is one
        {U"a,,b", U"a\t\tb"},
        {U"1,\"last\"", U"1\tlast"},
        {U"1,\"", U"1\t"},
        {U"a\"b,c", U"a\"b\tc"},
        {U"\"a\"b\",c", U"a\"b\tc"},
        {U"t\tab,2", U"t<tb>ab\t2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Imported(c.text, U","), c.expected);
    EXPECT_EQ(Imported(U"a;\"b;c\"\r", U";"), U"a\tb;c\r");
}

TEST(UnicodeExportHandling, QuotesRecordValues)
{
    Text t = U"A\tB\ra\tb\r\rc\t\rtrailing";
    UnicodeExportHandling(t, U",", U"\"");
    EXPECT_EQ(t, U"A,B\r\"a\",\"b\"\r\"c\",\"\"\r");
    Text quote = U"A\rsay \"hi\"\r";
    UnicodeExportHandling(quote, U",", U"\"");
    EXPECT_EQ(quote, U"A\r\"say \"\"hi\"\"\"\r");
}

TEST(DelimitedTables, RoundTripThroughResultText)
{
    for (const Text delimiter : {U",", U";"})
    {
        Text table = U"ID\tValue\tOther\r";
        int id = 0;
        for (const Text& value : kAwkwardValues)
            table += DecimalText(++id) + U"\t" + value + U"\tx" + delimiter + U"y\r";
        Text file = table;
        UnicodeExportHandling(file, delimiter, U"\"");
        EXPECT_EQ(Imported(file, delimiter), table) << "delimiter " << char(delimiter[0]);
    }
}

TEST(XMLTables, RoundTripThroughResultText)
{
    Text table = U"ID\tValue\t\r";
    int id = 0;
    for (const Text& value : kAwkwardValues)
        table += DecimalText(++id) + U"\t" + value + U"\t\r";
    Text file = table;
    ExportXML(file);
    const Text read = ReadXMLTable(file);
    // The reader ends every value with TAB and gives the last record the empty values of one
    // more row; everything else comes back as it was.
    EXPECT_EQ(read, table.substr(0, table.size() - 1) + U"\t\t\r");

    Text again = read;
    ExportXML(again);
    EXPECT_EQ(again, file);
}

TEST(UnicodeCleaning, AppliesEveryLineInOrder)
{
    Text t = U"5 mm and 3 mm";
    UnicodeCleaning(t, U"mm\tmillimetre\rmillimetre\tmm (metric)\r");
    EXPECT_EQ(t, U"5 mm (metric) and 3 mm (metric)");
    Text unchanged = U"a\tb";
    UnicodeCleaning(unchanged, U"");
    EXPECT_EQ(unchanged, U"a\tb");
    Text deleted = U"a-b-c";
    UnicodeCleaning(deleted, U"-");
    EXPECT_EQ(deleted, U"abc");
}
