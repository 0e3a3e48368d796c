// Positional methods of PMString at and beyond their bounds, comparison, hash, translation.
#include "PMString.h"
#include "WideString.h"

#include <gtest/gtest.h>

namespace
{
std::string utf8(const PMString& s)
{
    return s.GetUTF8String();
}

TEST(PMString, SubstringClipsToTheText)
{
    const PMString text("abcdef");
    // With position 3 and count kMaxInt32 the sum of the two would overflow an int32, so the count
    // has to be clipped against the 3 characters left. A negative position gives empty text; it is
    // not moved to the start.
    const struct
    {
        int32 pos, count;
        const char* expected;
    } cases[] = {
        {0, kMaxInt32, "abcdef"},
        {2, 3, "cde"},
        {4, 9, "ef"},
        {5, 1, "f"},
        {6, 1, ""},
        {7, 1, ""},
        {-1, 3, ""},
        {2, 0, ""},
        {2, -4, ""},
        {0, 6, "abcdef"},
        {kMaxInt32, kMaxInt32, ""},
        {3, kMaxInt32, "def"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<PMString> sub = text.Substring(c.pos, c.count);
        // Even a position out of range gives a string object, so callers may use the result
        // without a null check. ASSERT ends the test here because the next line dereferences it.
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(utf8(*sub), c.expected) << c.pos << "," << c.count;
    }
}

TEST(PMString, GetItemCountsFromOneAndGivesEmptyTextOutOfRange)
{
    const PMString settings("host;3306;;user;");
    // The text ends in a delimiter, so there is a fifth item, which is empty; item 6 does not
    // exist and reads the same, so an empty result does not tell whether an item was there. An
    // empty or absent delimiter leaves the whole text as item 1, and ";;" is matched as a unit,
    // not as either of its characters.
    const struct
    {
        const char* delimiter;
        int32 n;
        const char* expected;
    } cases[] = {
        {";", 1, "host"},
        {";", 2, "3306"},
        {";", 3, ""},
        {";", 4, "user"},
        {";", 5, ""},
        {";", 6, ""},
        {";", 0, ""},
        {";", -1, ""},
        {"", 1, "host;3306;;user;"},
        {"", 2, ""},
        {";;", 1, "host;3306"},
        {";;", 2, "user;"},
        {"x", 1, "host;3306;;user;"},
        {"x", 2, ""},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<PMString> item = settings.GetItem(c.delimiter, c.n);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(utf8(*item), c.expected) << c.delimiter << " " << c.n;
    }
    EXPECT_EQ(utf8(*PMString().GetItem(";", 1)), "");
}

TEST(PMString, IndexOfFindsFromStartAndGivesMinusOneWhenAbsent)
{
    const PMString text("a-b-c");
    // The start itself is searched ("-" from 1 gives 1) and a negative one counts as 0. An empty
    // needle is found wherever the search starts, up to and including the length 5, but not at 6.
    const struct
    {
        const char* needle;
        int32 start;
        int32 expected;
    } cases[] = {
        {"-", 0, 1},   {"-", 1, 1},   {"-", 2, 3}, {"-", 4, -1}, {"-", -5, 1}, {"-", 99, -1},
        {"b-c", 0, 2}, {"c-", 0, -1}, {"", 0, 0},  {"", 5, 5},   {"", 6, -1},  {"a-b-c-", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text.IndexOfString(c.needle, c.start), c.expected) << c.needle << c.start;
    EXPECT_EQ(text.IndexOfCharacter('c'), 4);
    EXPECT_EQ(text.LastIndexOfCharacter('-'), 3);
    EXPECT_EQ(text.LastIndexOfString("a"), 0);
    EXPECT_EQ(text.LastIndexOfString("z"), -1);
    EXPECT_TRUE(text.Contains("b-"));
    // From index 3 just "-c" is left, so the "b-" at index 2 no longer counts.
    EXPECT_FALSE(text.Contains("b-", 3));
}

TEST(PMString, EditsClipToTheText)
{
    // Positions outside the text are treated differently by method: Remove and SetChar do nothing,
    // while Insert and Replace move a position past the end to the end. Truncate takes the number
    // of characters to drop, not the length to keep: 2 leaves "abcd". The lambdas capture nothing,
    // which lets them turn into plain function pointers.
    const struct
    {
        const char* name;
        void (*edit)(PMString&);
        const char* expected;
    } cases[] = {
        {"remove middle", [](PMString& s) { s.Remove(1, 2); }, "adef"},
        {"remove past end", [](PMString& s) { s.Remove(4, 99); }, "abcd"},
        {"remove at length", [](PMString& s) { s.Remove(6, 1); }, "abcdef"},
        {"remove negative", [](PMString& s) { s.Remove(-1, 2); }, "abcdef"},
        {"remove none", [](PMString& s) { s.Remove(2, 0); }, "abcdef"},
        {"remove default", [](PMString& s) { s.Remove(); }, "bcdef"},
        {"insert start", [](PMString& s) { s.Insert("XY"); }, "XYabcdef"},
        {"insert middle", [](PMString& s) { s.Insert("XY", 2); }, "abXYcdef"},
        {"insert past end", [](PMString& s) { s.Insert("XY", 99); }, "abcdefXY"},
        {"insert negative", [](PMString& s) { s.Insert("XY", -3); }, "XYabcdef"},
        {"insert char", [](PMString& s) { s.Insert(PlatformChar('\t'), 1); }, "a\tbcdef"},
        {"truncate", [](PMString& s) { s.Truncate(2); }, "abcd"},
        {"truncate all", [](PMString& s) { s.Truncate(99); }, ""},
        {"truncate none", [](PMString& s) { s.Truncate(-1); }, "abcdef"},
        {"replace", [](PMString& s) { s.Replace(2, 3, "XY"); }, "abXYf"},
        {"replace insert", [](PMString& s) { s.Replace(0, 0, "XY"); }, "XYabcdef"},
        {"replace past end", [](PMString& s) { s.Replace(4, 9, "XY"); }, "abcdXY"},
        {"replace beyond", [](PMString& s) { s.Replace(9, 2, "XY"); }, "abcdefXY"},
        {"set char", [](PMString& s) { s.SetChar(0, 'Z'); }, "Zbcdef"},
        {"set char outside", [](PMString& s) { s.SetChar(6, 'Z'); }, "abcdef"},
        {"set char negative", [](PMString& s) { s.SetChar(-1, 'Z'); }, "abcdef"},
        {"upper", [](PMString& s) { s.ToUpper(); }, "ABCDEF"},
    };
    for (const auto& c : cases)
    {
        // A new text for each case, so that no edit builds on the one before.
        PMString text("abcdef");
        c.edit(text);
        EXPECT_EQ(utf8(text), c.expected) << c.name;
        // The count is checked apart from the characters, so that an edit which changed the text
        // but not its length would show.
        EXPECT_EQ(text.CharCount(), PMString(c.expected).CharCount()) << c.name;
    }
}

TEST(PMString, GetCharOutOfRangeIsZero)
{
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    const PMString text("\xC3\x86"
                        "b"); // Æb
    // Indexes count characters, not bytes: the first letter takes two bytes in UTF-8, and "b" is
    // still at index 1.
    EXPECT_EQ(text.GetChar(0).GetValue(), 0xC6u);
    EXPECT_EQ(text[1].GetAsOneByteChar(), 'b');
    EXPECT_EQ(text.GetChar(2).GetValue(), 0u);
    EXPECT_EQ(text.GetChar(-1).GetValue(), 0u);
}

TEST(PMString, CaseMappingCoversLatinGreekAndCyrillic)
{
    // The distance between the cases varies (0x20 for the first Cyrillic letter, 0x50 for the
    // second, 1 for the Polish L), so no single offset would serve. The sharp s at the end has no
    // capital of one character and stays as it is both ways.
    PMString text("\xC3\x86\xC3\x98\xC3\x85 \xC5\x81\xC3\x93"
                  "D\xC5\xB9 \xCE\xA3\xCE\x91 \xD0\x96\xD0\x81 \xC3\x9F");
    text.ToLower();
    EXPECT_EQ(utf8(text), "\xC3\xA6\xC3\xB8\xC3\xA5 \xC5\x82\xC3\xB3"
                          "d\xC5\xBA \xCF\x83\xCE\xB1 \xD0\xB6\xD1\x91 \xC3\x9F");
    text.ToUpper();
    EXPECT_EQ(utf8(text), "\xC3\x86\xC3\x98\xC3\x85 \xC5\x81\xC3\x93"
                          "D\xC5\xB9 \xCE\xA3\xCE\x91 \xD0\x96\xD0\x81 \xC3\x9F");
}

TEST(PMString, CompareOrdersByCharacterCode)
{
    EXPECT_EQ(PMString("abc").Compare(kTrue, "abc"), 0);
    EXPECT_LT(PMString("ab").Compare(kTrue, "abc"), 0);
    EXPECT_GT(PMString("abc").Compare(kTrue, "ab"), 0);
    // "B" is 0x42 and "a" is 0x61, so capitals sort before small letters; this is not dictionary
    // order.
    EXPECT_LT(PMString("B").Compare(kTrue, "a"), 0);
    EXPECT_EQ(PMString("ABC").Compare(kFalse, "abc"), 0);
    EXPECT_NE(PMString("ABC").Compare(kTrue, "abc"), 0);
    EXPECT_TRUE(PMString("\xC3\x86").IsEqual("\xC3\xA6", kFalse));
    EXPECT_TRUE(PMString("x") == "x");
    EXPECT_TRUE(PMString("x") != "y");
}

TEST(PMString, HashIsFnv1aOfTheUtf16Text)
{
    // Empty text runs no step of the hash and gives the starting value of 32-bit FNV-1a. The fixed
    // results hold the hash to the same value on every run and machine.
    EXPECT_EQ(PMString().Hash(), 0x811C9DC5u);
    EXPECT_EQ(PMString("abc").Hash(), 0xAE1E997Du);
    EXPECT_EQ(PMString("\xC3\x86\xE2\x82\xAC").Hash(), 0x12F1F58Fu);
}

TEST(PMString, StripWhiteSpaceTrimsBothEnds)
{
    // White space is taken from the ends alone; the space between the letters stays.
    PMString text(" \t a b \r\n");
    text.StripWhiteSpace();
    EXPECT_EQ(utf8(text), "a b");
    PMString blank(" \t ");
    blank.StripWhiteSpace();
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(PMString, GrabCStringGivesUtf8AndFollowsChanges)
{
    PMString text("\xE2\x82\xAC");
    EXPECT_STREQ(text.GrabCString(), "\xE2\x82\xAC");
    // The single byte 0x80 becomes the euro sign, its meaning in Windows-1252, so the text now
    // holds the sign twice. GrabCString has been called before the change and must not hand out
    // its earlier text again.
    text.Append(PlatformChar(char(0x80)));
    EXPECT_STREQ(text.GrabCString(), "\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_STREQ(PMString().GrabCString(), "");
    // A null pointer counts as empty text.
    EXPECT_TRUE(PMString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(PMString, ConvertsToAndFromWideStringUnchanged)
{
    const PMString text("a\xF0\x9F\x98\x80"
                        "b");
    // The emoji takes four bytes in UTF-8 and two units in UTF-16 but counts as one character,
    // which makes 3 with the letters around it.
    const WideString wide(text);
    EXPECT_EQ(wide.CharCount(), 3);
    EXPECT_EQ(PMString(wide), text);
    PMString appended("x");
    appended.Append(wide);
    EXPECT_EQ(appended.CharCount(), 4);
}

TEST(PMString, TranslateUsesTheInstalledTablesOnlyForTranslatableStrings)
{
    // The translator serves all strings of the process. It returns false for a key it does not
    // know, and Translate then keeps the text as it was.
    PMString::SetTranslator(
        [](const PMString& key, PMString& out)
        {
            if (key != PMString("localizedDecimal"))
                return false;
            out = ",";
            return true;
        });
    PMString key("localizedDecimal");
    key.Translate();
    EXPECT_EQ(utf8(key), ",");
    PMString unknown("Save file");
    unknown.Translate();
    EXPECT_EQ(utf8(unknown), "Save file");
    PMString fixed("localizedDecimal");
    // The key is one that the translator knows, so it is the mark alone that keeps this text from
    // becoming ",".
    fixed.SetTranslatable(kFalse);
    fixed.Translate();
    EXPECT_EQ(utf8(fixed), "localizedDecimal");
    // Taking the translator out keeps it from reaching later tests, and shows that Translate
    // without one leaves the text alone.
    PMString::SetTranslator(nullptr);
    PMString untranslated("localizedDecimal");
    untranslated.Translate();
    EXPECT_EQ(utf8(untranslated), "localizedDecimal");
}
} // namespace

namespace
{
TEST(PMString, MovedFromStringsAreEmptyAndUsable)
{
    PMString source("abcdef");
    const PMString target(std::move(source));
    // For a moved std::string the language promises a valid state but not an empty one; PMString
    // promises more, so its count must not stay at 6.
    EXPECT_EQ(source.CharCount(), 0);
    // Index 3 was inside the old text, so a stale length would let this read go past the end.
    EXPECT_EQ(source.GetChar(3).GetValue(), 0u);
    source.Append("x");
    EXPECT_EQ(source.GetUTF8String(), "x");

    // \U takes exactly eight digits, so "ab" stays text without splitting the literal. The four
    // UTF-16 units are three characters.
    WideString wide(u"\U0001F600ab");
    WideString other;
    // Assignment into an existing string, where the PMString above was moved by construction: both
    // ways must empty the source.
    other = std::move(wide);
    EXPECT_EQ(wide.CharCount(), 0);
    EXPECT_EQ(wide[1].GetValue(), 0u);
    EXPECT_EQ(other.CharCount(), 3);
    EXPECT_EQ(target.CharCount(), 6);
}
} // namespace
