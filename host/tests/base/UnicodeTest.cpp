// UTF-8 / UTF-16 / UTF-32 coding of the string types, surrogate pairs and 8-bit input.
#include "PMString.h"
#include "StringUtils.h"
#include "WideString.h"

#include <gtest/gtest.h>

namespace
{
// Checks that WideString and PMString hold the same text whether it arrives as UTF-8, UTF-16 or
// UTF-32, and that positions count code points and not storage units. One table of matching
// encodings drives a round trip through the conversions; a second pins what malformed UTF-8 turns
// into on the strict path and on the C-string path. The other tests build strings from lone
// surrogates and edit them, because a pair can form at the seam of two appends. The tests share
// only constant data, so they can run in any order.
struct CodingCase
{
    const char* name;
    std::string utf8;
    std::u16string utf16;
    std::u32string utf32;
};

// Each row spells one text in three encodings, and their sizes give the expected counts: "emoji
// mixed" is 6 bytes, 4 UTF-16 units and 3 code points. U+FFFD is a row of its own because it is
// also valid input, not just the mark for broken bytes.
const CodingCase kCodingCases[] = {
    {"empty", "", u"", U""},
    {"ascii", "abc", u"abc", U"abc"},
    {"latin1", "\xC3\x86\xC3\xB8\xC3\xA5", u"\u00C6\u00F8\u00E5", U"\u00C6\u00F8\u00E5"},
    {"euro", "\xE2\x82\xAC", u"\u20AC", U"\u20AC"},
    {"bmp end", "\xEF\xBF\xBD", u"\uFFFD", U"\uFFFD"},
    {"clef", "\xF0\x9D\x84\x9E", u"\U0001D11E", U"\U0001D11E"},
    {"emoji mixed",
     "a\xF0\x9F\x98\x80"
     "b",
     u"a\U0001F600b", U"a\U0001F600b"},
    {"max", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", U"\U0010FFFF"},
};

class Coding : public testing::TestWithParam<CodingCase>
{
};

TEST_P(Coding, Utf8ToUtf16ToUtf32AndBack)
{
    const CodingCase& c = GetParam();
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(c.utf8, text);
    EXPECT_EQ(text.GetUTF16String(), c.utf16);
    EXPECT_EQ(text.GetUTF32String(), c.utf32);
    EXPECT_EQ(text.CharCount(), int32(c.utf32.size()));
    EXPECT_EQ(text.NumUTF16TextChars(), int32(c.utf16.size()));
    EXPECT_EQ(StringUtils::ConvertWideStringToUTF8(text), c.utf8);
    for (std::size_t i = 0; i < c.utf32.size(); ++i)
        EXPECT_EQ(text[int32(i)].GetValue(), uint32(c.utf32[i])) << i;

    // Appending code point by code point must give the same string as decoding, so a character
    // above U+FFFF has to be stored as its two units.
    WideString built;
    for (char32_t ch : c.utf32)
        built.AppendUTF32TextChar(UTF32TextChar(uint32(ch)));
    EXPECT_EQ(built, text);

    // GrabCString gives UTF-8. Those bytes are valid, so the C-string constructor reads them back
    // as UTF-8 and not as Windows-1252.
    const PMString asPM(text);
    EXPECT_EQ(std::string(asPM.GrabCString()), c.utf8);
    EXPECT_EQ(PMString(c.utf8.c_str()), asPM);
}

INSTANTIATE_TEST_SUITE_P(Strings, Coding, testing::ValuesIn(kCodingCases),
                         [](const auto& info)
                         {
                             // googletest allows only letters, digits and underscores in a
                             // parameter name, so "bmp end" becomes "bmp_end". The names must also
                             // stay distinct after this change.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

struct InvalidUtf8Case
{
    std::string bytes;
    // A broken sequence becomes U+FFFD and decoding goes on after it. E2 82 at the end is one
    // truncated sequence and gives one mark; in ED A0 80 the A0 may not follow ED, so each byte
    // gives its own.
    std::u16string strict;  // ConvertUTF8RangeToWideString
    // For the invalid rows each byte is read as one Windows-1252 character: E2 82 gives U+00E2 and
    // U+201A.
    std::u16string cString; // the C-string constructors
};

TEST(Utf8, InvalidSequencesBecomeReplacementOrWindows1252)
{
    const InvalidUtf8Case cases[] = {
        // A Windows-1252 text that is not UTF-8: "Æble 5€".
        {"\xC6"
         "ble 5\x80",
         u"\uFFFDble 5\uFFFD", u"\u00C6ble 5\u20AC"},
        // Truncated three-byte sequence at the end.
        {"a\xE2\x82", u"a\uFFFD", u"a\u00E2\u201A"},
        // Overlong encoding of "/" and an encoded surrogate are invalid.
        {"\xC0\xAF", u"\uFFFD\uFFFD", u"\u00C0\u00AF"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", u"\u00ED\u00A0\u20AC"},
        // Above U+10FFFF.
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\u00F4\u0090\u20AC\u20AC"},
        // Valid UTF-8 stays UTF-8 in both.
        {"\xC3\xA6", u"\u00E6", u"\u00E6"},
    };
    for (const auto& c : cases)
    {
        WideString strict;
        StringUtils::ConvertUTF8RangeToWideString(c.bytes, strict);
        EXPECT_EQ(strict.GetUTF16String(), c.strict) << c.bytes;
        EXPECT_EQ(WideString(c.bytes.c_str()).GetUTF16String(), c.cString) << c.bytes;
        // PMString built from a std::string must fall back just as WideString does from a C
        // string, or the same bytes would read differently in the two types.
        EXPECT_EQ(PMString(c.bytes).GetUTF16String(), c.cString) << c.bytes;
    }
}

TEST(Utf8, NulByteEndsTheDecodedText)
{
    const char bytes[] = {'a', 'b', 0, 'c'};
    WideString text("old");
    // The range covers all four bytes, yet decoding stops at the zero and "c" is dropped. The
    // earlier "old" is replaced, not appended to.
    StringUtils::ConvertUTF8RangeToWideString(bytes, bytes + sizeof bytes, text);
    EXPECT_EQ(text, WideString("ab"));
}

TEST(Utf8, ByteOrderMarkIsKept)
{
    WideString text;
    // EF BB BF decodes to U+FEFF and stays as the first character, so a caller that does not want
    // the mark has to remove it.
    StringUtils::ConvertUTF8RangeToWideString("\xEF\xBB\xBFx", text);
    EXPECT_EQ(text.GetUTF16String(), u"\uFEFFx");
}

TEST(Utf8, NullRangeGivesEmptyText)
{
    WideString text("old");
    StringUtils::ConvertUTF8RangeToWideString(nullptr, nullptr, text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(Surrogates, LoneSurrogatesCountAsOneCharacterAndWriteAsReplacement)
{
    // D800 is followed by "b" and DC00 has no high half before it, so neither pairs. Both are kept
    // as they are in memory and are lost only when written as UTF-8, as EF BF BD.
    const WideString text(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)});
    EXPECT_EQ(text.CharCount(), 4);
    EXPECT_EQ(text[1].GetValue(), 0xD800u);
    EXPECT_EQ(text[3].GetValue(), 0xDC00u);
    EXPECT_EQ(StringUtils::ConvertWideStringToUTF8(text), "a\xEF\xBF\xBD"
                                                          "b\xEF\xBF\xBD");
}

TEST(Surrogates, AppendingInvalidCodePointsGivesReplacement)
{
    WideString text;
    // Unlike the UTF-16 constructor, which keeps a lone surrogate, appending a code point replaces
    // one. 0x110000 is the first value past the end of Unicode.
    text.AppendUTF32TextChar(UTF32TextChar(0xD83D));
    text.AppendUTF32TextChar(UTF32TextChar(0x110000));
    EXPECT_EQ(text.GetUTF16String(), u"\uFFFD\uFFFD");
}

TEST(Surrogates, PairSplitAcrossTwoAppendsJoinsIntoOneCharacter)
{
    WideString text(std::u16string{char16_t(0xD83D)});
    EXPECT_EQ(text.CharCount(), 1);
    // D83D and DE00 join as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The count stays 1, so an
    // append cannot simply add the counts of its two parts.
    text.Append(WideString(std::u16string{char16_t(0xDE00)}));
    EXPECT_EQ(text.CharCount(), 1);
    EXPECT_EQ(text[0].GetValue(), 0x1F600u);
}

TEST(Surrogates, PositionsCountCharactersAfterEdits)
{
    WideString text(u"\U0001F600x\U0001F601y");
    EXPECT_EQ(text.CharCount(), 4);
    EXPECT_EQ(text.IndexOfCharacter(UTF32TextChar('y')), 3);
    EXPECT_EQ(text.IndexOfCharacter(UTF32TextChar(0x1F601)), 2);
    // Removing one character here takes out two units; everything after it moves down by one
    // position, so "y" goes from 3 to 2.
    text.Remove(0, 1);
    EXPECT_EQ(text.GetUTF16String(), u"x\U0001F601y");
    EXPECT_EQ(text.IndexOfString(WideString("y")), 2);
    text.Insert(WideString(u"\U0001F602"), 1);
    EXPECT_EQ(text.GetUTF16String(), u"x\U0001F602\U0001F601y");
    EXPECT_EQ(text[2].GetValue(), 0x1F601u);
    // Walking backwards after a forward walk still reads the right characters.
    std::u32string backwards;
    // The index is signed so that the loop can end at -1.
    for (int32 i = text.CharCount() - 1; i >= 0; --i)
        backwards.push_back(char32_t(text[i].GetValue()));
    EXPECT_EQ(backwards, U"y\U0001F601\U0001F602x");
}
} // namespace

namespace
{
TEST(Surrogates, CharacterCountStaysRightWhileAppendingUnitByUnit)
{
    // Appends every unit alone, so pairs form across appends, and checks the count against a
    // fresh count of the same units each time.
    const std::u16string units = u"a\U0001F600\U0001F601b" + std::u16string(1, char16_t(0xDC00)) +
                                 std::u16string(1, char16_t(0xD800)) + u"\U0001F602c";
    WideString built;
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        // The first half of a pair raises the count by one and the second half leaves it: after
        // "a" and D83D it is 2, and after DE00 still 2.
        built.Append(WideString(std::u16string(1, units[i])));
        const WideString fresh(units.substr(0, i + 1));
        ASSERT_EQ(built.CharCount(), fresh.CharCount()) << i;
        ASSERT_EQ(built.GetUTF32String(), fresh.GetUTF32String()) << i;
    }
    // The eight are a, two emoji, b, the lone DC00, the lone D800, the third emoji and c. DC00
    // before D800 is the wrong order for a pair, and D800 before D83D is two high halves.
    EXPECT_EQ(built.CharCount(), 8);
}
} // namespace
