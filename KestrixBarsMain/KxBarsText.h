// Host strings to and from the byte-level barcode code, which works on UTF-8 text. Barcode
// data is nearly always ASCII, so that case is copied unit by unit.
#pragma once

#include "PMString.h"

#include <string>
#include <string_view>

namespace KxBars
{

// The text as UTF-8; a NUL character stays in it (Code 128 can carry NUL).
inline std::string Utf8(const PMString& text)
{
    const std::u16string& units = text.GetUTF16String();
    std::string bytes(units.size(), '\0');
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] >= 0x80)
            return text.GetUTF8String();
        bytes[i] = static_cast<char>(units[i]);
    }
    return bytes;
}

// A host string of ASCII text (module strings, check characters).
inline PMString FromAscii(const std::string& ascii)
{
    return PMString(std::u16string(ascii.begin(), ascii.end()));
}

// A host string of UTF-8 text (the user's digits handed back with something appended).
inline PMString FromUtf8(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return PMString(text);
    return FromAscii(text);
}

// Runs a byte-level encoder on a host string and gives its module string as a host string.
inline PMString EncodeHostString(std::string (*encoder)(std::string_view), const PMString& data)
{
    return FromAscii(encoder(Utf8(data)));
}

} // namespace KxBars
