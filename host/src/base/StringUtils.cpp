/*
 * Converts between the string classes and UTF-8 or Windows-1252 bytes through the utf16 functions.
 * The two UTF-8 readers differ on malformed input: ConvertUTF8RangeToWideString puts U+FFFD for
 * it, while DecodeCString takes each stray byte as a Windows-1252 character. Both stop at the
 * first NUL.
 */
#include "StringUtils.h"

#include "base/Utf16.h"

namespace StringUtils
{
void ConvertWideStringToUTF8(const WideString& text, std::string& utf8)
{
    utf8 = utf16::toUtf8(text.GetUTF16String());
}

std::string ConvertWideStringToUTF8(const WideString& text)
{
    return utf16::toUtf8(text.GetUTF16String());
}

void ConvertUTF8RangeToWideString(const char* begin, const char* end, WideString& text)
{
    // Null or reversed pointers clear the target, so no old text stays in it, and end - begin
    // cannot wrap to a huge size below.
    if (!begin || !end || end < begin)
    {
        text.Clear();
        return;
    }
    ConvertUTF8RangeToWideString(std::string_view(begin, std::size_t(end - begin)), text);
}

void ConvertUTF8RangeToWideString(std::string_view utf8, WideString& text)
{
    text = WideString(utf16::fromUtf8(utf8, utf16::InvalidUtf8::Replace, true));
}

void ConvertWindows1252ToWideString(std::string_view bytes, WideString& text)
{
    std::u16string units;
    // One unit per byte is exact, since every Windows-1252 character lies below U+10000. A NUL
    // byte is kept here.
    units.reserve(bytes.size());
    for (char byte : bytes)
        units.push_back(char16_t(utf16::windows1252ToUnicode(uint8(byte))));
    text = WideString(std::move(units));
}

namespace
{
std::string toWindows1252(const UnicodeSavvyString& text, char replacement)
{
    std::string out;
    out.reserve(std::size_t(text.CharCount()));
    // Walks characters, not units, so a surrogate pair gives one replacement instead of two.
    for (UTF32TextChar c : text)
    {
        const int32 byte = utf16::unicodeToWindows1252(c.GetValue());
        out.push_back(byte < 0 ? replacement : char(byte));
    }
    return out;
}
} // namespace

std::string ConvertWideStringToWindows1252(const WideString& text, char replacement)
{
    return toWindows1252(text, replacement);
}

std::string ConvertPMStringToWindows1252(const PMString& text, char replacement)
{
    return toWindows1252(text, replacement);
}

uint32 Windows1252ToUnicode(uint8 byte)
{
    return utf16::windows1252ToUnicode(byte);
}

int32 UnicodeToWindows1252(uint32 codePoint)
{
    return utf16::unicodeToWindows1252(codePoint);
}

std::u16string DecodeCString(std::string_view bytes)
{
    return utf16::fromUtf8(bytes, utf16::InvalidUtf8::Windows1252, true);
}
} // namespace StringUtils
