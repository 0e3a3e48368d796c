/*
 * Converts text between UTF-16 units, UTF-8 bytes and Windows-1252 bytes, one code point at a
 * time. The decoding loops move on by what they just consumed, at least one unit or byte, so they
 * end on malformed input too. Lone surrogates and values above U+10FFFF become U+FFFD on the way
 * to UTF-8 and in encode; encodeRaw lets surrogates through. Nothing is shared between calls but a
 * constant table.
 */
#include "base/Utf16.h"

#include <array>

namespace utf16
{
namespace
{
// Windows-1252 bytes 0x80-0x9F (Microsoft's cp1252 table). The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as the
// Windows conversion functions do, so every byte round-trips.
// clang-format off
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};
// clang-format on
static_assert(kWindows1252High.size() == 0xA0 - 0x80);

constexpr uint32 kReplacement = 0xFFFD;
} // namespace

std::size_t countChars(std::u16string_view text)
{
    std::size_t count = 0;
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    // A lone surrogate counts as one character, in step with decodeAt and unitsAt.
    while (p < end)
    {
        p += unitsAt(p, end);
        ++count;
    }
    return count;
}

// The case conversions of UnicodeSavvyString write through this, so that a lone surrogate in the
// text is not replaced by U+FFFD.
std::size_t encodeRaw(uint32 codePoint, char16_t out[2])
{
    if (codePoint > 0x10FFFF)
        codePoint = kReplacement;
    if (codePoint < 0x10000)
    {
        out[0] = char16_t(codePoint);
        return 1;
    }
    // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00.
    codePoint -= 0x10000;
    out[0] = char16_t(0xD800 + (codePoint >> 10));
    out[1] = char16_t(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

std::size_t encode(uint32 codePoint, char16_t out[2])
{
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        codePoint = kReplacement;
    return encodeRaw(codePoint, out);
}

void appendUtf8(uint32 cp, std::string& out)
{
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = kReplacement;
    if (cp < 0x80)
        out.push_back(char(cp));
    else if (cp < 0x800)
    {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        // U+20AC takes this branch and becomes 0xE2 0x82 0xAC.
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    // Enough for ASCII only; one unit can take three bytes, so the string may still grow.
    out.reserve(text.size());
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end)
    {
        appendUtf8(decodeAt(p, end), out);
        p += unitsAt(p, end);
    }
    return out;
}

namespace
{
// Length of the valid UTF-8 sequence at p (1 to 4) and its code point; 0 when the bytes at p
// do not start a valid sequence (overlong forms, surrogates and values above U+10FFFF are
// invalid, as RFC 3629 requires).
std::size_t validSequence(const uint8* p, std::size_t available, uint32& cp)
{
    const uint8 b0 = p[0];
    if (b0 < 0x80)
    {
        cp = b0;
        return 1;
    }
    std::size_t length;
    uint32 min;
    // 0xC0 and 0xC1 could only start overlong forms and bytes above 0xF4 only values beyond
    // U+10FFFF, so they are refused below together with stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        length = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        length = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        length = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    }
    else
        return 0;
    // Must come before the loop, which reads p[1] up to p[length - 1].
    if (available < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below min, and ED A0 80
    // to the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Bytes of the maximal prefix of a valid sequence at p (at least 1): one U+FFFD replaces them,
// as the Unicode standard recommends.
std::size_t invalidPrefix(const uint8* p, std::size_t available)
{
    const uint8 b0 = p[0];
    std::size_t length = (b0 >= 0xC2 && b0 <= 0xDF)   ? 2
                         : (b0 >= 0xE0 && b0 <= 0xEF) ? 3
                         : (b0 >= 0xF0 && b0 <= 0xF4) ? 4
                                                      : 1;
    std::size_t i = 1;
    for (; i < length && i < available; ++i)
    {
        // After four lead bytes the second byte has a narrower range, which excludes overlong
        // forms, surrogates and values above U+10FFFF. So E2 82 41 gives 2 and the 'A' is decoded
        // next, while E0 80 80 gives 1 and each 80 then gets a U+FFFD of its own.
        uint8 lo = 0x80, hi = 0xBF;
        if (i == 1)
        {
            if (b0 == 0xE0)
                lo = 0xA0;
            else if (b0 == 0xED)
                hi = 0x9F;
            else if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F;
        }
        if (p[i] < lo || p[i] > hi)
            break;
    }
    return i;
}
} // namespace

std::u16string fromUtf8(std::string_view bytes, InvalidUtf8 invalid, bool stopAtNul)
{
    std::u16string out;
    // Never exceeded: a sequence of up to three bytes gives one unit and one of four bytes gives
    // two.
    out.reserve(bytes.size());
    const uint8* p = reinterpret_cast<const uint8*>(bytes.data());
    std::size_t remaining = bytes.size();
    char16_t units[2];
    while (remaining > 0)
    {
        if (stopAtNul && p[0] == 0)
            break;
        uint32 cp = 0;
        std::size_t used = validSequence(p, remaining, cp);
        if (used == 0)
        {
            if (invalid == InvalidUtf8::Windows1252)
            {
                // Takes a single byte, so that decoding resumes at the next one: E9 61 gives
                // U+00E9 and then 'a', although E9 could lead a sequence of three.
                cp = windows1252ToUnicode(p[0]);
                used = 1;
            }
            else
            {
                cp = kReplacement;
                used = invalidPrefix(p, remaining);
            }
        }
        out.append(units, encode(cp, units));
        p += used;
        remaining -= used;
    }
    return out;
}

uint32 windows1252ToUnicode(uint8 byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kWindows1252High[byte - 0x80];
    return byte;
}

int32 unicodeToWindows1252(uint32 codePoint)
{
    // U+0080 to U+009F are left to the table, because most of those byte values stand for other
    // characters: U+0080 gives -1, U+0081 gives 0x81 and U+20AC, at index 0, gives 0x80.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return int32(codePoint);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
    {
        if (kWindows1252High[i] == codePoint)
            return int32(0x80 + i);
    }
    return -1;
}
} // namespace utf16
