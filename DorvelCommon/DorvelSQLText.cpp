#include "DorvelSQLText.h"

#include <algorithm>
#include <type_traits>

namespace DorvelSQLText
{
namespace
{

template <class Char> unsigned long Unit(Char c)
{
    return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <class Char> bool IsBlank(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') ||
           c == Char('\f') || c == Char('\v');
}

template <class Char> bool ContinuesWord(Char c)
{
    return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) ||
           (c >= Char('0') && c <= Char('9')) || c == Char('_') || c == Char('$') ||
           Unit(c) >= 0x80;
}

template <class Char> bool IsDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// What the scanner finds at a place of the text.
enum class Piece
{
    Blank,
    Other,        // one character of the SQL
    Quoted,       // a quoted text or name, its quotes included (to the end when never closed)
    LineComment,  // up to its line end, which is not part of it
    BlockComment, // "/* ... */"
    CodeMark,     // "/*!" (with its version) or the "*/" that closes it: the SQL inside is run
};

// "#" opens a line comment (MySQL's; the suite reads it so on every base); "--" on MySQL only
// before a blank or a control character (or the end), elsewhere before any character.
template <class Char>
bool OpensLineComment(std::basic_string_view<Char> text, std::size_t at, Dialect dialect)
{
    if (text[at] == Char('#'))
        return true;
    if (at + 1 >= text.size() || text[at] != Char('-') || text[at + 1] != Char('-'))
        return false;
    return !IsMySQL(dialect) || at + 2 == text.size() || Unit(text[at + 2]) <= 0x20 ||
           Unit(text[at + 2]) == 0x7F;
}

template <class Char>
std::size_t LineEnd(std::basic_string_view<Char> text, std::size_t at, bool crEndsLine)
{
    for (; at < text.size(); ++at)
        if (text[at] == Char('\n') || (crEndsLine && text[at] == Char('\r')))
            return at;
    return text.size();
}

// The end (after its "*/") of a "/* ... */" comment whose inside starts at `from`, with `nested`
// comments inside it allowed; npos when it is never closed.
template <class Char>
std::size_t BlockCommentEnd(std::basic_string_view<Char> text, std::size_t from, int nested)
{
    int depth = 0;
    for (std::size_t at = from; at + 1 < text.size(); ++at)
    {
        if (text[at] == Char('*') && text[at + 1] == Char('/'))
        {
            if (depth == 0)
                return at + 2;
            --depth;
            ++at;
        }
        else if (text[at] == Char('/') && text[at + 1] == Char('*') && depth < nested)
        {
            ++depth;
            ++at;
        }
    }
    return text.npos;
}

// MariaDB's comment that holds SQL: "/*!" or "/*M!" at `at`, with an optional version of five or
// six digits. The length of its opening mark when the server runs what it holds (no version; a
// MariaDB one; a version below MySQL 5.7 or of MariaDB 10 and later: MariaDB skips those of
// MySQL 5.7 and after), 0 when the server skips it as a comment, npos when it is no such comment.
template <class Char> std::size_t CodeMarkLength(std::basic_string_view<Char> text, std::size_t at)
{
    const bool maria =
        at + 3 < text.size() && text[at + 2] == Char('M') && text[at + 3] == Char('!');
    if (!maria && !(at + 2 < text.size() && text[at + 2] == Char('!')))
        return text.npos;
    const std::size_t mark = maria ? 4 : 3;
    std::size_t digits = 0;
    while (digits < 6 && at + mark + digits < text.size() && IsDigit(text[at + mark + digits]))
        ++digits;
    if (digits < 5)
        return mark;
    unsigned long version = 0;
    for (std::size_t i = 0; i < digits; ++i)
        version = version * 10 + Unit(text[at + mark + i]) - '0';
    const bool runs = maria || version < 50700 || version > 99999;
    return runs ? mark + digits : 0;
}

// Calls visit(piece, from, to) for each piece of the text as the dialect reads it, until visit
// answers false.
template <class Char, class Visit>
void Scan(std::basic_string_view<Char> text, Dialect dialect, bool crEndsLine, Visit visit)
{
    const bool mySQL = IsMySQL(dialect);
    const bool backslashEscapes = dialect == Dialect::MySQL || dialect == Dialect::MySQLAnsiQuotes;
    const bool ansiQuotes = dialect == Dialect::MySQLAnsiQuotes ||
                            dialect == Dialect::MySQLAnsiQuotesNoBackslashEscapes;
    const std::size_t end = text.size();
    bool inCode = false; // inside MySQL's "/*! ... */"
    for (std::size_t at = 0; at < end;)
    {
        const Char c = text[at];
        std::size_t next = at + 1;
        Piece piece = Piece::Other;
        const bool opensBlock = c == Char('/') && at + 1 < end && text[at + 1] == Char('*');
        if (IsBlank(c))
            piece = Piece::Blank;
        else if (c == Char('\'') || c == Char('"') || c == Char('`') || (!mySQL && c == Char('[')))
        {
            // Up to its closing quote; a doubled quote reads as a quoted text after it. MySQL's
            // backslash escapes the next character of a text (unless NO_BACKSLASH_ESCAPES), not
            // of a name ("..." too under ANSI_QUOTES).
            const Char close = c == Char('[') ? Char(']') : c;
            const bool escapes =
                backslashEscapes && c != Char('`') && !(ansiQuotes && c == Char('"'));
            while (next < end && text[next] != close)
                next += (escapes && text[next] == Char('\\') && next + 1 < end) ? 2 : 1;
            next = std::min(next + 1, end);
            piece = Piece::Quoted;
        }
        else if (OpensLineComment(text, at, dialect))
        {
            next = LineEnd(text, at, crEndsLine);
            piece = Piece::LineComment;
        }
        else if (inCode && c == Char('*') && at + 1 < end && text[at + 1] == Char('/'))
        {
            next = at + 2;
            inCode = false;
            piece = Piece::CodeMark;
        }
        else if (opensBlock && mySQL)
        {
            // The server refuses a comment never closed: its characters are read as SQL.
            const std::size_t mark = CodeMarkLength(text, at);
            if (mark != text.npos && mark != 0)
            {
                next = at + mark;
                inCode = true;
                piece = Piece::CodeMark;
            }
            else if (const std::size_t close = BlockCommentEnd(text, at + 2, mark == 0 ? 1 : 0);
                     close != text.npos)
            {
                next = close;
                piece = Piece::BlockComment;
            }
        }
        else if (opensBlock && at + 2 < end)
        {
            // SQLite reads a comment never closed to the end; "/*" as the last characters are a
            // slash and a star.
            const std::size_t close = BlockCommentEnd(text, at + 2, 0);
            next = close == text.npos ? end : close;
            piece = Piece::BlockComment;
        }
        if (!visit(piece, at, next))
            return;
        at = next;
    }
}

template <class Char> std::size_t FirstWordIn(std::basic_string_view<Char> text, Dialect dialect)
{
    std::size_t first = text.size();
    Scan(text, dialect, dialect == Dialect::FileBase,
         [&first](Piece piece, std::size_t from, std::size_t)
         {
             if (piece == Piece::Other || piece == Piece::Quoted)
             {
                 first = from;
                 return false;
             }
             return true;
         });
    return first;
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

template <class Char> QueryKind KindIn(std::basic_string_view<Char> text, Dialect dialect)
{
    if (std::all_of(text.begin(), text.end(), IsBlank<Char>))
        return QueryKind::None;
    // Only a condition or a statement has comments: a text of only comments is looked for.
    const std::size_t first = FirstWordIn(text, dialect);
    if (first == text.size())
        return QueryKind::Term;
    if (HoldsKeywordAt(text, first, "SELECT"))
        return QueryKind::Statement;
    if (HoldsKeywordAt(text, first, "WHERE"))
        return QueryKind::Clause;
    return QueryKind::Term;
}

// The minus signs that end text, one blank between each two: "a---" becomes "a- - -".
void SetMinusSignsApart(std::u16string& text)
{
    const std::size_t run = text.size() - (text.find_last_not_of(u'-') + 1);
    text.resize(text.size() - run);
    for (std::size_t sign = 0; sign < run; ++sign)
        text += sign == 0 ? u"-" : u" -";
}

} // namespace

Dialect MySQLDialectOf(std::string_view sqlMode)
{
    bool noBackslashEscapes = false, ansiQuotes = false;
    while (!sqlMode.empty())
    {
        const std::size_t comma = std::min(sqlMode.find(','), sqlMode.size());
        const std::string_view mode = sqlMode.substr(0, comma);
        const auto is = [mode](std::string_view name)
        {
            return std::equal(mode.begin(), mode.end(), name.begin(), name.end(),
                              [](char a, char b)
                              { return (a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a) == b; });
        };
        noBackslashEscapes = noBackslashEscapes || is("NO_BACKSLASH_ESCAPES");
        ansiQuotes = ansiQuotes || is("ANSI_QUOTES") || is("ANSI");
        sqlMode.remove_prefix(std::min(comma + 1, sqlMode.size()));
    }
    if (ansiQuotes)
        return noBackslashEscapes ? Dialect::MySQLAnsiQuotesNoBackslashEscapes
                                  : Dialect::MySQLAnsiQuotes;
    return noBackslashEscapes ? Dialect::MySQLNoBackslashEscapes : Dialect::MySQL;
}

std::u16string WithoutLineComments(std::u16string_view text, Dialect dialect)
{
    std::u16string out;
    out.reserve(text.size());
    Scan(text, dialect, true,
         [&](Piece piece, std::size_t from, std::size_t to)
         {
             if (piece != Piece::LineComment)
                 out.append(text.substr(from, to - from));
             // Minus signs right before the comment ("'4'-----": three minus signs, then a
             // note) would open a note of their own before the line end or the blank that
             // follows them now: each is set apart, so that they all stay minus signs.
             else if (out.ends_with(u"--"))
                 SetMinusSignsApart(out);
             return true;
         });
    return out;
}

bool QuotesHoldLineEnds(std::u16string_view text, Dialect dialect)
{
    bool holds = false;
    Scan(text, dialect, true,
         [&](Piece piece, std::size_t from, std::size_t to)
         {
             holds = piece == Piece::Quoted &&
                     text.substr(from, to - from).find_first_of(u"\r\n\t") != text.npos;
             return !holds;
         });
    return holds;
}

std::u16string WithoutHashNotes(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    Scan(text, Dialect::SQLite, false,
         [&](Piece piece, std::size_t from, std::size_t to)
         {
             if (piece != Piece::LineComment || text[from] != u'#')
                 out.append(text.substr(from, to - from));
             return true;
         });
    return out;
}

std::u16string CommentsAsBlanks(std::u16string_view text, Dialect dialect)
{
    std::u16string out;
    out.reserve(text.size());
    Scan(text, dialect, true,
         [&](Piece piece, std::size_t from, std::size_t to)
         {
             if (piece == Piece::BlockComment || piece == Piece::CodeMark)
                 out += u' ';
             else if (piece != Piece::LineComment)
                 out.append(text.substr(from, to - from));
             return true;
         });
    return out;
}

std::size_t FirstWordAt(std::string_view text, Dialect dialect)
{
    return FirstWordIn(text, dialect);
}

std::size_t FirstWordAt(std::u16string_view text, Dialect dialect)
{
    return FirstWordIn(text, dialect);
}

QueryKind KindOf(std::string_view text, Dialect dialect)
{
    return KindIn(text, dialect);
}

QueryKind KindOf(std::u16string_view text, Dialect dialect)
{
    return KindIn(text, dialect);
}

} // namespace DorvelSQLText
