#include "DorvelSQLText.h"

namespace DorvelSQLText
{
namespace
{

template <class Char> bool IsBlank(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') ||
           c == Char('\f') || c == Char('\v');
}

template <class Char> bool ContinuesWord(Char c)
{
    return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) ||
           (c >= Char('0') && c <= Char('9')) || c == Char('_') || c == Char('$') ||
           static_cast<unsigned long>(c) >= 0x80;
}

template <class Char> std::size_t FirstWordIn(std::basic_string_view<Char> text)
{
    const std::size_t end = text.size();
    for (std::size_t at = 0;;)
    {
        while (at < end && IsBlank(text[at]))
            ++at;
        if (at + 1 < end && text[at] == Char('/') && text[at + 1] == Char('*'))
        {
            std::size_t close = at + 2;
            while (close + 1 < end && !(text[close] == Char('*') && text[close + 1] == Char('/')))
                ++close;
            if (close + 1 >= end)
                return at;
            at = close + 2;
            continue;
        }
        // "--" opens a comment only before a blank or a control character (MariaDB's rule, which
        // SQLite's and the others' take too).
        const bool dashes = at + 1 < end && text[at] == Char('-') && text[at + 1] == Char('-') &&
                            (at + 2 == end || static_cast<unsigned long>(text[at + 2]) <= 0x20);
        if (dashes || (at < end && text[at] == Char('#')))
        {
            const std::size_t lineEnd = text.find(Char('\n'), at);
            if (lineEnd == text.npos)
                return end;
            at = lineEnd + 1;
            continue;
        }
        return at;
    }
}

// Whether text at `at` holds the upper-case keyword in any letter case, as a word of its own.
template <class Char>
bool HoldsKeywordAt(std::basic_string_view<Char> text, std::size_t at, std::string_view keyword)
{
    if (text.size() - at < keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
    {
        Char c = text[at + i];
        if (c >= Char('a') && c <= Char('z'))
            c = Char(c - Char('a') + Char('A'));
        if (c != Char(keyword[i]))
            return false;
    }
    return at + keyword.size() == text.size() || !ContinuesWord(text[at + keyword.size()]);
}

template <class Char> QueryKind KindIn(std::basic_string_view<Char> text)
{
    const std::size_t first = FirstWordIn(text);
    if (first == text.size())
        return QueryKind::None;
    if (HoldsKeywordAt(text, first, "SELECT"))
        return QueryKind::Statement;
    if (HoldsKeywordAt(text, first, "WHERE"))
        return QueryKind::Clause;
    return QueryKind::Term;
}

} // namespace

std::size_t FirstWordAt(std::string_view text)
{
    return FirstWordIn(text);
}

std::size_t FirstWordAt(std::u16string_view text)
{
    return FirstWordIn(text);
}

QueryKind KindOf(std::string_view text)
{
    return KindIn(text);
}

QueryKind KindOf(std::u16string_view text)
{
    return KindIn(text);
}

} // namespace DorvelSQLText
