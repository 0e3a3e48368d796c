// The MySQL back end's lists, write-back and statements (DorvelSQL.h); record reading is in
// DorvelSQLRecords.cpp, the record session of a refresh pass in DorvelSQLSession.cpp.
#include "DorvelSQL.h"
#include "DorvelSQLConnection.h"
#include "DorvelSQLResults.h"
#include "DorvelSQLStatements.h"

#include "CAlert.h"
#include "IKXCORemote.h"
#include "KXCOBitValue.h"
#include "KXCOSearch.h"
#include "StringUtils.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <iterator>

using namespace DorvelSQL;
using namespace KXCOSearch;

namespace
{
// The server's own schemas, never offered as data sources.
constexpr const char* kSystemSchemas[] = {"information_schema", "mysql", "performance_schema",
                                          "sys"};
} // namespace

int32 fetchDatabaseListSQL(const PMString& host, int32 port, const PMString& user,
                           const PMString& password, WideString& answer)
{
    // No database is named, since this list is what the user chooses one from.
    Connection connection(host, port, user, password, nullptr);
    Rows databases;
    // A closed connection never gets to Run. Both failures share the alert below, which asks
    // IsOpen again to word the cause.
    if (!connection.IsOpen() || !connection.Run("SHOW DATABASES", {}, &databases))
    {
        // The alert the settings dialog has always shown, with the cause on a line of its own.
        const PMString cause =
            connection.IsOpen()
                ? PMString("The MySQL server at " + host.GetUTF8String() + ":" +
                           std::to_string(port) + " did not list its databases (" +
                           connection.LastError() + ").")
                : WhyNotConnected(connection, host, port, user, password, PMString());
        CAlert::InformationAlert(PMString("NOT CONNECTED TO BASE\n") + cause);
        return 1;
    }
    std::u16string list;
    for (const Row& row : databases.rows)
    {
        // A missing or NULL name becomes an empty one, which does not match a system schema and is
        // listed as a blank line.
        const std::string name = row.empty() ? std::string() : row[0].value_or("");
        if (std::find(std::begin(kSystemSchemas), std::end(kSystemSchemas), name) !=
            std::end(kSystemSchemas))
            continue;
        list += Decode(name);
        list += kCR;
    }
    answer = WideString(std::move(list));
    return 0;
}

int32 fetchTableListSQL(const PMString& host, int32 port, const PMString& user,
                        const PMString& password, const PMString& database, WideString& answer)
{
    Connection connection(host, port, user, password, &database);
    Rows tables;
    // Unlike the database list, this fails without an alert: the result 1 is the only sign, and
    // answer stays as it was.
    if (!connection.IsOpen() || !connection.Run("SHOW TABLES", {}, &tables))
        return 1;
    std::u16string list;
    for (const Row& row : tables.rows)
    {
        list += row.empty() ? std::u16string() : DecodeValue(row[0]);
        list += kCR;
    }
    answer = WideString(std::move(list));
    return 0;
}

int32 fetchRecordListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database, const PMString& table,
                         const PMString& listField, const PMString& idField, const PMString& search,
                         const PMString& groupField, WideString& answer)
{
    Connection connection(host, port, user, password, &database);
    const std::string tableName = table.GetUTF8String();
    if (!connection.IsOpen())
        return 1;
    auto fields = connection.Fields(tableName);
    const std::string id = idField.GetUTF8String(), list = listField.GetUTF8String(),
                      group = groupField.GetUTF8String();
    const bool grouping = IsGroupingField(groupField);
    // Names of fields cannot be bound as parameters of a statement, so they are checked against
    // the table's own fields before they become part of its text. The group field is checked only
    // when it will be used.
    if (!fields || !Contains(*fields, id) || !Contains(*fields, list) ||
        (grouping && !Contains(*fields, group)))
        return 1;
    const std::string searchText = search.GetUTF8String();
    // A whole statement given as the search cannot follow the table name.
    if (KindOf(searchText, connection.SQLDialect()) == SearchKind::Statement)
        return 1;
    const Condition condition = SearchCondition(searchText, *fields, '`', connection.SQLDialect());
    std::string sql = "SELECT " + Quote(id) + "," + Quote(list) + " FROM " + QuoteTable(tableName) +
                      condition.sql;
    if (grouping)
        sql += " GROUP BY " + Quote(group);
    // The clauses must come in this order: condition, GROUP BY, ORDER BY, LIMIT. The limit takes
    // effect last, so it cuts the sorted list, and with a group field it counts groups, not
    // records.
    sql += " ORDER BY " + Quote(list) + " ASC LIMIT 200";
    Rows rows;
    if (!connection.Run(sql, condition.params, &rows))
        return 1;
    std::u16string text;
    for (const Row& row : rows.rows)
    {
        for (const Value& value : row)
        {
            // A TAB follows the last value as well: the record 7, Lamp becomes "7" TAB "Lamp" TAB
            // CR. A NULL is written as the word, so the reader cannot tell it from a text that
            // says NULL.
            text += value ? Decode(*value) : u"NULL";
            text += kTab;
        }
        text += kCR;
    }
    answer = WideString(std::move(text));
    return 0;
}

