// Internal: a file base's text as the update sees it, in code units of the file's own coding
// (bytes, or UTF-16 units), and the pieces of it that an update replaces.
#pragma once

#include "DorvelTableText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace FileUpdate
{
using Coding = DorvelTable::TableDecoder::Coding;

// The file's code units after its byte-order mark: bytes, or UTF-16 units.
struct Units
{
    std::string_view bytes;
    std::size_t mark = 0;
    Coding coding = Coding::EightBit;

    bool Wide() const { return coding == Coding::UTF16LE || coding == Coding::UTF16BE; }
    std::size_t Size() const { return Wide() ? (bytes.size() - mark) / 2 : bytes.size() - mark; }
    char16_t operator[](std::size_t i) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + ByteOffset(i);
        if (!Wide())
            return p[0];
        return coding == Coding::UTF16BE ? char16_t((p[0] << 8) | p[1])
                                         : char16_t((p[1] << 8) | p[0]);
    }
    std::size_t ByteOffset(std::size_t i) const { return mark + (Wide() ? 2 * i : i); }
    // Length of the line end at i (CR LF, CR or LF); 0 when there is none.
    std::size_t LineEnd(std::size_t i) const
    {
        const char16_t c = (*this)[i];
        if (c == u'\n')
            return 1;
        if (c != u'\r')
            return 0;
        return i + 1 < Size() && (*this)[i + 1] == u'\n' ? 2 : 1;
    }
    bool Holds(std::size_t at, std::u16string_view text) const
    {
        if (at + text.size() > Size())
            return false;
        for (std::size_t k = 0; k < text.size(); ++k)
            if ((*this)[at + k] != text[k])
                return false;
        return true;
    }
    // Where text first stands at or after from, ending by to; npos when nowhere.
    std::size_t Find(std::u16string_view text, std::size_t from, std::size_t to) const
    {
        to = std::min(to, Size());
        if (from > to)
            return std::u16string_view::npos;
        if (!Wide() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; }))
        {
            // Bytes are units: the library's search of bytes.
            const std::string narrow(text.begin(), text.end());
            const std::size_t at = bytes.substr(mark + from, to - from).find(narrow);
            return at == std::string_view::npos ? std::u16string_view::npos : from + at;
        }
        for (std::size_t at = from; at + text.size() <= to; ++at)
            if (Holds(at, text))
                return at;
        return std::u16string_view::npos;
    }
};

// A piece of the file replaced by new text, in units.
struct Splice
{
    std::size_t begin, end;
    std::u16string text;
};

} // namespace FileUpdate
