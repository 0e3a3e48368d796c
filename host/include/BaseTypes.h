// Fixed-width integers, flags, character codes and result codes shared by the host API.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using uchar = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

// The host's two-byte boolean: kTrue or kFalse.
using bool16 = int16;
inline constexpr bool16 kTrue = 1;
inline constexpr bool16 kFalse = 0;

inline constexpr int32 kMaxInt32 = std::numeric_limits<int32>::max();
inline constexpr int32 kMinInt32 = std::numeric_limits<int32>::min();

// One UTF-16 code unit, as the host's text is stored.
using UTF16TextChar = char16_t;
using textchar = UTF16TextChar;

// One Unicode code point (a whole character, never half of a surrogate pair).
class UTF32TextChar
{
public:
    constexpr UTF32TextChar() = default;
    constexpr UTF32TextChar(uint32 codePoint) : _value(codePoint) {}
    constexpr uint32 GetValue() const { return _value; }
    friend constexpr bool operator==(UTF32TextChar, UTF32TextChar) = default;
    friend constexpr auto operator<=>(UTF32TextChar, UTF32TextChar) = default;

private:
    uint32 _value = 0;
};

inline constexpr uint32 kTextChar_Null = 0x00;
inline constexpr uint32 kTextChar_Tab = 0x09;
inline constexpr uint32 kTextChar_LF = 0x0A;
inline constexpr uint32 kTextChar_CR = 0x0D;
inline constexpr uint32 kTextChar_Space = 0x20;
inline constexpr uint32 kTextChar_ZeroSpaceNoBreak = 0xFEFF;
inline constexpr uint32 kTextChar_ObjectReplacementCharacter = 0xFFFC;
inline constexpr uint32 kTextChar_ReplacementCharacter = 0xFFFD;

// Result of host operations: kSuccess (0) or a failure code (kCancel is in ErrorUtils.h).
using ErrorCode = int32;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;

// Four-character Mac file type and creator codes; accepted and ignored on this platform.
using OSType = uint32;
constexpr OSType MakeOSType(const char (&code)[5])
{
    return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
           (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3]));
}
inline constexpr OSType kAnyFileType = MakeOSType("????");
