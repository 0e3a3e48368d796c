// The ODBC back end's edits that compare and write in one step (UpdateFieldsODBC): each field is
// read and compared with the value its edit was made from, written by an update whose condition
// names that value exactly, and read back: what the driver told of the update, what the server
// made of the value, and a write whose answer was lost.
#include "iODBCConnecter.h"

#include "IKXCORemote.h"
#include "KXCOBitValue.h"
#include "KXCOEditedValue.h"
#include "KXCOLockWait.h"
#include "KXCOStoredValue.h"
#include "iODBCConnecterParts.h"
#include "iODBCConnection.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace KXCOODBC;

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
                   const std::vector<unsigned>& bitWidths, const std::vector<bool>& keepsBlanks,
                   const PMString& table, const PMString& idField, const std::string& source,
                   KXCOLockWait& wait)
        : _c(connection), _login(login), _columns(columns), _kinds(kinds), _bitWidths(bitWidths),
          _keepsBlanks(keepsBlanks), _source(source), _tableName(table.GetUTF8String()),
          _table(connection.QuoteTable(table.GetUTF16String())), _id(idField.GetUTF16String()),
          _wait(wait)
    {
    }

    // One edit; false when the source is to be tried no further (a lock past the wait, a
    // source that refuses every write).
    bool Make(KXCOFieldEdit& edit)
    {
        const std::u16string name = edit.field.GetUTF16String();
        // A BIT column takes a typed whole number it holds, written as a number (its bits).
        std::optional<std::string> bitNumber;
        if (const unsigned bits = BitWidthOf(_columns, _bitWidths, name);
            bits > 0 && !(bitNumber = KXCOBitValue::NumberOf(edit.value.GetUTF16String(), bits)))
            return Told(edit, kKXCOValueRefused,
                        PMString(KXCOBitValue::Refusal(edit.field.GetUTF8String(), bits,
                                                       edit.value.GetUTF16String())));
        const std::u16string field = _c.Quote(name);
        const bool number = KindOfColumn(_columns, _kinds, name) == ColumnKind::Number;
        const auto column = std::find(_columns.begin(), _columns.end(), name);
        const std::size_t at = std::size_t(column - _columns.begin());
        const bool keepsBlanks =
            column != _columns.end() && at < _keepsBlanks.size() && _keepsBlanks[at];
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
            bitNumber ? Parameter{std::u16string(bitNumber->begin(), bitNumber->end()), true}
                      : Parameter{KXCOEditedValue::RawValueOfEdit(
                                      now.value_or(u""), edit.value.GetUTF16String(), true),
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
                return Failed(edit, number);
            // The source is tried no further, whatever became of this edit.
            const LostWrite lost = WriteAfterLostAnswer(_c, _login, _table, field, number, match,
                                                        keys, value, &exact, keepsBlanks);
            Told(edit, lost.outcome, lost.reason);
            if (lost.stored)
                edit.now = RecordForm(lost.stored);
            return false;
        }
        // What the driver told of the update (MariaDB's tells so a strict server's refusal of
        // the value, an error of the warning class), else the server's warnings.
        const std::string told = _c.LastInformation();
        KXCOStoredValue::Warned how = KXCOStoredValue::Warned::kNothing;
        const std::string warnings = ServerWarnings(how);
        const std::string words = told.empty() ? warnings : told;
        if (!told.empty() && how == KXCOStoredValue::Warned::kNothing)
            how = KXCOStoredValue::Warned::kCut; // not told how: the worst is assumed
        const ReadBack readBack =
            ReadBackOf(_c, _table, field, number, match, keys, value, keepsBlanks);
        const ReadBack plain{read, keys};
        if (changed > 0)
        {
            Stored(edit, value, readBack, plain, words, how, number);
            if (edit.outcome == kKXCOStoredCut)
                PutBack(edit, field, match, keys, value, now ? &exact : nullptr);
            return true;
        }
        // Not changed: the server refused the value, another connection changed the field
        // first, the record went, or the driver counts changed rows only and the update left
        // the field's bytes as they were (read again to tell).
        found = Rows();
        if (!ReadBackInto(found, readBack, plain))
            return Failed(edit);
        if (found.rows.empty() || found.rows.front().size() < 2)
            return Told(edit, kKXCONoSuchRecord, PMString("No record with the key ") + edit.key);
        const Value later = found.rows.front().front();
        if (Holds(later, edit.value))
            return Told(edit, kKXCOAlreadyHeld, PMString());
        // Another value than the one the update's condition named: someone else's.
        if (now && exact ? found.rows.front()[1] != exact : later.has_value())
            return Changed(edit, later);
        if (!told.empty())
            return Told(edit, kKXCOValueRefused,
                        WithNumberHint(edit, number, EditRefusedWords(_source, told)));
        // The update was made and changed no byte: the value typed is the field's in the form
        // its type keeps (a CHAR's trailing blanks, a DECIMAL's "19.90" for "19.9"), or the
        // server kept the field's own value (a generated column's, in a lenient sql_mode; a
        // trigger's).
        edit.now = RecordForm(later);
        const int32 outcome = KXCOStoredValue::StoredOutcome(
            false, how,
            how != KXCOStoredValue::Warned::kNothing ? KXCOStoredValue::Comparison{}
                                                     : ComparisonOf(_c, found, value));
        return Told(edit, outcome, outcome == kKXCOWritten ? PMString() : PMString(words));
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

    // A MariaDB server's warnings of the last statement, joined by "; " (its driver does not
    // tell them), and how the worst of them says the value was stored; empty elsewhere.
    std::string ServerWarnings(KXCOStoredValue::Warned& how)
    {
        std::string words;
        Rows warnings;
        if (_c.Driver() != DriverKind::kMariaDB)
            return words;
        if (!_c.Run(u"SHOW WARNINGS", {}, &warnings))
            how = KXCOStoredValue::Warned::kCut; // not told: the worst is assumed
        else
            for (const Row& warning : warnings.rows)
            {
                // Level, Code, Message.
                if (warning.size() >= 3 && warning[2])
                    words += (words.empty() ? "" : "; ") + UTF8(*warning[2]);
                how = KXCOStoredValue::Worse(
                    how, warning.size() >= 2 && warning[0] && warning[1]
                             ? KXCOStoredValue::WarnedBy(UTF8(*warning[0]),
                                                         unsigned(std::atoi(UTF8(*warning[1]).c_str())))
                             : KXCOStoredValue::Warned::kCut);
            }
        return words;
    }

    // A refusal's words, with the form a number field takes where the value typed has a decimal
    // comma, and the numbers it takes where MariaDB's server said the value is out of its range
    // (the field's type read for it, only then).
    PMString WithNumberHint(const KXCOFieldEdit& edit, bool number, const PMString& words)
    {
        const std::string withForm =
            KXCOStoredValue::WithNumberForm(words.GetUTF8String(), edit, number);
        if (!number || _c.Driver() != DriverKind::kMariaDB ||
            withForm.find("Out of range value") == std::string::npos)
            return PMString(withForm);
        const KXCOStoredValue::ColumnTypeQuery query =
            KXCOStoredValue::ColumnTypeOf(_tableName, edit.field.GetUTF8String());
        std::vector<std::u16string> params;
        for (const std::string& param : query.params)
            params.push_back(WideString(param).GetUTF16String());
        Rows type;
        if (!Run(WideString(query.sql).GetUTF16String(), params, &type) || type.rows.empty() ||
            type.rows.front().empty() || !type.rows.front().front())
            return PMString(withForm);
        return PMString(KXCOStoredValue::WithRangeOfType(withForm, edit.field.GetUTF8String(),
                                                         UTF8(*type.rows.front().front())));
    }

    // The read back of a written field into rows; where the data source refuses its comparison
    // (a type its database does not compare with a text), read without it (plain).
    bool ReadBackInto(Rows& rows, const ReadBack& readBack, const ReadBack& plain)
    {
        if (Run(readBack.sql, readBack.params, &rows))
            return true;
        if (_c.AnswerLost() || RefusalOf(_c.LastDiagnostic()) == kKXCORecordLocked)
            return false;
        rows = Rows();
        return Run(plain.sql, plain.params, &rows);
    }

    // A write the data source committed: the field as it holds it now, read back once (a
    // DECIMAL stores "19.9" as "19.90") with the server's comparison of it with the value sent,
    // and where the server changed the value (rounded, cut: its warnings; a trigger), its words
    // where it gave any.
    bool Stored(KXCOFieldEdit& edit, const Parameter& sent, const ReadBack& readBack,
                const ReadBack& plain, const std::string& words, KXCOStoredValue::Warned how,
                bool number)
    {
        const bool warned = how != KXCOStoredValue::Warned::kNothing;
        Rows back;
        if (!ReadBackInto(back, readBack, plain) || back.rows.empty() || back.rows.front().empty())
            return warned ? Told(edit, kKXCOMayBeWritten,
                                 PMString(KXCOStoredValue::WarnedNotReadBack(words)))
                          : Told(edit, kKXCOWritten, PMString());
        const Value stored = back.rows.front().front();
        edit.now = RecordForm(stored);
        _storedExact = back.rows.front().size() > 1 ? back.rows.front()[1] : Value();
        const bool asSent = stored == Value(sent.text);
        // The comparison only where it counts (it may cost a statement).
        const int32 outcome = KXCOStoredValue::StoredOutcome(
            asSent, how,
            asSent || warned ? KXCOStoredValue::Comparison{} : ComparisonOf(_c, back, sent));
        if (outcome == kKXCOWritten)
            return Told(edit, outcome, PMString());
        return Told(edit, outcome,
                    outcome == kKXCOStoredCut ? WithNumberHint(edit, number, PMString(words))
                                              : PMString(words));
    }

    // A value a MariaDB server stored cut is damaged data: the field takes back the bytes it held
    // (held: their hexadecimal digits; nullptr for a NULL), while it holds the cut value the
    // write left. The value read back is the write's only where writing the value sent again
    // over it comes to the same bytes (a cut depends on the value alone): that is tried in one
    // transaction, under the row's lock; a value another connection wrote before the read-back
    // stays. The reason tells whether the field was given back.
    void PutBack(KXCOFieldEdit& edit, const std::u16string& field, const std::u16string& match,
                 const std::vector<std::u16string>& keys, const Parameter& sent, const Value* held)
    {
        if (_c.Driver() != DriverKind::kMariaDB)
            return;
        const std::u16string asReadBack =
            match + u" AND " + (_storedExact ? _c.ExactForm(field) + u" = ?" : field + u" IS NULL");
        std::vector<std::u16string> keysAndReadBack = keys;
        if (_storedExact)
            keysAndReadBack.push_back(*_storedExact);
        std::vector<Parameter> sentAgain = {sent};
        for (const std::u16string& param : keysAndReadBack)
            sentAgain.push_back({param, false});
        const auto setTo = [&](const Value* bytes, const std::u16string& condition,
                               const std::vector<std::u16string>& conditionParams)
        {
            std::vector<std::u16string> params;
            if (bytes != nullptr && *bytes)
                params.push_back(**bytes);
            params.insert(params.end(), conditionParams.begin(), conditionParams.end());
            SQLLEN changed = 0;
            return Run(u"UPDATE " + _table + u" SET " + field + u" = " +
                           (bytes != nullptr && *bytes ? u"UNHEX(?)" : u"NULL") + condition,
                       params, nullptr, &changed) &&
                   changed > 0;
        };
        // The driver may count changed rows only: whether the field still holds the value read
        // back is read, locked, before the value is written again.
        Rows locked, same;
        bool done = Run(u"START TRANSACTION", std::vector<std::u16string>(), nullptr) &&
                    Run(u"SELECT 1 FROM " + _table + asReadBack + u" FOR UPDATE", keysAndReadBack,
                        &locked);
        const bool stillReadBack = done && !locked.rows.empty();
        done = done && (!stillReadBack ||
                        (Run(u"UPDATE " + _table + u" SET " + field + u" = ?" + asReadBack,
                             sentAgain, nullptr) &&
                         Run(u"SELECT 1 FROM " + _table + asReadBack, keysAndReadBack, &same)));
        const bool writes = stillReadBack && !same.rows.empty();
        bool givenBack = false;
        if (done && writes)
            givenBack = done = setTo(held, asReadBack, keysAndReadBack);
        else if (done && stillReadBack)
            done = setTo(&_storedExact, match, keys); // the other connection's again
        const std::string failure = done ? std::string() : DiagnosticOf(_c);
        Run(done ? u"COMMIT" : u"ROLLBACK", std::vector<std::u16string>(), nullptr);
        edit.reason = PMString(
            KXCOStoredValue::WithGiveBack(edit.reason.GetUTF8String(), givenBack, !done, failure));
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

    bool Failed(KXCOFieldEdit& edit, bool number = false)
    {
        const std::string diagnostic = DiagnosticOf(_c);
        if (_c.AnswerLost())
        {
            Told(edit, kKXCOConnectionLost, AnswerLostSentence(_source, _c));
            return false;
        }
        edit.outcome = RefusalOf(_c.LastDiagnostic(), _c.Driver(), _c.LastNativeError());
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
        if (edit.outcome == kKXCOWriteRefused)
        {
            edit.reason = RefusedSentence(_source, _c.LastDiagnostic());
            return false;
        }
        edit.reason = WithNumberHint(edit, number, EditRefusedWords(_source, _c.LastDiagnostic()));
        return true;
    }

    Connection& _c;
    const Login& _login;
    const std::vector<std::u16string>& _columns;
    const std::vector<ColumnKind>& _kinds;
    const std::vector<unsigned>& _bitWidths;
    const std::vector<bool>& _keepsBlanks;
    std::string _source, _tableName;
    std::u16string _table, _id;
    KXCOLockWait& _wait;
    Value _storedExact; // the exact form of the last value read back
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
    if (connection.Driver() == DriverKind::kMariaDB)
        connection.Run(kSecondLockWait, {}, nullptr);
    UpdateFieldsOn(connection, {user, password, dataSource}, table, idField, edits);
}

void KXCOODBC::UpdateFieldsOn(Connection& connection, const Login& login, const PMString& table,
                              const PMString& idField, std::vector<KXCOFieldEdit>& edits,
                              const TableColumns* read)
{
    const std::string source = "the ODBC data source \"" + login.dataSource.GetUTF8String() + "\"";
    KXCOLockWait wait(PMString("Waiting for a lock on ") + PMString(source));
    TableColumns tableColumns = read != nullptr && read->names ? *read : TableColumns();
    while (!tableColumns.names)
    {
        connection.ForgetDiagnostic();
        tableColumns = ColumnsOf(connection, table);
        if (RefusalOf(connection.LastDiagnostic()) != kKXCORecordLocked ||
            connection.Driver() != DriverKind::kMariaDB || !wait.TryAgain())
            break;
    }
    const std::optional<std::vector<std::u16string>>& columns = tableColumns.names;
    const std::vector<ColumnKind>& kinds = tableColumns.kinds;
    const std::vector<unsigned>& bitWidths = tableColumns.bitWidths;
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
    ODBCFieldEdits writer(connection, login, *columns, kinds, bitWidths, tableColumns.keepsBlanks,
                          table, idField, source, wait);
    // SQLite's lock is the whole database's: it ends the edits at once.
    OneRecordLocked locked(
        [&connection](const char* sql)
        {
            if (!connection.AnswerLost())
                connection.Run(std::u16string(sql, sql + std::char_traits<char>::length(sql)), {},
                               nullptr);
        });
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        KXCOFieldEdit& edit = edits[i];
        if (locked.Holds(edit))
            continue;
        if (!Contains(*columns, edit.field.GetUTF16String()))
        {
            edit.outcome = kKXCONoSuchField;
            edit.reason = PMString("Unknown table or field: ") + table + " " + edit.field + " " +
                          idField;
            continue;
        }
        if (writer.Make(edit) || (connection.Driver() == DriverKind::kMariaDB &&
                                  !connection.AnswerLost() && locked.TakesFirst(edit)))
            continue;
        return TellTheRestAfter(edits, i, connection.AnswerLost(),
                                PMString(connection.LastDiagnostic().empty()
                                             ? std::string("no answer")
                                             : KXCOLockWords(connection.LastDiagnostic())));
    }
}
