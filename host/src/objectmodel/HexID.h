#pragma once
// Identifiers as they are written in messages ("0x2C04"), and reading hexadecimal digits.

#include "IDTypes.h"

#include <cstdio>
#include <string>

namespace kx
{

inline std::string HexNumber(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// The value of one hexadecimal digit, -1 for any other character.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

template <typename Space> std::string HexID(IDType<Space> id)
{
    return HexNumber(id.Get());
}

} // namespace kx
