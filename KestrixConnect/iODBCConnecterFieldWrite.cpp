// The ODBC back end's write of a field by its key (WriteFieldODBC), and what the writes share: a
// refusal's meaning, the read back of a written field with the data source's comparison of it
// with the value, and what became of a write whose answer was lost.
#include "iODBCConnecter.h"

#include "DorvelSQL.h"
#include "IKXCORemote.h"
#include "KXCOBitValue.h"
#include "KXCOLockWait.h"
#include "KXCOText.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnecterParts.h"
#include "iODBCConnection.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace KXCOODBC;

namespace
{

// SQLite's result codes by which a database takes no write at all: SQLITE_PERM, SQLITE_NOMEM,
// SQLITE_READONLY, SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_FULL, SQLITE_CANTOPEN, SQLITE_AUTH,
// SQLITE_NOTADB (an extended code's low byte is its primary code).
bool SQLiteRefusesEveryWrite(SQLINTEGER native)
{
    switch (native & 0xFF)
    {
    case 3:
    case 7:
    case 8:
    case 10:
    case 11:
    case 13:
    case 14:
    case 23:
    case 26:
        return true;
    default:
        return false;
    }
}

// A MariaDB server's error numbers (its client library's own start at 2000).
bool IsServerError(SQLINTEGER native)
{
    return native >= 1000 && native < 2000;
}

} // namespace

int32 KXCOODBC::RefusalOf(const std::string& diagnostic, DriverKind driver, SQLINTEGER native)
{
    const std::string state = diagnostic.size() >= 14 ? diagnostic.substr(9, 5) : std::string();
    if (state.starts_with("22") || state.starts_with("23"))
        return kKXCOValueRefused;
    if (KXCOODBC::HeldByLock(diagnostic))
        return kKXCORecordLocked;
    // The server's or database's own error tells whether only this value is refused (a
    // generated column, a constraint) or every write (rights, a read-only database).
    if (driver == DriverKind::kMariaDB && IsServerError(native))
        return RefusalOfWrite(unsigned(native));
    if (driver == DriverKind::kSQLite && native != 0)
        return SQLiteRefusesEveryWrite(native) ? kKXCOWriteRefused : kKXCOValueRefused;
    return kKXCOWriteRefused;
}

bool KXCOODBC::HeldByLock(const std::string& diagnostic)
{
    const std::string state = diagnostic.size() >= 14 ? diagnostic.substr(9, 5) : std::string();
    return state == "HYT00" || state == "HYT01" || state == "40001" ||
           diagnostic.find("Lock wait timeout") != std::string::npos ||
           diagnostic.find("database is locked") != std::string::npos;
}

std::string KXCOODBC::DiagnosticOf(const Connection& connection)
{
    const std::string& diagnostic = connection.LastDiagnostic();
    return diagnostic.empty() ? std::string() : " (" + KXCOLockWords(diagnostic) + ")";
}

PMString KXCOODBC::AnswerLostSentence(const std::string& source, const Connection& connection)
{
    return PMString("The answer of " + source + " was lost" + DiagnosticOf(connection) + ".");
}

PMString KXCOODBC::RefusedSentence(const std::string& source, const std::string& words)
{
    return PMString("The data source refused the update: " + source + " did not take it" +
                    (words.empty() ? std::string() : " (" + words + ")") + ".");
}

PMString KXCOODBC::EditRefusedWords(const std::string& source, const std::string& words)
{
    return PMString(source + (words.empty() ? std::string(" gave no words") : " said: " + words));
}

WideString KXCOODBC::RecordForm(const Value& value)
{
    return WideString(KXCOText::EscapeValue(value.value_or(u""), true, true));
}

ReadBack KXCOODBC::ReadBackOf(Connection& connection, const std::u16string& quotedTable,
                              const std::u16string& quotedField, bool number,
                              const std::u16string& match, const std::vector<std::u16string>& keys,
                              const Parameter& value, bool keepsBlanks)
{
    ReadBack readBack;
    readBack.sql = u"SELECT " + quotedField + u", " + connection.ExactForm(quotedField);
    // A number written into a BIT reads as sent: no comparison.
    if (!value.number)
    {
        int uses = 0;
        readBack.sql += u", " + connection.SameInType(quotedField, number, uses, keepsBlanks);
        readBack.params.assign(std::size_t(uses), value.text);
    }
    readBack.sql += u" FROM " + quotedTable + match;
    readBack.params.insert(readBack.params.end(), keys.begin(), keys.end());
    return readBack;
}

