#include "KXCOSearch.h"

#include <string_view>

namespace KXCOSearch
{

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool ContinuesWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || (static_cast<unsigned char>(c) >= 0x80);
}

// Whether text at `at` holds the upper-case keyword in any letter case, as a word of its own.
bool HoldsKeywordAt(const std::string& text, std::size_t at, std::string_view keyword)
{
    if (text.size() - at < keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
    {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return at + keyword.size() == text.size() || !ContinuesWord(text[at + keyword.size()]);
}
} // namespace

SearchKind KindOf(const std::string& search)
{
    // SQL reads its keywords in any letter case, after any blanks.
    std::size_t first = 0;
    while (first < search.size() && IsBlank(search[first]))
        ++first;
    if (first == search.size())
        return SearchKind::None;
    if (HoldsKeywordAt(search, first, "SELECT"))
        return SearchKind::Statement;
    if (HoldsKeywordAt(search, first, "WHERE"))
        return SearchKind::Clause;
    return SearchKind::Term;
}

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
