#pragma once
// Identifiers as they are written in messages: "0x2C04".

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

template <typename Space> std::string HexID(IDType<Space> id)
{
    return HexNumber(id.Get());
}

} // namespace kx
