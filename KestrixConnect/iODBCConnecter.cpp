#include "iODBCConnecter.h"

#include "CAlert.h"
#include "DorvelUniCode.h"
#include "IKXCORemote.h"
#include "KXCOEditedValue.h"
#include "KXCOKeyLookup.h"
#include "KXCOLockWait.h"
#include "KXCOSearch.h"
#include "KXCOStyledRecords.h"
#include "KXCOText.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnection.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace KXCOSearch;
using namespace KXCOODBC;
using KXCOText::EscapeValue;

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";
constexpr const char* kNotConnected = "Unable to connect to the data source!";

// Opens the connection or shows why not.
bool Open(const Connection& connection)
{
    if (connection.IsOpen())
        return true;
    KXCOAlert(kNotConnected);
    return false;
}

// Whether the connection is open; failure, when given, receives why not, else it is shown.
bool Open(const Connection& connection, const PMString& dataSource, PMString* failure)
{
    if (failure == nullptr)
        return Open(connection);
    if (!connection.IsOpen())
        *failure = NotConnectedSentence(dataSource, connection);
    return connection.IsOpen();
}

// A statement of the data that failed, told in its own words when failure is given.
int32 NotRead(const Connection& connection, const PMString& dataSource, const PMString& table,
              PMString* failure)
{
    if (failure != nullptr)
        *failure = TableNotReadSentence(dataSource, table, connection);
    return 1;
}

// " WHERE " and the condition that finds key in the column id, with its parameters.
std::u16string KeyMatch(Connection& connection, const std::vector<std::u16string>& columns,
                        const std::vector<ColumnKind>& kinds, const std::u16string& id,
                        const PMString& key, std::vector<std::u16string>& params)
{
    const std::size_t index =
        std::size_t(std::find(columns.begin(), columns.end(), id) - columns.begin());
    const ColumnKind kind = index < kinds.size() ? kinds[index] : ColumnKind::Other;
    int parameters = 0;
    const std::u16string condition =
        KXCOKeyLookup::Condition(connection.Quote(id), kind, key.GetUTF8String(), parameters);
    params.insert(params.end(), std::size_t(parameters), key.GetUTF16String());
    return u" WHERE " + condition;
}

// The search condition over the columns, quoted for this driver.
Condition SearchOver(Connection& connection, const PMString& search,
                     const std::vector<std::u16string>& columns)
{
    Condition condition;
    const std::string text = search.GetUTF8String();
    switch (KindOf(text))
    {
    case SearchKind::None:
    case SearchKind::Statement:
        return condition;
    case SearchKind::Clause:
        condition.sql = " " + text;
        return condition;
    case SearchKind::Term:
        break;
    }
    for (const std::u16string& column : columns)
    {
        if (column.empty())
            continue;
        condition.sql += condition.sql.empty() ? " WHERE " : " OR ";
        condition.sql += UTF8(connection.Quote(column)) + " LIKE ? ESCAPE '!'";
        condition.params.push_back(ContainsPattern(text));
    }
    if (condition.sql.empty())
        condition.sql = " WHERE 1=0";
    return condition;
}

std::vector<std::u16string> Params(const Condition& condition)
{
    std::vector<std::u16string> params;
    for (const std::string& param : condition.params)
        params.push_back(WideString(param).GetUTF16String());
    return params;
}

std::u16string Text(const std::string& utf8)
{
    return WideString(utf8).GetUTF16String();
}

int GroupColumnOf(const std::vector<std::u16string>& columns, const PMString& groupField)
{
    int column = -1;
    if (IsGroupingField(groupField))
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == groupField.GetUTF16String())
                column = int(i);
    return column;
}

WideString HeaderText(const std::vector<std::u16string>& columns)
{
    std::u16string header;
    for (const std::u16string& name : columns)
    {
        if (!header.empty())
            header += kCR;
        header += name;
    }
    return WideString(std::move(header));
}

