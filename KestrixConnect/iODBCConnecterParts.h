// Internal: what the files of the ODBC operations (iODBCConnecter.h) share: the record fetch
// that the operations and a refresh pass's session make, the reading of a refusal, and what the
// writes share (their sentences, a written field read back, a write whose answer was lost).
#pragma once

#include "iODBCConnection.h"

#include "IKXCORemote.h"
#include "KXCOStoredValue.h"
#include "PMString.h"
#include "WideString.h"

#include <optional>
#include <string>
#include <vector>

namespace KXCOODBC
{

inline constexpr const char* kNotConnected = "Unable to connect to the data source!";

// Opens the connection or shows why not.
bool Open(const Connection& connection);

// " WHERE " and the condition that finds key in the column id, with its parameters.
std::u16string KeyMatch(Connection& connection, const std::vector<std::u16string>& columns,
                        const std::vector<ColumnKind>& kinds, const std::u16string& id,
                        const PMString& key, std::vector<std::u16string>& params);

// What the column named name holds (Connection::Columns' kinds); Other where it is not there.
ColumnKind KindOfColumn(const std::vector<std::u16string>& columns,
                        const std::vector<ColumnKind>& kinds, const std::u16string& name);

// How many bits the column named name holds where it is a BIT column (Connection::Columns'
// bitWidths), else 0.
unsigned BitWidthOf(const std::vector<std::u16string>& columns,
                    const std::vector<unsigned>& bitWidths, const std::u16string& name);

// The columns' names, one a line (CR).
WideString HeaderText(const std::vector<std::u16string>& columns);

// A table's columns as the record fetch and the writes need them; nullopt names when it is not
// there.
struct TableColumns
{
    std::optional<std::vector<std::u16string>> names;
    std::vector<ColumnKind> kinds;
    std::vector<unsigned> bitWidths;
    std::vector<bool> keepsBlanks;
};

TableColumns ColumnsOf(Connection& connection, const PMString& table);

// The record of key (with its group's records where groupField groups), as
// fetchSpecificRecordODBC answers it, over connection.
int32 SpecificRecordOn(Connection& connection, const PMString& table,
                       const TableColumns& tableColumns, const PMString& idField,
                       const PMString& key, const PMString& groupField,
                       const PMString& groupContents, const WideString& wordStyling,
                       WideString& out);

// What a refused UPDATE means, by the driver's first diagnostic ("SQLSTATE 23000: ...") and its
// native error: a value the table refuses (integrity or data classes; through MariaDB's driver
// any server error but those by which it refuses every write, DorvelSQL.h's RefusalOfWrite, so
// a generated column refuses only its value and a column privilege only its field; through SQLite's any result code but those of a
// database that takes no write), a lock held past the driver's wait, or a data source that takes
// no writes (rights, a read-only database; every other driver's refusal).
int32 RefusalOf(const std::string& diagnostic, DriverKind driver = DriverKind::kOther,
                SQLINTEGER native = 0);

// Whom a write is made as, and where.
struct Login
{
    PMString user, password, dataSource;
};

// UpdateFieldsODBC's edits over an open connection, whose MariaDB session waits a lock a second
// at a time (kSecondLockWait); read: the table's columns where they have been read over it.
void UpdateFieldsOn(Connection& connection, const Login& login, const PMString& table,
                    const PMString& idField, std::vector<KXCOFieldEdit>& edits,
                    const TableColumns* read = nullptr);

// A MariaDB session's lock waits, a second each, so that the wait can be shown and left.
inline constexpr const char16_t* kSecondLockWait =
    u"SET SESSION lock_wait_timeout = 1, innodb_lock_wait_timeout = 1";

// " (SQLSTATE ...: message)" when the driver gave a diagnostic.
std::string DiagnosticOf(const Connection& connection);
// "The answer of <source> was lost (SQLSTATE 08S01: ...).": the last statement's connection lost
// under it, or the statement left at its deadline (Connection::AnswerLost).
PMString AnswerLostSentence(const std::string& source, const Connection& connection);
// "The data source refused the update: <source> did not take it (words).".
PMString RefusedSentence(const std::string& source, const std::string& words);
// The words of one edit's refusal, which its caller names as refused: "<source> said: words".
PMString EditRefusedWords(const std::string& source, const std::string& words);

// A field's value as record text gives it (CR, TAB and LF as markers, NULL as nothing).
WideString RecordForm(const Value& value);

// The read of a written field: the field, its exact form (Connection::ExactForm) and, unless
// value is a number (a BIT's), the data source's comparison of it with value in its type
// (Connection::SameInType), with their parameters (keys last).
struct ReadBack
{
    std::u16string sql;
    std::vector<std::u16string> params;
};
ReadBack ReadBackOf(Connection& connection, const std::u16string& quotedTable,
                    const std::u16string& quotedField, bool number, const std::u16string& match,
                    const std::vector<std::u16string>& keys, const Parameter& value,
                    bool keepsBlanks = false);
// The comparison the read back of value (the last statement over connection) gives; a MariaDB
// server is asked whether it warned as it compared.
KXCOStoredValue::Comparison ComparisonOf(Connection& connection, const Rows& readBack,
                                         const Parameter& value);

// What became of a write whose answer was lost, as it reads again: the outcome, the sentence
// unless written, and the field as the data source holds it where written.
struct LostWrite
{
    int32 outcome = 0;
    PMString reason;
    Value stored;
};

// What became of a write of value into quotedField (of numbers where number) of the record of
// match (its keys) in quotedTable whose answer over lostOn was lost (Connection::AnswerLost), read
// again over a connection of its own (on MariaDB's server once the session that sent it has been
// ended, and by a locking read, which waits for a row the write still holds) with the data
// source's comparison of the field with value (ReadBackOf): as KXCOStoredValue::LostOutcome
// tells, by the field's exact form that the write's condition named (before; null where not
// known); it may have been written where it cannot be read.
LostWrite WriteAfterLostAnswer(Connection& lostOn, const Login& login,
                               const std::u16string& quotedTable, const std::u16string& quotedField,
                               bool number, const std::u16string& match,
                               const std::vector<std::u16string>& keys, const Parameter& value,
                               const Value* before, bool keepsBlanks = false);

} // namespace KXCOODBC
