// Internal: the splice encoder of a file base's update: a new value as it stands in a
// delimited field or an XML element, in the file's coding, and the file's bytes with its
// splices made, as pieces of the old bytes and the encoded texts.
#pragma once

#include "FileBaseUpdateUnits.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FileUpdate
{

// The value as it stands in a delimited field: quoted (quotes doubled) where the field was
// quoted or the value would otherwise read differently.
std::u16string DelimitedValue(std::u16string_view value, char16_t delimiter, bool quoted);
// The value as the content of an XML element.
std::u16string XMLValue(std::u16string_view value);

// The bytes of text in the file's coding; for 8-bit files Windows-1252 or UTF-8 as asked.
bool EncodeUnits(std::u16string_view text, Coding coding, bool utf8, std::string& bytes);

// A file's bytes with splices made: pieces of the old bytes and the splices' encoded texts, in
// file order, written one after the other.
struct SplicedBytes
{
    std::vector<std::string> encoded;
    std::vector<std::string_view> pieces;
    std::size_t size = 0;

    // The splices (in file order, not overlapping) encoded in the file's coding; false when a
    // text cannot be written in it.
    bool Make(const Units& u, const std::vector<Splice>& splices, bool utf8);
    // The first n bytes (or all).
    std::string First(std::size_t n) const;
    std::string Whole() const;

private:
    void Add(std::string_view piece);
};

// 8-bit text stays Windows-1252 text, or UTF-8 text; text of only ASCII may become either
// (whether UTF-8 for each choice, in the order tried: UTF-8 first where utf8First, as for XML
// that declares UTF-8 or no encoding).
std::vector<bool> EightBitChoices(const Units& units, bool utf8First = false);

// The first character of text that no choice can write in the file's coding (Windows-1252 in
// every choice), or nothing.
std::optional<char32_t> FirstUnwritable(std::u16string_view text, const Units& units,
                                        const std::vector<bool>& choices);
// The first character of text that XML cannot hold (a control character other than TAB, LF and
// CR, U+FFFE, U+FFFF, half of a surrogate pair), or nothing.
std::optional<char32_t> FirstNonXMLCharacter(std::u16string_view text);

} // namespace FileUpdate
