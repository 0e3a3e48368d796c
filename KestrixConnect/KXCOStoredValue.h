// Internal: what a server made of a value written into a field, as the SQL back ends read the
// field back after the write, or again after the write's answer was lost: the server's own
// comparison of the field with the value in the field's type (a statement of the data, no
// statement that makes anything: an account that may only read and update can ask it), and what
// the write came to by it.
#pragma once

#include "IKXCORemote.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KXCOStoredValue
{

// A MariaDB or MySQL server's condition that quotedField holds a value, bound to each of its
// `uses` "?", in the field's type: a number field compares as a number, and by its own text read
// as a decimal (a DECIMAL(10,2)'s 19.90 is "19.9", a FLOAT's 19.9 is "19.90"); any other field in
// its own terms (a CHAR without its trailing blanks, a date's "2024-1-5", a latin1 text's
// characters) but character for character, where the field's collation may take "LAMP" for
// "Lamp" (or a trigger's upper-casing for the value typed), and in a string of varying length
// its trailing blanks too, which the collation pads away (a trigger's trim).
struct Condition
{
    std::string sql;
    int uses = 0;
};
// keepsBlanks: the field is a string of varying length (VARCHAR, TEXT, VARBINARY, BLOB), which
// keeps the trailing blanks it is given; a CHAR drops them, and a date or time is compared as one.
Condition ServerCondition(const std::string& quotedField, bool number, bool keepsBlanks = false);

// The server's comparison of the field with the value: the same or not (nullopt where none was
// made: no condition for the field, or its statement failed; a NULL field is not the value), and
// whether the server warned as it compared (the value is no clean value of the type: "7,5" for a
// DOUBLE, which it compares as 7).
struct Comparison
{
    std::optional<bool> same;
    bool warned = false;

    bool Same() const { return same == true && !warned; }
};

// What a server's warnings on a write say it did to the value: nothing, reformed it in its own
// terms (a note: a DECIMAL rounded to its places), cut it (a warning: a text longer than its
// field, a number cut at a comma, a name an ENUM does not list), or ignored it (a generated
// column keeps its own value). The worst of a write's warnings counts.
enum class Warned
{
    kNothing,
    kReformed,
    kCut,
    kIgnored,
};
// One warning of SHOW WARNINGS, by its Level ("Note", "Warning", "Error") and Code.
Warned WarnedBy(std::string_view level, unsigned code);
Warned Worse(Warned a, Warned b);

// What a write the server made came to, by the field read back after it: written where it holds
// the value as sent or the same in its type (the type's own form of it); not written where the
// server cut the value (kKXCOStoredCut) or kept the field's own (kKXCOValueIgnored); else stored
// otherwise than typed, kKXCOWrittenChanged (a note, a trigger).
int32 StoredOutcome(bool asSent, Warned warned, const Comparison& inType);

// The sentence of a write the server warned of whose field could not be read back: what it
// stored is not known. words: the server's (empty where it could not tell them).
std::string WarnedNotReadBack(const std::string& words);

// Where a number field refused or cut a value typed with a decimal comma ("19,90"): the words
// saying the form it takes ("19.90"); empty for any other value.
std::string NumberFormHint(const std::string& field, const std::u16string& typed);
// words, followed by that hint ("; ...") where the edit of a number field has one.
std::string WithNumberForm(const std::string& words, const KXCOFieldEdit& edit, bool number);

// words, followed by the numbers a field of the server's columnType takes ("; the field "Price"
// takes numbers from -999999.99 to 999999.99 (decimal(8,2))", an INT's, a TINYINT UNSIGNED's...)
// where the server said the value typed is out of its range ("Out of range value"); words as
// they are for any other words or type.
std::string WithRangeOfType(const std::string& words, const std::string& field,
                            const std::string& columnType);
// The statement, bound to the table's name and the field's, that reads a MariaDB or MySQL
// column's type (COLUMN_TYPE: "decimal(8,2)", "int(10) unsigned"); table as the settings name it
// ("products", "shop.products", "`products`").
struct ColumnTypeQuery
{
    std::string sql;
    std::vector<std::string> params;
};
ColumnTypeQuery ColumnTypeOf(const std::string& table, const std::string& field);

// What a write whose answer was lost came to, by the field read again: written where it holds the
// value as sent or the same in its type; not made (kKXCOConnectionLost) where the comparison
// tells another value and the field still holds the bytes the write's condition named (unchanged;
// where those are not known, unchanged is nullopt and a clean comparison is enough); else it may
// have been written (kKXCOMayBeWritten): the server may have stored it otherwise (rounded, a
// trigger), another session may have changed it since, or no comparison could be made.
int32 LostOutcome(bool asSent, const Comparison& inType, std::optional<bool> unchanged);

// The sentence of a lost write that may have been written although the record was read again:
// lost is the words of the loss in parentheses (" (...)", or empty), now the field as read again
// (record text).
std::string ReadAgainMayBeWritten(const std::string& lost, const std::string& now);

// A cut value's reason followed by what its give-back came to: the field given back the value it
// held, left with the value another connection has written since (neither given back nor
// failed), or not given back for a failure whose words are failure (" (...)", or empty).
std::string WithGiveBack(const std::string& reason, bool givenBack, bool failed,
                         const std::string& failure);

} // namespace KXCOStoredValue