// Errors by which the server refuses this connection every write: no right to update, a
// read-only server or table.
bool RefusesEveryWrite(unsigned int error)
{
    // An error not listed here is not held against the connection as a whole; RefusalOfWrite then
    // counts it against the value.
    switch (error)
    {
    case ER_TABLEACCESS_DENIED_ERROR:
    case ER_DBACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_ERROR:
    case ER_SPECIFIC_ACCESS_DENIED_ERROR:
    case ER_OPTION_PREVENTS_STATEMENT:
    case ER_OPEN_AS_READONLY:
    case ER_CANT_EXECUTE_IN_READ_ONLY_TRANSACTION:
        return true;
    default:
        return false;
    }
}

// Sorts a failed write by how far the refusal reaches: this field, every write, or, for any error
// not known here, just this value. Lock waits and lost connections are no refusals, so
// WriteFieldSQL sorts them out before it asks.
int32 RefusalOfWrite(unsigned int error)
{
    // A privilege on some columns only refuses the fields it does not name: the account's
    // other fields take their edits.
    if (error == ER_COLUMNACCESS_DENIED_ERROR)
        return kKXCOFieldRefused;
    return RefusesEveryWrite(error) ? kKXCOWriteRefused : kKXCOValueRefused;
}

// The server gave up waiting for a lock that another transaction holds. This is kept apart from a
// refusal because the same write can succeed later.
bool IsLockWait(unsigned int error)
{
    return error == ER_LOCK_WAIT_TIMEOUT;
}

// These are codes of the client library, not of the server. After the second one, the server may
// have carried out the statement although its answer never arrived.
bool IsConnectionLost(unsigned int error)
{
    return error == CR_SERVER_GONE_ERROR || error == CR_SERVER_LOST;
}

