// The one rule for every XML file that the host and the suite read (snippets, the XML tables of
// file bases, the upload's check of a design), checked on the file's text before it is parsed:
// - entities that a file declares are never expanded: a file that declares one ("<!ENTITY"
//   outside comments, CDATA sections and processing instructions, which hold text, not markup)
//   is refused; a document type declaration that only names an external DTD is left alone, and
//   no reader loads or fetches a DTD. The five predefined entities and character references are
//   no declared entities.
// - no element has more than kMaxAttributes attributes (namespace declarations included), nor
//   more than kMaxNamespacesInScope namespace declarations in scope (its own and its
//   ancestors'): no file of the suite's comes near, and libxml2 compares each attribute with
//   every other of its element and looks a prefix up among the declarations in scope one by one,
//   so that many of them make parsing quadratic.
// - a reader that knows how much its files hold may cap the number of nodes (RuleLimits:
//   elements, comments, CDATA sections and processing instructions; the XML declaration is no
//   node of the tree): a file with more is refused before libxml2 builds a tree of them (some
//   128 bytes an element or a comment and 240 an attribute, 30 to 40 times a file of small
//   elements).
//
// Readers call RuleProblem on the text they are about to parse (or RuleProblemInBytes on the
// bytes they hand to libxml2, which must then be parsed without XML_PARSE_NOENT,
// XML_PARSE_DTDLOAD and XML_PARSE_HUGE, and with XML_PARSE_NONET) and refuse the file with the
// sentence it gives. Header-only and free of the host's types.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kx::xml
{

// Longest entity or element name a refusal quotes.
inline constexpr std::size_t kQuotedNameLength = 40;

inline constexpr std::size_t kMaxAttributes = 1024;
inline constexpr std::size_t kMaxNamespacesInScope = 1024;

// What a reader's files may hold beyond the rule itself.
struct RuleLimits
{
    // Nodes a file may have (start tags, comments, CDATA sections and processing instructions
    // together); more are refused.
    std::size_t maxElements = std::string_view::npos;
    // Who holds no more, in the refusal ("more than a snippet may hold").
    const char* holder = "such a file";
};

// What the check counted of the markup it read: start tags, the attributes of them, and the
// other nodes of the tree (comments, CDATA sections and processing instructions).
struct MarkupCounts
{
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t otherNodes = 0;
};

namespace detail
{

inline constexpr std::size_t kNone = std::string_view::npos;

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

// The code units of a text, each as char32_t, and the first ASCII unit in [from, to).
template <class Char> struct UnitsOfText
{
    static constexpr bool kBytes = sizeof(Char) == 1;
    std::basic_string_view<Char> text;
    std::size_t size() const { return text.size(); }
    char32_t operator[](std::size_t i) const
    {
        if constexpr (kBytes)
            return static_cast<unsigned char>(text[i]);
        else
            return char32_t(text[i]);
    }
    std::size_t Find(char ascii, std::size_t from, std::size_t to = kNone) const
    {
        return text.substr(0, to).find(Char(ascii), from);
    }
};

// Bytes as 16-bit units of one byte order, without copying them.
struct UnitsOf16
{
    static constexpr bool kBytes = false;
    std::string_view bytes;
    bool bigEndian;
    std::size_t size() const { return bytes.size() / 2; }
    char32_t operator[](std::size_t i) const
    {
        const auto high = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        const auto low = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        return char32_t(high << 8 | low);
    }
    std::size_t Find(char ascii, std::size_t from, std::size_t to = kNone) const
    {
        const char unit[2] = {bigEndian ? '\0' : ascii, bigEndian ? ascii : '\0'};
        const std::string_view units = bytes.substr(0, to < size() ? 2 * to : bytes.size());
        for (std::size_t at = units.find(std::string_view(unit, 2), 2 * from); at != kNone;
             at = units.find(std::string_view(unit, 2), at + 1))
            if (at % 2 == 0)
                return at / 2;
        return kNone;
    }
};

template <class Units> bool HoldsAt(const Units& text, std::size_t at, std::string_view ascii)
{
    if (at > text.size() || text.size() - at < ascii.size())
        return false;
    for (std::size_t k = 0; k < ascii.size(); ++k)
        if (text[at + k] != char32_t(static_cast<unsigned char>(ascii[k])))
            return false;
    return true;
}

// Where the ASCII text starts at or after from; kNone when it does not occur.
template <class Units>
std::size_t FindText(const Units& text, std::string_view ascii, std::size_t from)
{
    for (std::size_t at = text.Find(ascii[0], from); at != kNone; at = text.Find(ascii[0], at + 1))
        if (HoldsAt(text, at, ascii))
            return at;
    return kNone;
}

// What breaks the rule first, and where.
struct Finding
{
    enum class Kind
    {
        None,
        Entity,     // at: "<!ENTITY"
        Attributes, // at: the element's "<"
        Namespaces, // at: the element's "<"
        Elements,   // at: the "<" of the first node past RuleLimits::maxElements
    } kind = Kind::None;
    std::size_t at = kNone;
    // Elements: whether the node past the cap is one (else a comment, CDATA section or
    // processing instruction).
    bool pastIsElement = true;
};

// Reads the markup of an XML text as a parser does, as far as the rule needs: comments, CDATA
// sections and processing instructions are counted and skipped whole, literals in the document type
// declaration and attribute values whole (an attribute value holds no "<" in well-formed XML:
// a tag is never read past the next "<"), and start and end tags counted for the namespaces in
// scope. Text that is not well-formed is read on as far as it can be; the parser refuses it.
template <class Units> class MarkupScan
{
public:
    explicit MarkupScan(const Units& text, std::size_t maxElements = kNone)
        : _text(text), _maxElements(maxElements)
    {
    }

    // What Run counted up to where it stopped.
    const MarkupCounts& Counts() const { return _counts; }

    Finding Run()
    {
        for (std::size_t at = _text.Find('<', 0); at != kNone;)
        {
            std::size_t next = kNone;
            if (HoldsAt(_text, at, "<!--"))
                next = OtherNode(at, 4, "-->");
            else if (IsDeclaration(at))
                next = After(at + 5, "?>"); // no node of the tree
            else if (HoldsAt(_text, at, "<![CDATA["))
                next = OtherNode(at, 9, "]]>");
            else if (HoldsAt(_text, at, "<?"))
                next = OtherNode(at, 2, "?>");
            else if (HoldsAt(_text, at, "<!ENTITY"))
                return {Finding::Kind::Entity, at};
            else if (HoldsAt(_text, at, "<!DOCTYPE"))
                next = DocumentType(at + 9);
            else if (HoldsAt(_text, at, "</"))
                next = EndTag(at + 2);
            else if (!HoldsAt(_text, at, "<!"))
                next = StartTag(at);
            else
                next = at + 2;
            if (_finding.kind != Finding::Kind::None)
                return _finding;
            at = next == kNone ? kNone : _text.Find('<', next);
        }
        return {};
    }

private:
    // Just after the first `end` at or after from; kNone when there is none.
    std::size_t After(std::size_t from, std::string_view end) const
    {
        const std::size_t at = FindText(_text, end, from);
        return at == kNone ? kNone : at + end.size();
    }

    // Whether the XML declaration ("<?xml" and white space) stands at `at`: it may only open the
    // text, after a byte-order mark where there is one (U+FEFF, or EF BB BF in 8-bit text).
    bool IsDeclaration(std::size_t at) const
    {
        if (at > 3 || !HoldsAt(_text, at, "<?xml") || at + 5 >= _text.size() ||
            !IsSpace(_text[at + 5]))
            return false;
        if (at == 1)
            return _text[0] == 0xFEFF;
        return at == 0 || (at == 3 && Units::kBytes && HoldsAt(_text, 0, "\xEF\xBB\xBF"));
    }

    // A comment, CDATA section or processing instruction at `at` (its opening `open` units
    // long): a node of the tree as an element is, counted against the same cap.
    std::size_t OtherNode(std::size_t at, std::size_t open, std::string_view end)
    {
        ++_counts.otherNodes;
        if (!CountNode(at))
        {
            _finding.pastIsElement = false;
            return at + 1;
        }
        return After(at + open, end);
    }

    // Whether the node at `at` is within the cap; past it, the finding.
    bool CountNode(std::size_t at)
    {
        if (_counts.elements + _counts.otherNodes <= _maxElements)
            return true;
        _finding = {Finding::Kind::Elements, at};
        return false;
    }

    // From just after "<!DOCTYPE" to just after its ">"; declarations in its internal subset
    // may hold literals with any character, comments and processing instructions.
    std::size_t DocumentType(std::size_t i)
    {
        bool inSubset = false, inDeclaration = false;
        while (i < _text.size())
        {
            const char32_t c = _text[i];
            if ((c == '"' || c == '\'') && (!inSubset || inDeclaration))
            {
                const std::size_t close = _text.Find(char(c), i + 1);
                if (close == kNone)
                    return kNone;
                i = close + 1;
            }
            else if (inSubset && c == '<')
            {
                if (HoldsAt(_text, i, "<!--"))
                    i = After(i + 4, "-->");
                else if (HoldsAt(_text, i, "<?"))
                    i = After(i + 2, "?>");
                else if (HoldsAt(_text, i, "<!ENTITY"))
                {
                    _finding = {Finding::Kind::Entity, i};
                    return kNone;
                }
                else
                {
                    inDeclaration = true;
                    ++i;
                }
                if (i == kNone)
                    return kNone;
            }
            else if (c == '<')
                return i; // not well-formed: read on as markup
            else
            {
                if (c == '[' && !inSubset)
                    inSubset = true;
                else if (c == ']' && inSubset && !inDeclaration)
                    inSubset = false;
                else if (c == '>' && inDeclaration)
                    inDeclaration = false;
                else if (c == '>' && !inSubset)
                    return i + 1;
                ++i;
            }
        }
        return kNone;
    }

    // From just after "</": the element ends, and with it the namespaces it declared.
    std::size_t EndTag(std::size_t i)
    {
        if (_depth > 0)
            --_depth;
        while (!_scopes.empty() && _scopes.back().depth > _depth)
            _scopes.pop_back();
        return i;
    }

    // From the "<" of a start tag to just after its ">" (or to a "<" that cuts it short): its
    // attributes counted, those whose name is "xmlns" or starts with "xmlns:" also as namespace
    // declarations.
    std::size_t StartTag(std::size_t at)
    {
        ++_counts.elements;
        if (!CountNode(at))
            return at + 1;
        std::size_t attributes = 0, namespaces = 0, i = at + 1;
        // The element's name first: the loop counts only names followed by "=".
        while (i < _text.size() && !IsNameEnd(_text[i]))
            ++i;
        std::size_t nameStart = kNone;
        bool empty = false;
        for (; i < _text.size(); ++i)
        {
            const char32_t c = _text[i];
            if (c == '"' || c == '\'')
            {
                const std::size_t close = _text.Find(char(c), i + 1);
                const std::size_t cut = _text.Find('<', i + 1, close);
                if (close == kNone || cut != kNone)
                {
                    i = cut == kNone ? _text.size() : cut;
                    break;
                }
                i = close;
            }
            else if (c == '=')
            {
                ++attributes;
                if (nameStart != kNone &&
                    (HoldsAt(_text, nameStart, "xmlns=") || HoldsAt(_text, nameStart, "xmlns:") ||
                     (HoldsAt(_text, nameStart, "xmlns") && IsSpace(_text[nameStart + 5]))))
                    ++namespaces;
                nameStart = kNone;
            }
            else if (c == '>')
            {
                empty = _text[i - 1] == '/';
                ++i;
                break;
            }
            else if (c == '<')
                break;
            else if (!IsSpace(c) && nameStart == kNone)
                nameStart = i;
            else if (IsSpace(c) && nameStart != kNone)
            {
                // White space after a name: read once, on to its "=" if one follows.
                const std::size_t next = AfterSpaces(i);
                if (next < _text.size() && _text[next] == '=')
                    i = next - 1;
                else
                    nameStart = kNone;
            }
        }
        _counts.attributes += attributes;
        if (attributes > kMaxAttributes)
        {
            _finding = {Finding::Kind::Attributes, at};
            return i;
        }
        const std::size_t inScope =
            (_scopes.empty() ? 0 : _scopes.back().declarations) + namespaces;
        if (inScope > kMaxNamespacesInScope)
        {
            _finding = {Finding::Kind::Namespaces, at};
            return i;
        }
        if (!empty)
        {
            ++_depth;
            if (namespaces > 0)
                _scopes.push_back({_depth, inScope});
        }
        return i;
    }

    static bool IsNameEnd(char32_t c) { return IsSpace(c) || c == '>' || c == '/' || c == '<'; }

    // The first unit at or after i that is not white space.
    std::size_t AfterSpaces(std::size_t i) const
    {
        while (i < _text.size() && IsSpace(_text[i]))
            ++i;
        return i;
    }

    // The namespace declarations in scope below the elements open at `depth`.
    struct Scope
    {
        std::size_t depth;
        std::size_t declarations;
    };

    const Units& _text;
    const std::size_t _maxElements;
    MarkupCounts _counts;
    std::size_t _depth = 0;
    std::vector<Scope> _scopes;
    Finding _finding;
};

// The name at i (an entity's after "<!ENTITY", an element's after "<"), cut after
// kQuotedNameLength characters; 8-bit text is quoted byte for byte, which keeps UTF-8 as it is.
template <class Units> std::string NameAt(const Units& text, std::size_t i)
{
    std::string name;
    for (std::size_t length = 0; i < text.size(); ++i)
    {
        const char32_t c = text[i];
        if (IsSpace(c) || c == '"' || c == '\'' || c == '>' || c == '/' || c == '<')
            break;
        if (++length > kQuotedNameLength)
        {
            name += "...";
            break;
        }
        if constexpr (Units::kBytes)
            name += char(c);
        else
            AppendUTF8(name, c >= 0xD800 && c < 0xE000 ? U'\uFFFD' : c);
    }
    return name;
}

// A count with its thousands grouped ("1,024").
inline std::string Grouped(std::size_t n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The sentence of a finding: what breaks the rule, quoted with its line.
template <class Units>
std::string Sentence(const Units& text, const Finding& finding, const RuleLimits& limits)
{
    const std::size_t at = finding.at;
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
    {
        const char32_t c = text[i];
        line += c == '\n' || (c == '\r' && text[i + 1] != '\n');
    }
    const std::string where = " (line " + std::to_string(line) + ")";
    if (finding.kind == Finding::Kind::Attributes)
        return "gives the element \"" + NameAt(text, at + 1) + "\"" + where + " more than " +
               Grouped(kMaxAttributes) + " attributes, and no element may have more";
    if (finding.kind == Finding::Kind::Elements)
        return "has more than " + Grouped(limits.maxElements) +
               (finding.pastIsElement
                    ? " elements"
                    : " elements, comments, CDATA sections and processing instructions") +
               " (the next at line " + std::to_string(line) + "), more than " + limits.holder +
               " may hold";
    if (finding.kind == Finding::Kind::Namespaces)
        return "declares more than " + Grouped(kMaxNamespacesInScope) +
               " namespaces for the element \"" + NameAt(text, at + 1) + "\"" + where +
               ", and no element may have more in scope";
    std::size_t i = at + std::string_view("<!ENTITY").size();
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string name;
    if (i < text.size() && text[i] == '%')
    {
        name = "% ";
        for (++i; i < text.size() && IsSpace(text[i]); ++i)
        {
        }
    }
    name += NameAt(text, i);
    return "declares the entity \"" + name + "\"" + where +
           ", and entities declared in a file are not expanded";
}

template <class Units>
std::string Problem(const Units& text, const RuleLimits& limits = {}, MarkupCounts* counts = nullptr)
{
    MarkupScan<Units> scan(text, limits.maxElements);
    const Finding finding = scan.Run();
    if (counts != nullptr)
        *counts = scan.Counts();
    return finding.kind == Finding::Kind::None ? std::string() : Sentence(text, finding, limits);
}

} // namespace detail

// Why the text must not be parsed, as the end of a sentence about the file ("declares the entity
// "a" (line 3), and entities declared in a file are not expanded", "gives the element "d"
// (line 2) more than 1,024 attributes, and no element may have more"); empty when it keeps the
// rule. The text is UTF-8 (or any 8-bit text) or UTF-16.
template <class Char> std::string RuleProblem(std::basic_string_view<Char> text)
{
    return detail::Problem(detail::UnitsOfText<Char>{text});
}
inline std::string RuleProblem(const std::string& text)
{
    return RuleProblem(std::string_view(text));
}
inline std::string RuleProblem(const std::u16string& text)
{
    return RuleProblem(std::u16string_view(text));
}

// The same for a file's bytes, read in the encoding that an XML parser finds by their first
// four bytes (XML 1.0, appendix F): UTF-16 by its byte-order mark or by "<?" in either byte
// order, else UTF-8 or another encoding whose markup is ASCII. UCS-4 and EBCDIC, which no file
// of the suite uses, are refused as such. The parser must then not switch encodings by the XML
// declaration (XML_PARSE_IGNORE_ENC), so that it reads what was checked. With `counts`, what the
// check counted ("has more than 4,194,304 elements (the next at line 9), more than a snippet may
// hold" with limits).
inline std::string RuleProblemInBytes(std::string_view bytes, const RuleLimits& limits = {},
                                      MarkupCounts* counts = nullptr)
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
        return detail::Problem(detail::UnitsOfText<char>{bytes}, limits, counts);
    return detail::Problem(detail::UnitsOf16{bytes, bigEndian16}, limits, counts);
}

} // namespace kx::xml
