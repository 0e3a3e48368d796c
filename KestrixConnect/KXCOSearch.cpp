#include "KXCOSearch.h"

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

Condition SearchCondition(const std::string& search, const std::vector<std::string>& columns,
                          char quote)
{
    Condition condition;
    switch (KindOf(search))
    {
    case SearchKind::None:
    case SearchKind::Statement:
        return condition;
    case SearchKind::Clause:
        condition.sql = " " + search;
        return condition;
    case SearchKind::Term:
        break;
    }
    const std::string pattern = ContainsPattern(search);
    for (const std::string& column : columns)
    {
        if (column.empty())
            continue;
        condition.sql += condition.sql.empty() ? " WHERE " : " OR ";
        condition.sql += QuoteIdentifier(column, quote) + " LIKE ? ESCAPE '!'";
        condition.params.push_back(pattern);
    }
    if (condition.sql.empty())
        condition.sql = " WHERE 1=0";
    return condition;
}

} // namespace KXCOSearch
