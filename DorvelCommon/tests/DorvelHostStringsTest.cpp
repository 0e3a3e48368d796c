// The library's functions on the host's PMString and WideString: characters outside the BMP
// count as one, separators given as the host's character types.
#include "DorvelStringBridge.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "DorvelTextListHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "KxTimeDate.h"

#include <gtest/gtest.h>

namespace
{
WideString W(const char16_t* text)
{
    return WideString(text);
}
} // namespace

TEST(HostStrings, LineListsOnPMString)
{
    const PMString settings("127.0.0.1;3306;user;;base;");
    EXPECT_EQ(myGetLine(settings, ';', 5), PMString("base"));
    EXPECT_EQ(myGetLine(settings, ';', 4), PMString());
    EXPECT_EQ(CountNumber(settings, ';'), 5);
    EXPECT_EQ(myReplace(PMString("a***DelPart***b"), "***DelPart***", "\t"), PMString("a\tb"));
    EXPECT_EQ(CountItems(PMString("1,2,3,"), ","), 2);
    EXPECT_EQ(CountLines(PMString("a\rb\r")), 1);
    const PMString list("ab\rcd\r");
    EXPECT_EQ(myCreateFastLookup(list, '\r'), PMString("3\r6\r"));
    EXPECT_EQ(myGetFastLine(list, '\r', 3), PMString("cd"));

    PMString pages;
    InsertItemInPageList("P3", 2, pages);
    EXPECT_EQ(pages, PMString("Ost\rOst\rP3\r"));

    EXPECT_TRUE(isTimeDateNewer("2010-2-1 00:00:00", "2010-1-31 23:59:59"));
    const PMString now = GetMySQLCurrentTimeDate();
    EXPECT_EQ(CountNumber(now, '-'), 2);
    EXPECT_EQ(CountNumber(now, ':'), 2);
    EXPECT_FALSE(isTimeDateNewer(now, now));
}

TEST(HostStrings, WideTextCountsSupplementaryCharactersAsOne)
{
    WideString text = W(u"a\U0001F600b\U0001F600c");
    WideString item;
    GetUnicodeItem(item, W(u"x\U0001F600\ry"), 0x0D, 1);
    EXPECT_EQ(item, W(u"x\U0001F600"));
    GetUnicode32Item(item, text, UTF32TextChar(0x1F600), 3);
    EXPECT_EQ(item, W(u"c"));
    EXPECT_EQ(GetItemUnicode(text, W(u"\U0001F600"), 1), W(u"b"));

    WideString edited = text;
    InsertTextInWideString(edited, W(u"XY"), 1, 1);
    EXPECT_EQ(edited, W(u"aXYb\U0001F600c"));
    WideString trimmed = W(u"\U0001F600ab\U0001F600");
    DeleteFirstLastCharacters(trimmed);
    EXPECT_EQ(trimmed, W(u"ab"));

    WideString styled = W(u"\U0001F600<cstyle:Bold>x<end>");
    PMString starts, ends, names;
    ReadCharacterStylesUnicode(styled, starts, ends, names);
    EXPECT_EQ(styled, W(u"\U0001F600x"));
    EXPECT_EQ(starts, PMString("1\r"));
    EXPECT_EQ(ends, PMString("2\r"));
    EXPECT_EQ(names, PMString("Bold\r"));

    WideString paragraphs("<pstyle:Body>A\rB");
    PMString styles;
    ReadParagraphStylesUnicode(paragraphs, styles);
    EXPECT_EQ(styles, PMString("Body\r[No paragraph style]\r"));
}

