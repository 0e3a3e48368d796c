// The ODBC back end's writes: a field written by its key (WriteFieldODBC), and the edits that
// compare and write in one step (UpdateFieldsODBC), with what became of a write whose answer
// was lost.
#include "iODBCConnecter.h"

#include "CAlert.h"
#include "IKXCORemote.h"
#include "KXCOBitValue.h"
#include "KXCOEditedValue.h"
#include "KXCOLockWait.h"
#include "KXCOText.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnecterParts.h"
#include "iODBCConnection.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace KXCOODBC;
using KXCOText::EscapeValue;

// " (SQLSTATE ...: message)" when the driver gave a diagnostic.
std::string DiagnosticOf(const Connection& connection)
{
    const std::string& diagnostic = connection.LastDiagnostic();
    return diagnostic.empty() ? std::string() : " (" + diagnostic + ")";
}

// "The answer of <source> was lost (SQLSTATE 08S01: ...).": the last statement's connection lost
// under it, or the statement left at its deadline (Connection::AnswerLost).
PMString AnswerLostSentence(const std::string& source, const Connection& connection)
{
    return PMString("The answer of " + source + " was lost" + DiagnosticOf(connection) + ".");
}

// Whom a write is made as, and where.
struct Login
{
    PMString user, password, dataSource;
};

// value as quotedField of quotedTable stores it, cast by the data source over connection: a
// temporary table of the field's own type takes it as the field would (it is the connection's
// alone); nullopt where the data source does not tell.
Value StoredForm(Connection& connection, const std::u16string& quotedTable,
                 const std::u16string& quotedField, const std::u16string& value)
{
    const std::u16string table = u"kx_stored_form";
    Rows stored;
    if (!connection.Run(u"CREATE TEMPORARY TABLE " + table + u" AS SELECT " + quotedField +
                            u" FROM " + quotedTable + u" LIMIT 0",
                        {}, nullptr))
        return std::nullopt;
    const bool read = connection.Run(u"INSERT INTO " + table + u" VALUES (?)", {value}, nullptr) &&
                      connection.Run(u"SELECT * FROM " + table, {}, &stored);
    connection.Run(u"DROP TABLE " + table, {}, nullptr);
    if (!read || stored.rows.empty() || stored.rows.front().empty())
        return std::nullopt;
    return stored.rows.front().front();
}

// What became of a write whose answer was lost, as it reads again: the outcome, the sentence
// unless written, and the field as the data source holds it where written.
struct LostWrite
{
    int32 outcome = 0;
    PMString reason;
    Value stored;
};

// What became of a write of value into quotedField of the record of match (its keys) in
// quotedTable whose answer over lostOn was lost (Connection::AnswerLost), read again over a
// connection of its own: on MariaDB's server once the session that sent it has been ended and
// by a locking read, which waits for a row the write still holds. Written where the field holds
// value, as sent or in the form its type stores it in (StoredForm; a number written into a BIT
// reads as sent); it may have been written where it cannot be read; else not made
// (kKXCOConnectionLost).
LostWrite WriteAfterLostAnswer(Connection& lostOn, const Login& login,
                               const std::u16string& quotedTable, const std::u16string& quotedField,
                               const std::u16string& match, const std::vector<std::u16string>& keys,
                               const Parameter& value)
{
    const std::string lost = DiagnosticOf(lostOn);
    const std::string source = "the ODBC data source \"" + login.dataSource.GetUTF8String() + "\"";
    Connection again(login.user, login.password, login.dataSource, Connection::Diagnosis::Kept,
                     true);
    Rows found;
    bool read = false;
    Value asStored = value.text;
    std::string notEnded;
    if (again.IsOpen())
    {
        const bool maria = again.Driver() == DriverKind::kMariaDB;
        // A session that may still write is not read around.
        if (maria)
            notEnded = again.EndSession(lostOn.Session());
        again.ForgetDiagnostic();
        read = notEnded.empty() &&
               again.Run(u"SELECT " + quotedField + u" FROM " + quotedTable + match +
                             (maria ? u" LIMIT 1 LOCK IN SHARE MODE" : u""),
                         keys, &found);
        if (read && !value.number &&
            (found.rows.empty() || found.rows.front().empty() ||
             found.rows.front().front() != value.text))
            asStored = StoredForm(again, quotedTable, quotedField, value.text);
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
    if (!found.rows.empty() && !found.rows.front().empty() && asStored &&
        found.rows.front().front() == asStored)
        return {kKXCOWritten, PMString(), found.rows.front().front()};
    return {kKXCOConnectionLost,
            PMString("The answer of " + source + " to the update was lost" + lost + "."),
            std::nullopt};
}

} // namespace

