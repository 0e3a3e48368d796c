// Internal: a BIT column's value as its number, on every road of the SQL back ends. The server's
// text of a BIT value is its bytes (a BIT(8) of 1 is the character U+0001, a typed "7" would be
// stored as the byte 0x37); the suite reads it as its number in decimal and writes a typed whole
// number as a number, so that the server stores its bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KXCOBitValue
{

// The number of a BIT value's bytes as the server sends them (most significant first, at most
// eight: a BIT(64)), in decimal.
std::string DecimalOf(std::string_view bytes);
// The same written at out, which has room for kLongestDecimal units; returns the end.
char16_t* WriteDecimalOf(char16_t* out, std::string_view bytes);
inline constexpr std::size_t kLongestDecimal = 20; // 18446744073709551615

// The number a typed value stands for in a BIT column of width bits, in decimal without leading
// zeros: ASCII digits only (leading zeros too) whose number the column holds; nullopt for
// anything else ("", "-1", "1.5", " 7", "256" for a BIT(8)).
std::optional<std::string> NumberOf(std::u16string_view typed, unsigned width);

// "The field "F" is a BIT(8) column: it takes a whole number from 0 to 255, not "abc".": why a
// typed value is not written.
std::string Refusal(std::string_view field, unsigned width, std::u16string_view typed);

} // namespace KXCOBitValue
