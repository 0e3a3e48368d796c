// The MySQL back end's edits that compare and write in one step (UpdateFieldsSQL, DorvelSQL.h):
// the field is read and compared with the value the edit was made from, and the update names
// that value again in its condition, so that a change another session commits in between (its
// transaction held the row while this one waited) is never written over.
#include "DorvelSQL.h"
#include "DorvelSQLConnection.h"
#include "DorvelSQLStatements.h"

#include "IKXCORemote.h"
#include "KXCOBitValue.h"
#include "KXCOEditedValue.h"
#include "KXCOLockWait.h"
#include "KXCOStoredValue.h"
#include "KXCOValueText.h"
#include "StringUtils.h"

#include <mysqld_error.h>

#include <algorithm>
#include <cstdlib>

using namespace DorvelSQL;

namespace
{

// The field's value as record text gives it (CR and TAB as markers, NULL as nothing).
WideString RecordForm(const Value& value)
{
    std::u16string text;
    if (value)
        KXCOValueText::AppendEscaped(text, *value);
    return WideString(std::move(text));
}

// Whether the field reads as the edit (its record text is the edit's): nothing to write.
bool Holds(const Value& value, const WideString& edited)
{
    return value && RecordForm(value) == edited;
}

// The value to write for an edit made in the record text's form over the value now: the
// characters it keeps as the row holds them (a raw CR stays a CR, a "<br>" typed as text stays
// text); a NULL reads as nothing, as an empty value does, and takes the edit as that (a "<br>"
// typed there is a line break). A value that is no UTF-8 (a binary column) takes the edit as it
// is.
std::string ValueOfEdit(const Value& now, const WideString& edited)
{
    static const std::string nothing;
    const std::string& held = now ? *now : nothing;
    WideString raw;
    StringUtils::ConvertUTF8RangeToWideString(held, raw);
    if (StringUtils::ConvertWideStringToUTF8(raw) != held)
        return StringUtils::ConvertWideStringToUTF8(edited);
    return StringUtils::ConvertWideStringToUTF8(WideString(
        KXCOEditedValue::RawValueOfEdit(raw.GetUTF16String(), edited.GetUTF16String(), false)));
}

class FieldEdits
{
public:
    FieldEdits(Connection& connection, const Login& login, const std::string& table,
               const std::string& id, ColumnKind idKind, KXCOLockWait& wait)
        : _c(connection), _login(login), _tableName(table), _table(QuoteTable(table)), _id(id),
          _idKind(idKind), _wait(wait)
    {
    }