// The host-string lookup searches the header in place; it must answer what the core's lookup
// of the whole record answers.
TEST(HostStrings, RecordLookupAgreesWithTheCore)
{
    const struct
    {
        const char16_t* header;
        const char16_t* record;
        const char16_t* name;
    } cases[] = {
        {u"ID\rName\rPrice\r", u"7\rBolt\r1.5\r", u"ID"},
        {u"ID\rName\rPrice\r", u"7\rA&amp;B<br>C\r1.5\r", u"Name"},
        {u"ID\rName\rPrice", u"7\rBolt\r1.5", u"Price"},
        {u"ID\rName\rPrice\r", u"7\rBolt", u"Price"},       // the record ends early
        {u"ID\rName\r", u"7\rBolt\rextra\r", u""},          // the empty item after the last CR
        {u"ID\rName\r", u"7\rBolt\r", u"Missing"},
        {u"ID\rName\r", u"7\rBolt\r", u"ID\rName"},
        {u"ID\rName\r", u"7\rBolt\r", u"Nam"},
        {u"ID\r\U0001F600\r", u"7\rsmile\r", u"\U0001F600"}, // surrogates: the core's own way
        {u"ID\r\xD800X\r", u"7\rlone\r", u"\xFFFDX"},
        {u"", u"", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideString(std::u16string(c.name)).GetUTF8String());
        const WideString header{std::u16string(c.header)}, record{std::u16string(c.record)},
            name{std::u16string(c.name)};
        WideString expected("unchanged"), value("unchanged");
        DorvelCore::Text found;
        if (DorvelCore::FindDataInRecord(DorvelBridge::ToCore(header), DorvelBridge::ToCore(record),
                                         DorvelBridge::ToCore(name), found))
            expected = DorvelBridge::ToWide(found);
        FindDataInRecord(header, record, name, value);
        EXPECT_EQ(value, expected);
    }
}

// The record entry as the record text holds it, markers and entities undecoded, where the record
// itself holds it; no entry for a name the header lacks or past the record's last.
TEST(HostStrings, RecordEntryIsTheEntryAsWritten)
{
    const WideString header{std::u16string(u"ID\rName\rNote\rPrice\r")},
        record{std::u16string(u"7\rA&amp;B<br>\nC\r\r1.5")};
    const std::u16string_view name = RecordEntry(header, record, W(u"Name"));
    EXPECT_EQ(name, u"A&amp;B<br>\nC");
    EXPECT_EQ(name.data(), record.GetUTF16String().data() + 2);
    EXPECT_NE(RecordEntry(header, record, W(u"Note")).data(), nullptr);
    EXPECT_EQ(RecordEntry(header, record, W(u"Price")), u"1.5");
    EXPECT_EQ(RecordEntry(header, record, W(u"Missing")).data(), nullptr);
    EXPECT_EQ(RecordEntry(header, W(u"7"), W(u"Price")).data(), nullptr);
}

// The merge of the host's strings fills every field as the core's merge does, searching the
// header and the record in place.
TEST(HostStrings, MergeContentToStringFillsAsTheCore)
{
    const struct
    {
        const char16_t* header;
        const char16_t* record;
        const char16_t* templ;
    } cases[] = {
        {u"ID\rName\rPrice\r", u"7\rA&amp;B<br>C\r1.5\r", u"[Name] costs [Price] ([ID])"},
        {u"ID\rName\rPrice", u"7\rBolt", u"[Price][Name][Missing][]x"},
        {u"ID\rName\r", u"7\rBolt\rextra\r", u"[][ID] [Name"},
        {u"ID\rName\r", u"7\rBolt\r", u"no fields ] here"},
        {u"ID\r\U0001F600\r", u"7\rsmile\r", u"[\U0001F600] [ID]"},
        {u"ID\r\xD800X\r", u"7\rlone\r", u"[\xFFFDX][ID]"},
        {u"A\rA\r", u"1\r2\r", u"[A][[A]]"},
        {u"ID\rName\r", u"7\r\xD800x &amp; \U0001F600\r", u"[Name] \U0001F600"},
        {u"", u"", u"[]"},
    };
    for (const auto& c : cases)
    {
        const WideString header{std::u16string(c.header)}, record{std::u16string(c.record)};
        WideString text{std::u16string(c.templ)};
        DorvelCore::Text expected = DorvelBridge::ToCore(text);
        DorvelCore::MergeContentToString(expected, DorvelBridge::ToCore(header),
                                         DorvelBridge::ToCore(record));
        MergeContentToString(text, header, record);
        EXPECT_EQ(text, DorvelBridge::ToWide(expected)) << text.GetUTF8String();
    }
}