// Writes one field of the record with the given key and reports how it went without showing
// anything; updateBaseFieldWithInfoSQL does the showing. The table's fields are read first, so
// that unknown names and values that a BIT field cannot hold are turned away before the UPDATE is
// sent.
KXCOWriteResult WriteFieldSQL(const WideString& value, const PMString& field, const PMString& key,
                              const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, const PMString& idField)
{
    // Found rows, not changed rows: writing a value a record already holds is no failure.
    Connection connection(host, port, user, password, &database, CLIENT_FOUND_ROWS);
    if (!connection.IsOpen())
        return {kKXCONotReached, WhyNotConnected(connection, host, port, user, password, database),
                PMString("NOT CONNECTED TO BASE")};
    const std::string tableName = table.GetUTF8String(), fieldName = field.GetUTF8String(),
                      id = idField.GetUTF8String(), keyText = key.GetUTF8String();
    std::vector<ColumnKind> kinds;
    std::vector<unsigned> bitWidths;
    auto fields = connection.Fields(tableName, &kinds, nullptr, &bitWidths);
    const PMString unknown("Unknown table or field: " + tableName + " " + fieldName + " " + id);
    if (!fields)
    {
        // A locked table or a lost connection also leaves the fields unread. Both are told apart
        // here, since otherwise a passing trouble would be reported as an unknown table.
        const unsigned int error = connection.ErrorNumber();
        if (IsLockWait(error))
            return {kKXCORecordLocked, PMString(connection.Error())};
        if (connection.AnswerLost())
            return {kKXCOConnectionLost, PMString(connection.Error())};
        return {kKXCOWriteRefused, unknown};
    }
    // Without the key field no record of the table can be found, so every write is refused. A
    // missing target field, tested next, concerns that field alone.
    if (!Contains(*fields, id))
        return {kKXCOWriteRefused, unknown};
    if (!Contains(*fields, fieldName))
        return {kKXCONoSuchField, unknown};
    // A BIT field takes a whole number it holds, written as a number (its bits).
    std::optional<std::string> number;
    // For a field that is not BIT the width is 0, NumberOf is not called and number stays empty,
    // so the value is sent as text below. A BIT field three bits wide holds 0 to 7, so 8 is
    // refused.
    if (const unsigned bits = BitWidthOfField(*fields, bitWidths, fieldName);
        bits > 0 && !(number = KXCOBitValue::NumberOf(value.GetUTF16String(), bits)))
        return {kKXCOValueRefused,
                PMString(KXCOBitValue::Refusal(fieldName, bits, value.GetUTF16String()))};
    // The condition depends on the kind of the key field. Its text goes after the "= ?" of the new
    // value, which fixes the order of the parameters below.
    const Condition match = KeyMatch(id, KindOfField(*fields, kinds, id), keyText);
    const std::string sql =
        "UPDATE " + QuoteTable(tableName) + " SET " + Quote(fieldName) + " = ?" + match.sql;
    // The new value must stay first: it belongs to the first question mark, and the lost answer
    // branch takes it from params.front().
    std::vector<Parameter> params = {
        number ? Parameter{*number, true}
               : Parameter{StringUtils::ConvertWideStringToUTF8(value), false}};
    for (const std::string& param : match.params)
        params.push_back({param, false});
    if (!connection.RunWithParameters(sql, params, nullptr))
    {
        // Number and text are read before the connection is handed on to WriteAfterLostAnswer.
        const unsigned int error = connection.LastErrorNumber();
        const PMString reason(connection.LastError());
        if (IsLockWait(error))
            return {kKXCORecordLocked, reason};
        // Without the server's answer it is unknown whether the UPDATE took effect.
        // WriteAfterLostAnswer settles the outcome from the same table, condition and value, so
        // this is not reported as a plain failure.
        if (connection.AnswerLost())
        {
            const LostWrite lost = WriteAfterLostAnswer(
                connection, {host, port, user, password, database}, QuoteTable(tableName),
                Quote(fieldName), KindOfField(*fields, kinds, fieldName) == ColumnKind::Number,
                match, params.front(), nullptr);
            return {lost.outcome, PMString(lost.reason)};
        }
        return {RefusalOfWrite(error), reason};
    }
    // Because of CLIENT_FOUND_ROWS this counts the records that matched: writing 5 over 5 gives 1,
    // and 0 means that no record has the key.
    if (connection.AffectedRows() == 0)
        return {kKXCONoSuchRecord, PMString("No record with the key " + keyText)};
    // The default result stands for success, so its outcome has to be kKXCOWritten, the value
    // updateBaseFieldWithInfoSQL tests for.
    return {};
}

int32 updateBaseFieldWithInfoSQL(const WideString& value, const PMString& field,
                                 const PMString& key, const PMString& host, int32 port,
                                 const PMString& user, const PMString& password,
                                 const PMString& database, const PMString& table,
                                 const PMString& idField, bool alertWhenNotConnected)
{
    // The detailed outcome shrinks to 0 or 1 here. alertWhenNotConnected silences only the alert
    // for a server not reached; other failures are shown regardless of it.
    const KXCOWriteResult written =
        WriteFieldSQL(value, field, key, host, port, user, password, database, table, idField);
    if (written.outcome == kKXCOWritten)
        return 0;
    // The design's alert for a server not reached; a connection lost under the statement is
    // told in the server's words.
    if (written.outcome != kKXCONotReached)
        ShowError(written.reason.GetUTF8String());
    else if (alertWhenNotConnected)
        CAlert::InformationAlert(written.alert);
    return 1;
}

int32 ConnectWithInfoSQL(const WideString& statement, const PMString& host, int32 port,
                         const PMString& user, const PMString& password, const PMString& database,
                         const PMString&)
{
    Connection connection(host, port, user, password, &database);
    // A failed connection gives 1 without a message, whereas a failed statement shows the server's
    // error first.
    if (!connection.IsOpen())
        return 1;
    // The caller's statement is run as it is: running it is this operation's purpose.
    if (!connection.Run(StringUtils::ConvertWideStringToUTF8(statement), {}, nullptr))
    {
        ShowError(connection.Error());
        return 1;
    }
    return 0;
}
