// How SQL reads the start of a DataQuery or search text: the blanks (line ends and TABs too) and
// comments before its first word, and that word, in any letter case, making the text a condition
// (WHERE) or a whole statement (SELECT); any other text is looked for in every field as it was
// written, comments and all. The MySQL and ODBC bases send the text to the server as it stands
// and read it so; the file and script bases read their one comparison after the WHERE found so;
// the build tells a text that was looked for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace DorvelSQLText
{

enum class QueryKind
{
    None,      // empty, or only blanks
    Statement, // begins with the word SELECT
    Clause,    // begins with the word WHERE
    Term       // anything else, a text of only comments too: looked for as written
};

// How a data source reads a backslash in a quoted text and a "--": MySQL's and MariaDB's servers
// read the backslash as an escape (the quote after it does not close the text) and "--" as a
// comment only before a blank; SQL's standard and SQLite read the backslash as a character and
// "--" before any character as a comment.
enum class Quoting
{
    Standard,
    BackslashEscapes,
};

// Where the first word begins, after blanks and comments ("-- " or "#" to the end of the line,
// which is a line feed as the servers read it; "/* ... */"); text.size() when none follows. A
// "/*" never closed is no comment (the server refuses it): the word begins there.
std::size_t FirstWordAt(std::string_view text);
std::size_t FirstWordAt(std::u16string_view text);

QueryKind KindOf(std::string_view text);
QueryKind KindOf(std::u16string_view text);

// The text with each line comment ("-- " or "#" up to the next CR or LF; "--" as quoting says)
// that stands outside quotes ('...', "...", `...`, read as quoting says) and block comments taken
// out, its line end kept: what a reader that takes line ends for blanks must send so that a comment
// still ends at its line.
std::u16string WithoutLineComments(std::u16string_view text, Quoting quoting);

} // namespace DorvelSQLText
