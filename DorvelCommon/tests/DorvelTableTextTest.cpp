// The file base reader: the same result text as decoding the whole file with ReadMixedFile's
// rules and converting a delimited table, for every encoding and line end, across block
// boundaries; lines as views; bounded, non-blocking reads.
#include "DorvelFileBytes.h"
#include "DorvelTableText.h"
#include "DorvelUniCode.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using namespace std::string_literals;
using DorvelTable::ReadStatus;
using DorvelTable::TableText;

namespace
{
// The result text that a file base gave before the reader: the whole file decoded, then a
// comma or semicolon table converted.
std::u16string ResultTextOfWholeFile(std::string_view bytes)
{
    WideString text;
    DorvelFileBytes::DecodeMixed(bytes, text);
    const std::u16string& units = text.GetUTF16String();
    const char16_t delimiter =
        DorvelTable::TableDelimiter(std::u16string_view(units).substr(0, units.find(u'\r')));
    if (delimiter != u'\t')
        UnicodeImportHandling(text, PMString(std::u16string(1, delimiter)));
    return text.GetUTF16String();
}

std::vector<std::u16string_view> LinesOf(const TableText& table)
{
    std::vector<std::u16string_view> lines;
    for (std::size_t i = 0; i < table.LineCount(); ++i)
        lines.push_back(table.Line(i));
    return lines;
}

// Bytes of every kind the decoder treats apart: ASCII, separators, quotes, line ends, VT, NUL,
// valid and broken UTF-8.
std::string RandomBytes(std::mt19937& random, std::size_t size)
{
    static const std::string pieces[] = {"a", "bc", "\t", ",", ";", "\"", "\r", "\n", "\r\n",
                                         "\v", "\0"s, "\xC3\xA9", "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80", "\xE9", "\xC3", "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80", "\x80\x80", "\x81", "Zz9"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string bytes;
    while (bytes.size() < size)
        bytes += pieces[pick(random)];
    return bytes;
}
} // namespace

TEST(DorvelTableText, DecodesEveryEncodingAndLineEndAsTheWholeFileReader)
{
    const std::string utf16le = "\xFF\xFE" "I\0D\0\t\0N\0\r\0\n\0" "1\0\t\0\xAC\x20\n\0" "2\0\r\0"s;
    const std::string utf16be = "\xFE\xFF" "\0I\0D\0;\0N\0\n" "\0\"\0a\0;\0b\0\"\0;\0c"s;
    const std::string utf16guess = "I\0D\0\t\0N\0\r\0" "1\0\t\0x\0\r\0"s;
    const std::string cases[] = {
        "ID\tName\n1\tPen\n2\tCup\n",
        "ID\tName\r\n1\tPen\r\n2\tCup",
        "ID\tName\r1\tPen\r2\tCup\r",
        "\xEF\xBB\xBFID\tName\n1\tCaf\xC3\xA9\n",
        "\xEF\xBB\xBFID\tName\n1\tbad \xC3 \xED\xA0\x80 \xF0\x9F\x98\x80\n",
        "\xEF\xBB\xBFID\tName\n1\tstop\0here\n2\tgone\n"s,
        "ID\tName\n1\tnul\0kept\v and VT\n"s,
        "ID\tName\n1\tCaf\xE9 \x80 \xC3\xA9\n",
        "ID,Name\r\n1,\"Pen, blue\"\r\n2,\"two\r\nlines\",\"a\"\"b\"\r\n",
        "ID;Name\n1;\"x\"\n2;\"\n",
        "ID,Name\n1,\"",
        utf16le,
        utf16be,
        utf16guess,
    };
    for (const std::string& bytes : cases)
    {
        TableText table;
        table.Decode(bytes);
        EXPECT_EQ(std::u16string(table.Text()), ResultTextOfWholeFile(bytes))
            << testing::PrintToString(bytes);
    }
}

TEST(DorvelTableText, RandomTablesReadInBlocksAsWhole)
{
    TempFolder folder;
    std::mt19937 random(17);
    for (const std::string& head : {"ID\tName\n"s, "\xEF\xBB\xBFID\tName\n"s, "ID;Name\n"s,
                                    "ID,Name,Price\r\n"s})
        for (std::size_t size : {std::size_t(100), std::size_t(3) << 20})
        {
            std::string bytes = head + RandomBytes(random, size);
            if (head.starts_with("\xEF"))
                std::erase(bytes, '\0'); // else the text ends at the first NUL
            folder.Write("table.txt", bytes);
            TableText table;
            ASSERT_EQ(table.Read(folder.PathText("table.txt")), ReadStatus::Read);
            const std::u16string expected = ResultTextOfWholeFile(bytes);
            ASSERT_EQ(table.Text().size(), expected.size()) << head << size;
            EXPECT_TRUE(table.Text() == expected) << head << size;
        }
}

TEST(DorvelTableText, LinesAreViewsSplitAtCR)
{
    const struct
    {
        const char* bytes;
        std::vector<std::u16string_view> lines;
    } cases[] = {
        {"ID\tN\n1\tx\n", {u"ID\tN", u"1\tx"}},
        {"ID\tN\n1\tx", {u"ID\tN", u"1\tx"}},
        // Blank lines are no records: only the first line (the header) may be empty.
        {"ID\tN\n\n2\ty\n", {u"ID\tN", u"2\ty"}},
        {"ID\tN\r\n\r\n\r\n2\ty\r\n\r\n", {u"ID\tN", u"2\ty"}},
        {"ID\n\n", {u"ID"}},
        {"\n\n\n", {u""}},
        {"\nID\n\n1\n", {u"", u"ID", u"1"}},
        {"ID;N\n\n\"2\";\"\n\"\n\n", {u"ID\tN", u"2\t<br>"}},
        {"ID\tN\n \n\t\n", {u"ID\tN", u" ", u"\t"}},
    };
    for (const auto& c : cases)
    {
        TableText table;
        table.Decode(c.bytes);
        EXPECT_EQ(LinesOf(table), c.lines) << c.bytes;
    }
    EXPECT_EQ(DorvelTable::TableField(u"a\tb\t\tc", 2), u"b");
    EXPECT_EQ(DorvelTable::TableField(u"a\tb\t\tc", 3), u"");
    EXPECT_EQ(DorvelTable::TableField(u"a\tb\t\tc", 4), u"c");
    EXPECT_EQ(DorvelTable::TableField(u"a\tb\t\tc", 5), u"");
    EXPECT_EQ(DorvelTable::TableField(u"a", 0), u"");
    std::vector<std::u16string_view> fields;
    DorvelTable::SplitTableFields(u"\t\t", fields);
    EXPECT_EQ(fields, (std::vector<std::u16string_view>{u"", u"", u""}));
}

TEST(DorvelTableText, LongLineAndOnlySeparatorsReadTwiceAlike)
{
    TempFolder folder;
    std::string longLine = "ID\tText\n1\t" + std::string(10u << 20, 'x') + "\xC3\xA9\n";
    folder.Write("long.txt", longLine);
    folder.Write("tabs.txt", std::string(3u << 20, '\t'));
    folder.Write("semis.txt", std::string(1u << 20, ';') + "\n" + std::string(1u << 20, ';'));
    folder.Write("lines.txt", std::string(2u << 20, '\n'));
    for (const char* name : {"long.txt", "tabs.txt", "semis.txt", "lines.txt"})
    {
        TableText first, second;
        ASSERT_EQ(first.Read(folder.PathText(name)), ReadStatus::Read) << name;
        ASSERT_EQ(second.Read(folder.PathText(name)), ReadStatus::Read) << name;
        EXPECT_TRUE(first.Text() == second.Text()) << name;
        EXPECT_TRUE(first.Text() == ResultTextOfWholeFile(folder.Read(name))) << name;
    }
    TableText table;
    table.Read(folder.PathText("long.txt"));
    ASSERT_EQ(table.LineCount(), 2u);
    EXPECT_EQ(table.Line(1).size(), (10u << 20) + 3);
    // A file of blank lines is a header without records, and no index of its lines.
    table.Read(folder.PathText("lines.txt"));
    EXPECT_EQ(table.LineCount(), 1u);
}

TEST(DorvelTableText, RefusesWhatIsNoRegularFileOrTooLargeWithoutBlocking)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path("folder"));
    folder.Write("big.txt", std::string(2000, 'x'));
    folder.Write("two.txt", "ab");

    TableText table;
    EXPECT_EQ(table.Read(folder.PathText("fifo")), ReadStatus::Refused);
    EXPECT_NE(table.Reason().GetUTF8String().find("is a FIFO, not a file"), std::string::npos);
    EXPECT_EQ(table.Read(folder.PathText("folder")), ReadStatus::Refused);
    EXPECT_NE(table.Reason().GetUTF8String().find("is a folder"), std::string::npos);
    EXPECT_EQ(table.Read(PMString("/dev/zero")), ReadStatus::Refused);
    EXPECT_EQ(table.Read(folder.PathText("big.txt"), 1000), ReadStatus::Refused);
    EXPECT_NE(table.Reason().GetUTF8String().find("larger than"), std::string::npos);
    EXPECT_EQ(table.Read(folder.PathText("big.txt"), 2000), ReadStatus::Read);
    EXPECT_EQ(table.Read(folder.PathText("missing.txt")), ReadStatus::Missing);
    EXPECT_EQ(table.Read(folder.PathText("two.txt")), ReadStatus::TooShort);
    EXPECT_TRUE(table.Text().empty());
}

