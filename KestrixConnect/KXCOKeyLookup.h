// Internal: the condition that finds a record by its key in the SQL back ends.
//
// A key is compared as text: the record's key value, read as text, must be the key itself.
// "05" and "5abc" never find the number 5, "" never finds 0, and a text key column is never
// compared as a number (which would match "5", "05" and "5abc" at once). Where comparing the
// column itself with the key gives no other answer, the condition does that first, so that the
// server finds the record through the column's index; the text comparison stays as the guard.
#pragma once

#include <string>
#include <string_view>

namespace KXCOKeyLookup
{

// What a key column holds, as far as the comparison with a text key goes.
enum class ColumnKind
{
    // Character and binary strings: compared as text. Only for keys in ASCII, which every
    // character set holds: another key may not convert to the column's set, which the server
    // refuses as a mix of collations.
    Text,
    Number, // integers, decimals, floating point: compared as numbers, for plain-number keys
    Bits,   // BIT fields: compared as numbers, and as the text of their number (col + 0)
    Other   // dates, times, ...: compared as text only
};

// A key that the server reads as a number without a warning (a warning would fail an update in
// strict mode): an optional sign, digits, optionally a point and more digits, at most 80
// characters.
bool IsPlainNumber(std::string_view key);

// Whether the column itself can be compared with key (and so its index used).
bool ComparesColumn(ColumnKind kind, std::string_view key);

// "col = ? AND CAST(col AS CHAR) = ?" or "CAST(col AS CHAR) = ?", for the quoted column name
// ("col + 0" in the text term of a BIT field, whose text is its bytes). Every parameter is the
// key, bound as text; parameters receives their number.
std::string Condition(std::string_view quotedColumn, ColumnKind kind, std::string_view key,
                      int& parameters);
std::u16string Condition(std::u16string_view quotedColumn, ColumnKind kind,
                         std::string_view key, int& parameters);

// The same condition against keyColumn, a column of keys in the connection's text (a join with
// a table of keys), instead of parameters.
std::string ConditionAgainst(std::string_view quotedColumn, ColumnKind kind, bool comparesColumn,
                             std::string_view keyColumn);

} // namespace KXCOKeyLookup
