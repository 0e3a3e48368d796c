// WideString: positions by character, comparison by code point, case mapping.
#include "WideString.h"
#include "PMString.h"

#include <gtest/gtest.h>

namespace
{
// "a😀b😁c": five characters, seven UTF-16 units.
const WideString kText(u"a\U0001F600b\U0001F601c");

// Position and count are both in characters, and a count past the end is cut to what is left: {3,
// 9} gives the two characters from position 3. A start at the length or below zero gives an empty
// text; {-1, 2} does not yield the first character.
TEST(WideString, SubstringCountsCharactersNotUnits)
{
    const struct
    {
        int32 pos, count;
        const char16_t* expected;
    } cases[] = {
        {0, 2, u"a\U0001F600"}, {1, 1, u"\U0001F600"}, {1, 3, u"\U0001F600b\U0001F601"},
        {3, 9, u"\U0001F601c"}, {4, 1, u"c"},          {5, 1, u""},
        {-1, 2, u""},           {2, 0, u""},           {0, kMaxInt32, u"a\U0001F600b\U0001F601c"},
    };
    for (const auto& c : cases)
    {
        const auto sub = kText.Substring(c.pos, c.count);
        // Stops the test here because the next line dereferences the result. Out-of-range
        // positions must give an empty string, not a null pointer.
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetUTF16String(), c.expected) << c.pos << "," << c.count;
    }
}

TEST(WideString, EditsWorkOnWholeCharacters)
{
    // The lambdas capture nothing, so they convert to plain function pointers. Ranges are cut to
    // the text: Remove(3, 7) takes the last two characters, Remove(5, 1) starts at the end and
    // changes nothing, and an insert at 40 appends. Insert at 2 lands after the whole pair, which
    // is unit 3.
    const struct
    {
        const char* name;
        void (*edit)(WideString&);
        const char16_t* expected;
    } cases[] = {
        {"remove pair", [](WideString& s) { s.Remove(1, 1); }, u"ab\U0001F601c"},
        {"remove to end", [](WideString& s) { s.Remove(3, 7); }, u"a\U0001F600b"},
        {"remove outside", [](WideString& s) { s.Remove(5, 1); }, u"a\U0001F600b\U0001F601c"},
        {"insert after pair", [](WideString& s) { s.Insert(WideString("X"), 2); },
         u"a\U0001F600Xb\U0001F601c"},
        {"insert past end", [](WideString& s) { s.Insert(WideString("X"), 40); },
         u"a\U0001F600b\U0001F601cX"},
        {"replace pair", [](WideString& s) { s.Replace(3, 1, WideString("Y")); },
         u"a\U0001F600bYc"},
        {"truncate pair", [](WideString& s) { s.Truncate(2); }, u"a\U0001F600b"},
        {"append char", [](WideString& s) { s.Append(UTF32TextChar(0x1F602)); },
         u"a\U0001F600b\U0001F601c\U0001F602"},
    };
    for (const auto& c : cases)
    {
        // Each edit works on its own copy, as kText is shared by the other tests.
        WideString text = kText;
        c.edit(text);
        EXPECT_EQ(text.GetUTF16String(), c.expected) << c.name;
    }
}

TEST(WideString, CharacterAccessAtBoundsIsZero)
{
    EXPECT_EQ(kText.CharCount(), 5);
    EXPECT_EQ(kText.NumUTF16TextChars(), 7);
    EXPECT_EQ(kText[3].GetValue(), 0x1F601u);
    EXPECT_EQ(kText[4].GetValue(), uint32('c'));
    // The position just past the end and a negative one both read as 0, so a caller can look one
    // character beyond the text without checking the length first.
    EXPECT_EQ(kText[5].GetValue(), 0u);
    EXPECT_EQ(kText[-1].GetValue(), 0u);
    EXPECT_EQ(kText.GetUTF32TextChar(1).GetValue(), 0x1F600u);
}