int32 KXCOODBC::RefusalOf(const std::string& diagnostic)
{
    const std::string state = diagnostic.size() >= 14 ? diagnostic.substr(9, 5) : std::string();
    if (state.starts_with("22") || state.starts_with("23"))
        return kKXCOValueRefused;
    if (KXCOODBC::HeldByLock(diagnostic))
        return kKXCORecordLocked;
    return kKXCOWriteRefused;
}

bool KXCOODBC::HeldByLock(const std::string& diagnostic)
{
    const std::string state = diagnostic.size() >= 14 ? diagnostic.substr(9, 5) : std::string();
    return state == "HYT00" || state == "HYT01" || state == "40001" ||
           diagnostic.find("Lock wait timeout") != std::string::npos ||
           diagnostic.find("database is locked") != std::string::npos;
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
            const LostWrite lost =
                WriteAfterLostAnswer(connection, {user, password, dataSource}, quotedTable,
                                     quotedField, match, keys, written);
            return {lost.outcome, lost.reason};
        }
        return {RefusalOf(connection.LastDiagnostic()),
                PMString("The data source refused the update: " + source + " did not take it" +
                         DiagnosticOf(connection) + ".")};
    }
    Rows found;
    // Some drivers count changed rows only: a record that already held the value is no failure.
    if (changed <= 0 &&
        (!connection.Run(u"SELECT 1 FROM " + connection.QuoteTable(table.GetUTF16String()) + match,
                         keys, &found) ||
         found.rows.empty()))
        return {kKXCONoSuchRecord, PMString("No record with the key ") + key};
    return {};
}

namespace
{

// The field's value as record text gives it (CR, TAB and LF as markers, NULL as nothing).
WideString RecordForm(const Value& value)
{
    return WideString(EscapeValue(value.value_or(u""), true, true));
}

// Whether the field reads as the edit (its record text is the edit's): nothing to write.
bool Holds(const Value& value, const WideString& edited)
{
    return value && RecordForm(value) == edited;
}

// The edits of UpdateFieldsODBC over one connection (see iODBCConnecter.h).
class ODBCFieldEdits
{
public:
    ODBCFieldEdits(Connection& connection, const Login& login,
                   const std::vector<std::u16string>& columns, const std::vector<ColumnKind>& kinds,
                   const std::vector<unsigned>& bitWidths, const PMString& table,
                   const PMString& idField, const std::string& source, KXCOLockWait& wait)
        : _c(connection), _login(login), _columns(columns), _kinds(kinds), _bitWidths(bitWidths),
          _source(source), _table(connection.QuoteTable(table.GetUTF16String())),
          _id(idField.GetUTF16String()), _wait(wait)
    {
    }

