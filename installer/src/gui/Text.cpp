/*
 * Replaces text and converts whole strings between UTF-8, UTF-16 and Windows-1252. Both replace
 * functions share one left-to-right scan and differ only in how they compare and how far they
 * step. The value that DetectEncoding derives from the raw bytes selects the branch in
 * DecodeToUtf8 and in EncodeFromUtf8, so text edited as UTF-8 can go back to the encoding it came
 * in. No state is kept between calls.
 */
#include "gui/Text.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

namespace gui
{

namespace
{

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five unassigned bytes (read as C1 controls).
static constexpr std::array<char32_t, 32> CP1252_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

// Checks no bounds itself: find.size() bytes must be present from at onwards, which Replace makes
// sure of before it calls a matcher.
bool EqualsIgnoringCase(const std::string& text, size_t at, const std::string& find)
{
    // The casts to unsigned char are needed because tolower is undefined for negative values,
    // which bytes from 0x80 up have where char is signed.
    for (size_t i = 0; i < find.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(find[i])))
            return false;
    return true;
}

// Copies text into a new string and swaps matches on the way. The scan resumes behind each match,
// so inserted text is never searched again: replacing "a" with "aa" in "aba" gives "aabaa" and
// ends.
template <typename Match>
std::string Replace(const std::string& text, const std::string& find, const std::string& with,
                    Match matches, size_t unit = 1)
{
    // An empty find would match everywhere without moving i forward, so the loop would never end.
    if (find.empty())
        return text;
    std::string result;
    size_t i = 0;
    while (i < text.size())
    {
        if (i + find.size() <= text.size() && matches(text, i, find))
        {
            result += with;
            i += find.size();
        }
        else
        {
            // Steps a whole unit so that the next comparison starts on a unit boundary; substr
            // shortens the last piece if fewer bytes remain.
            result += text.substr(i, unit);
            i += unit;
        }
    }
    return result;
}

// Decodes UTF-8; false on malformed input.
bool Utf8ToCodePoints(const std::string& bytes, std::vector<char32_t>& out)
{
    for (size_t i = 0; i < bytes.size();)
    {
        unsigned char c = bytes[i];
        // The lead byte tells how many continuation bytes follow: 0xE2 >> 4 is 14, so two follow.
        // A stray continuation byte or a lead byte from 0xF8 up gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= bytes.size())
            return false;
        // Keeps the payload bits of the lead byte: with two bytes to follow the mask is 0x3F >> 2
        // = 0x0F, so 0xE2 leaves 2.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
        {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
        // Refuses forms longer than necessary (C0 80 would decode to 0, below the two-byte minimum
        // 0x80), values past the Unicode range and surrogates, which UTF-8 may not hold.
        if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

// Splits the code point into groups of six bits from the low end; U+20AC becomes E2 82 AC. The
// value is not checked, so surrogates must be replaced beforehand.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::string& out, char16_t unit, bool bigEndian)
{
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

} // namespace

std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with)
{
    return Replace(text, find, with, EqualsIgnoringCase);
}

std::string ReplaceAllB(const std::string& text, const std::string& find, const std::string& with,
                        size_t unit)
{
    // With a unit of 2, the search for UTF-16LE "A" (41 00) skips the false hit at offset 1 of 00
    // 41 00 42, where the bytes belong to two different characters.
    return Replace(
        text, find, with, [](const std::string& t, size_t at, const std::string& f)
        { return t.compare(at, f.size(), f) == 0; }, unit);
}

size_t ByteOrderMarkSize(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8Bom                                           ? 3
           : encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2
                                                                                      : 0;
}

size_t CodeUnitSize(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1;
}

TextEncoding DetectEncoding(const std::string& bytes)
{
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return TextEncoding::Utf8Bom;
    if (bytes.rfind("\xFF\xFE", 0) == 0)
        return TextEncoding::Utf16LE;
    if (bytes.rfind("\xFE\xFF", 0) == 0)
        return TextEncoding::Utf16BE;
    std::vector<char32_t> ignored;
    // Empty or pure ASCII input passes as UTF-8. Since Windows-1252 is the fallback for whatever
    // fails the strict decoder, detection always gives an answer.
    return Utf8ToCodePoints(bytes, ignored) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string DecodeToUtf8(const std::string& bytes, TextEncoding encoding)
{
    std::string out;
    switch (encoding)
    {
    case TextEncoding::Utf8Bom:
        // Relies on the mark being there: substr throws when fewer than three bytes are given.
        return bytes.substr(3);
    case TextEncoding::Utf8:
        return bytes;
    case TextEncoding::Windows1252:
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point; inside, the table
        // decides, so 0x80 becomes U+20AC.
        for (unsigned char c : bytes)
            AppendUtf8(out, c >= 0x80 && c <= 0x9F && CP1252_HIGH[c - 0x80] ? CP1252_HIGH[c - 0x80]
                                                                            : char32_t(c));
        return out;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
    {
        const bool big = encoding == TextEncoding::Utf16BE;
        auto unitAt = [&](size_t i)
        {
            unsigned char a = bytes[i], b = bytes[i + 1];
            return static_cast<char16_t>(big ? (a << 8) | b : (b << 8) | a);
        };
        // Starts behind the two-byte mark without looking at it. An odd byte at the end is
        // dropped, as it makes no full unit.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        {
            char32_t unit = unitAt(i);
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size())
            {
                char32_t low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    // Joins the ten payload bits of each half: D83D DE00 gives 0x10000 + (0x3D <<
                    // 10) + 0x200 = U+1F600.
                    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            // A surrogate without its partner has no UTF-8 form and becomes the replacement
            // character U+FFFD.
            AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit);
        }
        return out;
    }
    }
    return out;
}

std::string EncodeFromUtf8(const std::string& utf8, TextEncoding encoding)
{
    std::vector<char32_t> points;
    if (!Utf8ToCodePoints(utf8, points))
        return encoding == TextEncoding::Utf8Bom ? "\xEF\xBB\xBF" + utf8 : utf8;
    std::string out;
    switch (encoding)
    {
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + utf8;
    case TextEncoding::Utf8:
        return utf8;
    case TextEncoding::Windows1252:
        for (char32_t cp : points)
        {
            if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
            {
                out += static_cast<char>(cp);
                continue;
            }
            // The position in the table gives the byte: U+2019 sits at index 18 and is written as
            // 0x92. A character not found, such as U+4E2D, becomes "&#20013;".
            size_t index = 0;
            while (index < CP1252_HIGH.size() && CP1252_HIGH[index] != cp)
                ++index;
            if (index < CP1252_HIGH.size())
                out += static_cast<char>(0x80 + index);
            else
                out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
        }
        return out;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
    {
        const bool big = encoding == TextEncoding::Utf16BE;
        AppendUtf16(out, 0xFEFF, big);
        for (char32_t cp : points)
        {
            if (cp >= 0x10000)
            {
                // Code points beyond 16 bits need a surrogate pair: U+1F600 less 0x10000 is
                // 0xF600, which splits into D83D and DE00.
                AppendUtf16(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), big);
                AppendUtf16(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), big);
            }
            else
                AppendUtf16(out, static_cast<char16_t>(cp), big);
        }
        return out;
    }
    }
    return out;
}

} // namespace gui
