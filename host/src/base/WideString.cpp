#include "WideString.h"

#include "PMString.h"
#include "StringUtils.h"

#include <algorithm>

WideString::WideString(const char* cString)
    : UnicodeSavvyString(cString ? StringUtils::DecodeCString(cString) : std::u16string())
{
}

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

void WideString::Append(const WideString& text) { appendUnits(text.GetUTF16String()); }

void WideString::Append(const PMString& text) { appendUnits(text.GetUTF16String()); }

void WideString::Insert(const WideString& text, int32 pos)
{
    insertUnits(unitIndex(pos), text.GetUTF16String());
}

void WideString::Remove(int32 pos, int32 count)
{
    std::size_t first, last;
    unitRange(pos, count, first, last);
    eraseUnits(first, last);
}

void WideString::Truncate(int32 count)
{
    if (count <= 0)
        return;
    const int32 keep = std::max(0, CharCount() - count);
    eraseUnits(unitIndex(keep), GetUTF16String().size());
}

void WideString::Replace(int32 pos, int32 count, const WideString& text)
{
    if (pos < 0)
        pos = 0;
    std::size_t first = unitIndex(pos), last = first;
    if (count > 0 && pos < CharCount())
        unitRange(pos, count, first, last);
    replaceUnits(first, last, text.GetUTF16String());
}

std::unique_ptr<WideString> WideString::Substring(int32 pos, int32 count) const
{
    std::size_t first, last;
    unitRange(pos, count, first, last);
    return std::make_unique<WideString>(GetUTF16String().substr(first, last - first));
}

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