std::u16string RowText(const Row& row)
{
    std::u16string text;
    for (const Value& value : row)
    {
        text += EscapeValue(value.value_or(u""), true, true);
        text += kTab;
    }
    return text;
}

void SwitchLineStyle(std::u16string& style)
{
    style = style == u"<pstyle:LineLight>" ? u"<pstyle:LineDark>" : u"<pstyle:LineLight>";
}

} // namespace

int32 fetchTableListODBC(const PMString& user, const PMString& password,
                         const PMString& dataSource, WideString& out)
{
    Connection connection(user, password, dataSource);
    if (!Open(connection))
        return 1;
    auto tables = connection.Tables();
    if (!tables)
        return 1;
    std::u16string list;
    for (const std::u16string& name : *tables)
        list += name + kCR;
    out = WideString(std::move(list));
    return 0;
}

int32 fetchColumnListODBC(const PMString& user, const PMString& password,
                          const PMString& dataSource, const PMString& table, WideString& out,
                          PMString* failure)
{
    Connection connection(user, password, dataSource);
    if (!Open(connection, dataSource, failure))
        return 1;
    auto columns = connection.Columns(table.GetUTF16String());
    if (!columns)
        return NotRead(connection, dataSource, table, failure);
    out = HeaderText(*columns);
    return 0;
}

int32 fetchRecordListODBC(const PMString& user, const PMString& password,
                          const PMString& dataSource, const PMString& table,
                          const PMString& listField, const PMString& idField,
                          const PMString& search, const PMString& groupField, WideString& out)
{
    out.clear();
    Connection connection(user, password, dataSource);
    if (!Open(connection))
        return 1;
    Rows rows;
    const std::string searchText = search.GetUTF8String();
    if (KindOf(searchText) == SearchKind::Statement)
    {
        // The user's own statement, run unchanged.
        if (!connection.Run(search.GetUTF16String(), {}, &rows))
            return 1;
    }
    else
    {
        auto columns = connection.Columns(table.GetUTF16String());
        const std::u16string id = idField.GetUTF16String(), list = listField.GetUTF16String();
        const bool grouping = IsGroupingField(groupField);
        if (!columns || !Contains(*columns, id) || !Contains(*columns, list) ||
            (grouping && !Contains(*columns, groupField.GetUTF16String())))
            return 1;
        const Condition condition = SearchOver(connection, search, *columns);
        std::u16string sql = u"SELECT " + connection.Quote(id) + u"," + connection.Quote(list) +
                             u" FROM " + connection.QuoteTable(table.GetUTF16String()) +
                             Text(condition.sql);
        if (grouping)
            sql += u" GROUP BY " + connection.Quote(groupField.GetUTF16String());
        sql += u" ORDER BY " + connection.Quote(list) + u" ASC LIMIT 200";
        if (!connection.Run(sql, Params(condition), &rows))
            return 1;
    }
    std::u16string text;
    for (const Row& row : rows.rows)
    {
        for (const Value& value : row)
            text += value.value_or(u"") + kTab;
        text += kCR;
    }
    out = WideString(std::move(text));
    return 0;
}

