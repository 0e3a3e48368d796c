// Conversions between the host's texts and 8-bit encodings: UTF-8 and Windows-1252.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>
#include <string_view>

namespace StringUtils
{
// UTF-8 of the text. A lone surrogate in the text is written as U+FFFD.
void ConvertWideStringToUTF8(const WideString& text, std::string& utf8);
std::string ConvertWideStringToUTF8(const WideString& text);

// Replaces text by the decoded UTF-8 bytes [begin, end). A NUL byte ends the text. Each invalid
// or truncated sequence becomes one U+FFFD; a byte-order mark is kept as U+FEFF.
void ConvertUTF8RangeToWideString(const char* begin, const char* end, WideString& text);
void ConvertUTF8RangeToWideString(std::string_view utf8, WideString& text);

// Replaces text by the decoded Windows-1252 bytes (every byte is one character; the five
// bytes that Windows-1252 leaves undefined, 0x81 0x8D 0x8F 0x90 0x9D, map to U+0081 etc.).
void ConvertWindows1252ToWideString(std::string_view bytes, WideString& text);
// Windows-1252 bytes of the text; a character without a byte becomes replacement.
std::string ConvertWideStringToWindows1252(const WideString& text, char replacement = '?');
std::string ConvertPMStringToWindows1252(const PMString& text, char replacement = '?');

// The code point of one Windows-1252 byte.
uint32 Windows1252ToUnicode(uint8 byte);
// The Windows-1252 byte of a code point; -1 when it has none.
int32 UnicodeToWindows1252(uint32 codePoint);

// Decodes 8-bit text as the host's C-string constructors do: UTF-8, and each byte outside a
// valid UTF-8 sequence as Windows-1252.
std::u16string DecodeCString(std::string_view bytes);
} // namespace StringUtils