TEST(DorvelTableText, FieldsOfLongLinesAsSplitAtEveryTAB)
{
    std::mt19937 random(33);
    std::vector<std::u16string_view> fields;
    for (int round = 0; round < 2000; ++round)
    {
        std::u16string line(std::size_t(random() % 100), u'x');
        for (char16_t& c : line)
            c = random() % 5 == 0 ? u'\t' : char16_t(u'a' + random() % 26);
        std::vector<std::u16string_view> expected;
        std::size_t start = 0;
        for (std::size_t tab = line.find(u'\t'); tab != std::u16string::npos;
             tab = line.find(u'\t', start))
        {
            expected.push_back(std::u16string_view(line).substr(start, tab - start));
            start = tab + 1;
        }
        expected.push_back(std::u16string_view(line).substr(start));
        DorvelTable::SplitTableFields(line, fields);
        ASSERT_EQ(fields, expected);
        for (std::size_t n = 0; n <= expected.size(); ++n)
            ASSERT_EQ(DorvelTable::TableField(line, int(n + 1)),
                      n < expected.size() ? expected[n] : std::u16string_view());
    }
}

// XML row tables that users and other programs get wrong: records or elements not closed,
// records that lack most fields. Each reads in one pass as its records' own values, or is refused
// with the reason when its result would take more than twice its text.
TEST(DorvelTableText, HostileXMLTablesReadOrAreRefusedWithTheirReason)
{
    std::string unclosedRecords = "<?xml version=\"1.0\"?>\n";
    for (int i = 0; i < 50000; ++i)
        unclosedRecords += "<ROW><ID>K" + std::to_string(i) + "</ID><Name>n</Name>\n";
    // Values that run on over the rest of their record: each of 3,000 elements would hold the
    // rest of the 3,000.
    std::string unclosedElements = "<?xml version=\"1.0\"?>\n<ROW>";
    for (int i = 0; i < 3000; ++i)
        unclosedElements += "<F" + std::to_string(i) + ">v";
    // A first record of 2,000 fields and 20,000 records of one field: 40 million empty values.
    std::string sparse = "<?xml version=\"1.0\"?>\n<ROW>";
    for (int i = 0; i < 2000; ++i)
        sparse += "<F" + std::to_string(i) + "/>";
    sparse += "</ROW>\n";
    for (int i = 0; i < 20000; ++i)
        sparse += "<ROW><F0>" + std::to_string(i) + "</F0></ROW>\n";
    const struct
    {
        const char* what;
        std::string bytes;
        std::size_t lines;
        std::u16string_view lastLine; // empty when refused
    } cases[] = {
        {"unclosed records", unclosedRecords, 50001, u"K49999\tn\t"},
        {"unclosed elements", unclosedElements, 0, u""},
        {"sparse records", sparse, 0, u""},
        {"closed after unclosed", "<?xml?>\n<ROW><ID>1\n<ROW><ID>2</ID></ROW>\n", 3, u"2\t"},
    };
    for (const auto& c : cases)
    {
        TableText table;
        const bool read = table.Decode(c.bytes);
        EXPECT_EQ(read, !c.lastLine.empty()) << c.what;
        if (!read)
        {
            EXPECT_NE(
                table.Reason().GetUTF8String().find("would take more than twice its own size"),
                std::string::npos)
                << c.what << ": " << table.Reason().GetUTF8String();
            EXPECT_EQ(table.LineCount(), 0u) << c.what;
            continue;
        }
        ASSERT_EQ(table.LineCount(), c.lines) << c.what;
        EXPECT_TRUE(table.Line(c.lines - 1) == c.lastLine) << c.what;
    }
}