// Replacing in the host's strings gives what the core gives, also with surrogate pairs and lone
// surrogates in the text, the text found or its replacement: a lone half found never matches
// half of a pair.
TEST(HostStrings, SearchReplaceUnicodeReplacesAsTheCore)
{
    const struct
    {
        const char16_t* text;
        const char16_t* find;
        const char16_t* replacement;
    } cases[] = {
        {u"a\tb\t\tc\t", u"\t", u"\r"},
        {u"a<br>b<br>", u"<br>", u"\r"},
        {u"no match", u"x", u"y"},
        {u"\U0001F600\t\U0001F600", u"\t", u"\U0001F601"},
        {u"lone \xD800\t", u"\t", u"\r"},
        {u"lone \xD800 \xFFFD", u"\xFFFD", u"r"},
        {u"\U0001F600 \xD83D", u"\xD83D", u"x"},
        {u"\xDE00\U0001F600", u"\xDE00", u"x"},
        {u"a\xDE00", u"a", u"\xD83D"},
        {u"abc", u"", u"x"},
    };
    for (const auto& c : cases)
    {
        WideString text{std::u16string(c.text)};
        const WideString find{std::u16string(c.find)}, replacement{std::u16string(c.replacement)};
        DorvelCore::Text expected = DorvelBridge::ToCore(text);
        DorvelCore::SearchReplaceUnicode(expected, DorvelBridge::ToCore(find),
                                         DorvelBridge::ToCore(replacement));
        SearchReplaceUnicode(text, find, replacement);
        EXPECT_EQ(text, DorvelBridge::ToWide(expected)) << text.GetUTF8String();
    }
}

// FindDataInRecord as the header and record texts define it: the positions 1 to c + 1 tried in
// order with the public item functions, the first equal entry's value decoded by the eight
// replacements in their order. The yardstick of the indexed lookups.
bool WalkedLookup(const WideString& header, const WideString& record, const WideString& name,
                  WideString& value)
{
    const int32 positions = CountUnicodeItems(header, 0x0D) + 1;
    for (int32 k = 1; k <= positions; ++k)
    {
        WideString entry;
        GetUnicodeItem(entry, header, 0x0D, k);
        if (!(entry == name))
            continue;
        GetUnicodeItem(value, record, 0x0D, k);
        for (const auto& [find, replacement] : {std::pair{u"&lt;", u"<"},
                                                {u"&gt;", u">"},
                                                {u"&quot;", u"\""},
                                                {u"&apos;", u"'"},
                                                {u"&amp;", u"&"},
                                                {u"<br>", u"\r"},
                                                {u"<sr>", u"\n"},
                                                {u"<tb>", u"\t"}})
            SearchReplaceUnicode(value, W(find), W(replacement));
        return true;
    }
    return false;
}

