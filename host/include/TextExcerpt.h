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

// Excerpt of `utf8` on one line: each line end in it (CR LF, CR, LF, a line or paragraph
// separator) shown as "↵", so that a value written over lines is quoted as written.
inline std::string OneLineExcerpt(std::string_view utf8,
                                  std::size_t characters = kExcerptCharacters)
{
    constexpr std::string_view kLineEndMark = "\u21b5";
    std::string oneLine;
    oneLine.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        const std::string_view rest = utf8.substr(i);
        if (rest.starts_with("\r\n") || rest.starts_with("\u2028") || rest.starts_with("\u2029"))
        {
            i += rest[0] == '\r' ? 1 : 2;
            oneLine += kLineEndMark;
        }
        else if (utf8[i] == '\r' || utf8[i] == '\n')
            oneLine += kLineEndMark;
        else
            oneLine += utf8[i];
    }
    return Excerpt(oneLine, characters);
}

} // namespace kx
