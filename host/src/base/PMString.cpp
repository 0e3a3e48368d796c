/*
 * Builds, edits, searches and compares text held as UTF-16. Most editing and searching is handed
 * to the UnicodeSavvyString base, with other kinds of argument first turned into a PMString or
 * into units. Byte strings come in through StringUtils::DecodeCString and leave as UTF-8 through
 * GrabCString. Translation goes through one translator shared by all strings, which must be set
 * before Translate has any effect.
 */
#include "PMString.h"

#include "IPMStream.h"
#include "StringUtils.h"
#include "WideString.h"
#include "base/Utf16.h"

// A null pointer gives an empty string, so Append(const char*) also accepts null and adds nothing.
PMString::PMString(const char* cString)
    : UnicodeSavvyString(cString ? StringUtils::DecodeCString(cString) : std::u16string())
{
}

PMString::PMString(const std::string& cString)
    : UnicodeSavvyString(StringUtils::DecodeCString(cString))
{
}

PMString::PMString(const WideString& text) : UnicodeSavvyString(text.GetUTF16String()) {}

PMString::PMString(std::u16string utf16) : UnicodeSavvyString(std::move(utf16)) {}

void PMString::SetChar(int32 pos, PlatformChar c)
{
    if (pos < 0 || pos >= CharCount())
        return;
    // A character takes one or two UTF-16 units, so its position has to be turned into a unit
    // range, and the replacement can change the length of the text.
    std::size_t first, last;
    unitRange(pos, 1, first, last);
    char16_t units[2];
    replaceUnits(first, last, std::u16string_view(units, utf16::encode(c.GetValue(), units)));
}

void PMString::Append(const PMString& text)
{
    appendUnits(text.GetUTF16String());
}

void PMString::Append(const char* cString)
{
    Append(PMString(cString));
}

void PMString::Append(PlatformChar c)
{
    AppendUTF32TextChar(c.GetAsUTF32TextChar());
}

void PMString::Append(const WideString& text)
{
    appendUnits(text.GetUTF16String());
}

void PMString::Insert(const PMString& text, int32 pos)
{
    insertChars(pos, text.GetUTF16String());
}

void PMString::Insert(PlatformChar c, int32 pos)
{
    PMString one;
    one.Append(c);
    Insert(one, pos);
}

void PMString::Remove(int32 pos, int32 count)
{
    removeChars(pos, count);
}

void PMString::Truncate(int32 count)
{
    truncateChars(count);
}

void PMString::Replace(int32 pos, int32 count, const PMString& text)
{
    replaceChars(pos, count, text.GetUTF16String());
}

std::unique_ptr<PMString> PMString::Substring(int32 pos, int32 count) const
{
    return std::make_unique<PMString>(substringUnits(pos, count));
}

// Items count from 1 and the result is never null. In "a,b,c" item 2 starts after the first comma
// and ends before the second, giving "b". A missing item and an empty one, as in "a,,b", both come
// back empty.
std::unique_ptr<PMString> PMString::GetItem(const PMString& delimiter, int32 n) const
{
    auto item = std::make_unique<PMString>();
    if (n < 1)
        return item;
    const std::u16string_view text = GetUTF16String();
    const std::u16string_view delim = delimiter.GetUTF16String();
    // Searching for an empty delimiter would match at once without moving on, so the whole text is
    // taken as item 1.
    if (delim.empty())
    {
        if (n == 1)
            *item = *this;
        return item;
    }
    std::size_t start = 0;
    for (int32 i = 1; i < n; ++i)
    {
        const std::size_t found = text.find(delim, start);
        if (found == std::u16string_view::npos)
            return item;
        start = found + delim.size();
    }
    const std::size_t end = text.find(delim, start);
    *item = PMString(std::u16string(text.substr(
        start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start)));
    return item;
}

int32 PMString::IndexOfString(const PMString& text, int32 start) const
{
    return findUnits(text.GetUTF16String(), start);
}

int32 PMString::IndexOfCharacter(PlatformChar c, int32 start) const
{
    // Searching for a one-character string also finds a character that takes two units.
    PMString one;
    one.Append(c);
    return IndexOfString(one, start);
}

int32 PMString::LastIndexOfString(const PMString& text) const
{
    return findLastUnits(text.GetUTF16String());
}

int32 PMString::LastIndexOfCharacter(PlatformChar c) const
{
    PMString one;
    one.Append(c);
    return LastIndexOfString(one);
}

void PMString::StripWhiteSpace()
{
    const std::u16string& text = GetUTF16String();
    // Unicode has no white space above U+FFFF, so testing single units is enough.
    auto isSpace = [](char16_t u) { return PlatformChar(UTF32TextChar(u)).IsSpace(); };
    std::size_t first = 0, last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    if (first == 0 && last == text.size())
        return;
    // For "  a b " first is 2 and last is 5, leaving "a b"; inner spaces stay. Text of white space
    // alone becomes empty.
    setText(text.substr(first, last - first));
}

int32 PMString::Compare(bool16 caseSensitive, const PMString& other) const
{
    if (caseSensitive)
        return compareCodePoints(other);
    // Works on lowercased copies, so neither string changes.
    PMString a(*this), b(other);
    a.ToLower();
    b.ToLower();
    return a.compareCodePoints(b);
}

// Case counts, so strings that are equal only under a case-insensitive Compare generally get
// different hashes. Taking the bytes by shifting gives the same hash on any machine.
uint32 PMString::Hash() const
{
    // FNV-1a, 32 bits, over the code units (low byte first).
    uint32 hash = 2166136261u;
    for (char16_t unit : GetUTF16String())
    {
        hash = (hash ^ (unit & 0xFFu)) * 16777619u;
        hash = (hash ^ (unit >> 8)) * 16777619u;
    }
    return hash;
}

// The pointer leads into a buffer owned by this string. The next call on the same string rebuilds
// that buffer, so copy the text if it has to last longer.
const char* PMString::GrabCString() const
{
    _cString = GetUTF8String();
    return _cString.c_str();
}

namespace
{
PMString::Translator& translator()
{
    static PMString::Translator instance;
    return instance;
}
} // namespace

void PMString::SetTranslator(Translator t)
{
    translator() = std::move(t);
}

void PMString::Translate()
{
    if (!_translatable || !translator())
        return;
    // The translator fills a separate string, so the original stays whole while it is being looked
    // up and remains in place if no translation is found.
    PMString translation;
    if (translator()(*this, translation))
        *this = std::move(translation);
}

void PMString::ReadWrite(IPMStream* stream)
{
    if (stream)
        stream->XferString(*this);
}