    // One edit of a field of bits bits (a BIT field; 0 for others), of numbers where number, a
    // string of varying length where keepsBlanks; false when the source is to be tried no further
    // (a lock past the wait, a connection lost), the edit's outcome saying why.
    bool Make(KXCOFieldEdit& edit, unsigned bits, bool number, bool keepsBlanks)
    {
        // A BIT field takes a typed whole number it holds, written as a number (its bits).
        std::optional<std::string> bitNumber;
        if (bits > 0 && !(bitNumber = KXCOBitValue::NumberOf(edit.value.GetUTF16String(), bits)))
            return Told(edit, kKXCOValueRefused,
                        KXCOBitValue::Refusal(edit.field.GetUTF8String(), bits,
                                              edit.value.GetUTF16String()));
        const std::string field = Quote(edit.field.GetUTF8String()), key = edit.key.GetUTF8String();
        const KXCOSearch::Condition match = KeyMatch(_id, _idKind, key);
        // With its bytes as the server holds them, in hexadecimal digits: the update's condition
        // names the value as it was read, whatever its type and character set (a UUID, whose
        // bytes are not its text, or a latin1 text would not compare with the text read).
        const std::string exactForm = "HEX(CAST(" + field + " AS BINARY))";
        const std::string reading =
            "SELECT " + field + ", " + exactForm + " FROM " + _table + match.sql + " LIMIT 1";
        Rows read;
        if (!Run(reading, match.params, &read))
            return Failed(edit);
        if (read.rows.empty() || read.rows.front().empty())
            return Told(edit, kKXCONoSuchRecord, "No record with the key " + key);
        const Value now = read.rows.front().front();
        if (Holds(now, edit.value))
            return Told(edit, kKXCOAlreadyHeld, std::string());
        if (RecordForm(now) != edit.held)
            return Changed(edit, now);
        const Parameter value = bitNumber ? Parameter{*bitNumber, true}
                                          : Parameter{ValueOfEdit(now, edit.value), false};
        // The value just read is the condition, byte for byte (not in the column's collation,
        // which would take "LAMP" for "Lamp").
        const Value exact = read.rows.front().back();
        std::string sql = "UPDATE " + _table + " SET " + field + " = ?" + match.sql + " AND " +
                          (now && exact ? exactForm + " = ?" : field + " IS NULL");
        std::vector<Parameter> params = {value};
        for (const std::string& param : match.params)
            params.push_back({param, false});
        if (now && exact)
            params.push_back({*exact, false});
        if (!Run(sql, params, nullptr))
        {
            if (!_c.AnswerLost())
                return Failed(edit, number);
            // The source is tried no further, whatever became of this edit.
            const LostWrite lost = WriteAfterLostAnswer(_c, _login, _table, field, number, match,
                                                        value, &exact, keepsBlanks);
            Told(edit, lost.outcome, lost.reason);
            if (lost.stored)
                edit.now = RecordForm(*lost.stored);
            return false;
        }
        if (_c.AffectedRows() > 0)
        {
            Stored(edit, value, ReadBackOf(_table, field, number, match, value, keepsBlanks),
                   {reading, match.params}, number);
            if (edit.outcome == kKXCOStoredCut)
                PutBack(edit, field, match, value, now ? &exact : nullptr);
            return true;
        }
        // Changed between the read and the write (the write waited for the other session's
        // transaction, which changed it): read again to tell what it holds.
        read = Rows();
        if (!Run(reading, match.params, &read))
            return Failed(edit);
        if (read.rows.empty() || read.rows.front().empty())
            return Told(edit, kKXCONoSuchRecord, "No record with the key " + key);
        const Value later = read.rows.front().front();
        if (Holds(later, edit.value))
            return Told(edit, kKXCOAlreadyHeld, std::string());
        return Changed(edit, later);
    }

private:
    // Runs sql, trying again while the server's lock wait (a second) runs out and the wait
    // allows.
    bool Run(const std::string& sql, const std::vector<std::string>& params, Rows* rows)
    {
        return Run(sql, TextParameters(params), rows);
    }
    bool Run(const std::string& sql, const std::vector<Parameter>& params, Rows* rows)
    {
        for (;;)
        {
            if (_c.RunWithParameters(sql, params, rows))
                return true;
            if (_c.LastErrorNumber() != ER_LOCK_WAIT_TIMEOUT || !_wait.TryAgain())
                return false;
            if (rows != nullptr)
                *rows = Rows();
        }
    }

    // A write the server committed: the field as it holds it now, read back once (a DECIMAL
    // stores "19.9" as "19.90") with the server's comparison of it with the value sent, and where
    // it changed the value (rounded, cut: its warnings; a trigger), its words where it gave any.
    // A server that refuses the comparison (a type it cannot compare with a text) is read without
    // it (plain: the field and its bytes).
    bool Stored(KXCOFieldEdit& edit, const Parameter& sent, const ReadBack& readBack,
                const ReadBack& plain, bool number)
    {
        const bool warned = _c.Warnings() > 0;
        std::string words;
        KXCOStoredValue::Warned how = KXCOStoredValue::Warned::kNothing;
        Rows warnings;
        if (warned && _c.Run("SHOW WARNINGS", {}, &warnings))
        {
            words = MessagesOf(warnings);
            how = WarnedOf(warnings);
        }
        else if (warned)
            how = KXCOStoredValue::Warned::kCut; // not told how: the worst is assumed
        Rows back;
        const bool read = Run(readBack.sql, readBack.params, &back) ||
                          (!_c.AnswerLost() && Run(plain.sql, plain.params, &back));
        if (!read || back.rows.empty() || back.rows.front().empty())
            return warned ? Told(edit, kKXCOMayBeWritten, KXCOStoredValue::WarnedNotReadBack(words))
                          : Told(edit, kKXCOWritten, std::string());
        const Value stored = back.rows.front().front();
        edit.now = RecordForm(stored);
        _storedExact = back.rows.front().size() > 1 ? back.rows.front()[1] : Value();
        const int32 outcome = KXCOStoredValue::StoredOutcome(
            stored == Value(sent.text), how, ComparisonOf(back, sent, _c.Warnings()));
        if (outcome == kKXCOStoredCut)
            words = WithRange(KXCOStoredValue::WithNumberForm(words, edit, number), edit, number);
        return Told(edit, outcome, outcome == kKXCOWritten ? std::string() : words);
    }

