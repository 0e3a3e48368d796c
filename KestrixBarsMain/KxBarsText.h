// Host strings to and from the byte-level barcode code, which works on UTF-8 text.
#pragma once

#include "PMString.h"

#include <string>

namespace KxBars
{

// The text as UTF-8; a NUL character stays in it (Code 128 can carry NUL).
inline std::string Utf8(const PMString& text)
{
    return text.GetUTF8String();
}

// A host string of ASCII text (module strings, digits, messages in ASCII).
inline PMString FromAscii(const std::string& ascii)
{
    return PMString(std::u16string(ascii.begin(), ascii.end()));
}

} // namespace KxBars
