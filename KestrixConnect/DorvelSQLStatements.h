// Internal: the SQL text of the MySQL back end's statements. Names (tables, fields) are quoted
// as identifiers; values and keys are never written into the text: each is a "?" whose value
// goes into the statement's parameters.
#pragma once

#include "DorvelSQLConnection.h"
#include "KXCOSearch.h"
#include "KXCOStoredValue.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace DorvelSQL
{
std::string Quote(const std::string& name);
// A table name, qualified or not: "sales.products" is `sales`.`products`; a part already in
// backquotes stays as written.
std::string QuoteTable(const std::string& name);

bool Contains(const std::vector<std::string>& names, const std::string& name);

// " WHERE " and the condition that finds the key in the column id (of the given kind).
KXCOSearch::Condition KeyMatch(const std::string& id, ColumnKind kind, const std::string& key);

// What became of a write whose answer was lost, as it reads again: the outcome, the sentence
// unless written, and the field as the server holds it where written.
struct LostWrite
{
    int32 outcome = 0;
    std::string reason;
    Value stored;
};

// What became of a write of value into quotedField (of numbers where number) of the record of
// match in quotedTable whose answer over connection was lost (Connection::AnswerLost), as it
// reads again (ReadAfterLostAnswer) with the server's comparison of the field with value in its
// type (ReadBackOf): as KXCOStoredValue::LostOutcome tells, by the field's bytes that the write's
// condition named (before, in hexadecimal digits; null where not known); it may have been written
// (kKXCOMayBeWritten) where it cannot be read; not made is kKXCOConnectionLost with the words of
// the loss.
LostWrite WriteAfterLostAnswer(const Connection& connection, const Login& login,
                               const std::string& quotedTable, const std::string& quotedField,
                               bool number, const KXCOSearch::Condition& match,
                               const Parameter& value, const Value* before,
                               bool keepsBlanks = false);

// The read of a written field: the field, its bytes in hexadecimal digits and, unless value is a
// number (a BIT's), the server's comparison of it with value in its type
// (KXCOStoredValue::ServerCondition; keepsBlanks: a string of varying length), with their
// parameters.
struct ReadBack
{
    std::string sql;
    std::vector<std::string> params;
};
ReadBack ReadBackOf(const std::string& quotedTable, const std::string& quotedField, bool number,
                    const KXCOSearch::Condition& match, const Parameter& value,
                    bool keepsBlanks = false);
// The comparison a read back of value gives, given the warnings its statement had.
KXCOStoredValue::Comparison ComparisonOf(const Rows& readBack, const Parameter& value,
                                         unsigned int warnings);

// The messages of SHOW WARNINGS' rows, joined by "; ".
std::string MessagesOf(const Rows& warnings);
// What SHOW WARNINGS' rows say the server did to a value written.
KXCOStoredValue::Warned WarnedOf(const Rows& warnings);

// Keys asked in one statement of a batch: two parameters each at most.
inline constexpr std::size_t kKeysPerStatement = 100;

// A statement of a batch of keys and its parameters.
struct BatchStatement
{
    std::string sql;
    std::vector<std::string> params;
};

// Adds a row (number, key) to the table of keys that keys builds:
// "SELECT 0 AS i, ? AS k UNION ALL SELECT 1, ? ...".
void AddJoinedKey(BatchStatement& keys, const std::string& number, const std::string& key);

// Adds "SELECT number, kx_t.* FROM table AS kx_t WHERE <the key's own condition>" to the
// UNION ALL of the keys that keep their own condition.
void AddKeyAlone(BatchStatement& alone, const std::string& quotedTable, const std::string& id,
                 ColumnKind kind, const std::string& number, const std::string& key);

// Turns a table of keys (when it has any) into the join of the table (kx_t) with it (kx_n) on
// condition; the number of the key comes first in every row.
void MakeJoin(BatchStatement& keys, const std::string& quotedTable, const std::string& condition);

} // namespace DorvelSQL