    // A value the server stored cut is damaged data: the field takes back the bytes it held
    // (held: their hexadecimal digits; nullptr for a NULL), while it holds the cut value the
    // write left. The value read back is the write's only where writing the value sent again
    // over it comes to the same bytes (a cut depends on the value alone): that is tried in one
    // transaction, under the row's lock; a value another session wrote before the read-back
    // stays. The reason tells whether the field was given back.
    void PutBack(KXCOFieldEdit& edit, const std::string& field, const KXCOSearch::Condition& match,
                 const Parameter& sent, const Value* held)
    {
        const std::string asReadBack =
            match.sql + " AND " +
            (_storedExact ? "HEX(CAST(" + field + " AS BINARY)) = ?" : field + " IS NULL");
        std::vector<std::string> keysAndReadBack = match.params;
        if (_storedExact)
            keysAndReadBack.push_back(*_storedExact);
        std::vector<Parameter> sentAgain = {sent};
        for (const std::string& param : keysAndReadBack)
            sentAgain.push_back({param, false});
        const auto setTo = [&](const Value* bytes, const std::string& condition,
                               const std::vector<std::string>& conditionParams)
        {
            std::vector<std::string> params;
            if (bytes != nullptr && *bytes)
                params.push_back(**bytes);
            params.insert(params.end(), conditionParams.begin(), conditionParams.end());
            return Run("UPDATE " + _table + " SET " + field + " = " +
                           (bytes != nullptr && *bytes ? "UNHEX(?)" : "NULL") + condition,
                       params, nullptr);
        };
        Rows same;
        bool done = Run("START TRANSACTION", std::vector<std::string>(), nullptr) &&
                    Run("UPDATE " + _table + " SET " + field + " = ?" + asReadBack, sentAgain,
                        nullptr);
        const bool stillReadBack = done && _c.AffectedRows() > 0;
        done = done && (!stillReadBack ||
                        Run("SELECT 1 FROM " + _table + asReadBack, keysAndReadBack, &same));
        const bool writes = stillReadBack && !same.rows.empty();
        bool givenBack = false;
        if (done && writes)
            givenBack = done = setTo(held, asReadBack, keysAndReadBack) && _c.AffectedRows() > 0;
        else if (done && stillReadBack)
            done = setTo(&_storedExact, match.sql, match.params); // the other session's again
        const std::string failure = done ? std::string() : " (" + _c.LastError() + ")";
        Run(done ? "COMMIT" : "ROLLBACK", std::vector<std::string>(), nullptr);
        edit.reason = PMString(
            KXCOStoredValue::WithGiveBack(edit.reason.GetUTF8String(), givenBack, !done, failure));
    }

    bool Told(KXCOFieldEdit& edit, int32 outcome, const std::string& reason)
    {
        edit.outcome = outcome;
        edit.reason = PMString(reason);
        return true;
    }

    bool Changed(KXCOFieldEdit& edit, const Value& now)
    {
        edit.now = RecordForm(now);
        return Told(edit, kKXCORecordChanged, "The record was changed by someone else.");
    }

    bool Failed(KXCOFieldEdit& edit, bool number = false)
    {
        const unsigned int error = _c.LastErrorNumber();
        edit.reason = PMString(_c.LastError());
        if (IsLockWait(error))
        {
            edit.outcome = _wait.Outcome();
            edit.reason = PMString(KXCOLockWords(_c.LastError()) + "; " + _wait.Words());
            return false;
        }
        if (_c.AnswerLost())
        {
            edit.outcome = kKXCOConnectionLost;
            return false;
        }
        edit.outcome = RefusalOfWrite(error);
        if (edit.outcome == kKXCOValueRefused)
            edit.reason = PMString(WithRange(
                KXCOStoredValue::WithNumberForm(_c.LastError(), edit, number), edit, number));
        return edit.outcome != kKXCOWriteRefused;
    }

    // words, followed by the numbers the field takes where the server said the value typed is
    // out of its range (the field's type read for it, only then).
    std::string WithRange(const std::string& words, const KXCOFieldEdit& edit, bool number)
    {
        if (!number || words.find("Out of range value") == std::string::npos)
            return words;
        const KXCOStoredValue::ColumnTypeQuery query =
            KXCOStoredValue::ColumnTypeOf(_tableName, edit.field.GetUTF8String());
        Rows type;
        if (!Run(query.sql, query.params, &type) || type.rows.empty() ||
            type.rows.front().empty() || !type.rows.front().front())
            return words;
        return KXCOStoredValue::WithRangeOfType(words, edit.field.GetUTF8String(),
                                                *type.rows.front().front());
    }

