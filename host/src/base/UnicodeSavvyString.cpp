#include "UnicodeSavvyString.h"

#include "base/CaseMapping.h"
#include "base/Utf16.h"

#include <algorithm>
#include <cstring>

UTF32TextChar UnicodeSavvyString::const_iterator::operator*() const
{
    if (_at == _end)
        return UTF32TextChar(0);
    return UTF32TextChar(utf16::decodeAt(_at, _end));
}

UnicodeSavvyString::const_iterator& UnicodeSavvyString::const_iterator::operator++()
{
    if (_at != _end)
        _at += utf16::unitsAt(_at, _end);
    return *this;
}

UnicodeSavvyString::UnicodeSavvyString(UnicodeSavvyString&& other) noexcept
    : _text(std::move(other._text)), _charCount(other._charCount),
      _hasSurrogates(other._hasSurrogates), _hintChar(other._hintChar), _hintUnit(other._hintUnit)
{
    other.becomeEmpty();
}

namespace
{
// The room a string keeps when it is given a shorter text: names, keys and digits fit, so that a
// string given one short text after another (a field of a record, a barcode's digits) reuses its
// buffer instead of freeing and allocating it each time. Larger room goes with the old text: the
// standard string's move assignment keeps its buffer when the text moved in is short, and a
// large record emptied or replaced must give its memory back.
constexpr std::size_t kKeptRoomUnits = 256;

void Adopt(std::u16string& text, std::u16string&& given) noexcept
{
    if (text.capacity() <= kKeptRoomUnits)
    {
        text = std::move(given);
        return;
    }
    std::u16string old = std::move(given);
    text.swap(old);
}
} // namespace

UnicodeSavvyString& UnicodeSavvyString::operator=(UnicodeSavvyString&& other) noexcept
{
    if (this != &other)
    {
        Adopt(_text, std::move(other._text));
        _charCount = other._charCount;
        _hasSurrogates = other._hasSurrogates;
        _hintChar = other._hintChar;
        _hintUnit = other._hintUnit;
        other.becomeEmpty();
    }
    return *this;
}

void UnicodeSavvyString::becomeEmpty() noexcept
{
    _text.clear();
    _charCount = 0;
    _hasSurrogates = false;
    _hintChar = 0;
    _hintUnit = 0;
}

int32 UnicodeSavvyString::CharCount() const
{
    return _charCount;
}

void UnicodeSavvyString::setText(std::u16string text)
{
    Adopt(_text, std::move(text));
    recountAfterChange();
}

namespace
{
// Whether text holds a surrogate unit; four units at a time (a file base's table is tens of
// millions of units): a unit is a surrogate when its top five bits are 11011.
bool holdsSurrogate(std::u16string_view text)
{
    constexpr uint64_t kTop = 0xF800F800F800F800ull, kSurrogate = 0xD800D800D800D800ull,
                       kOnes = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
    const char16_t* p = text.data();
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4)
    {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        const uint64_t x = (word & kTop) ^ kSurrogate; // a zero lane for each surrogate
        if (((x - kOnes) & ~x & kHigh) != 0)
            return true;
    }
    return std::any_of(text.begin() + std::ptrdiff_t(i), text.end(), utf16::isSurrogate);
}
} // namespace

void UnicodeSavvyString::recountAfterChange()
{
    _hasSurrogates = holdsSurrogate(_text);
    _charCount = _hasSurrogates ? int32(utf16::countChars(_text)) : int32(_text.size());
    _hintChar = 0;
    _hintUnit = 0;
}

std::size_t UnicodeSavvyString::unitIndex(int32 pos) const
{
    if (pos <= 0)
        return 0;
    if (pos >= _charCount)
        return _text.size();
    if (!_hasSurrogates)
        return std::size_t(pos);
    // Walk from the last position looked up when it lies before pos, else from the start.
    int32 charAt = 0;
    std::size_t unitAt = 0;
    if (_hintChar <= pos)
    {
        charAt = _hintChar;
        unitAt = _hintUnit;
    }
    const char16_t* data = _text.data();
    const char16_t* end = data + _text.size();
    while (charAt < pos && unitAt < _text.size())
    {
        unitAt += utf16::unitsAt(data + unitAt, end);
        ++charAt;
    }
    _hintChar = charAt;
    _hintUnit = unitAt;
    return unitAt;
}

void UnicodeSavvyString::unitRange(int32 pos, int32 count, std::size_t& first,
                                   std::size_t& last) const
{
    if (pos < 0 || pos >= _charCount || count <= 0)
    {
        first = last = pos < 0 ? 0 : _text.size();
        return;
    }
    first = unitIndex(pos);
    const int64 endChar = int64(pos) + int64(count);
    last = endChar >= _charCount ? _text.size() : unitIndex(int32(endChar));
}

int32 UnicodeSavvyString::charIndex(std::size_t unit) const
{
    unit = std::min(unit, _text.size());
    if (!_hasSurrogates)
        return int32(unit);
    return int32(utf16::countChars(std::u16string_view(_text).substr(0, unit)));
}