namespace
{

// A table's columns as the record fetch needs them; nullopt names when it is not there.
struct TableColumns
{
    std::optional<std::vector<std::u16string>> names;
    std::vector<ColumnKind> kinds;
};

TableColumns ColumnsOf(Connection& connection, const PMString& table)
{
    TableColumns columns;
    columns.names = connection.Columns(table.GetUTF16String(), &columns.kinds);
    return columns;
}

int32 SpecificRecordOn(Connection& connection, const PMString& table,
                       const TableColumns& tableColumns, const PMString& idField,
                       const PMString& key, const PMString& groupField,
                       const PMString& groupContents, const WideString& wordStyling,
                       WideString& out)
{
    out.clear();
    const auto& columns = tableColumns.names;
    const std::vector<ColumnKind>& kinds = tableColumns.kinds;
    if (!columns || !Contains(*columns, idField.GetUTF16String()))
        return 1;
    const std::u16string quotedTable = connection.QuoteTable(table.GetUTF16String());
    const int groupColumn = GroupColumnOf(*columns, groupField);
    const WideString header = HeaderText(*columns);

    // A key is compared as text: "abc" never matches the rows whose number is 0.
    Rows rows;
    std::vector<std::u16string> keys;
    const std::u16string match =
        KeyMatch(connection, *columns, kinds, idField.GetUTF16String(), key, keys);
    if (!connection.Run(u"SELECT * FROM " + quotedTable + match, keys, &rows))
        return 1;
    if (groupColumn >= 0)
    {
        Value groupValue;
        for (const Row& row : rows.rows)
            groupValue = row[std::size_t(groupColumn)];
        rows = Rows();
        if (!connection.Run(u"SELECT * FROM " + quotedTable + u" WHERE " +
                                connection.Quote(groupField.GetUTF16String()) + u" = ?",
                            {groupValue.value_or(u"")}, &rows))
            return 1;
    }

    std::u16string text;
    std::u16string style = u"<pstyle:LineLight>";
    bool first = true;
    KXCOStyledRecords styling(wordStyling, header);
    for (const Row& row : rows.rows)
    {
        WideString record(RowText(row));
        styling.Apply(record);
        if (styling.Stopped())
            return 1;
        SearchReplaceUnicode(record, "\t", "\r");
        if (groupColumn < 0)
        {
            text += record.GetUTF16String();
            continue;
        }
        WideString filled(groupContents);
        MergeContentToString(filled, header, record);
        SwitchLineStyle(style);
        if (first)
            text += record.GetUTF16String();
        else
            text += u"<br>";
        text += style + filled.GetUTF16String();
        first = false;
    }
    out = WideString(std::move(text));
    return 0;
}

} // namespace

int32 fetchSpecificRecordODBC(const PMString& user, const PMString& password,
                              const PMString& dataSource, const PMString& table,
                              const PMString& idField, const PMString& key,
                              const PMString& groupField, const PMString& groupContents,
                              const WideString& wordStyling, WideString& out)
{
    out.clear();
    Connection connection(user, password, dataSource);
    if (!Open(connection))
        return 1;
    return SpecificRecordOn(connection, table, ColumnsOf(connection, table), idField, key,
                            groupField, groupContents, wordStyling, out);
}

int32 fetchRecordGroupLoopODBC(const PMString& user, const PMString& password,
                               const PMString& dataSource, const PMString& table, WideString& out,
                               const PMString& search, const PMString& groupField,
                               const PMString& groupContents, const WideString& wordStyling,
                               PMString* failure)
{
    out.clear();
    Connection connection(user, password, dataSource);
    if (!Open(connection, dataSource, failure))
        return 1;
    auto columns = connection.Columns(table.GetUTF16String());
    const bool ownStatement = KindOf(search.GetUTF8String()) == SearchKind::Statement;
    if (!columns && !ownStatement)
        return NotRead(connection, dataSource, table, failure);
    const std::vector<std::u16string> names = columns.value_or(std::vector<std::u16string>());
    Rows rows;
    const Condition condition = SearchOver(connection, search, names);
    const std::u16string sql = ownStatement ? search.GetUTF16String()
                                            : u"SELECT * FROM " +
                                                  connection.QuoteTable(table.GetUTF16String()) +
                                                  Text(condition.sql);
    if (!connection.Run(sql, Params(condition), &rows))
        return NotRead(connection, dataSource, table, failure);
    const int groupColumn = GroupColumnOf(names, groupField);
    const WideString header = HeaderText(names);

    std::u16string text;
    std::u16string previous = kNoGroupYet;
    std::u16string style = u"<pstyle:LineLight>";
    int32 count = 0;
    bool grouped = false;
    KXCOStyledRecords styling(wordStyling, header);
    for (const Row& row : rows.rows)
    {
        WideString record(RowText(row));
        if (!styling.Empty())
        {
            styling.Apply(record);
            if (styling.Stopped())
                return 1;
            SearchReplaceUnicode(record, "\r", "\t");
        }
        if (groupColumn < 0)
        {
            text += record.GetUTF16String() + kCR;
            continue;
        }
        const std::u16string value = std::size_t(groupColumn) < row.size()
                                         ? row[std::size_t(groupColumn)].value_or(u"")
                                         : std::u16string();
        WideString recordText(record);
        SearchReplaceUnicode(recordText, "\t", "\r");
        WideString filled(groupContents);
        MergeContentToString(filled, header, recordText);
        SwitchLineStyle(style);
        grouped = true;
        if (value == previous)
        {
            text += u"<br>" + style + filled.GetUTF16String();
            ++count;
            continue;
        }
        if (!text.empty())
            text += kTab + GetNumberAsWideString(count + 1).GetUTF16String() + kCR;
        text += record.GetUTF16String() + style + filled.GetUTF16String();
        previous = value;
        count = 0;
    }
    if (grouped)
        text += kTab + GetNumberAsWideString(count + 1).GetUTF16String();
    out = WideString(std::move(text));
    return 0;
}

