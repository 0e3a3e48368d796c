/*
 * Builds the SQL condition that matches a record's key, for narrow and UTF-16 statements alike.
 * ComparesColumn decides from the column's kind and the key whether the column itself may be
 * compared; Build then puts that term before the text comparison. The key never enters the SQL
 * text: the caller binds it to the placeholders or names a column that holds it.
 */
#include "KXCOKeyLookup.h"

namespace KXCOKeyLookup
{
namespace
{
constexpr std::size_t kLongestPlainNumber = 80;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsASCII(std::string_view key)
{
    for (char c : key)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The condition in either character type, against value (an ASCII expression).
template <class Char>
std::basic_string<Char> Build(std::basic_string_view<Char> column, ColumnKind kind,
                              bool comparesColumn, std::string_view value = "?")
{
    // Widens unit by unit, which is right only for ASCII; the column name bypasses it, being in
    // Char already.
    const auto text = [](std::string_view ascii)
    { return std::basic_string<Char>(ascii.begin(), ascii.end()); };
    std::basic_string<Char> condition;
    if (comparesColumn)
    {
        condition += column;
        condition += text(" = ");
        condition += text(value);
        condition += text(" AND ");
    }
    condition += text("CAST(");
    condition += column;
    condition += text(kind == ColumnKind::Bits ? " + 0 AS CHAR) = " : " AS CHAR) = ");
    condition += text(value);
    return condition;
}
} // namespace

// "-12.50" passes; "", "+", ".5", "5.", "1e3" and " 5" fail, since digits must stand on both sides
// of a point and nothing may follow.
bool IsPlainNumber(std::string_view key)
{
    if (key.empty() || key.size() > kLongestPlainNumber)
        return false;
    std::size_t i = key[0] == '-' || key[0] == '+' ? 1 : 0;
    const std::size_t wholeStart = i;
    while (i < key.size() && IsDigit(key[i]))
        ++i;
    if (i == wholeStart)
        return false;
    if (i < key.size() && key[i] == '.')
    {
        const std::size_t fractionStart = ++i;
        while (i < key.size() && IsDigit(key[i]))
            ++i;
        if (i == fractionStart)
            return false;
    }
    return i == key.size();
}

bool ComparesColumn(ColumnKind kind, std::string_view key)
{
    switch (kind)
    {
    case ColumnKind::Text:
        return IsASCII(key);
    case ColumnKind::Number:
    case ColumnKind::Bits:
        return IsPlainNumber(key);
    case ColumnKind::Other:
        return false;
    }
    return false;
}

std::string Condition(std::string_view quotedColumn, ColumnKind kind, std::string_view key,
                      int& parameters)
{
    const bool compares = ComparesColumn(kind, key);
    // The caller must bind the key this many times, once per "?" that Build writes.
    parameters = compares ? 2 : 1;
    return Build(quotedColumn, kind, compares);
}

std::u16string Condition(std::u16string_view quotedColumn, ColumnKind kind,
                         std::string_view key, int& parameters)
{
    const bool compares = ComparesColumn(kind, key);
    parameters = compares ? 2 : 1;
    return Build(quotedColumn, kind, compares);
}

std::string ConditionAgainst(std::string_view quotedColumn, ColumnKind kind, bool comparesColumn,
                             std::string_view keyColumn)
{
    // comparesColumn comes from the caller because one condition serves all the keys in keyColumn,
    // so it must hold for each of them.
    return Build(quotedColumn, kind, comparesColumn, keyColumn);
}

} // namespace KXCOKeyLookup
