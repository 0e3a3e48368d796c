/*
 * Turns a search text into the condition of an SQL statement, and a database's refusal into the
 * end of a helpful sentence. SearchCondition sorts the text by kind; a term becomes one bound
 * pattern for each column, so its characters never enter the statement itself. RefusalEnding works
 * backwards from the error's words to a field of the table, asking the caller's function whether
 * the database reserves a name. Nothing is kept between calls, so they can come in any order.
 */
#include "KXCOSearch.h"

#include "DorvelFieldNames.h"
#include "WideString.h"

#include <algorithm>

namespace KXCOSearch
{

// With a back quote as quote, the name a`b becomes `a``b`. Going byte by byte is right for UTF-8,
// as no byte of a longer character equals an ASCII quote.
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

// The term 50%_! becomes %50!%!_!!%. The "!" must be escaped as well, or one in the term would act
// on the character after it. The conditions that use the pattern have to name the same escape
// character.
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

// Columns `a`, an empty one and `b` with the term x give " WHERE `a` LIKE ? ESCAPE '!' OR `b` LIKE
// ? ESCAPE '!'" and the parameter %x% twice. Parameters are added along with their question marks,
// so the two counts agree.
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
        // The first condition is known by sql being empty, not by its index, so an empty first
        // column does not leave an OR without a WHERE.
        condition.sql += condition.sql.empty() ? " WHERE " : " OR ";
        condition.sql += column + " LIKE ? ESCAPE '!'";
        condition.params.push_back(pattern);
    }
    // Without this a term that no column can be searched for would add no condition, and the
    // statement would match every row.
    if (condition.sql.empty())
        condition.sql = " WHERE 1=0";
    return condition;
}

Condition SearchCondition(const std::string& search, const std::vector<std::string>& columns,
                          char quote, Dialect dialect)
{
    std::vector<std::string> quoted;
    quoted.reserve(columns.size());
    // An empty name stays empty: quoted, it would be two quote characters, which the other
    // overload would no longer leave out.
    for (const std::string& column : columns)
        quoted.push_back(column.empty() ? column : QuoteIdentifier(column, quote));
    return SearchCondition(search, quoted, dialect, search);
}

namespace
{

bool IsNameCharacter(char c)
{
    // Bytes from 0x80 up belong to UTF-8 characters, so accented names are read whole. The cast is
    // needed where char is signed, as such bytes are negative there.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // Lengths are compared too, so a mere beginning does not match. Only ASCII letters are folded:
    // "Group" equals "GROUP", but "É" and "é" differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y)
                      {
                          const auto lower = [](char c)
                          { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                          return lower(x) == lower(y);
                      });
}

// The column a refusal names as unknown, without the table before it: MariaDB's "Unknown
// column 'p.Gruop' in 'WHERE'", SQLite's "no such column: Gruop"; empty for another refusal.
std::string UnknownColumn(const std::string& error)
{
    std::string column;
    if (const std::size_t at = error.find("Unknown column '"); at != std::string::npos)
    {
        const std::size_t start = at + std::char_traits<char>::length("Unknown column '");
        // Searching for the quote together with " in " keeps an apostrophe inside the name; if
        // that ending is absent, the rest of the error is taken.
        const std::size_t end = error.find("' in ", start);
        column = error.substr(start, end == std::string::npos ? end : end - start);
    }
    else if (const std::size_t at = error.find("no such column: "); at != std::string::npos)
    {
        const std::size_t start = at + std::char_traits<char>::length("no such column: ");
        std::size_t end = start;
        while (end < error.size() && (IsNameCharacter(error[end]) || error[end] == '.'))
            ++end;
        column = error.substr(start, end - start);
    }
    // Cuts at the last dot, so "p.Gruop" gives "Gruop".
    if (const std::size_t dot = column.rfind('.'); dot != std::string::npos)
        column.erase(0, dot + 1);
    return column;
}

std::vector<std::u16string> Wide(const std::vector<std::string>& names)
{
    std::vector<std::u16string> wide;
    for (const std::string& name : names)
        wide.push_back(WideString(name).GetUTF16String());
    return wide;
}

// Fields a refusal lists before it says how many more there are.
constexpr std::size_t kListedFields = 10;

} // namespace

std::string WordOfSQLProbe(const std::string& word)
{
    return "SELECT 1 AS " + word;
}

// Tries a reserved word at the point of a syntax error first, then an unknown column, and ends
// with a plain "." when neither is found.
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
        // For "near 'Group = 'A''" the scan stops at the blank and gives "Group". An empty word,
        // as when the error names no text, matches no field.
        const std::string word = error.substr(start, end - start);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const std::string& name)
                                        { return !word.empty() && SameIgnoringCase(name, word); });
        // A field SQL does not reserve is where the syntax broke for another reason.
        if (field == fields.end() || !reserved(word))
            continue;
        // From here on this upper-case text hides the function of the same name. The suggestion
        // quotes the field as the table spells it: for a typed group it shows `Group` and calls
        // GROUP the word of SQL.
        std::string reserved = word;
        std::transform(reserved.begin(), reserved.end(), reserved.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        return ": did you mean \"" + QuoteIdentifier(*field, '`') + "\"? " + reserved +
               " is a word of SQL, which reads it as a field's name only in back quotes.";
    }
    const std::string unknown = UnknownColumn(error);
    if (unknown.empty())
        return ".";
    const std::vector<std::u16string> names = Wide(fields);
    // The views point into names, which must therefore stay alive and unchanged until the ending
    // is built.
    const std::vector<std::u16string_view> views(names.begin(), names.end());
    const std::u16string wanted = Wide({unknown}).front();
    const std::string nearest(
        WideString(std::u16string(DorvelFieldNames::NearestName(views, wanted))).GetUTF8String());
    // A field the database reserves is named as it must be written.
    if (!nearest.empty() && reserved(nearest))
        return ": did you mean \"" + QuoteIdentifier(nearest, '`') + "\"? Its fields are " +
               DorvelFieldNames::ListedNames(views, "\"", "\"", kListedFields) + ".";
    return DorvelFieldNames::LackedFieldEnding(views, wanted, kListedFields);
}

} // namespace KXCOSearch
