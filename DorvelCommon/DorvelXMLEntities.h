// The one escaping contract of the suite's preference and settings files: a value is written as
// it stands but for "&", "<" and ">", which are written "&amp;", "&lt;" and "&gt;" (the pseudo-XML
// readers would take a "<" for a tag); every reader decodes those and also "&quot;" and "&apos;"
// (files of other writers), and the settings readers character references too ("&#39;", which
// other XML writers use for an apostrophe). A value without "&", "<" or ">" is written
// unchanged, and a text without "&" reads unchanged, so files without those characters keep their bytes; an "&" that
// starts no entity (a file written before the contract) is read as it stands.
// Header-only and free of the host's types: the installer writes with the same code.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace DorvelXMLEntities
{

struct Entity
{
    char character;
    std::string_view name; // between "&" and ";"
};
// The five entities a reader decodes; the first kWrittenEntities are also written.
inline constexpr std::array<Entity, 5> kEntities = {
    {{'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'"', "quot"}, {'\'', "apos"}}};
inline constexpr std::size_t kWrittenEntities = 3;
static_assert(kWrittenEntities <= kEntities.size());

// The value with "&", "<" and ">" written as their entities, quotes as they stand. Works on
// UTF-8, UTF-16 and UTF-32 text alike: the characters are ASCII.
template <class Char> std::basic_string<Char> Encode(std::basic_string_view<Char> value)
{
    std::basic_string<Char> out;
    out.reserve(value.size());
    for (Char c : value)
    {
        const Entity* entity = nullptr;
        for (std::size_t e = 0; e < kWrittenEntities; ++e)
            if (c == Char(kEntities[e].character))
                entity = &kEntities[e];
        if (!entity)
        {
            out += c;
            continue;
        }
        out += Char('&');
        for (char n : entity->name)
            out += Char(n);
        out += Char(';');
    }
    return out;
}

// Appends the code point in the encoding of Char (UTF-8, UTF-16 or UTF-32).
template <class Char> void AppendCodePoint(std::basic_string<Char>& out, char32_t c)
{
    if constexpr (sizeof(Char) == 4)
        out += Char(c);
    else if constexpr (sizeof(Char) == 2)
    {
        if (c < 0x10000)
            out += Char(c);
        else
        {
            out += Char(0xD800 + ((c - 0x10000) >> 10));
            out += Char(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    else
    {
        if (c < 0x80)
            out += Char(c);
        else if (c < 0x800)
        {
            out += Char(0xC0 | (c >> 6));
            out += Char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += Char(0xE0 | (c >> 12));
            out += Char(0x80 | ((c >> 6) & 0x3F));
            out += Char(0x80 | (c & 0x3F));
        }
        else
        {
            out += Char(0xF0 | (c >> 18));
            out += Char(0x80 | ((c >> 12) & 0x3F));
            out += Char(0x80 | ((c >> 6) & 0x3F));
            out += Char(0x80 | (c & 0x3F));
        }
    }
}

// The character reference ("&#39;", "&#x27;") that starts at value[at]: its code point and its
// length; length 0 when none starts there, or it names no character XML allows (0, a
// surrogate, past U+10FFFF).
template <class Char>
std::pair<char32_t, std::size_t> CharacterReference(std::basic_string_view<Char> value,
                                                    std::size_t at)
{
    if (at + 3 >= value.size() || value[at] != Char('&') || value[at + 1] != Char('#'))
        return {0, 0};
    std::size_t i = at + 2;
    const bool hex = value[i] == Char('x');
    if (hex)
        ++i;
    const std::size_t digits = i;
    char32_t code = 0;
    for (; i < value.size() && i - digits < 8; ++i)
    {
        const char32_t c = char32_t(value[i]);
        int digit = -1;
        if (c >= U'0' && c <= U'9')
            digit = int(c - U'0');
        else if (hex && c >= U'a' && c <= U'f')
            digit = int(c - U'a' + 10);
        else if (hex && c >= U'A' && c <= U'F')
            digit = int(c - U'A' + 10);
        if (digit < 0)
            break;
        code = code * (hex ? 16 : 10) + char32_t(digit);
    }
    if (i == digits || i >= value.size() || value[i] != Char(';') || code == 0 ||
        code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return {0, 0};
    return {code, i + 1 - at};
}

// The value with each of the five entities turned back into its character, in one pass (so
// "&amp;lt;" reads as "&lt;"); anything else, another "&" included, stays as it is. With
// characterReferences, "&#39;" and "&#x27;" (any character XML allows) are decoded in the same
// pass: what the settings files of other writers hold.
template <class Char>
std::basic_string<Char> Decode(std::basic_string_view<Char> value, bool characterReferences = false)
{
    std::basic_string<Char> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const Entity* found = nullptr;
        if (value[i] == Char('&'))
            for (const Entity& e : kEntities)
            {
                const std::size_t end = i + 1 + e.name.size();
                if (end >= value.size() || value[end] != Char(';'))
                    continue;
                bool same = true;
                for (std::size_t k = 0; k < e.name.size() && same; ++k)
                    same = value[i + 1 + k] == Char(e.name[k]);
                if (same)
                    found = &e;
            }
        if (found)
        {
            out += Char(found->character);
            i += found->name.size() + 1;
            continue;
        }
        if (characterReferences && value[i] == Char('&'))
            if (const auto [code, length] = CharacterReference(value, i); length > 0)
            {
                AppendCodePoint(out, code);
                i += length - 1;
                continue;
            }
        out += value[i];
    }
    return out;
}

// Whether XML text can hold the character (XML 1.0's Char: TAB, LF, CR and U+0020 on, no
// surrogate, U+FFFE or U+FFFF): a reference to any other is none.
constexpr bool IsXMLCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) ||
           (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character reference at value[at] as XML reads it (CharacterReference, a character XML
// text can hold); length 0 for none.
template <class Char>
std::pair<char32_t, std::size_t> XMLCharacterReference(std::basic_string_view<Char> value,
                                                       std::size_t at)
{
    const auto reference = CharacterReference(value, at);
    return reference.second > 0 && IsXMLCharacter(reference.first)
               ? reference
               : std::pair<char32_t, std::size_t>{0, 0};
}

// The record text of an XML row table whose line ends and TABs are already markers ("<br>",
// "<tb>", as the reader gives every raw one and every "~br~"): the five entities and the
// character references decoded in one pass, as XML reads them. A reference to a line end or a
// TAB gives the marker of one; a CR reference followed at once by a line end of the text ("<br>"
// or an LF reference) is one line end with it, as XML reads CR LF ("a&#13;" and the file's line
// end, as other XML writers write a CR LF line end). A reference to a character XML text cannot
// hold, and any other "&", stays as it stands.
template <class Char> std::basic_string<Char> DecodeTableText(std::basic_string_view<Char> text)
{
    static constexpr std::string_view kBreak = "<br>", kTab = "<tb>";
    const auto holds = [&text](std::size_t at, std::string_view marker)
    {
        if (at + marker.size() > text.size())
            return false;
        for (std::size_t k = 0; k < marker.size(); ++k)
            if (text[at + k] != Char(marker[k]))
                return false;
        return true;
    };
    std::basic_string<Char> out;
    out.reserve(text.size());
    std::size_t plain = 0; // the text from here on is copied as it stands
    for (std::size_t i = text.find(Char('&')); i < text.size(); i = text.find(Char('&'), i))
    {
        std::basic_string<Char> decoded;
        std::size_t length = 0;
        for (const Entity& e : kEntities)
            if (holds(i + 1, e.name) && holds(i + 1 + e.name.size(), ";"))
            {
                decoded = Char(e.character);
                length = e.name.size() + 2;
            }
        if (length == 0)
        {
            const auto [code, referenceLength] = XMLCharacterReference(text, i);
            length = referenceLength;
            if (code == 0xD)
            {
                // A line end: CR with the LF that follows it, raw or referenced, is one.
                if (holds(i + length, kBreak))
                    length += kBreak.size();
                else if (const auto next = XMLCharacterReference(text, i + length);
                         next.second > 0 && next.first == 0xA)
                    length += next.second;
            }
            if (code == 0xD || code == 0xA)
                for (char c : kBreak)
                    decoded += Char(c);
            else if (code == 0x9)
                for (char c : kTab)
                    decoded += Char(c);
            else if (length > 0)
                AppendCodePoint(decoded, code);
        }
        if (length == 0)
        {
            ++i;
            continue;
        }
        out.append(text.substr(plain, i - plain));
        out += decoded;
        i += length;
        plain = i;
    }
    out.append(text.substr(std::min(plain, text.size())));
    return out;
}

} // namespace DorvelXMLEntities
