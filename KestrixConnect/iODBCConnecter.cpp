/*
 * Reads tables, columns and records over ODBC and flattens them into one text: a tab after each
 * value, carriage returns between names or records, and paragraph style tags around grouped
 * contents. A fetch that reads data opens a connection of its own, so calls share no state. Column
 * names are normally read first, because the fields asked for are checked against them and the
 * search condition is built over them; the rows then go through escaping, word styling and the
 * merge into the group's contents. Functions returning int32 give 0 for success and 1 for failure.
 */
#include "iODBCConnecter.h"

#include "CAlert.h"
#include "DorvelUniCode.h"
#include "IKXCORemote.h"
#include "KXCOKeyLookup.h"
#include "KXCOSearch.h"
#include "KXCOStyledRecords.h"
#include "KXCOText.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnecterParts.h"
#include "iODBCConnection.h"

#include <algorithm>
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
// Stands for the previous group before the first row. It is not empty, so a first row whose group
// value is empty or NULL still starts a group.
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";

// Whether the connection is open; failure, when given, receives why not, else it is shown.
bool Open(const Connection& connection, const PMString& dataSource, PMString* failure)
{
    // Without a place for the reason, the overload that shows an alert takes over; with one,
    // nothing is shown here.
    if (failure == nullptr)
        return KXCOODBC::Open(connection);
    if (!connection.IsOpen())
        *failure = NotConnectedSentence(dataSource, connection);
    return connection.IsOpen();
}

// A statement of the data that failed, told in its own words when failure is given.
int32 NotRead(const Connection& connection, const PMString& dataSource, const PMString& table,
              PMString* failure)
{
    // The sentence quotes the connection's last diagnostic, so call this before anything else runs
    // on the connection. The result is 1 in either case, which lets callers return it directly.
    if (failure != nullptr)
        *failure = TableNotReadSentence(dataSource, table, connection);
    return 1;
}

// The search condition over the columns, quoted for this driver, a clause as its database is
// given it.
Condition SearchOver(Connection& connection, const PMString& search,
                     const std::vector<std::u16string>& columns)
{
    std::vector<std::string> quoted;
    quoted.reserve(columns.size());
    // A column without a name stays in the list as an empty entry, so that the positions still
    // match those of columns.
    for (const std::u16string& column : columns)
        quoted.push_back(column.empty() ? std::string() : UTF8(connection.Quote(column)));
    return SearchCondition(search.GetUTF8String(), quoted, connection.SQLDialect(),
                           UTF8(connection.UsersSQL(search.GetUTF16String())));
}

// The condition's values as UTF-16, in their order, which must stay that of the placeholders in
// its SQL.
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

// Position of the grouping column, or -1 when groupField asks for no grouping or names no column
// of the table. Names are compared exactly, including case. Callers take -1 as "do not group".
int GroupColumnOf(const std::vector<std::u16string>& columns, const PMString& groupField)
{
    int column = -1;
    if (IsGroupingField(groupField))
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == groupField.GetUTF16String())
                column = int(i);
    return column;
}

// One record as text: NULL becomes empty, each value is escaped, and a tab follows each value, the
// last included. The values 7, NULL and x give "7", tab, tab, "x", tab, so a NULL keeps its place
// among the columns.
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

// Callers switch before they write, and they start from LineLight, so the first line comes out as
// LineDark.
void SwitchLineStyle(std::u16string& style)
{
    style = style == u"<pstyle:LineLight>" ? u"<pstyle:LineDark>" : u"<pstyle:LineLight>";
}

} // namespace

