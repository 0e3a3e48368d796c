// Every text function on many random texts made of the characters their rules look at: each
// call must end and stay inside its text (the sanitizer build checks the latter).
#include "DorvelTextCore.h"

#include <gtest/gtest.h>

#include <random>

using namespace DorvelCore;

namespace
{
// Fragments that the readers, markers and expressions react to.
const Text kFragments[] = {
    U"<",          U">",         U"/",          U"'",
    U"\u2018",     U"\"",        U",",          U".",
    U";",          U"\r",        U"\n",         U"\t",
    U"[",          U"]",         U"-",          U"#",
    U"\\",         U"a",         U"7",          U"\uFEFF",
    U"\U0001F600", U"=",         U"==",         U"'>'",
    U"<KXIF>",     U"</KXIF>",   U"<KXFM>",     U"</KXFM>",
    U"<ROW>",      U"</ROW>",    U"<A>",        U"</A>",
    U"<br>",       U"~br~",      U"~pstyle:",   U"~",
    U"<pstyle:",   U"<cstyle:",  U"<end>",      U"&amp;",
    U"<?xml",      U"<Process>", U"</Process>", U"<ProcessType>Calc</ProcessType>",
    U"<A/>",       U"','",
};

// Joins 0 to 24 fragments picked at random, so empty texts occur too. Whole tags and codes are
// picked as units, because single random characters would hardly ever form one.
Text RandomText(std::mt19937& random)
{
    std::uniform_int_distribution<size_t> length(0, 24);
    // The upper bound is inclusive, hence the minus one; without it a pick could read past the
    // array.
    std::uniform_int_distribution<size_t> pick(0, std::size(kFragments) - 1);
    Text text;
    for (size_t n = length(random); n > 0; --n)
        text += kFragments[pick(random)];
    return text;
}
} // namespace

TEST(Robustness, RandomTextsThroughEveryFunction)
{
    // A fixed seed gives the same texts on each run with the same standard library, so a failing
    // round can be repeated.
    std::mt19937 random(20261214);
    const WordStylingContext context{{U",", U""}, nullptr, {}};
    for (int round = 0; round < 20000; ++round)
    {
        // The sources are const because most calls below edit their text in place; each one starts
        // again from a fresh copy, so no call depends on what an earlier one left.
        const Text a = RandomText(random), b = RandomText(random), c = RandomText(random);
        Text t, u, v, w;

        t = a, CreateIfString(t);
        t = a, HandleOneLevelIfString(t);
        t = a, CreateFormatString(t);
        t = a, HandleSpecialCodeInString(t, U"KXIF");
        t = a, HandleSpecialCodeInString(t, U"KXFM");
        t = a, CreateKXIMString(t, u, v);
        t = a, ReadParagraphStylesUnicode(t, u);
        t = a, ReadCharacterStylesUnicode(t, u, v, w);
        t = a, StripUserDecimal(t, context.separators);

        t = a, ParseXML(t);
        t = a, ExportXML(t);
        t = a, CorrectMarkersInXML(t);
        t = a, UnicodeImportHandling(t, U",");
        t = a, UnicodeExportHandling(t, U";", U"\"");
        t = a, UnicodeCleaning(t, b);
        (void)GetField(a, b);
        (void)GetAbsoluteField(a, b);
        (void)GetAttributeField(a, b);
        (void)GetElementNumber(a, U"A", 2);
        (void)GetHeader(a);
        (void)GetRowNumber(a, 1);

        // Template, header and record are unrelated texts, so fields without a value and records
        // shorter than their header come up often.
        t = c, MergeContentToString(t, a, b);
        t = a, ReadContentToBox(u, b, c, a, round % 2 == 0);
        t = a, CreateMergeMarkerList(t);
        t = a, RemoveMergeMarkers(t);
        t = a, HandleAddition(t, U',');
        // Position runs from -2 to 4 and length from -1 to 3. As 7 and 5 share no factor, all 35
        // pairs come up in every 35 rounds, negative ones and ones past a short text included.
        t = a, InsertTextInWideString(t, b, round % 7 - 2, round % 5 - 1);
        std::vector<Text> lines;
        CreateLineArray(a, lines);
        // The one result checked in this loop; the other calls only have to return.
        EXPECT_EQ(static_cast<int32_t>(lines.size()), CountUnicodeLines(a));
        (void)GetItemUnicode(a, b, round % 4);
        (void)CountItemUnicode(a, b);

        // The prefix makes the styling text start with an XML declaration whatever the fragments
        // are. The text to style is b, set just before the call.
        t = b, HandleWordStyling(U"<?xml?>" + a, c, t, context);
        t = b, AppendHeaderFromWordStyling(U"<?xml?>" + a, t);

        // Each element is narrowed on its own, so U+1F600 becomes the single unit U+F600 and not a
        // surrogate pair.
        const Text16 a16(a.begin(), a.end());
        (void)GetLine(a16, u',', round % 5 - 1);
        (void)GetFastLine(a16, u'\r', round % 9 - 1);
        // A copy, since the insertion changes its list while a16 is read again below.
        Text16 list(a16);
        InsertItemInPageList(u"x", round % 6 - 1, list);
        (void)IsTimeDateNewer(a16, Text16(b.begin(), b.end()));
    }
}