int32 fetchRecordLoopODBC(const PMString&, const PMString&, const PMString&, const PMString&,
                          WideString&, const PMString&)
{
    return 1;
}

namespace
{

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

// What a refused UPDATE means, by the driver's first diagnostic ("SQLSTATE 23000: ..."): a
// value the table refuses (integrity or data classes), a lock held past the driver's wait, or
// a data source that takes no writes (rights, a read-only database).
int32 RefusalOf(const std::string& diagnostic)
{
    const std::string state = diagnostic.size() >= 14 ? diagnostic.substr(9, 5) : std::string();
    if (state.starts_with("22") || state.starts_with("23"))
        return kKXCOValueRefused;
    if (KXCOODBC::HeldByLock(diagnostic))
        return kKXCORecordLocked;
    return kKXCOWriteRefused;
}

// Whom a write is made as, and where.
struct Login
{
    PMString user, password, dataSource;
};

// What became of a write of value into quotedField of the record of match (its keys) in
// quotedTable whose answer over lostOn was lost (Connection::AnswerLost), read again over a
// connection of its own: on MariaDB's server once the session that sent it has been ended and
// by a locking read, which waits for a row the write still holds. Written where the field holds
// value; it may have been written where it cannot be read; else not made (kKXCONotReached).
std::pair<int32, PMString>
WriteAfterLostAnswer(Connection& lostOn, const Login& login, const std::u16string& quotedTable,
                     const std::u16string& quotedField, const std::u16string& match,
                     const std::vector<std::u16string>& keys, const std::u16string& value)
{
    const std::string lost = DiagnosticOf(lostOn);
    const std::string source = "the ODBC data source \"" + login.dataSource.GetUTF8String() + "\"";
    Connection again(login.user, login.password, login.dataSource, Connection::Diagnosis::Kept,
                     true);
    Rows found;
    bool read = false;
    if (again.IsOpen())
    {
        const bool maria = again.Driver() == DriverKind::kMariaDB;
        // A session already gone is no failure ("Unknown thread id").
        if (maria && lostOn.ServerThread() != 0)
            again.Run(u"KILL CONNECTION " +
                          WideString(std::to_string(lostOn.ServerThread())).GetUTF16String(),
                      {}, nullptr);
        again.ForgetDiagnostic();
        read = again.Run(u"SELECT " + quotedField + u" FROM " + quotedTable + match +
                             (maria ? u" LIMIT 1 LOCK IN SHARE MODE" : u""),
                         keys, &found);
    }
    if (!read)
        return {kKXCOMayBeWritten, PMString("The answer to the update was lost" + lost +
                                            ", and the record could not be read again" +
                                            DiagnosticOf(again) + ": it may have been written.")};
    if (!found.rows.empty() && !found.rows.front().empty() && found.rows.front().front() == value)
        return {kKXCOWritten, PMString()};
    return {kKXCOConnectionLost,
            PMString("The answer of " + source + " to the update was lost" + lost + ".")};
}

} // namespace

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
    auto columns = connection.Columns(table.GetUTF16String(), &kinds);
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
    SQLLEN changed = 0;
    std::vector<std::u16string> keys;
    const std::u16string match =
        KeyMatch(connection, *columns, kinds, idField.GetUTF16String(), key, keys);
    std::vector<std::u16string> params = {value.GetUTF16String()};
    params.insert(params.end(), keys.begin(), keys.end());
    connection.ForgetDiagnostic();
    const std::u16string quotedTable = connection.QuoteTable(table.GetUTF16String()),
                         quotedField = connection.Quote(field.GetUTF16String());
    if (!connection.Run(u"UPDATE " + quotedTable + u" SET " + quotedField + u" = ?" + match, params,
                        nullptr, &changed))
    {
        if (connection.AnswerLost())
        {
            const auto [outcome, why] =
                WriteAfterLostAnswer(connection, {user, password, dataSource}, quotedTable,
                                     quotedField, match, keys, value.GetUTF16String());
            return {outcome, why};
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
                   const PMString& table, const PMString& idField, const std::string& source,
                   KXCOLockWait& wait)
        : _c(connection), _login(login), _columns(columns), _kinds(kinds), _source(source),
          _table(connection.QuoteTable(table.GetUTF16String())), _id(idField.GetUTF16String()),
          _wait(wait)
    {
    }

    // One edit; false when the source is to be tried no further (a lock past the wait, a
    // source that refuses every write).
    bool Make(KXCOFieldEdit& edit)
    {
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
        const std::u16string value =
            KXCOEditedValue::RawValueOfEdit(now.value_or(u""), edit.value.GetUTF16String(), true);
        // The value just read is the condition, exactly, so that a value another connection
        // commits while this one waits for its lock is not written over.
        std::vector<std::u16string> params = {value};
        params.insert(params.end(), keys.begin(), keys.end());
        std::u16string sql = u"UPDATE " + _table + u" SET " + field + u" = ?" + match + u" AND ";
        const Value exact = found.rows.front().back();
        if (now && exact)
        {
            sql += _c.ExactForm(field) + u" = ?";
            params.push_back(*exact);
        }
        else
            sql += field + u" IS NULL";
        SQLLEN changed = 0;
        if (!Run(sql, params, nullptr, &changed))
        {
            if (!_c.AnswerLost())
                return Failed(edit);
            // The source is tried no further, whatever became of this edit.
            const auto [outcome, why] =
                WriteAfterLostAnswer(_c, _login, _table, field, match, keys, value);
            Told(edit, outcome, why);
            return false;
        }
        if (changed > 0)
            return Told(edit, kKXCOWritten, PMString());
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
        return Changed(edit, later);
    }

private:
    // Runs sql, trying again while a MariaDB server's lock wait (a second) runs out and the
    // wait allows; SQLite's driver waits its own time in one statement.
    bool Run(const std::u16string& sql, const std::vector<std::u16string>& params, Rows* rows,
             SQLLEN* changed = nullptr)
    {
        for (;;)
        {
            _c.ForgetDiagnostic();
            if (_c.Run(sql, params, rows, changed))
                return true;
            if (RefusalOf(_c.LastDiagnostic()) != kKXCORecordLocked ||
                _c.Driver() != DriverKind::kMariaDB || !_wait.TryAgain())
                return false;
            if (rows != nullptr)
                *rows = Rows();
        }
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
    std::optional<std::vector<std::u16string>> columns;
    for (;;)
    {
        kinds.clear();
        connection.ForgetDiagnostic();
        columns = connection.Columns(table.GetUTF16String(), &kinds);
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
    ODBCFieldEdits writer(connection, login, *columns, kinds, table, idField, source, wait);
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

struct ODBCRecordSession::State
{
    Connection connection;
    bool open = false;
    PMString whyNotConnected;
    std::map<std::u16string, TableColumns> columns; // by table name, read once

    // On the main thread a MariaDB server's lock is waited for once a session, in tries of a
    // second, shown and ended by a cancel or the script's limit (KXCOLockWait.h).
    std::unique_ptr<KXCOLockWait> wait;
    PMString dataSource;

    State(const PMString& user, const PMString& password, const PMString& dataSource)
        : connection(user, password, dataSource), dataSource(dataSource)
    {
        open = Open(connection);
        if (!open)
            whyNotConnected = NotConnectedSentence(dataSource, connection);
        else if (!KXCOOnWorkerThread() && connection.Driver() == DriverKind::kMariaDB &&
                 connection.Run(u"SET SESSION lock_wait_timeout = 1, innodb_lock_wait_timeout = 1",
                                {}, nullptr))
            wait = std::make_unique<KXCOLockWait>(PMString("Waiting for a lock on the ODBC data source \"") +
                                                  dataSource + "\"");
    }

    // Whether a read that failed met a lock and is to be tried again.
    bool TryAgain()
    {
        // A statement that ran into the deadline ends the wait: the source is not asked again.
        return wait != nullptr && !connection.RanIntoDeadline() &&
               RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked && wait->TryAgain();
    }

    // A statement that ran into the deadline, or that met a lock held past the wait, ends the
    // session's fetches, told as a connection that failed, so that the pass does not ask the
    // data source again (nor check the base, a second wait for the lock).
    int32 Checked(int32 status, const PMString& table)
    {
        if (open && connection.RanIntoDeadline())
        {
            open = false;
            whyNotConnected = PMString("The ODBC data source \"" + dataSource.GetUTF8String() +
                                       "\" did not answer (" + connection.LastDiagnostic() +
                                       ").");
        }
        else if (open && status != 0 && RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked)
        {
            open = false;
            whyNotConnected = TableNotReadSentence(dataSource, table, connection);
        }
        return status;
    }

    const TableColumns& Columns(const PMString& table)
    {
        auto found = columns.find(table.GetUTF16String());
        if (found == columns.end())
        {
            TableColumns read = ColumnsOf(connection, table);
            while (!read.names && TryAgain())
            {
                connection.ForgetDiagnostic();
                read = ColumnsOf(connection, table);
            }
            found = columns.emplace(table.GetUTF16String(), std::move(read)).first;
        }
        return found->second;
    }
};

ODBCRecordSession::ODBCRecordSession(const PMString& user, const PMString& password,
                                     const PMString& dataSource)
    : m_state(std::make_unique<State>(user, password, dataSource))
{
}

ODBCRecordSession::~ODBCRecordSession() = default;

PMString ODBCRecordSession::WhyNotConnected() const
{
    return m_state->whyNotConnected;
}

int32 ODBCRecordSession::ColumnList(const PMString& table, WideString& out)
{
    if (!m_state->open)
        return 1;
    const TableColumns& columns = m_state->Columns(table);
    if (!columns.names)
        return m_state->Checked(1, table);
    out = HeaderText(*columns.names);
    return 0;
}

std::string ODBCRecordSession::LastError() const
{
    return m_state->connection.LastDiagnostic();
}

int32 ODBCRecordSession::SpecificRecord(const PMString& table, const PMString& idField,
                                        const PMString& key, const PMString& groupField,
                                        const PMString& groupContents,
                                        const WideString& wordStyling, WideString& out)
{
    if (!m_state->open)
    {
        out.clear();
        return 1;
    }
    const auto fetch = [&]
    {
        return SpecificRecordOn(m_state->connection, table, m_state->Columns(table), idField, key,
                                groupField, groupContents, wordStyling, out);
    };
    int32 status = fetch();
    while (status != 0 && m_state->TryAgain())
    {
        m_state->connection.ForgetDiagnostic();
        status = fetch();
    }
    return m_state->Checked(status, table);
}
