// Word-styling processes on records.
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DorvelCore;

namespace
{
Text Process(const Text& type, const Text& info, const Text& more = U"")
{
    return U"<Process><OutputField>Out</OutputField><ProcessType>" + type +
           U"</ProcessType><ProcessInfo>" + info + U"</ProcessInfo>" + more + U"</Process>";
}

Text Styling(std::initializer_list<Text> processes)
{
    Text text = U"<?xml version=\"1.0\"?>\r<WordStyling>\r";
    for (const Text& p : processes)
        text += p + U"\r";
    return text + U"</WordStyling>";
}

// The value that one process adds to the record Name=Bolt, Code=B7, Price=8, Qty=3.
Text AddedValue(const Text& process, const WordStylingContext& context = {})
{
    const Text header = U"Name\rCode\rPrice\rQty\r";
    Text record = U"Bolt\rB7\r8\r3\r";
    HandleWordStyling(Styling({process}), header, record, context);
    Text value;
    GetUnicodeItem(value, record, kCR, 5);
    EXPECT_EQ(CountUnicodeItems(record, kCR), 5) << "one value, followed by CR";
    return value;
}
} // namespace

TEST(HandleWordStyling, ComputesEveryProcessType)
{
    const struct
    {
        Text process, expected;
    } cases[] = {
        {Process(U"Concatenate", U"[Name] ([Code])"), U"Bolt (B7)"},
        {Process(U"Calc", U"[Price]"), U"8"},
        {Process(U"Calc", U"[Price]*1.25"), U"10"},
        {Process(U"Calc", U"2+3*4"), U"20"}, // strictly left to right
        {Process(U"Calc", U"-5+2"), U"-3"},
        {Process(U"Calc", U"3*-2"), U"-6"}, // a minus after an operator signs the number
        {Process(U"Calc", U"[Qty] - -2"), U"5"},
        {Process(U"Calc", U"1.5 + [Qty]"), U"4.5"},
        {Process(U"Calc", U"1/4"), U"0.25"},
        {Process(U"Calc", U"1/0"), U"0"},
        {Process(U"Kxif", U"<KXIF>'[Qty]'>'2','many','few'</KXIF>"), U"many"},
        {Process(U"Kxif", U"<KXIF>x"), U""},
        {Process(U"Kxfm", U"<KXFM>'[Price]','#.##'</KXFM>"), U"8.00"},
        {Process(U"Left", U"[Name]", U"<StringLength>2</StringLength>"), U"Bo"},
        {Process(U"Left", U"[Name]", U"<StringLength>10</StringLength>"), U""},
        {Process(U"Right", U"abcdefg", U"<StringLength>3</StringLength>"), U"efg"},
        {Process(U"Mid", U"abcdefg",
                 U"<StringStartPosition>2</StringStartPosition><StringEndPosition>3</"
                 U"StringEndPosition>"),
         U"cde"},
        {Process(U"Mid", U"abc",
                 U"<StringStartPosition>-1</StringStartPosition><StringEndPosition>2</"
                 U"StringEndPosition>"),
         U""},
        {Process(U"CharCount", U"a<br>b"), U"6"},
        {Process(U"LineCount", U"a<br>b"), U"1"},
        {Process(U"LineCount", U"ab"), U"0"},
        {Process(U"TabCount", U"a<tb>b<tb>c"), U"2"},
        {Process(U"Replace", U"10 mm",
                 U"<StringSearch>mm</StringSearch><StringReplace>millimetre</StringReplace>"),
         U"10 millimetre"},
        {Process(U"Split", U"a,b,c,d",
                 U"<StringSplitter>,</StringSplitter><StringPart></StringPart>"
                 U"<StringItemNumber>1</StringItemNumber>"),
         U"a"},
        {Process(U"Split", U"a,b,c,d",
                 U"<StringSplitter>,</StringSplitter><StringPart>2</StringPart>"
                 U"<StringItemNumber>1</StringItemNumber>"),
         U"b,c,d"},
        {Process(U"Item", U"a;b;c",
                 U"<StringSplitter>;</StringSplitter><StringItemNumber>0</StringItemNumber>"),
         U"a"},
        {Process(U"Item", U"a;b;c",
                 U"<StringSplitter>;</StringSplitter><StringItemNumber>9</StringItemNumber>"),
         U"c"},
        {Process(U"CountItems", U"a;b;c", U"<StringSplitter>;</StringSplitter>"), U"2"},
        // Split walks as many places as CountItems counts (overlapping ones too) over the items
        // cut one after the other; a place past the last item gives the last item again.
        {Process(U"Split", U"aaa",
                 U"<StringSplitter>aa</StringSplitter><StringPart>2</StringPart>"
                 U"<StringItemNumber>0</StringItemNumber>"),
         U"aaaaaa"},
        {Process(U"Split", U"a,b,c",
                 U"<StringSplitter>,</StringSplitter><StringPart></StringPart>"
                 U"<StringItemNumber>5</StringItemNumber>"),
         U"a,b,c,c,c"},
        {Process(U"Split", U"a,b",
                 U"<StringSplitter>,</StringSplitter><StringPart>2</StringPart>"
                 U"<StringItemNumber>5</StringItemNumber>"),
         U""},
        {Process(U"Split", U"a,b",
                 U"<StringSplitter>,</StringSplitter><StringPart>2</StringPart>"
                 U"<StringItemNumber>-3</StringItemNumber>"),
         U"a,b"},
        {Process(U"Split", U"a,b", U"<StringSplitter></StringSplitter><StringPart>2</StringPart>"),
         U""},
        {Process(U"CountItems", U"aaaa", U"<StringSplitter>aa</StringSplitter>"), U"3"},
        {Process(U"Script", U"[Name]", U"<ScriptFile>/nowhere.jsx</ScriptFile>"), U"Bolt"},
        {Process(U"calc", U"1+1"), U""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddedValue(c.process), c.expected)
            << std::string(c.process.begin(), c.process.end());
}

TEST(HandleWordStyling, ScriptProcessUsesTheRunner)
{
    WordStylingContext context;
    context.runScript = [](const Text& path, Text& value)
    {
        if (path == U"/scripts/upper.jsx")
            for (char32_t& c : value)
                c = (c >= U'a' && c <= U'z') ? c - 32 : c;
    };
    EXPECT_EQ(
        AddedValue(Process(U"Script", U"[Name]", U"<ScriptFile>/scripts/upper.jsx</ScriptFile>"),
                   context),
        U"BOLT");
}

TEST(HandleWordStyling, AppendsInProcessOrderAlignedWithTheHeader)
{
    const Text styling = Styling({
        U"<Process><OutputField>Label</OutputField><ProcessType>Concatenate</ProcessType>"
        U"<ProcessInfo>[Name] ([Code])</ProcessInfo></Process>",
        U"<Process><OutputField>Fixed</OutputField><ProcessType>Concatenate</ProcessType>"
        U"<ProcessInfo>x</ProcessInfo></Process>",
    });
    Text header = U"Name\tCode\t";
    Text record = U"Bolt\tB7\t";
    Text headerCR = U"Name\rCode\r";
    HandleWordStyling(styling, headerCR, record, {});
    EXPECT_EQ(record, U"Bolt\rB7\rBolt (B7)\rx\r");
    AppendHeaderFromWordStyling(styling, headerCR);
    EXPECT_EQ(headerCR, U"Name\rCode\rLabel\rFixed\r");
    // A later process sees the earlier ones once the header names them.
    const Text chained =
        Styling({Process(U"Concatenate", U"[Name]-"), Process(U"Concatenate", U"[Out]!")});
    Text chainedHeader = U"Name\rOut\r";
    Text chainedRecord = U"Bolt\r";
    HandleWordStyling(chained, chainedHeader, chainedRecord, {});
    EXPECT_EQ(chainedRecord, U"Bolt\rBolt-\rBolt-!\r");
}

TEST(HandleWordStyling, NonXMLTextIsAReplacementTable)
{
    Text record = U"5 mm\t10 mm\t";
    HandleWordStyling(U"mm\tmillimetre", U"A\rB\r", record, {});
    EXPECT_EQ(record, U"5 millimetre\t10 millimetre\t");
    Text untouched = U"a\tb";
    HandleWordStyling(U"", U"A\rB\r", untouched, {});
    EXPECT_EQ(untouched, U"a\tb");
    Text header = U"A\r";
    AppendHeaderFromWordStyling(U"mm\tmillimetre", header);
    EXPECT_EQ(header, U"A\r");
}

TEST(HandleWordStyling, XMLWithoutProcessesOnlyTurnsTabsIntoLineEnds)
{
    Text record = U"a\tb\t";
    HandleWordStyling(U"<?xml version=\"1.0\"?><None/>", U"A\rB\r", record, {});
    EXPECT_EQ(record, U"a\rb\r");
}

// A text read once serves every record as a reading per record would, from either width.
TEST(WordStyling, ReadOnceStylesEveryRecordAsHandleWordStylingDoes)
{
    const Text styling = Styling({Process(U"Concatenate", U"[Name] ([Code])"),
                                  Process(U"Calc", U"[Price]*2"), Process(U"Bogus", U"x")});
    const Text header = U"Name\rCode\rPrice\r";
    const Text16 narrow(styling.begin(), styling.end()); // ASCII only
    WordStyling wide(styling, {}), fromUTF16(Text16View(narrow), {});
    for (const Text& row : {Text(U"Bolt\tB7\t8\t"), Text(U"Nut\tN1\t0.5\t"), Text(U"\t\t\t")})
    {
        Text once = row, again = row, sixteen = row;
        wide.Apply(header, once);
        fromUTF16.Apply(header, sixteen);
        HandleWordStyling(styling, header, again, {});
        EXPECT_EQ(once, again);
        EXPECT_EQ(sixteen, again);
    }
    Text names, expected;
    wide.AppendHeader(names);
    AppendHeaderFromWordStyling(styling, expected);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names, U"Out\rOut\rOut\r");

    WordStyling table(Text16View(u"mm\tmillimetre\r\tnothing\rcm\tcentimetre"), {});
    Text record = U"5 mm\t2 cm\t";
    table.Apply(U"A\rB\r", record);
    EXPECT_EQ(record, U"5 millimetre\t2 centimetre\t");
    EXPECT_TRUE(WordStyling(Text16View(), {}).Empty());
}