namespace KXCOODBC
{

// Opens the connection or shows why not.
bool Open(const Connection& connection)
{
    if (connection.IsOpen())
        return true;
    KXCOAlert(kNotConnected);
    return false;
}

// " WHERE " and the condition that finds key in the column id, with its parameters.
std::u16string KeyMatch(Connection& connection, const std::vector<std::u16string>& columns,
                        const std::vector<ColumnKind>& kinds, const std::u16string& id,
                        const PMString& key, std::vector<std::u16string>& params)
{
    const ColumnKind kind = KindOfColumn(columns, kinds, id);
    int parameters = 0;
    const std::u16string condition =
        KXCOKeyLookup::Condition(connection.Quote(id), kind, key.GetUTF8String(), parameters);
    // The key is bound once for each placeholder that the condition reports: with two of them it
    // is appended twice. It goes behind parameters already in params, so the returned text must
    // also follow their placeholders in the statement.
    params.insert(params.end(), std::size_t(parameters), key.GetUTF16String());
    return u" WHERE " + condition;
}

// columns and kinds run in parallel. An unknown name gets the index columns.size(), which lies
// past the end of kinds, and so gives Other instead of a read out of range.
ColumnKind KindOfColumn(const std::vector<std::u16string>& columns,
                        const std::vector<ColumnKind>& kinds, const std::u16string& name)
{
    const std::size_t index =
        std::size_t(std::find(columns.begin(), columns.end(), name) - columns.begin());
    return index < kinds.size() ? kinds[index] : ColumnKind::Other;
}

// The same lookup for bit widths; 0 means that none is known for this name.
unsigned BitWidthOf(const std::vector<std::u16string>& columns,
                    const std::vector<unsigned>& bitWidths, const std::u16string& name)
{
    const std::size_t index =
        std::size_t(std::find(columns.begin(), columns.end(), name) - columns.begin());
    return index < bitWidths.size() ? bitWidths[index] : 0;
}

// The names with a carriage return between them and none at the end: id, name and town give "id",
// CR, "name", CR, "town". MergeContentToString takes this as the header that goes with a record's
// values.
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

// When the columns cannot be read, names holds no value; callers must test it before they use the
// other members.
TableColumns ColumnsOf(Connection& connection, const PMString& table)
{
    TableColumns columns;
    columns.names = connection.Columns(table.GetUTF16String(), &columns.kinds, &columns.bitWidths,
                                       &columns.keepsBlanks);
    return columns;
}

// Finds the record by its key and, when grouping, fetches the whole group to which it belongs. It
// works on an open connection and on columns already read, so several records can be fetched
// without opening or reading them again. out is cleared first and filled only at the end, so a
// failure leaves it empty.
int32 SpecificRecordOn(Connection& connection, const PMString& table,
                       const TableColumns& tableColumns, const PMString& idField,
                       const PMString& key, const PMString& groupField,
                       const PMString& groupContents, const WideString& wordStyling,
                       WideString& out)
{
    out.clear();
    const auto& columns = tableColumns.names;
    const std::vector<ColumnKind>& kinds = tableColumns.kinds;
    // Only a column that the table really has goes into the statement as id field.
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
        // When several rows have the key, the last one decides the group.
        for (const Row& row : rows.rows)
            groupValue = row[std::size_t(groupColumn)];
        rows = Rows();
        // The second query replaces the single record by all rows sharing its group value, which
        // is bound as a parameter and not written into the SQL.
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
        // A stopped styling ends the whole fetch; the records already done are dropped, not
        // returned in part.
        if (styling.Stopped())
            return 1;
        // Header and record must use the same separator for the merge, so the tabs of RowText
        // become carriage returns.
        SearchReplaceUnicode(record, "\t", "\r");
        if (groupColumn < 0)
        {
            text += record.GetUTF16String();
            continue;
        }
        // Each row fills a fresh copy; merging into groupContents itself would lose its
        // placeholders after the first row.
        WideString filled(groupContents);
        MergeContentToString(filled, header, record);
        SwitchLineStyle(style);
        // The group's first record stands once in front, and the filled contents follow. Two rows
        // give: record 1, LineDark, contents 1, a br tag, LineLight, contents 2.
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

} // namespace KXCOODBC

// Each name is followed by a carriage return, the last one too. On failure out keeps its old
// content.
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

// With failure given, the reason goes there. On failure out is not touched.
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

// Lists id and list field of the matching records, or whatever columns the user's own statement
// returns. Each value ends with a tab and each row with a carriage return: 7 and Smith give "7",
// tab, "Smith", tab, CR. Values are not escaped here.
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
    if (KindOf(searchText, connection.SQLDialect()) == SearchKind::Statement)
    {
        // The user's own statement, run as written.
        if (!connection.Run(connection.UsersSQL(search.GetUTF16String()), {}, &rows))
            return 1;
    }
    else
    {
        auto columns = connection.Columns(table.GetUTF16String());
        const std::u16string id = idField.GetUTF16String(), list = listField.GetUTF16String();
        const bool grouping = IsGroupingField(groupField);
        // The check comes before the SQL is built, so an unknown field ends the fetch with an
        // empty out and no statement is run.
        if (!columns || !Contains(*columns, id) || !Contains(*columns, list) ||
            (grouping && !Contains(*columns, groupField.GetUTF16String())))
            return 1;
        const Condition condition = SearchOver(connection, search, *columns);
        std::u16string sql = u"SELECT " + connection.Quote(id) + u"," + connection.Quote(list) +
                             u" FROM " + connection.QuoteTable(table.GetUTF16String()) +
                             Text(condition.sql);
        if (grouping)
            sql += u" GROUP BY " + connection.Quote(groupField.GetUTF16String());
        // The sorting and the limit of 200 rows belong to the statement built here; a user's own
        // statement gets neither.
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

// Opens a connection and reads the columns for one record, then leaves the work to
// SpecificRecordOn, which also handles columns that could not be read.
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

// Reads all matching records, one per line, or gathers neighbouring rows with the same group value
// into one line. That line holds the group's first record, the filled contents of each row and the
// number of rows. Rows are not sorted here: the values A, B, A make three groups, so the search
// has to bring equal values together.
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
    const bool ownStatement =
        KindOf(search.GetUTF8String(), connection.SQLDialect()) == SearchKind::Statement;
    // The user's own statement can run without the table's columns; names is then empty, and no
    // grouping takes place.
    if (!columns && !ownStatement)
        return NotRead(connection, dataSource, table, failure);
    const std::vector<std::u16string> names = columns.value_or(std::vector<std::u16string>());
    Rows rows;
    const Condition condition = SearchOver(connection, search, names);
    const std::u16string sql = ownStatement ? connection.UsersSQL(search.GetUTF16String())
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
            // A carriage return ends a record in the output, so those left in a styled record
            // become tabs again.
            SearchReplaceUnicode(record, "\r", "\t");
        }
        if (groupColumn < 0)
        {
            text += record.GetUTF16String() + kCR;
            continue;
        }
        // The column's position comes from the table, while the user's own statement may return
        // fewer columns. A row too short for it counts as having an empty group value.
        const std::u16string value = std::size_t(groupColumn) < row.size()
                                         ? row[std::size_t(groupColumn)].value_or(u"")
                                         : std::u16string();
        // The merge needs carriage returns as separators, while record keeps its tabs for the
        // output line; hence the copy.
        WideString recordText(record);
        SearchReplaceUnicode(recordText, "\t", "\r");
        WideString filled(groupContents);
        MergeContentToString(filled, header, recordText);
        SwitchLineStyle(style);
        grouped = true;
        // A further row of the current group adds its contents alone, not its record. count holds
        // the rows after the group's first.
        if (value == previous)
        {
            text += u"<br>" + style + filled.GetUTF16String();
            ++count;
            continue;
        }
        // A new value closes the group before it with its row count. For the values A, A, B, count
        // is 1 when B arrives, so 2 is written; the very first row has nothing to close.
        if (!text.empty())
            text += kTab + GetNumberAsWideString(count + 1).GetUTF16String() + kCR;
        text += record.GetUTF16String() + style + filled.GetUTF16String();
        previous = value;
        count = 0;
    }
    // No later row closes the last group, so its count is written here, without a carriage return
    // after it. In the example above this is the 1 for B.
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
