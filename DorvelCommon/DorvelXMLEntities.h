// The one escaping contract of the suite's preference and settings files: a value is written as
// it stands but for "&", "<" and ">", which are written "&amp;", "&lt;" and "&gt;" (the pseudo-XML
// readers would take a "<" for a tag); every reader decodes those and also "&quot;" and "&apos;"
// (files of other writers). A value without "&", "<" or ">" is written unchanged, and a text
// without "&" reads unchanged, so files without those characters keep their bytes; an "&" that
// starts no entity (a file written before the contract) is read as it stands.
// Header-only and free of the host's types: the installer writes with the same code.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// The value with each of the five entities turned back into its character, in one pass (so
// "&amp;lt;" reads as "&lt;"); anything else, another "&" included, stays as it is.
template <class Char> std::basic_string<Char> Decode(std::basic_string_view<Char> value)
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
        if (!found)
        {
            out += value[i];
            continue;
        }
        out += Char(found->character);
        i += found->name.size() + 1;
    }
    return out;
}

} // namespace DorvelXMLEntities
