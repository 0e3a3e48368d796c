// What a refusal quotes of the value it refuses: the value itself when it is short, else its
// beginning and its length, so that a message stays one readable line whatever a file holds.
// Header-only; a host text is quoted by its UTF-8 (PMString::GetUTF8String).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx
{

// Most characters of a value that a message quotes.
inline constexpr std::size_t kExcerptCharacters = 200;

// `utf8` when it has at most `characters` characters (code points), else its first ones, "..."
// and "(N characters)". A cut never splits a character.
inline std::string Excerpt(std::string_view utf8, std::size_t characters = kExcerptCharacters)
{
    std::size_t count = 0, cut = utf8.size();
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue; // a continuation byte belongs to the character before it
        if (count == characters)
            cut = i;
        ++count;
    }
    if (count <= characters)
        return std::string(utf8);
    return std::string(utf8.substr(0, cut)) + "... (" + std::to_string(count) + " characters)";
}

} // namespace kx
