// The one rule for every XML file that the host and the suite read (snippets, the XML tables of
// file bases, the upload's check of a design): entities that a file declares are never
// expanded. A file that declares one ("<!ENTITY" anywhere in its text) is refused before it is
// parsed; a document type declaration that only names an external DTD is left alone, and no
// reader loads or fetches a DTD. The five predefined entities and character references are no
// declared entities.
//
// Readers call EntityDeclarationProblem on the text they are about to parse (or
// EntityDeclarationProblemInBytes on the bytes they hand to libxml2, which must then be parsed
// without XML_PARSE_NOENT, XML_PARSE_DTDLOAD and XML_PARSE_HUGE, and with XML_PARSE_NONET) and
// refuse the file with the sentence it gives. Header-only and free of the host's types.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kx::xml
{

// Longest entity name a refusal quotes.
inline constexpr std::size_t kQuotedNameLength = 40;

namespace detail
{

inline constexpr std::string_view kDeclaration = "<!ENTITY";

template <class Char> std::size_t FindDeclaration(std::basic_string_view<Char> text)
{
    Char pattern[kDeclaration.size()];
    for (std::size_t i = 0; i < kDeclaration.size(); ++i)
        pattern[i] = Char(kDeclaration[i]);
    return text.find(std::basic_string_view<Char>(pattern, kDeclaration.size()));
}

inline void AppendUTF8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += char(c);
    }
    else if (c < 0x800)
    {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

inline bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <class Char> char32_t Unit(Char c)
{
    if constexpr (sizeof(Char) == 1)
        return static_cast<unsigned char>(c);
    else
        return char32_t(c);
}

// Bytes as 16-bit units of one byte order, without copying them.
struct UnitsOf16
{
    std::string_view bytes;
    bool bigEndian;
    std::size_t size() const { return bytes.size() / 2; }
    char16_t operator[](std::size_t i) const
    {
        const auto high = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        const auto low = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        return char16_t(high << 8 | low);
    }
};

// The declaration's sentence: the entity's name (cut after kQuotedNameLength characters) and
// the line it is declared on. `at` is where "<!ENTITY" starts in `text` (anything with size()
// and code units by []); 8-bit text is quoted byte for byte, which keeps UTF-8 as it is.
template <class Units> std::string Sentence(const Units& text, std::size_t at)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
    {
        const char32_t c = Unit(text[i]);
        line += c == '\n' || (c == '\r' && Unit(text[i + 1]) != '\n');
    }
    std::size_t i = at + kDeclaration.size();
    while (i < text.size() && IsSpace(Unit(text[i])))
        ++i;
    std::string name;
    if (i < text.size() && Unit(text[i]) == '%')
    {
        name = "% ";
        for (++i; i < text.size() && IsSpace(Unit(text[i])); ++i)
        {
        }
    }
    for (std::size_t length = 0; i < text.size(); ++i)
    {
        const char32_t c = Unit(text[i]);
        if (IsSpace(c) || c == '"' || c == '\'' || c == '>')
            break;
        if (++length > kQuotedNameLength)
        {
            name += "...";
            break;
        }
        if (sizeof(text[i]) == 1)
            name += char(c);
        else
            AppendUTF8(name, c >= 0xD800 && c < 0xE000 ? U'\uFFFD' : c);
    }
    return "declares the entity \"" + name + "\" (line " + std::to_string(line) +
           "), and entities declared in a file are not expanded";
}

} // namespace detail

// Why the text must not be parsed, as the end of a sentence about the file ("declares the entity
// "a" (line 3), and entities declared in a file are not expanded"); empty when it declares no
// entity. The text is UTF-8 (or any 8-bit text), UTF-16 or UTF-32.
template <class Char> std::string EntityDeclarationProblem(std::basic_string_view<Char> text)
{
    const std::size_t at = detail::FindDeclaration(text);
    return at == std::basic_string_view<Char>::npos ? std::string() : detail::Sentence(text, at);
}
inline std::string EntityDeclarationProblem(const std::string& text)
{
    return EntityDeclarationProblem(std::string_view(text));
}
inline std::string EntityDeclarationProblem(const std::u16string& text)
{
    return EntityDeclarationProblem(std::u16string_view(text));
}

// The same for a file's bytes, read in the encoding that an XML parser finds by their first
// four bytes (XML 1.0, appendix F): UTF-16 by its byte-order mark or by "<?" in either byte
// order, else UTF-8 or another encoding whose markup is ASCII. UCS-4 and EBCDIC, which no file
// of the suite uses, are refused as such. The parser must then not switch encodings by the XML
// declaration (XML_PARSE_IGNORE_ENC), so that it reads what was checked.
inline std::string EntityDeclarationProblemInBytes(std::string_view bytes)
{
    auto startsWith = [&](std::initializer_list<unsigned char> prefix)
    {
        if (bytes.size() < prefix.size())
            return false;
        std::size_t i = 0;
        for (unsigned char b : prefix)
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        return true;
    };
    if (startsWith({0x00, 0x00, 0x00, 0x3C}) || startsWith({0x3C, 0x00, 0x00, 0x00}) ||
        startsWith({0x00, 0x00, 0x3C, 0x00}) || startsWith({0x00, 0x3C, 0x00, 0x00}) ||
        startsWith({0x00, 0x00, 0xFE, 0xFF}) || startsWith({0xFF, 0xFE, 0x00, 0x00}))
        return "is in UCS-4, which is not read";
    if (startsWith({0x4C, 0x6F, 0xA7, 0x94}))
        return "is in EBCDIC, which is not read";
    const bool littleEndian16 = startsWith({0xFF, 0xFE}) || startsWith({0x3C, 0x00, 0x3F, 0x00});
    const bool bigEndian16 = startsWith({0xFE, 0xFF}) || startsWith({0x00, 0x3C, 0x00, 0x3F});
    if (!littleEndian16 && !bigEndian16)
        return EntityDeclarationProblem(bytes);
    // The declaration's units as bytes in the file's byte order: a match at an even offset.
    std::string pattern;
    for (char c : detail::kDeclaration)
    {
        pattern += bigEndian16 ? '\0' : c;
        pattern += bigEndian16 ? c : '\0';
    }
    for (std::size_t at = bytes.find(pattern); at != std::string_view::npos;
         at = bytes.find(pattern, at + 1))
        if (at % 2 == 0)
            return detail::Sentence(detail::UnitsOf16{bytes, bigEndian16}, at / 2);
    return {};
}

} // namespace kx::xml
