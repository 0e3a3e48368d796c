#include "KXCOSearch.h"

#include <algorithm>

namespace KXCOSearch
{

std::string QuoteIdentifier(const std::string& name, char quote)
{
    std::string quoted(1, quote);
    for (char c : name)
    {
        quoted += c;
        if (c == quote)
            quoted += c;
    }
    quoted += quote;
    return quoted;
}

std::string ContainsPattern(const std::string& term)
{
    std::string pattern("%");
    for (char c : term)
    {
        if (c == '!' || c == '%' || c == '_')
            pattern += '!';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

bool IsGroupingField(const PMString& field)
{
    return !field.empty() && field != PMString("None");
}

Condition SearchCondition(const std::string& search, const std::vector<std::string>& quotedColumns,
                          Dialect dialect, const std::string& clauseAsGiven)
{
    Condition condition;
    switch (KindOf(search, dialect))
    {
    case SearchKind::None:
    case SearchKind::Statement:
        return condition;
    case SearchKind::Clause:
        condition.sql = " " + clauseAsGiven;
        return condition;
    case SearchKind::Term:
        break;
    }
    const std::string pattern = ContainsPattern(search);
    for (const std::string& column : quotedColumns)
    {
        if (column.empty())
            continue;
        condition.sql += condition.sql.empty() ? " WHERE " : " OR ";
        condition.sql += column + " LIKE ? ESCAPE '!'";
        condition.params.push_back(pattern);
    }
    if (condition.sql.empty())
        condition.sql = " WHERE 1=0";
    return condition;
}

Condition SearchCondition(const std::string& search, const std::vector<std::string>& columns,
                          char quote, Dialect dialect)
{
    std::vector<std::string> quoted;
    quoted.reserve(columns.size());
    for (const std::string& column : columns)
        quoted.push_back(column.empty() ? column : QuoteIdentifier(column, quote));
    return SearchCondition(search, quoted, dialect, search);
}

namespace
{

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y)
                      {
                          const auto lower = [](char c)
                          { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                          return lower(x) == lower(y);
                      });
}

} // namespace

std::string WordOfSQLProbe(const std::string& word)
{
    return "SELECT 1 AS " + word;
}

std::string RefusalEnding(const std::string& error, const std::vector<std::string>& fields,
                          const IsWordOfSQL& reserved)
{
    // Where the parser stopped, as MariaDB's server and SQLite name it.
    for (const char* near : {"near '", "near \""})
    {
        const std::size_t at = error.find(near);
        if (at == std::string::npos)
            continue;
        const std::size_t start = at + std::char_traits<char>::length(near);
        std::size_t end = start;
        while (end < error.size() && IsNameCharacter(error[end]))
            ++end;
        const std::string word = error.substr(start, end - start);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const std::string& name)
                                        { return !word.empty() && SameIgnoringCase(name, word); });
        // A field SQL does not reserve is where the syntax broke for another reason.
        if (field == fields.end() || !reserved(word))
            continue;
        std::string reserved = word;
        std::transform(reserved.begin(), reserved.end(), reserved.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        return ": did you mean \"" + QuoteIdentifier(*field, '`') + "\"? " + reserved +
               " is a word of SQL, which reads it as a field's name only in back quotes.";
    }
    return ".";
}

} // namespace KXCOSearch