KXCOStoredValue::Comparison KXCOODBC::ComparisonOf(Connection& connection, const Rows& readBack,
                                                   const Parameter& value)
{
    // A BIT's number reads as sent: another number is another value.
    if (value.number)
        return {false, false};
    if (readBack.rows.empty() || readBack.rows.front().size() < 3)
        return {};
    const Value& same = readBack.rows.front()[2];
    KXCOStoredValue::Comparison comparison{same && *same == u"1", false};
    // A MariaDB server that warned as it compared (its driver does not tell its warnings).
    Rows warned;
    if (comparison.same == true && connection.Driver() == DriverKind::kMariaDB)
        comparison.warned = !connection.Run(u"SHOW WARNINGS", {}, &warned) || !warned.rows.empty();
    return comparison;
}

LostWrite KXCOODBC::WriteAfterLostAnswer(Connection& lostOn, const Login& login,
                                         const std::u16string& quotedTable,
                                         const std::u16string& quotedField, bool number,
                                         const std::u16string& match,
                                         const std::vector<std::u16string>& keys,
                                         const Parameter& value, const Value* before,
                                         bool keepsBlanks)
{
    const std::string lost = DiagnosticOf(lostOn);
    const std::string source = "the ODBC data source \"" + login.dataSource.GetUTF8String() + "\"";
    Connection again(login.user, login.password, login.dataSource, Connection::Diagnosis::Kept,
                     true);
    Rows found;
    bool read = false, asSent = false;
    KXCOStoredValue::Comparison inType;
    std::string notEnded;
    if (again.IsOpen())
    {
        const bool maria = again.Driver() == DriverKind::kMariaDB;
        // A session that may still write is not read around.
        if (maria)
            notEnded = again.EndSession(lostOn.Session());
        again.ForgetDiagnostic();
        // A locking read, with the data source's comparison of the field with the value: it
        // waits for the row where the write still holds it.
        ReadBack readBack =
            ReadBackOf(again, quotedTable, quotedField, number, match, keys, value, keepsBlanks);
        if (maria)
            readBack.sql += u" LIMIT 1 LOCK IN SHARE MODE";
        read = notEnded.empty() && again.Run(readBack.sql, readBack.params, &found);
        asSent = read && !found.rows.empty() && !found.rows.front().empty() &&
                 found.rows.front().front() == Value(value.text);
        if (read && !asSent)
            inType = ComparisonOf(again, found, value);
    }
    if (!read)
        return {kKXCOMayBeWritten,
                PMString("The answer to the update was lost" + lost +
                         ", and the record could not be read again" +
                         (notEnded.empty() ? DiagnosticOf(again)
                                           : " (the session that sent it could not be ended: " +
                                                 notEnded + ")") +
                         ": it may have been written."),
                std::nullopt};
    if (found.rows.empty() || found.rows.front().size() < 2)
        return {kKXCOConnectionLost,
                PMString("The answer of " + source + " to the update was lost" + lost + "."),
                std::nullopt};
    const Row& row = found.rows.front();
    const std::optional<bool> unchanged =
        before != nullptr ? std::optional<bool>(row[1] == *before) : std::nullopt;
    switch (KXCOStoredValue::LostOutcome(asSent, inType, unchanged))
    {
    case kKXCOWritten:
        return {kKXCOWritten, PMString(), row.front()};
    case kKXCOConnectionLost:
        return {kKXCOConnectionLost,
                PMString("The answer of " + source + " to the update was lost" + lost + "."),
                std::nullopt};
    default:
        return {kKXCOMayBeWritten,
                PMString(KXCOStoredValue::ReadAgainMayBeWritten(
                    lost, RecordForm(row.front()).GetUTF8String())),
                std::nullopt};
    }
}