TEST(WideString, CompareOrdersByCodePoint)
{
    // In UTF-16 unit order U+FF61 would sort after the surrogates of U+1F600; by code point
    // it sorts before.
    EXPECT_LT(WideString(u"\uFF61").compare(WideString(u"\U0001F600")), 0);
    EXPECT_GT(WideString(u"\U0001F600").compare(WideString(u"\uFF61")), 0);
    EXPECT_LT(WideString("ab").compare(WideString("abc")), 0);
    // The first differing character decides before the length does; length counts only when one
    // text is the start of the other, as with "ab" and "abc".
    EXPECT_GT(WideString("b").compare(WideString("abc")), 0);
    EXPECT_EQ(WideString("abc").compare(WideString("abc")), 0);
    EXPECT_LT(WideString("").compare(WideString("a")), 0);
    EXPECT_TRUE(WideString("A") != WideString("a"));
}

TEST(WideString, ToLowerLeavesOtherCharactersAlone)
{
    // U+00C5 becomes U+00E5, so the mapping reaches beyond ASCII, while the equals sign and the
    // surrogate pair must come through unchanged.
    WideString text(u"Name=\u00C5SE \U0001F600 ID");
    text.ToLower();
    EXPECT_EQ(text.GetUTF16String(), u"name=\u00E5se \U0001F600 id");
}

TEST(WideString, IteratesByCharacter)
{
    std::u32string seen;
    // The loop takes five steps, not seven: the iterator moves over a pair as one character.
    for (UTF32TextChar c : kText)
        seen.push_back(char32_t(c.GetValue()));
    EXPECT_EQ(seen, U"a\U0001F600b\U0001F601c");
}

TEST(WideString, SearchFindsCharacterPositions)
{
    EXPECT_EQ(kText.IndexOfString(WideString("b")), 2);
    // The result is a character position: the match begins at unit 4 but is reported as 3.
    EXPECT_EQ(kText.IndexOfString(WideString(u"\U0001F601c")), 3);
    // The search starts at position 3, past the only "b" at 2, so it reports -1.
    EXPECT_EQ(kText.IndexOfString(WideString("b"), 3), -1);
    EXPECT_EQ(kText.LastIndexOfCharacter(UTF32TextChar('c')), 4);
    EXPECT_TRUE(kText.Contains(WideString(u"\U0001F600b")));
}
} // namespace

TEST(WideString, AStringGivenAShortTextKeepsNoRoomOfItsLargeOne)
{
    // The standard string's move assignment keeps its buffer when the text moved in is short:
    // a large record emptied or replaced must give its memory back.
    const std::u16string large(1 << 20, u'a');
    const struct
    {
        const char* how;
        void (*replace)(WideString&);
    } cases[] = {
        {"move-assigned an empty string", [](WideString& s) { s = WideString(); }},
        {"move-assigned a short string", [](WideString& s) { s = WideString(u"ab"); }},
        {"cleared", [](WideString& s) { s.Clear(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        // The string takes over a copy of the large text, so it really owns a buffer of about a
        // million units before it is replaced.
        WideString text{std::u16string(large)};
        c.replace(text);
        // The bound is loose on purpose of portability: the smallest capacity differs between
        // standard libraries, but a kept buffer would be over a million units.
        EXPECT_LT(text.GetUTF16String().capacity(), 1000u);
    }
    PMString name{WideString{std::u16string(large)}};
    name = PMString("short");
    EXPECT_LT(name.GetUTF16String().capacity(), 1000u);
}

TEST(WideString, AStringGivenShortTextsKeepsItsSmallRoom)
{
    // A field, a name or a barcode's digits given one short text after another (a struct of
    // strings reset by assigning a new one) reuses its buffer: freeing and allocating it each
    // time made barcode encoding a quarter slower.
    const struct
    {
        const char* how;
        void (*replace)(PMString&);
    } cases[] = {
        {"move-assigned an empty string", [](PMString& s) { s = PMString(); }},
        {"move-assigned a short string", [](PMString& s) { s = PMString("ab"); }},
        {"cleared", [](PMString& s) { s.Clear(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        // At 22 characters the text is longer than the common standard libraries store inside the
        // string object, so data() points to an allocated buffer whose reuse can be seen.
        PMString digits("4006381333931 and more");
        const std::size_t room = digits.GetUTF16String().capacity();
        // Equal capacity alone would also result from freeing the buffer and allocating one of the
        // same size, so the address is compared too. The pointer is only compared, never read
        // through.
        const char16_t* buffer = digits.GetUTF16String().data();
        c.replace(digits);
        EXPECT_EQ(digits.GetUTF16String().capacity(), room);
        EXPECT_EQ(digits.GetUTF16String().data(), buffer);
    }
}
