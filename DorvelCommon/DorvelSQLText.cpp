#include "DorvelSQLText.h"

#include <algorithm>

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

// "--" opens a comment before a blank or a control character (MySQL's and MariaDB's rule, which
// the first word is found by), or with dashesAlone before any character (SQL's standard rule, and
// SQLite's).
template <class Char>
bool OpensLineComment(std::basic_string_view<Char> text, std::size_t at, bool dashesAlone = false)
{
    if (text[at] == Char('#'))
        return true;
    return at + 1 < text.size() && text[at] == Char('-') && text[at + 1] == Char('-') &&
           (dashesAlone || at + 2 == text.size() ||
            static_cast<unsigned long>(text[at + 2]) <= 0x20);
}

// A line comment ends at a line feed, as the servers read it.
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
        if (at < end && OpensLineComment(text, at))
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
    if (std::all_of(text.begin(), text.end(), IsBlank<Char>))
        return QueryKind::None;
    // Only a condition or a statement has comments: a text of only comments is looked for.
    const std::size_t first = FirstWordIn(text);
    if (first == text.size())
        return QueryKind::Term;
    if (HoldsKeywordAt(text, first, "SELECT"))
        return QueryKind::Statement;
    if (HoldsKeywordAt(text, first, "WHERE"))
        return QueryKind::Clause;
    return QueryKind::Term;
}

} // namespace

std::u16string WithoutLineComments(std::u16string_view text, Quoting quoting)
{
    const bool escapes = quoting == Quoting::BackslashEscapes;
    std::u16string out;
    out.reserve(text.size());
    const std::size_t end = text.size();
    for (std::size_t at = 0; at < end;)
    {
        const char16_t c = text[at];
        if (c == u'\'' || c == u'"' || c == u'`')
        {
            // A quoted text or name, up to its closing quote; where backslashes escape, in texts a
            // backslash's next character does not close it. A doubled quote reads as a quoted text
            // after it.
            std::size_t close = at + 1;
            while (close < end && text[close] != c)
                close += (escapes && c != u'`' && text[close] == u'\\' && close + 1 < end) ? 2 : 1;
            const std::size_t after = std::min(close + 1, end);
            out.append(text.substr(at, after - at));
            at = after;
        }
        else if (c == u'/' && at + 1 < end && text[at + 1] == u'*')
        {
            const std::size_t close = text.find(u"*/", at + 2);
            const std::size_t after = close == text.npos ? end : close + 2;
            out.append(text.substr(at, after - at));
            at = after;
        }
        else if (OpensLineComment(text, at, !escapes))
        {
            at = std::min(text.find_first_of(u"\r\n", at), end);
        }
        else
        {
            out += c;
            ++at;
        }
    }
    return out;
}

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