    Connection& _c;
    const Login& _login;
    std::string _tableName, _table, _id;
    ColumnKind _idKind;
    KXCOLockWait& _wait;
    Value _storedExact; // the bytes of the last value read back, in hexadecimal digits
};

} // namespace

DorvelSQL::LostWrite
DorvelSQL::WriteAfterLostAnswer(const Connection& connection, const Login& login,
                                const std::string& quotedTable, const std::string& quotedField,
                                bool number, const KXCOSearch::Condition& match,
                                const Parameter& value, const Value* before, bool keepsBlanks)
{
    const std::string lost = connection.LastError();
    std::string why;
    // A locking read, with the server's comparison of the field with the value: it waits for
    // the row where the write still holds it.
    ReadBack readBack = ReadBackOf(quotedTable, quotedField, number, match, value, keepsBlanks);
    readBack.sql += " LOCK IN SHARE MODE";
    unsigned int warnings = 0;
    const std::optional<Rows> read =
        ReadAfterLostAnswer(login, connection.Session(), readBack.sql, readBack.params, why,
                            [&](Connection& again, const Rows&) { warnings = again.Warnings(); });
    if (!read)
        return {kKXCOMayBeWritten,
                "The answer to the update was lost (" + lost +
                    "), and the record could not be read again (" + why +
                    "): it may have been written.",
                std::nullopt};
    if (read->rows.empty() || read->rows.front().size() < 2)
        return {kKXCOConnectionLost, lost, std::nullopt};
    const Row& row = read->rows.front();
    const Value now = row.front();
    const std::optional<bool> unchanged =
        before != nullptr ? std::optional<bool>(row[1] == *before) : std::nullopt;
    switch (KXCOStoredValue::LostOutcome(now == Value(value.text),
                                         ComparisonOf(*read, value, warnings), unchanged))
    {
    case kKXCOWritten:
        return {kKXCOWritten, std::string(), now};
    case kKXCOConnectionLost:
        return {kKXCOConnectionLost, lost, std::nullopt};
    default:
        return {kKXCOMayBeWritten,
                KXCOStoredValue::ReadAgainMayBeWritten(
                    " (" + lost + ")", StringUtils::ConvertWideStringToUTF8(RecordForm(now))),
                std::nullopt};
    }
}

DorvelSQL::ReadBack DorvelSQL::ReadBackOf(const std::string& quotedTable,
                                          const std::string& quotedField, bool number,
                                          const KXCOSearch::Condition& match,
                                          const Parameter& value, bool keepsBlanks)
{
    ReadBack readBack;
    readBack.sql = "SELECT " + quotedField + ", HEX(CAST(" + quotedField + " AS BINARY))";
    // A number written into a BIT reads as sent: no comparison.
    if (!value.number)
    {
        const KXCOStoredValue::Condition same =
            KXCOStoredValue::ServerCondition(quotedField, number, keepsBlanks);
        readBack.sql += ", " + same.sql;
        readBack.params.assign(std::size_t(same.uses), value.text);
    }
    readBack.sql += " FROM " + quotedTable + match.sql + " LIMIT 1";
    readBack.params.insert(readBack.params.end(), match.params.begin(), match.params.end());
    return readBack;
}

KXCOStoredValue::Comparison DorvelSQL::ComparisonOf(const Rows& readBack, const Parameter& value,
                                                    unsigned int warnings)
{
    // A BIT's number reads as sent: another number is another value.
    if (value.number)
        return {false, false};
    if (readBack.rows.empty() || readBack.rows.front().size() < 3)
        return {};
    const Value& same = readBack.rows.front()[2];
    return {same && *same == "1", warnings > 0};
}

KXCOStoredValue::Warned DorvelSQL::WarnedOf(const Rows& warnings)
{
    // SHOW WARNINGS: Level, Code, Message.
    KXCOStoredValue::Warned how = KXCOStoredValue::Warned::kNothing;
    for (const Row& warning : warnings.rows)
        if (warning.size() >= 2 && warning[0] && warning[1])
            how = KXCOStoredValue::Worse(
                how, KXCOStoredValue::WarnedBy(*warning[0], unsigned(std::atoi(warning[1]->c_str()))));
        else
            how = KXCOStoredValue::Worse(how, KXCOStoredValue::Warned::kCut);
    return how;
}

