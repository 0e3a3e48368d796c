// How SQL reads the start of a DataQuery or search text: the blanks (line ends and TABs too) and
// comments before its first word, and that word, in any letter case, making the text a condition
// (WHERE) or a whole statement (SELECT); any other text is looked for in every field as it was
// written, comments and all. Each data source reads comments and quotes in its own way (Dialect):
// the MySQL and ODBC bases send the text to the server as it stands and read it as the server
// does; the file and script bases read their one comparison after the WHERE found so; the build
// tells a text that was looked for.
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

// How a data source reads comments and quoted texts.
enum class Dialect
{
    // MySQL's and MariaDB's servers (and MariaDB's ODBC driver, which hands the text to its
    // server): "--" opens a line comment only before a blank or a control character, "#" opens
    // one, a backslash in a '...' or "..." text escapes the next character, a "/*" never closed is
    // no comment (the server refuses it), and the inside of "/*! ... */" (MariaDB's "/*M! ... */"
    // too, and a versioned one that MariaDB runs) is SQL the server runs, its line comments too.
    MySQL,
    // The same server in a session whose sql_mode holds NO_BACKSLASH_ESCAPES (a backslash is a
    // character in every text), ANSI_QUOTES ("..." quotes a name, in which a backslash is a
    // character), or both.
    MySQLNoBackslashEscapes,
    MySQLAnsiQuotes,
    MySQLAnsiQuotesNoBackslashEscapes,
    // SQLite (its ODBC driver): "--" opens a line comment before any character, a backslash is a
    // character, "[...]" quotes a name, and a "/*" never closed is a comment to the end. MySQL's
    // "#" is read as a line comment too, as on every base: the settings readers take such notes
    // out of a condition, since SQLite itself refuses "#".
    SQLite,
    // The file and script bases: SQLite's reading, a line comment ending at a CR as at a line
    // feed (a user's line end, where the servers read on to the line feed).
    FileBase,
};

// Whether the dialect is one of a MySQL or MariaDB server's.
constexpr bool IsMySQL(Dialect dialect)
{
    return dialect == Dialect::MySQL || dialect == Dialect::MySQLNoBackslashEscapes ||
           dialect == Dialect::MySQLAnsiQuotes ||
           dialect == Dialect::MySQLAnsiQuotesNoBackslashEscapes;
}
// Every way a MySQL or MariaDB server may read a text, by its session's sql_mode.
inline constexpr Dialect kMySQLDialects[] = {Dialect::MySQL, Dialect::MySQLNoBackslashEscapes,
                                             Dialect::MySQLAnsiQuotes,
                                             Dialect::MySQLAnsiQuotesNoBackslashEscapes};
// The dialect of a server's session whose @@SESSION.sql_mode is sqlMode (its modes between
// commas, in any letter case: "ANSI_QUOTES,NO_BACKSLASH_ESCAPES").
Dialect MySQLDialectOf(std::string_view sqlMode);

// Where the first word begins, after blanks and comments read as the dialect reads them (a line
// comment ends at a line feed, as the servers read it, and in a file base at a CR too);
// text.size() when none follows.
std::size_t FirstWordAt(std::string_view text, Dialect dialect);
std::size_t FirstWordAt(std::u16string_view text, Dialect dialect);

QueryKind KindOf(std::string_view text, Dialect dialect);
QueryKind KindOf(std::u16string_view text, Dialect dialect);

// The text with each line comment that stands outside quoted texts and names taken out (up to the
// next CR or LF, which is kept), block comments kept, the minus signs right before one set apart
// ("- - -", so that none opens a note of its own): what a reader that takes line ends for blanks
// must send so that a comment still ends at its line.
std::u16string WithoutLineComments(std::u16string_view text, Dialect dialect);

// Whether a quoted text or name that stands outside comments holds a line end or a TAB: a
// character of its value there, which a reader that takes line ends for blanks would change.
bool QuotesHoldLineEnds(std::u16string_view text, Dialect dialect);

// The text with each "#" note outside quoted texts and names taken out up to its line feed,
// which is kept, as SQLite reads the rest (Dialect::SQLite): what SQLite's driver, which refuses
// MySQL's "#", is given of a condition or statement the suite reads such notes out of.
std::u16string WithoutHashNotes(std::u16string_view text);

// The text with each comment (and each "/*! ... */" marker) outside quoted texts read as one
// blank and each line comment taken out up to its line end, as a reader of its own must read the
// words of a condition (the file bases).
std::u16string CommentsAsBlanks(std::u16string_view text, Dialect dialect);

} // namespace DorvelSQLText