// One record looked up many times (RecordLookup, MergeContentToString's index) answers what
// the walk of the header answers, name by name: the first of equal names, exact and
// case-sensitive comparison, untouched output for a name the header lacks, the empty entries
// of a header, the pseudo-fields the data gateway appends, characters outside the BMP.
TEST(HostStrings, IndexedRecordLookupsAnswerAsTheHeaderWalk)
{
    constexpr const char16_t* kAbsent = u"(absent)";
    const struct
    {
        const char16_t* header;
        const char16_t* record;
        std::vector<std::pair<const char16_t*, const char16_t*>> names; // name, value
    } cases[] = {
        {u"ID\rName\rName\rName\r",
         u"7\rfirst\rsecond\rthird\r",
         {{u"Name", u"first"}, {u"ID", u"7"}}},
        {u"Name2\rName\rNa\rName \r",
         u"two\rone\rshort\rspace\r",
         {{u"Name", u"one"},
          {u"Na", u"short"},
          {u"Name2", u"two"},
          {u"Name ", u"space"},
          {u"Nam", kAbsent},
          {u"Name22", kAbsent},
          {u" Name", kAbsent}}},
        {u"Name\rNAME\rnAme\r",
         u"mixed\rupper\rodd\r",
         {{u"name", kAbsent}, {u"NAME", u"upper"}, {u"Name", u"mixed"}, {u"nAme", u"odd"}}},
        {u"ID\rName\rPrice\r",
         u"7\rBolt",
         {{u"Price", u""}, {u"Name", u"Bolt"}, {u"Size", kAbsent}, {u"ID\rName", kAbsent}}},
        // The gateway's pseudo-fields, after a column list with and without a final CR.
        {u"Code\rName\rLOOP\rLINECOUNTER\r",
         u"A1\rPen\r",
         {{u"LOOP", u""}, {u"LINECOUNTER", u""}, {u"", u""}, {u"Loop", kAbsent}}},
        {u"Code\rName\r\rLOOP\rLINECOUNTER\r",
         u"A1\rPen\rgap\r3\r4\rafter",
         {{u"", u"gap"}, {u"LOOP", u"3"}, {u"LINECOUNTER", u"4"}}},
        {u"ID\rName",
         u"7\r&amp;lt;A&amp;B&lt;br&gt;<br>C<tb><sr>&quot;&apos;",
         {{u"Name", u"&lt;A&B\r\rC\t\n\"'"}, {u"", kAbsent}}},
        {u"ID\r\U0001F600\r\xD800X\rZ\xDC00\r",
         u"7\rsmile\rlone\rlow\r",
         {{u"\U0001F600", u"smile"},
          {u"\xD800X", u"lone"},
          {u"\xFFFDX", kAbsent},
          {u"Z\xDC00", u"low"},
          {u"\xD83D", kAbsent}}},
        {u"", u"only", {{u"", u"only"}, {u"x", kAbsent}}},
    };
    for (const auto& c : cases)
    {
        const WideString header{std::u16string(c.header)}, record{std::u16string(c.record)};
        const RecordLookup lookup(header, record);
        // The first lookups scan, the later ones use the index: one lookup is made to index
        // from the start, with lookups of a name no header holds.
        const RecordLookup indexedFirst(header, record);
        for (int k = 0; k < 8; ++k)
        {
            WideString none;
            indexedFirst.FindDataInRecord(W(u"\x1"), none);
        }
        // Each name twice, in both orders: a lookup does not depend on the ones before it.
        std::vector<std::pair<const char16_t*, const char16_t*>> names = c.names;
        names.insert(names.end(), c.names.rbegin(), c.names.rend());
        for (const auto& [text, expected] : names)
        {
            const WideString name{std::u16string(text)};
            SCOPED_TRACE(header.GetUTF8String() + " / " + name.GetUTF8String());
            const WideString absent{std::u16string(kAbsent)};
            WideString walked = absent, found = absent, looked = absent, indexed = absent;
            WalkedLookup(header, record, name, walked);
            FindDataInRecord(header, record, name, found);
            lookup.FindDataInRecord(name, looked);
            indexedFirst.FindDataInRecord(name, indexed);
            EXPECT_EQ(walked, WideString(std::u16string(expected)));
            EXPECT_EQ(found, walked);
            EXPECT_EQ(looked, walked);
            EXPECT_EQ(indexed, walked);
            // The host's position of a name, found in its units, is the core's in characters.
            EXPECT_EQ(GetIndexOfHeaderField(header, name),
                      DorvelCore::GetIndexOfHeaderField(DorvelBridge::ToCore(header),
                                                        DorvelBridge::ToCore(name)));
            // MergeContentToString fills a field the header lacks with nothing.
            WideString merged = W(u"<[") + name + W(u"]>");
            MergeContentToString(merged, header, record);
            EXPECT_EQ(merged, W(u"<") + (walked == absent ? WideString() : walked) + W(u">"));
        }
    }
}

