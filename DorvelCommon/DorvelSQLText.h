// How SQL reads the start of a DataQuery or search text: the blanks (line ends and TABs too) and
// comments before its first word, and that word, in any letter case, making the text a condition
// (WHERE) or a whole statement (SELECT); any other text is looked for in every field. The MySQL
// and ODBC bases send the text to the server as it stands and read it so; the file and script
// bases read their one comparison after the WHERE found so; the build tells a text that was
// looked for.
#pragma once

#include <cstddef>
#include <string_view>

namespace DorvelSQLText
{

enum class QueryKind
{
    None,      // empty, or only blanks and comments: no condition
    Statement, // begins with the word SELECT
    Clause,    // begins with the word WHERE
    Term       // anything else
};

// Where the first word begins, after blanks and comments ("-- " or "#" to the end of the line,
// which is a line feed as the servers read it; "/* ... */"); text.size() when none follows. A
// "/*" never closed is no comment (the server refuses it): the word begins there.
std::size_t FirstWordAt(std::string_view text);
std::size_t FirstWordAt(std::u16string_view text);

QueryKind KindOf(std::string_view text);
QueryKind KindOf(std::u16string_view text);

} // namespace DorvelSQLText