// The caller's stop is looked at while a long text is read and while a record runs through many
// processes or table lines: once it says stop, the work ends there.
TEST(WordStyling, EndsWhereTheCallerMustStop)
{
    constexpr int kProcesses = 5000;
    Text many = U"<?xml version=\"1.0\"?>\r";
    Text table;
    for (int i = 0; i < kProcesses; ++i)
    {
        many += Process(U"Concatenate", U"[Name]");
        table += U"x" + DecimalText(i) + U"\ty\r";
    }
    const struct
    {
        const char* what;
        Text text;
        int stopAtLook; // the look at which the caller says stop
        bool whileReading;
    } cases[] = {
        {"processes, while reading", many, 3, true},
        {"processes, while a record runs them", many, kProcesses + 3, false},
        {"table lines, while reading", table, 3, true},
        {"table lines, while a record runs them", table, kProcesses + 3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int looks = 0;
        WordStylingContext context;
        context.mustStop = [&looks, &c] { return ++looks >= c.stopAtLook; };
        WordStyling styling(c.text, context);
        EXPECT_EQ(styling.Stopped(), c.whileReading);
        Text record = U"Bolt\t";
        styling.Apply(U"Name\r", record);
        EXPECT_TRUE(styling.Stopped());
        // Stopped after a few looks, long before the end.
        EXPECT_LE(looks, c.stopAtLook);
        EXPECT_LT(std::count(record.begin(), record.end(), U'\r'), kProcesses / 2);
        const int looked = looks;
        styling.Apply(U"Name\r", record);
        EXPECT_EQ(looks, looked) << "a stopped styling does nothing more";
    }
}

// The stop is looked at before every line and every process, and inside a search through a
// long record: a long find text over a field of millions of characters ends where the caller
// says stop, not at the end of the record.
TEST(WordStyling, LooksAtTheStopOnEveryStepAndInsideLongSearches)
{
    const Text longField(WordStyling::kMaxGrowth - 2, U'a'); // a Replace may add it
    const Text longFind = Text(30000, U'a') + U"b";
    const struct
    {
        const char* what;
        Text styling;
        Text record;
        int looksAtLeast; // while a record runs, before the stop is said
    } cases[] = {
        {"two table lines", U"x\ty\rz\tw\r", U"xz\t", 2},
        {"two processes", Styling({Process(U"Concatenate", U"[Name]"), Process(U"Left", U"[Name]")}),
         U"Bolt\t", 2},
        {"a long find over a long record, table", longFind + U"\tc\r", longField + U"\t",
         int(longField.size() / kCharactersPerStopLook)},
        {"a long find over a long record, Replace",
         Styling({Process(U"Replace", U"[Name]",
                          U"<StringSearch>" + longFind + U"</StringSearch><StringReplace>c"
                          U"</StringReplace>")}),
         longField + U"\t", int(longField.size() / kCharactersPerStopLook)},
        {"a long splitter over a long record, Split",
         Styling({Process(U"Split", U"[Name]",
                          U"<StringSplitter>" + longFind + U"</StringSplitter><StringPart>2"
                          U"</StringPart><StringItemNumber>0</StringItemNumber>")}),
         longField + U"\t", int(longField.size() / kCharactersPerStopLook)},
        {"a long splitter over a long record, CountItems",
         Styling({Process(U"CountItems", U"[Name]",
                          U"<StringSplitter>" + longFind + U"</StringSplitter>")}),
         longField + U"\t", int(longField.size() / kCharactersPerStopLook)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int looks = 0;
        int stopAt = 1 << 30;
        WordStylingContext context;
        context.mustStop = [&] { return ++looks >= stopAt; };
        WordStyling styling(c.styling, context);
        ASSERT_FALSE(styling.Stopped());
        const int read = looks;
        Text record = c.record;
        styling.Apply(U"Name\r", record);
        EXPECT_FALSE(styling.Stopped());
        EXPECT_GE(looks - read, c.looksAtLeast);
        // Stopped at its second look inside the record: the rest is not searched.
        WordStyling stopped(c.styling, context);
        stopAt = looks + 2;
        record = c.record;
        stopped.Apply(U"Name\r", record);
        EXPECT_TRUE(stopped.Stopped());
        EXPECT_EQ(stopped.Overgrown(), 0u);
        EXPECT_EQ(looks, stopAt);
    }
}

// A record grows by at most kMaxGrowth characters through its word styling: the line or the
// process that would grow it further is refused (and named), the record is left unfinished,
// and no record after it is styled. Growth up to the limit is styled as before.
TEST(WordStyling, RefusesToGrowARecordPastTheValueLimit)
{
    Text doubling; // 26 lines a<TAB>aa: each line doubles every "a"
    for (int i = 0; i < 26; ++i)
        doubling += U"a\taa\r";
    Text blankLinesFirst = U"\r\r" + doubling;
    const Text thousand(1000, U'a');
    const Text quarter(WordStyling::kMaxGrowth / 4, U'x');
    const struct
    {
        const char* what;
        Text styling;
        Text record;
        size_t overgrown; // the step refused; 0: none
        size_t styledSize; // when none is
    } cases[] = {
        // "a\t" doubles to 2^20 "a" at line 20 (growth 2^20 - 1), past it at line 21.
        {"26 doubling lines", doubling, U"a\t", 21, 0},
        {"its lines counted in the text", blankLinesFirst, U"a\t", 23, 0},
        {"19 doubling lines", Text(doubling, 0, 19 * 5), U"a\t", 0, (size_t(1) << 19) + 1},
        {"a Replace process", Styling({Process(U"Replace", U"[Name]",
                                               U"<StringSearch>a</StringSearch><StringReplace>" +
                                                   thousand + thousand + U"</StringReplace>")}),
         thousand + U"\t", 1, 0},
        {"four Concatenates of a quarter of the limit",
         Styling({Process(U"Concatenate", U"[Name]"), Process(U"Concatenate", U"[Name]"),
                  Process(U"Concatenate", U"[Name]"), Process(U"Concatenate", U"[Name]"),
                  Process(U"Concatenate", U"[Name]")}),
         quarter + U"\t", 4, 0},
        {"three Concatenates of a quarter of the limit",
         Styling({Process(U"Concatenate", U"[Name]"), Process(U"Concatenate", U"[Name]"),
                  Process(U"Concatenate", U"[Name]")}),
         quarter + U"\t", 0, 4 * (quarter.size() + 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WordStyling styling(c.styling, WordStylingContext());
        Text record = c.record;
        styling.Apply(U"Name\r", record);
        EXPECT_EQ(styling.Overgrown(), c.overgrown);
        EXPECT_EQ(styling.Stopped(), c.overgrown != 0);
        EXPECT_LE(record.size(), c.record.size() + WordStyling::kMaxGrowth);
        if (c.overgrown == 0)
        {
            EXPECT_EQ(record.size(), c.styledSize);
            continue;
        }
        Text next = c.record;
        styling.Apply(U"Name\r", next);
        EXPECT_EQ(next, c.record) << "no record after the refused one is styled";
    }
}

// The long-text search finds what the standard search finds, overlapping starts and borders
// included, for finds on either side of the length where the prefix table takes over.
TEST(TextFinder, FindsWhatTheStandardSearchFinds)
{
    const Text16 shortFind = u"abab";
    const Text16 longFind = u"aabaabaabaabaabaabaab"; // 21 > kShortest
    const Text16 texts[] = {u"", u"ab", u"abababab", u"aabaabaabaabaabaabaabaabaab",
                            u"xaabaabaabaabaabaabaaaabaabaabaabaabaabaabyy",
                            Text16(1000, u'a') + longFind + u"aab"};
    for (const Text16& needle : {shortFind, longFind})
        for (const Text16& text : texts)
        {
            const TextFinder<char16_t> finder(needle);
            for (size_t from = 0; from <= text.size() + 1; ++from)
                EXPECT_EQ(finder.Find(text, from), from > text.size() ? Text16::npos
                                                                       : text.find(needle, from))
                    << "from " << from;
            EXPECT_EQ(CountOverlapping<char16_t>(text, needle, text.size()),
                      [&] {
                          int32_t n = 0;
                          for (size_t at = text.find(needle); at != Text16::npos;
                               at = text.find(needle, at + 1))
                              ++n;
                          return n;
                      }());
        }
}