TEST(HostStrings, RecordsAndExpressions)
{
    const WideString header("ID\rName\rPrice\r");
    const WideString record("7\rCaf\xC3\xA9 &amp; Co\r1234.5\r");
    WideString value;
    FindDataInRecord(header, record, "Name", value);
    EXPECT_EQ(value, WideString("Caf\xC3\xA9 & Co"));
    EXPECT_EQ(GetIndexOfHeaderField(header, "Price"), 3);

    WideString text(
        "[Name]: <KXFM>'[Price]','#,###.##'</KXFM> <KXIF>'[ID]'>'5','big','small'</KXIF>");
    MergeContentToString(text, header, record);
    HandleSpecialCodeInString(text, "KXFM");
    HandleSpecialCodeInString(text, "KXIF");
    EXPECT_EQ(text, WideString("Caf\xC3\xA9 & Co: 1,234.50 big"));

    std::vector<WideString> lines(5, WideString("old"));
    CreateLineArray(WideString("a\tb\rc"), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], WideString("a\tb\t"));
    EXPECT_EQ(lines[1], WideString("c"));

    WideString box;
    ReadContentToBox(box, "7\tBolt", "ID\tName", "[Name]<br>[ID]", false);
    EXPECT_EQ(box, WideString("Bolt\r7"));

    PMString number("12 kg");
    StripUserDecimal(&number);
    EXPECT_EQ(number, PMString("12"));
    StripUserDecimal(nullptr);

    PMString orderValue;
    ParseXMLOrderfile("<UserName>\r\tann\r</UserName>", "UserName", orderValue);
    EXPECT_EQ(orderValue, PMString("ann"));
    EXPECT_EQ(GetField(WideString("<FileBase>/data/base.csv</FileBase>"), "FileBase"),
              WideString("/data/base.csv"));
}
TEST(EmptyOverlongValues, EmptiesOnlyValuesLongerThanTheLimitAndNamesTheirFields)
{
    const std::u16string longest(std::size_t(kMaxMergedValueLength), u'x');
    const std::u16string tooLong = longest + u'y';
    const auto emoji = [](std::size_t count)
    {
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text += u"\U0001F600";
        return text;
    };
    const WideString header(u"ID\rName\rNotes\r");
    const struct
    {
        const char* what;
        std::u16string record, kept;
        std::vector<std::string> emptied;
    } cases[] = {
        {"short", u"7\rA\rB\r", u"7\rA\rB\r", {}},
        {"at the limit", u"7\r" + longest + u"\rB\r", u"7\r" + longest + u"\rB\r", {}},
        {"one in the middle", u"7\r" + tooLong + u"\rB\r", u"7\r\rB\r", {"Name"}},
        {"the last, without CR", u"7\rA\r" + tooLong, u"7\rA\r", {"Notes"}},
        {"two", u"7\r" + tooLong + u"\r" + tooLong + u"\r", u"7\r\r\r", {"Name", "Notes"}},
        // Characters are counted: a pair of UTF-16 units is one.
        {"524,289 emoji", u"7\r" + emoji(524289) + u"\rB\r", u"7\r" + emoji(524289) + u"\rB\r", {}},
        {"1,048,576 emoji", u"7\r" + emoji(1 << 20) + u"\rB\r", u"7\r" + emoji(1 << 20) + u"\rB\r", {}},
        {"1,048,577 emoji", u"7\r" + emoji((1 << 20) + 1) + u"\rB\r", u"7\r\rB\r", {"Name"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WideString record(c.record);
        std::vector<std::string> emptied;
        for (const WideString& field : EmptyOverlongValues(header, record))
            emptied.push_back(PMString(field).GetUTF8String());
        EXPECT_EQ(emptied, c.emptied);
        EXPECT_TRUE(record.GetUTF16String() == c.kept);
    }
}

