// Windows-1252, the 8-bit text of this platform: every byte round-trips.
#include "PlatformChar.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

namespace
{
// Pins the mapping between Windows-1252 bytes and Unicode in both directions, through the string
// conversions of StringUtils and through the single character PlatformChar. A round trip of the
// bytes shows that none is lost or shared, but it would also pass with a table that is wrong the
// same way both ways, so chosen bytes are checked against their code points as well. The last
// tests cover characters that have no byte, and comparisons where a char and an integer of equal
// value differ.
TEST(Windows1252, EveryByteRoundTrips)
{
    std::string all;
    // Starts at 1, hence 255 characters; byte 0 is covered by the PlatformChar loop below.
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(char(byte));
    WideString text;
    StringUtils::ConvertWindows1252ToWideString(all, text);
    EXPECT_EQ(text.CharCount(), 255);
    EXPECT_EQ(StringUtils::ConvertWideStringToWindows1252(text), all);
    for (int byte = 0; byte < 256; ++byte)
    {
        const PlatformChar c{char(byte)};
        // Without the cast a signed char would give -128 for byte 0x80 and the comparison would
        // fail.
        EXPECT_EQ(uint8(c.GetAsOneByteChar()), byte);
    }
}

TEST(Windows1252, HighControlRangeMapsToTypographicCharacters)
{
    // The five bytes that Windows-1252 leaves unassigned, 81, 8D, 8F, 90 and 9D, map to the
    // control code of the same value, so they survive a round trip. From A0 on, byte and code
    // point are equal.
    const struct
    {
        uint8 byte;
        uint32 codePoint;
    } cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x85, 0x2026}, {0x8A, 0x0160},
        {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x91, 0x2018}, {0x93, 0x201C}, {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC6, 0x00C6}, {0xFF, 0x00FF},
        {0x41, 0x0041},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(StringUtils::Windows1252ToUnicode(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(StringUtils::UnicodeToWindows1252(c.codePoint), int32(c.byte)) << int(c.byte);
        EXPECT_EQ(PlatformChar(char(c.byte)).GetValue(), c.codePoint);
    }
}

TEST(Windows1252, CharactersWithoutAByteBecomeTheReplacement)
{
    EXPECT_EQ(StringUtils::UnicodeToWindows1252(0x0080), -1); // C1 control that 0x80 replaced
    EXPECT_EQ(StringUtils::UnicodeToWindows1252(0x0100), -1);
    EXPECT_EQ(StringUtils::UnicodeToWindows1252(0x1F600), -1);
    // UnicodeToWindows1252 reports a missing byte as -1 and leaves the choice to its caller; here
    // the caller puts "?" in its place.
    EXPECT_EQ(PlatformChar(UTF32TextChar(0x4E2D)).GetAsOneByteChar(), '?');
    // One replacement is written for each character, not each unit: the emoji's two units give a
    // single underscore.
    EXPECT_EQ(StringUtils::ConvertWideStringToWindows1252(WideString(u"a\u4E2D\U0001F600b"), '_'),
              "a__b");
    EXPECT_EQ(StringUtils::ConvertPMStringToWindows1252(PMString("\xE2\x82\xAC"
                                                                 "5")),
              "\x80"
              "5");
}

TEST(PlatformChar, ComparesCharsAsBytesAndIntegersAsCodePoints)
{
    const PlatformChar euro(char(0x80));
    EXPECT_TRUE(euro == char(0x80));
    EXPECT_TRUE(euro == 0x20AC);
    // A char is taken as a Windows-1252 byte and an integer as a code point, so the integer 0x80
    // means U+0080 and not the euro sign. Dropping a cast to char changes the answer.
    EXPECT_FALSE(euro == 0x80);
    EXPECT_TRUE(PlatformChar('\r') == int(kTextChar_CR));
    EXPECT_TRUE(PlatformChar('7').IsNumber());
    EXPECT_TRUE(PlatformChar('\t').IsSpace());
    EXPECT_FALSE(PlatformChar('x').IsSpace());
}
} // namespace