// An XML table that declares entities of its own, or has an element with more attributes than
// the XML rule allows, is refused, with its reason, before it is converted: its entities are
// never expanded. A document type that only names an external DTD, as other tools write it, and
// a declaration in a comment are read like any other table.
TEST(DorvelTableText, XMLTablesAgainstTheXMLRuleAreRefusedWithTheirReason)
{
    TempFolder folder;
    const std::string rows = "<ROW><ID>1</ID><Name>Pen &amp; ink</Name></ROW>\n"
                             "<ROW><ID>2</ID><Name>&a;</Name></ROW>\n";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    const std::string utf16 = [&]
    {
        std::string bytes = "\xFF\xFE";
        for (char c : head + "<!DOCTYPE t [<!ENTITY a \"x\">]>\n" + rows)
            bytes += std::string(1, c) + '\0';
        return bytes;
    }();
    const std::string tail = "), and entities declared in a file are not expanded";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string reason; // empty: read as the table without its document type
    } cases[] = {
        {"internal entity", head + "<!DOCTYPE t [\n<!ENTITY a \"x\">]>\n" + rows,
         "declares the entity \"a\" (line 3" + tail},
        {"nested entities",
         head + "<!DOCTYPE t [<!ENTITY b \"bbbbbbbbbb\"><!ENTITY a \"&b;&b;&b;\">]>\n" + rows,
         "declares the entity \"b\" (line 2" + tail},
        {"UTF-16", utf16, "declares the entity \"a\" (line 2" + tail},
        {"declaration in a comment", head + "<!-- <!DOCTYPE t [<!ENTITY a \"x\">]> -->\n" + rows,
         ""},
        {"a row of 1,100 attributes",
         [&]
         {
             std::string many = "<ROW";
             for (int i = 0; i < 1100; ++i)
                 many += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
             return head + many + rows.substr(4);
         }(),
         "gives the element \"ROW\" (line 2) more than 1,024 attributes, and no element may have "
         "more"},
        {"external DTD only",
         head +
             "<!DOCTYPE FMPDSORESULT PUBLIC \"-//FMI//DTD FMPDSORESULT//EN\" "
             "\"http://127.0.0.1:9/fmpdsoresult.dtd\">\n" +
             rows,
         ""},
    };
    TableText plain;
    plain.Decode(head + rows);
    ASSERT_NE(plain.Text().find(u"Pen & ink"), std::u16string_view::npos);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("table.xml", c.bytes);
        TableText table;
        const ReadStatus status = table.Read(folder.PathText("table.xml"));
        TableText decoded;
        const bool decodedRead = decoded.Decode(c.bytes);
        EXPECT_EQ(decodedRead, c.reason.empty());
        if (c.reason.empty())
        {
            EXPECT_EQ(status, ReadStatus::Read);
            EXPECT_EQ(table.Text(), plain.Text());
            EXPECT_EQ(decoded.Text(), plain.Text());
            EXPECT_EQ(decoded.Reason().GetUTF8String(), "");
            continue;
        }
        EXPECT_EQ(status, ReadStatus::Refused);
        EXPECT_EQ(table.Reason().GetUTF8String(),
                  folder.PathText("table.xml").GetUTF8String() + " " + c.reason);
        EXPECT_TRUE(table.Text().empty());
        EXPECT_EQ(table.LineCount(), 0u);
        EXPECT_EQ(decoded.Reason().GetUTF8String(), c.reason);
        EXPECT_TRUE(decoded.Text().empty());
    }
    // The rule is the XML table's: a TAB table may hold the text in a value.
    TableText tab;
    EXPECT_TRUE(tab.Decode("ID\tNote\n1\t<!ENTITY a \"x\">\n"));
    EXPECT_EQ(tab.Reason().GetUTF8String(), "");
    EXPECT_EQ(tab.LineCount(), 2u);
}