UTF32TextChar UnicodeSavvyString::GetUTF32TextChar(int32 pos) const
{
    if (pos < 0 || pos >= _charCount)
        return UTF32TextChar(0);
    if (!_hasSurrogates)
        return UTF32TextChar(_text[std::size_t(pos)]);
    const std::size_t at = unitIndex(pos);
    return UTF32TextChar(utf16::decodeAt(_text.data() + at, _text.data() + _text.size()));
}

void UnicodeSavvyString::AppendUTF32TextChar(UTF32TextChar c)
{
    char16_t units[2];
    const std::size_t n = utf16::encode(c.GetValue(), units);
    appendUnits(std::u16string_view(units, n));
}

std::string UnicodeSavvyString::GetUTF8String() const
{
    return utf16::toUtf8(_text);
}

std::u32string UnicodeSavvyString::GetUTF32String() const
{
    std::u32string out;
    out.reserve(std::size_t(_charCount));
    for (UTF32TextChar c : *this)
        out.push_back(char32_t(c.GetValue()));
    return out;
}

void UnicodeSavvyString::appendUnits(std::u16string_view units)
{
    if (units.empty())
        return;
    // Counted incrementally so that appending character by character stays linear. A lone high
    // surrogate at the end and a low one at the start of units join into one character.
    // (A high surrogate at the end is always lone: a pair ends with its low half.)
    const bool joins = !_text.empty() && utf16::isHigh(_text.back()) && utf16::isLow(units.front());
    const bool surrogates = std::any_of(units.begin(), units.end(), utf16::isSurrogate);
    _text.append(units);
    _charCount += int32(surrogates ? utf16::countChars(units) : units.size()) - (joins ? 1 : 0);
    _hasSurrogates = _hasSurrogates || surrogates;
}

void UnicodeSavvyString::insertUnits(std::size_t at, std::u16string_view units)
{
    _text.insert(std::min(at, _text.size()), units);
    recountAfterChange();
}

void UnicodeSavvyString::eraseUnits(std::size_t first, std::size_t last)
{
    last = std::min(last, _text.size());
    if (first >= last)
        return;
    _text.erase(first, last - first);
    recountAfterChange();
}

void UnicodeSavvyString::replaceUnits(std::size_t first, std::size_t last,
                                      std::u16string_view units)
{
    first = std::min(first, _text.size());
    last = std::clamp(last, first, _text.size());
    _text.replace(first, last - first, units);
    recountAfterChange();
}

void UnicodeSavvyString::insertChars(int32 pos, std::u16string_view units)
{
    insertUnits(unitIndex(pos), units);
}

void UnicodeSavvyString::removeChars(int32 pos, int32 count)
{
    std::size_t first, last;
    unitRange(pos, count, first, last);
    eraseUnits(first, last);
}

void UnicodeSavvyString::truncateChars(int32 count)
{
    if (count <= 0)
        return;
    eraseUnits(unitIndex(std::max(0, _charCount - count)), _text.size());
}

void UnicodeSavvyString::replaceChars(int32 pos, int32 count, std::u16string_view units)
{
    pos = std::max(pos, 0);
    std::size_t first = unitIndex(pos), last = first;
    if (count > 0 && pos < _charCount)
        unitRange(pos, count, first, last);
    replaceUnits(first, last, units);
}

std::u16string UnicodeSavvyString::substringUnits(int32 pos, int32 count) const
{
    std::size_t first, last;
    unitRange(pos, count, first, last);
    return _text.substr(first, last - first);
}

int32 UnicodeSavvyString::findUnits(std::u16string_view needle, int32 startChar) const
{
    if (startChar < 0)
        startChar = 0;
    if (startChar > _charCount)
        return -1;
    const std::size_t from = unitIndex(startChar);
    const std::size_t found = std::u16string_view(_text).find(needle, from);
    if (found == std::u16string_view::npos)
        return -1;
    return charIndex(found);
}

int32 UnicodeSavvyString::findLastUnits(std::u16string_view needle) const
{
    const std::size_t found = std::u16string_view(_text).rfind(needle);
    if (found == std::u16string_view::npos)
        return -1;
    return charIndex(found);
}

void UnicodeSavvyString::toLowerInPlace()
{
    std::u16string out;
    out.reserve(_text.size());
    for (UTF32TextChar c : *this)
    {
        char16_t units[2];
        out.append(units, utf16::encodeRaw(caseMapping::toLower(c.GetValue()), units));
    }
    setText(std::move(out));
}

void UnicodeSavvyString::toUpperInPlace()
{
    std::u16string out;
    out.reserve(_text.size());
    for (UTF32TextChar c : *this)
    {
        char16_t units[2];
        out.append(units, utf16::encodeRaw(caseMapping::toUpper(c.GetValue()), units));
    }
    setText(std::move(out));
}

int32 UnicodeSavvyString::compareCodePoints(const UnicodeSavvyString& other) const
{
    auto a = begin();
    auto b = other.begin();
    for (; a != end() && b != other.end(); ++a, ++b)
    {
        const uint32 ca = (*a).GetValue();
        const uint32 cb = (*b).GetValue();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a == end())
        return b == other.end() ? 0 : -1;
    return 1;
}
