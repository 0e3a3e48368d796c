// Internal: pieces shared by the SQL back ends: identifier quoting, LIKE patterns, the kind of
// a search text, and the grouped answer layout.
#pragma once

#include "PMString.h"

#include <string>
#include <vector>

namespace KXCOSearch
{

// What a search text means in a statement.
enum class SearchKind
{
    None,      // empty: no condition
    Statement, // begins with "SELECT ": the user's whole statement
    Clause,    // begins with "WHERE ": the user's own condition
    Term       // anything else: searched in every column with LIKE
};
SearchKind KindOf(const std::string& search);

// The name between quote characters, each quote inside doubled.
std::string QuoteIdentifier(const std::string& name, char quote);
// A table name as the user wrote it, qualified or not ("sales.products", "dbo.Products"): each
// part between dots quoted as one identifier (quoteOne), the dots kept between them.
template <class Char, class QuoteOne>
std::basic_string<Char> QuoteTableName(const std::basic_string<Char>& name, QuoteOne quoteOne)
{
    std::basic_string<Char> quoted;
    for (std::size_t start = 0;;)
    {
        const std::size_t dot = name.find(Char('.'), start);
        quoted += quoteOne(name.substr(start, dot == name.npos ? dot : dot - start));
        if (dot == name.npos)
            return quoted;
        quoted += Char('.');
        start = dot + 1;
    }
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
// " WHERE c1 LIKE ? ESCAPE '!' OR ..." over the (quoted) columns for a term; a clause or nothing
// for the other kinds. A term on a table without columns gives a condition that is false.
Condition SearchCondition(const std::string& search, const std::vector<std::string>& columns,
                          char quote);

} // namespace KXCOSearch