// An XML table's values read with each of the five entities and each character reference
// decoded once, the ampersand's included ("&amp;lt;" is the text "&lt;"), and every other "&" as
// it stands.
TEST(DorvelTableText, XMLTableEntitiesAreDecodedOnce)
{
    const struct
    {
        const char* value;
        std::u16string_view read;
    } cases[] = {
        {"&lt;b&gt; &quot;q&quot; &apos;a&apos; &amp;", u"<b> \"q\" 'a' &"},
        {"&amp;lt;b&amp;gt;", u"&lt;b&gt;"},
        {"&amp;amp;", u"&amp;"},
        {"&&lt;&amp", u"&<&amp"},
        // A character reference reads as its character, as XML reads it; other names stay.
        {"&#65; &nbsp; &LT;", u"A &nbsp; &LT;"},
    };
    for (const auto& c : cases)
    {
        TableText table;
        ASSERT_TRUE(table.Decode(std::string("<?xml version=\"1.0\" ?>\n<ROW><ID>1</ID><V>") +
                                 c.value + "</V></ROW>\n"))
            << c.value;
        ASSERT_EQ(table.LineCount(), 2u) << c.value;
        EXPECT_TRUE(DorvelTable::TableField(table.Line(1), 2) == c.read) << c.value;
    }
}