    // One edit; false when the source is to be tried no further (a lock past the wait, a
    // source that refuses every write).
    bool Make(KXCOFieldEdit& edit)
    {
        // A BIT column takes a typed whole number it holds, written as a number (its bits).
        std::optional<std::string> number;
        if (const unsigned bits = BitWidthOf(_columns, _bitWidths, edit.field.GetUTF16String());
            bits > 0 && !(number = KXCOBitValue::NumberOf(edit.value.GetUTF16String(), bits)))
            return Told(edit, kKXCOValueRefused,
                        PMString(KXCOBitValue::Refusal(edit.field.GetUTF8String(), bits,
                                                       edit.value.GetUTF16String())));
        const std::u16string field = _c.Quote(edit.field.GetUTF16String());
        std::vector<std::u16string> keys;
        const std::u16string match = KeyMatch(_c, _columns, _kinds, _id, edit.key, keys);
        // With the value as the update's condition names it (Connection::ExactForm).
        const std::u16string read =
            u"SELECT " + field + u", " + _c.ExactForm(field) + u" FROM " + _table + match;
        Rows found;
        if (!Run(read, keys, &found))
            return Failed(edit);
        if (found.rows.empty() || found.rows.front().empty())
            return Told(edit, kKXCONoSuchRecord, PMString("No record with the key ") + edit.key);
        const Value now = found.rows.front().front();
        if (Holds(now, edit.value))
            return Told(edit, kKXCOAlreadyHeld, PMString());
        if (RecordForm(now) != edit.held)
            return Changed(edit, now);
        // The characters the edit keeps as the row holds them (a raw CR stays a CR).
        const Parameter value =
            number ? Parameter{std::u16string(number->begin(), number->end()), true}
                   : Parameter{KXCOEditedValue::RawValueOfEdit(now.value_or(u""),
                                                               edit.value.GetUTF16String(), true),
                               false};
        // The value just read is the condition, exactly, so that a value another connection
        // commits while this one waits for its lock is not written over.
        std::vector<Parameter> params = {value};
        for (const std::u16string& key : keys)
            params.push_back({key, false});
        std::u16string sql = u"UPDATE " + _table + u" SET " + field + u" = ?" + match + u" AND ";
        const Value exact = found.rows.front().back();
        if (now && exact)
        {
            sql += _c.ExactForm(field) + u" = ?";
            params.push_back({*exact, false});
        }
        else
            sql += field + u" IS NULL";
        SQLLEN changed = 0;
        if (!Run(sql, params, nullptr, &changed))
        {
            if (!_c.AnswerLost())
                return Failed(edit);
            // The source is tried no further, whatever became of this edit.
            const LostWrite lost =
                WriteAfterLostAnswer(_c, _login, _table, field, match, keys, value);
            Told(edit, lost.outcome, lost.reason);
            if (lost.stored)
                edit.now = RecordForm(lost.stored);
            return false;
        }
        if (changed > 0)
            return Stored(edit, value, read, keys);
        // Not changed: another connection changed it first, the record went, or the driver
        // counts changed rows only and the record held the value (read again to tell).
        found = Rows();
        if (!Run(read, keys, &found))
            return Failed(edit);
        if (found.rows.empty() || found.rows.front().empty())
            return Told(edit, kKXCONoSuchRecord, PMString("No record with the key ") + edit.key);
        const Value later = found.rows.front().front();
        if (Holds(later, edit.value))
            return Told(edit, kKXCOAlreadyHeld, PMString());
        // Exactly the value the update's condition named: the update was made and changed no
        // byte, the value typed being the field's in the form its type keeps (a CHAR's trailing
        // blanks, a DECIMAL's "19.90" for "19.9").
        if (later && exact && found.rows.front().back() == exact)
        {
            edit.now = RecordForm(later);
            return Told(edit, kKXCOWritten, PMString());
        }
        return Changed(edit, later);
    }

private:
    // Runs sql, trying again while a MariaDB server's lock wait (a second) runs out and the
    // wait allows; SQLite's driver waits its own time in one statement.
    bool Run(const std::u16string& sql, const std::vector<std::u16string>& params, Rows* rows,
             SQLLEN* changed = nullptr)
    {
        return Run(sql, TextParameters(params), rows, changed);
    }
    bool Run(const std::u16string& sql, const std::vector<Parameter>& params, Rows* rows,
             SQLLEN* changed = nullptr)
    {
        for (;;)
        {
            _c.ForgetDiagnostic();
            if (_c.RunWithParameters(sql, params, rows, changed))
                return true;
            if (RefusalOf(_c.LastDiagnostic()) != kKXCORecordLocked ||
                _c.Driver() != DriverKind::kMariaDB || !_wait.TryAgain())
                return false;
            if (rows != nullptr)
                *rows = Rows();
        }
    }

    // A write the data source committed: the field as it holds it now, read back once (a
    // DECIMAL stores "19.9" as "19.90"), and where a MariaDB server changed the value it was
    // given (rounded, cut: its warnings), its words.
    bool Stored(KXCOFieldEdit& edit, const Parameter& sent, const std::u16string& read,
                const std::vector<std::u16string>& keys)
    {
        std::string words;
        Rows warnings;
        if (_c.Driver() == DriverKind::kMariaDB && _c.Run(u"SHOW WARNINGS", {}, &warnings))
            for (const Row& warning : warnings.rows)
                if (warning.size() >= 3 && warning[2])
                    words += (words.empty() ? "" : "; ") + UTF8(*warning[2]);
        Rows back;
        if (!Run(read, keys, &back) || back.rows.empty() || back.rows.front().empty())
            return Told(edit, kKXCOWritten, PMString());
        const Value stored = back.rows.front().front();
        edit.now = RecordForm(stored);
        if (!words.empty() && stored != Value(sent.text))
            return Told(edit, kKXCOWrittenChanged, PMString(words));
        return Told(edit, kKXCOWritten, PMString());
    }

