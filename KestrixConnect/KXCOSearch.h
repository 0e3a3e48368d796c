// Internal: pieces shared by the SQL back ends: identifier quoting, LIKE patterns, the kind of
// a search text, and the grouped answer layout.
#pragma once

#include "DorvelSQLText.h"
#include "PMString.h"

#include <functional>
#include <string>
#include <vector>

namespace KXCOSearch
{

// What a search text means in a statement, read as SQL reads it (DorvelSQLText.h): its first
// word after blanks and comments, in any letter case; None (blank), Statement (SELECT: the
// user's whole statement), Clause (WHERE: the user's own condition) or Term (searched in every
// column with LIKE). Comments are read as the data source reads them: MySQL's server by default.
using SearchKind = DorvelSQLText::QueryKind;
using DorvelSQLText::Dialect;
inline SearchKind KindOf(const std::string& search, Dialect dialect = Dialect::MySQL)
{
    return DorvelSQLText::KindOf(search, dialect);
}

// The name between quote characters, each quote inside doubled.
std::string QuoteIdentifier(const std::string& name, char quote);
// Where the identifier that opens at start with the quote character ends (just after its closing
// quote; a doubled quote inside is one character of the name); npos when it does not open with
// the quote or is not closed.
template <class Char>
std::size_t QuotedIdentifierEnd(const std::basic_string<Char>& name, std::size_t start, Char quote)
{
    if (start >= name.size() || name[start] != quote)
        return name.npos;
    for (std::size_t at = start + 1; at < name.size(); ++at)
        if (name[at] == quote)
        {
            if (at + 1 < name.size() && name[at + 1] == quote)
                ++at;
            else
                return at + 1;
        }
    return name.npos;
}
// The parts of a table name between dots, qualified or not ("sales.products", "dbo.Products"):
// a part that the user already wrote between the identifier quotes ("main"."products") is kept
// as written, quotes and dots inside it included.
template <class Char>
std::vector<std::basic_string<Char>> TableNameParts(const std::basic_string<Char>& name, Char quote)
{
    std::vector<std::basic_string<Char>> parts;
    for (std::size_t start = 0;;)
    {
        std::size_t end = QuotedIdentifierEnd(name, start, quote);
        if (end == name.npos || (end < name.size() && name[end] != Char('.')))
            end = name.find(Char('.'), start);
        parts.push_back(name.substr(start, end == name.npos ? end : end - start));
        if (end == name.npos || end == name.size())
            return parts;
        start = end + 1;
    }
}
// A table name as the user wrote it: each part quoted as one identifier (quoteOne) unless it
// stands in the quotes already, the dots kept between them.
template <class Char, class QuoteOne>
std::basic_string<Char> QuoteTableName(const std::basic_string<Char>& name, Char quote,
                                       QuoteOne quoteOne)
{
    std::basic_string<Char> quoted;
    bool first = true;
    for (const std::basic_string<Char>& part : TableNameParts(name, quote))
    {
        if (!first)
            quoted += Char('.');
        first = false;
        quoted += QuotedIdentifierEnd(part, 0, quote) == part.size() ? part : quoteOne(part);
    }
    return quoted;
}
// "%" + term + "%" with "!", "%" and "_" of the term escaped by "!" (the escape character that
// the conditions name: MySQL and SQLite both accept it, unlike a backslash).
std::string ContainsPattern(const std::string& term);
// Whether a grouping field is set (neither empty nor "None").
bool IsGroupingField(const PMString& field);

// A statement condition with its parameters.
struct Condition
{
    std::string sql; // begins with a blank, or empty
    std::vector<std::string> params;
};
// " WHERE c1 LIKE ? ESCAPE '!' OR ..." over the columns, each quoted as quotedColumns has it (an
// empty one left out), for a term; for a clause, " " and the clause as the database is given it
// (clauseAsGiven); nothing for the other kinds. A term on a table without columns gives a
// condition that is false. Every back end's search is made by it.
Condition SearchCondition(const std::string& search, const std::vector<std::string>& quotedColumns,
                          Dialect dialect, const std::string& clauseAsGiven);
// The same over the columns' names, each quoted between quote characters (QuoteIdentifier), the
// clause given as written.
Condition SearchCondition(const std::string& search, const std::vector<std::string>& columns,
                          char quote, Dialect dialect = Dialect::MySQL);

// Whether the database reserves word (letters, digits, "_", "$" and bytes of UTF-8 only): a
// name it reads only in quotes.
using IsWordOfSQL = std::function<bool(const std::string& word)>;

// What a connection's database is asked to tell whether it reserves a word: "SELECT 1 AS word",
// prepared, which it refuses for a word of SQL.
std::string WordOfSQLProbe(const std::string& word);

// The end of the sentence that tells a server's or driver's refusal of a data query (error: its
// words): where the refusal is a syntax error at a field of the table written without quotes
// that is a word the database reserves (MySQL's "... near 'Group = 'A'' at line 1", SQLite's
// "near "Group": syntax error"), ": did you mean "`Group`"? ..." with why; where it names a
// column the table lacks (MariaDB's "Unknown column 'Gruop' ...", SQLite's "no such column:
// Gruop"), the nearest field ("did you mean "Group"?", in back quotes where the database reserves
// it) and the table's first fields, as a file base tells a field it lacks; else ".".
std::string RefusalEnding(const std::string& error, const std::vector<std::string>& fields,
                          const IsWordOfSQL& reserved);

} // namespace KXCOSearch
