// UTF-16, UTF-8 and Windows-1252 coding shared by the string types (internal).
#pragma once

#include "BaseTypes.h"

#include <string>
#include <string_view>

namespace utf16
{
constexpr bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
constexpr bool isSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}

// Units taken by the character at p (2 for a complete pair, else 1); p < end.
inline std::size_t unitsAt(const char16_t* p, const char16_t* end)
{
    return (isHigh(p[0]) && p + 1 < end && isLow(p[1])) ? 2 : 1;
}
// The character at p; a lone surrogate gives its own value. p < end.
inline uint32 decodeAt(const char16_t* p, const char16_t* end)
{
    if (isHigh(p[0]) && p + 1 < end && isLow(p[1]))
        return 0x10000 + ((uint32(p[0]) - 0xD800) << 10) + (uint32(p[1]) - 0xDC00);
    return p[0];
}
std::size_t countChars(std::u16string_view text);
// Writes the code point as 1 or 2 units; a surrogate value or one above U+10FFFF gives U+FFFD.
std::size_t encode(uint32 codePoint, char16_t out[2]);
// As encode, but a surrogate value is written as the single unit it is.
std::size_t encodeRaw(uint32 codePoint, char16_t out[2]);

// UTF-8 of the units; lone surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
void appendUtf8(uint32 codePoint, std::string& out);

enum class InvalidUtf8
{
    Replace,     // each invalid sequence becomes U+FFFD
    Windows1252, // each byte outside a valid sequence is a Windows-1252 character
};
// Decodes UTF-8; stopAtNul ends the text at the first NUL byte.
std::u16string fromUtf8(std::string_view bytes, InvalidUtf8 invalid, bool stopAtNul);

uint32 windows1252ToUnicode(uint8 byte);
// -1 when the code point has no Windows-1252 byte.
int32 unicodeToWindows1252(uint32 codePoint);
} // namespace utf16