KXCOWriteResult WriteFieldODBC(const WideString& value, const PMString& field, const PMString& key,
                               const PMString& user, const PMString& password,
                               const PMString& dataSource, const PMString& table,
                               const PMString& idField, bool diagnosticsToStandardError)
{
    const std::string source = "the ODBC data source \"" + dataSource.GetUTF8String() + "\"";
    Connection connection(user, password, dataSource,
                          diagnosticsToStandardError ? Connection::Diagnosis::Written
                                                     : Connection::Diagnosis::Kept);
    if (!connection.IsOpen())
        return {kKXCONotReached,
                PMString("Cannot connect to " + source + DiagnosticOf(connection) + ".")};
    std::vector<ColumnKind> kinds;
    std::vector<unsigned> bitWidths;
    auto columns = connection.Columns(table.GetUTF16String(), &kinds, &bitWidths);
    const PMString unknown =
        PMString("Unknown table or field: ") + table + " " + field + " " + idField;
    // A read of the columns that failed by a lock or a lost answer is told so, not as a table the
    // data source does not have.
    if (!columns && RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked)
        return {kKXCORecordLocked,
                PMString("The table was locked" + DiagnosticOf(connection) + ".")};
    if (!columns && connection.AnswerLost())
        return {kKXCOConnectionLost, AnswerLostSentence(source, connection)};
    if (!columns || !Contains(*columns, idField.GetUTF16String()))
        return {kKXCOWriteRefused, unknown};
    if (!Contains(*columns, field.GetUTF16String()))
        return {kKXCONoSuchField, unknown};
    // A BIT column takes a whole number it holds, written as a number (its bits).
    std::optional<std::string> number;
    if (const unsigned bits = BitWidthOf(*columns, bitWidths, field.GetUTF16String());
        bits > 0 && !(number = KXCOBitValue::NumberOf(value.GetUTF16String(), bits)))
        return {kKXCOValueRefused, PMString(KXCOBitValue::Refusal(field.GetUTF8String(), bits,
                                                                  value.GetUTF16String()))};
    const Parameter written = number
                                  ? Parameter{std::u16string(number->begin(), number->end()), true}
                                  : Parameter{value.GetUTF16String(), false};
    SQLLEN changed = 0;
    std::vector<std::u16string> keys;
    const std::u16string match =
        KeyMatch(connection, *columns, kinds, idField.GetUTF16String(), key, keys);
    std::vector<Parameter> params = {written};
    for (const std::u16string& keyText : keys)
        params.push_back({keyText, false});
    connection.ForgetDiagnostic();
    const std::u16string quotedTable = connection.QuoteTable(table.GetUTF16String()),
                         quotedField = connection.Quote(field.GetUTF16String());
    if (!connection.RunWithParameters(u"UPDATE " + quotedTable + u" SET " + quotedField + u" = ?" +
                                          match,
                                      params, nullptr, &changed))
    {
        if (connection.AnswerLost())
        {
            const LostWrite lost = WriteAfterLostAnswer(
                connection, {user, password, dataSource}, quotedTable, quotedField,
                KindOfColumn(*columns, kinds, field.GetUTF16String()) == ColumnKind::Number, match,
                keys, written, nullptr);
            return {lost.outcome, lost.reason};
        }
        return {RefusalOf(connection.LastDiagnostic(), connection.Driver(),
                          connection.LastNativeError()),
                RefusedSentence(source, connection.LastDiagnostic())};
    }
    // A statement the driver told of that changed no row: the server refused the value (a strict
    // server's error of the warning class, which MariaDB's driver answers as information).
    if (changed <= 0 && !connection.LastInformation().empty())
        return {kKXCOValueRefused, RefusedSentence(source, connection.LastInformation())};
    // Some drivers count changed rows only: a record that already held the value is no failure.
    if (changed > 0)
        return {};
    Rows found;
    if (!connection.Run(u"SELECT 1 FROM " + quotedTable + match, keys, &found))
    {
        // A read that failed tells its own cause, not a record the table lacks.
        if (connection.AnswerLost())
            return {kKXCOConnectionLost, AnswerLostSentence(source, connection)};
        return {RefusalOf(connection.LastDiagnostic(), connection.Driver(),
                          connection.LastNativeError()),
                RefusedSentence(source, connection.LastDiagnostic())};
    }
    if (found.rows.empty())
        return {kKXCONoSuchRecord, PMString("No record with the key ") + key};
    return {};
}

int32 updateBaseFieldWithInfoODBC(const WideString& value, const PMString& field,
                                  const PMString& key, const PMString& user,
                                  const PMString& password, const PMString& dataSource,
                                  const PMString& table, const PMString& idField)
{
    const KXCOWriteResult written =
        WriteFieldODBC(value, field, key, user, password, dataSource, table, idField, true);
    if (written.outcome == kKXCOWritten)
        return 0;
    if (written.outcome == kKXCONotReached)
        KXCOAlert(kNotConnected);
    else if (const std::string reason = written.reason.GetUTF8String();
             reason.rfind("The data source refused", 0) == 0)
        KXCOAlert("The data source refused the update");
    else
        KXCOAlert(written.reason);
    return 1;
}
