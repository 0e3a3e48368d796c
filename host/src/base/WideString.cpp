/*
 * Builds wide strings from C strings, UTF-16 and PMString, and edits and searches them through the
 * functions of UnicodeSavvyString. Positions and counts are in characters, a surrogate pair being
 * one; the base class turns them into units, limits them to the text and keeps the character
 * count.
 */
#include "WideString.h"

#include "IPMStream.h"
#include "PMString.h"
#include "StringUtils.h"

// Null gives an empty string. Bytes that are not valid UTF-8 are read as Windows-1252.
WideString::WideString(const char* cString)
    : UnicodeSavvyString(cString ? StringUtils::DecodeCString(cString) : std::u16string())
{
}

// A NUL inside the string ends the text, although std::string itself can hold more after it.
WideString::WideString(const std::string& cString)
    : UnicodeSavvyString(StringUtils::DecodeCString(cString))
{
}

WideString::WideString(const char16_t* utf16)
    : UnicodeSavvyString(utf16 ? std::u16string(utf16) : std::u16string())
{
}

WideString::WideString(std::u16string utf16) : UnicodeSavvyString(std::move(utf16)) {}

WideString::WideString(const PMString& text) : UnicodeSavvyString(text.GetUTF16String()) {}

void WideString::Append(const WideString& text)
{
    appendUnits(text.GetUTF16String());
}

void WideString::Append(const PMString& text)
{
    appendUnits(text.GetUTF16String());
}

void WideString::Insert(const WideString& text, int32 pos)
{
    insertChars(pos, text.GetUTF16String());
}

void WideString::Remove(int32 pos, int32 count)
{
    removeChars(pos, count);
}

// Drops count characters from the end instead of cutting to that length: "abcde" with 2 leaves
// "abc". Zero or less changes nothing.
void WideString::Truncate(int32 count)
{
    truncateChars(count);
}

// A count of zero or less inserts without removing, and a position past the end appends.
void WideString::Replace(int32 pos, int32 count, const WideString& text)
{
    replaceChars(pos, count, text.GetUTF16String());
}

// A range outside the text gives an empty string, not a null pointer.
std::unique_ptr<WideString> WideString::Substring(int32 pos, int32 count) const
{
    return std::make_unique<WideString>(substringUnits(pos, count));
}

// A negative start searches from the beginning; a start beyond the end gives -1, as does a text
// not found.
int32 WideString::IndexOfString(const WideString& text, int32 start) const
{
    return findUnits(text.GetUTF16String(), start);
}

int32 WideString::IndexOfCharacter(UTF32TextChar c, int32 start) const
{
    WideString one;
    one.Append(c);
    return IndexOfString(one, start);
}

int32 WideString::LastIndexOfString(const WideString& text) const
{
    return findLastUnits(text.GetUTF16String());
}

int32 WideString::LastIndexOfCharacter(UTF32TextChar c) const
{
    WideString one;
    one.Append(c);
    return LastIndexOfString(one);
}

void WideString::ReadWrite(IPMStream* stream)
{
    if (stream)
        stream->XferString(*this);
}
