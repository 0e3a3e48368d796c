// One character of a PMString. Its one-byte form is Windows-1252 (the 8-bit text of this
// platform).
#pragma once

#include "BaseTypes.h"

class PlatformChar
{
public:
    constexpr PlatformChar() = default;
    // From one Windows-1252 byte (0x80 is the euro sign).
    PlatformChar(char byte) { Set(byte); }
    // From a code point.
    constexpr PlatformChar(UTF32TextChar c) : _value(c.GetValue()) {}

    // Sets the character from one Windows-1252 byte.
    void Set(char byte);
    void SetFromUnicode(UTF32TextChar c) { _value = c.GetValue(); }

    // The code point.
    constexpr uint32 GetValue() const { return _value; }
    constexpr UTF32TextChar GetAsUTF32TextChar() const { return UTF32TextChar(_value); }
    // The Windows-1252 byte of the character; '?' when it has none.
    char GetAsOneByteChar() const;

    // ASCII classes.
    constexpr bool16 IsNumber() const { return _value >= '0' && _value <= '9'; }
    constexpr bool16 IsAlpha() const
    {
        return (_value >= 'a' && _value <= 'z') || (_value >= 'A' && _value <= 'Z');
    }
    // Space, TAB, CR, LF, vertical tab, form feed and no-break space.
    constexpr bool16 IsSpace() const
    {
        return _value == ' ' || (_value >= 0x09 && _value <= 0x0D) || _value == 0xA0;
    }

    friend constexpr bool operator==(PlatformChar, PlatformChar) = default;
    // A char compares as a Windows-1252 byte, an integer as a code point.
    friend bool operator==(PlatformChar a, char byte) { return a == PlatformChar(byte); }
    friend constexpr bool operator==(PlatformChar a, int codePoint)
    {
        return codePoint >= 0 && a._value == uint32(codePoint);
    }
    friend constexpr bool operator==(PlatformChar a, uint32 codePoint)
    {
        return a._value == codePoint;
    }
    friend constexpr bool operator==(PlatformChar a, UTF32TextChar c)
    {
        return a._value == c.GetValue();
    }

private:
    uint32 _value = 0;
};