std::string DorvelSQL::MessagesOf(const Rows& warnings)
{
    // SHOW WARNINGS: Level, Code, Message.
    std::string words;
    for (const Row& warning : warnings.rows)
        if (warning.size() >= 3 && warning[2])
            words += (words.empty() ? "" : "; ") + *warning[2];
    return words;
}

void UpdateFieldsSQL(const PMString& host, int32 port, const PMString& user,
                     const PMString& password, const PMString& database, const PMString& table,
                     const PMString& idField, std::vector<KXCOFieldEdit>& edits)
{
    Connection connection(host, port, user, password, &database, kFoundRows);
    if (!connection.IsOpen())
        return TellTheRest(edits, 0, kKXCONotReached,
                           WhyNotConnected(connection, host, port, user, password, database));
    // A lock is waited for a second at a time, so that the wait can be shown and left.
    Rows none;
    connection.Run(kSecondLockWait, {}, &none);
    UpdateFieldsOn(connection, {host, port, user, password, database}, table, idField, edits);
}

void DorvelSQL::UpdateFieldsOn(Connection& connection, const Login& login, const PMString& table,
                               const PMString& idField, std::vector<KXCOFieldEdit>& edits)
{
    const PMString& host = login.host;
    const int32 port = login.port;
    KXCOLockWait wait(PMString("Waiting for a lock on the MySQL server at " +
                               host.GetUTF8String() + ":" + std::to_string(port)));
    const std::string tableName = table.GetUTF8String(), id = idField.GetUTF8String();
    std::vector<ColumnKind> kinds;
    std::vector<unsigned> bitWidths;
    std::vector<bool> keepsBlanks;
    std::optional<std::vector<std::string>> fields;
    while (!(fields = connection.Fields(tableName, &kinds, nullptr, &bitWidths, &keepsBlanks)) &&
           connection.ErrorNumber() == ER_LOCK_WAIT_TIMEOUT && wait.TryAgain())
    {
        kinds.clear();
        bitWidths.clear();
        keepsBlanks.clear();
    }
    if (!fields)
    {
        const unsigned int error = connection.ErrorNumber();
        if (IsLockWait(error))
        {
            // The first edit met the lock; the others are not tried.
            TellTheRest(edits, 1, kKXCONotTried, PMString());
            if (!edits.empty())
            {
                edits.front().outcome = wait.Outcome();
                edits.front().reason =
                    PMString(KXCOLockWords(connection.Error()) + "; " + wait.Words());
            }
            return;
        }
        if (connection.AnswerLost())
            return TellTheRest(edits, 0, kKXCOConnectionLost, PMString(connection.Error()));
        return TellTheRest(edits, 0, kKXCOWriteRefused,
                           PMString("Unknown table or field: " + tableName + " " + id));
    }
    if (!Contains(*fields, id))
        return TellTheRest(edits, 0, kKXCOWriteRefused,
                           PMString("Unknown table or field: " + tableName + " " + id));
    FieldEdits writer(connection, login, tableName, id, KindOfField(*fields, kinds, id), wait);
    OneRecordLocked locked(
        [&connection](const char* sql)
        {
            if (!connection.AnswerLost())
                connection.Run(sql, {}, nullptr);
        });
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        KXCOFieldEdit& edit = edits[i];
        if (locked.Holds(edit))
            continue;
        if (!Contains(*fields, edit.field.GetUTF8String()))
        {
            edit.outcome = kKXCONoSuchField;
            edit.reason = PMString("Unknown table or field: " + tableName + " " +
                                   edit.field.GetUTF8String() + " " + id);
            continue;
        }
        const std::string name = edit.field.GetUTF8String();
        const auto at = std::find(fields->begin(), fields->end(), name);
        const bool varying = at != fields->end() &&
                             std::size_t(at - fields->begin()) < keepsBlanks.size() &&
                             keepsBlanks[std::size_t(at - fields->begin())];
        if (writer.Make(edit, BitWidthOfField(*fields, bitWidths, name),
                        KindOfField(*fields, kinds, name) == ColumnKind::Number, varying) ||
            (!connection.AnswerLost() && locked.TakesFirst(edit)))
            continue;
        return TellTheRestAfter(edits, i, connection.AnswerLost(),
                                PMString(connection.LastError()));
    }
}
