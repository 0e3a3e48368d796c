// Internal: what a server made of a value written into a field, as the SQL back ends read the
// field back after the write, or again after the write's answer was lost: the server's own
// comparison of the field with the value in the field's type (a statement of the data, no
// statement that makes anything: an account that may only read and update can ask it), and what
// the write came to by it.
#pragma once

#include "IKXCORemote.h"

#include <optional>
#include <string>

namespace KXCOStoredValue
{

// A MariaDB or MySQL server's condition that quotedField holds a value, bound to each of its
// `uses` "?", in the field's type: a number field compares as a number, and by its own text read
// as a decimal (a DECIMAL(10,2)'s 19.90 is "19.9", a FLOAT's 19.9 is "19.90"); any other field in
// its own terms (a CHAR without its trailing blanks, a date's "2024-1-5", a latin1 text's
// characters) but character for character, where the field's collation may take "LAMP" for
// "Lamp" (or a trigger's upper-casing for the value typed).
struct Condition
{
    std::string sql;
    int uses = 0;
};
Condition ServerCondition(const std::string& quotedField, bool number);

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

// What a write the server made came to, by the field read back after it: written where it holds
// the value as sent or the same in its type (the type's own form of it); else stored otherwise
// than typed, kKXCOWrittenChanged (the server's warnings, a trigger, a generated column).
int32 StoredOutcome(bool asSent, bool warnedByWrite, const Comparison& inType);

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

} // namespace KXCOStoredValue