    static bool Told(KXCOFieldEdit& edit, int32 outcome, const PMString& reason)
    {
        edit.outcome = outcome;
        edit.reason = reason;
        return true;
    }

    static bool Changed(KXCOFieldEdit& edit, const Value& now)
    {
        edit.now = RecordForm(now);
        return Told(edit, kKXCORecordChanged, PMString("The record was changed by someone else."));
    }

    bool Failed(KXCOFieldEdit& edit)
    {
        const std::string diagnostic = DiagnosticOf(_c);
        if (_c.AnswerLost())
        {
            Told(edit, kKXCOConnectionLost, AnswerLostSentence(_source, _c));
            return false;
        }
        edit.outcome = RefusalOf(_c.LastDiagnostic());
        if (edit.outcome == kKXCORecordLocked)
        {
            if (_c.Driver() == DriverKind::kMariaDB)
                edit.outcome = _wait.Outcome();
            edit.reason = PMString("The record or its table was locked" + diagnostic + "; " +
                                   (_c.Driver() == DriverKind::kMariaDB
                                        ? _wait.Words()
                                        : std::string("the driver's wait ran out")) +
                                   ".");
            return false;
        }
        edit.reason = PMString("The data source refused the update: " + _source +
                               " did not take it" + diagnostic + ".");
        return edit.outcome != kKXCOWriteRefused;
    }

    Connection& _c;
    const Login& _login;
    const std::vector<std::u16string>& _columns;
    const std::vector<ColumnKind>& _kinds;
    const std::vector<unsigned>& _bitWidths;
    std::string _source;
    std::u16string _table, _id;
    KXCOLockWait& _wait;
};

} // namespace

void UpdateFieldsODBC(const PMString& user, const PMString& password, const PMString& dataSource,
                      const PMString& table, const PMString& idField,
                      std::vector<KXCOFieldEdit>& edits)
{
    const std::string source = "the ODBC data source \"" + dataSource.GetUTF8String() + "\"";
    Connection connection(user, password, dataSource, Connection::Diagnosis::Kept);
    if (!connection.IsOpen())
        return TellTheRest(
            edits, 0, kKXCONotReached,
            PMString("Cannot connect to " + source + DiagnosticOf(connection) + "."));
    // A MariaDB server's lock is waited for a second at a time, so that the wait can be shown
    // and left.
    if (connection.Driver() == DriverKind::kMariaDB)
        connection.Run(u"SET SESSION lock_wait_timeout = 1, innodb_lock_wait_timeout = 1", {},
                       nullptr);
    KXCOLockWait wait(PMString("Waiting for a lock on ") + PMString(source));
    std::vector<ColumnKind> kinds;
    std::vector<unsigned> bitWidths;
    std::optional<std::vector<std::u16string>> columns;
    for (;;)
    {
        connection.ForgetDiagnostic();
        columns = connection.Columns(table.GetUTF16String(), &kinds, &bitWidths);
        if (columns || RefusalOf(connection.LastDiagnostic()) != kKXCORecordLocked ||
            connection.Driver() != DriverKind::kMariaDB || !wait.TryAgain())
            break;
    }
    const PMString unknown = PMString("Unknown table or field: ") + table + " " + idField;
    if (!columns && RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked)
    {
        TellTheRest(edits, 1, kKXCONotTried, PMString());
        if (!edits.empty())
        {
            edits.front().outcome = wait.Outcome();
            edits.front().reason = PMString("The table was locked" + DiagnosticOf(connection) +
                                            "; " + wait.Words() + ".");
        }
        return;
    }
    if (!columns && connection.AnswerLost())
        return TellTheRest(edits, 0, kKXCOConnectionLost, AnswerLostSentence(source, connection));
    if (!columns || !Contains(*columns, idField.GetUTF16String()))
        return TellTheRest(edits, 0, kKXCOWriteRefused, unknown);
    const Login login{user, password, dataSource};
    ODBCFieldEdits writer(connection, login, *columns, kinds, bitWidths, table, idField, source,
                          wait);
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        KXCOFieldEdit& edit = edits[i];
        if (!Contains(*columns, edit.field.GetUTF16String()))
        {
            edit.outcome = kKXCONoSuchField;
            edit.reason = PMString("Unknown table or field: ") + table + " " + edit.field + " " +
                          idField;
            continue;
        }
        if (writer.Make(edit))
            continue;
        return TellTheRestAfter(edits, i, connection.AnswerLost(),
                                AnswerLostSentence(source, connection));
    }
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

