/*
 * Converts one character between its Windows-1252 byte and its Unicode value, giving '?' for a
 * value that has no byte.
 */
#include "PlatformChar.h"

#include "base/Utf16.h"

void PlatformChar::Set(char byte)
{
    _value = utf16::windows1252ToUnicode(uint8(byte));
}

char PlatformChar::GetAsOneByteChar() const
{
    const int32 byte = utf16::unicodeToWindows1252(_value);
    return byte < 0 ? '?' : char(byte);
}
