// Record reading of the MySQL back end: column lists, a record by key, record loops and
// grouped loops.
#include "DorvelSQLRecords.h"
#include "DorvelSQL.h"
#include "DorvelSQLResults.h"
#include "DorvelSQLStatements.h"

#include "DorvelStringBridge.h"
#include "DorvelUniCode.h"
#include "KXCOSearch.h"
#include "KXCOStyledRecords.h"

#include <algorithm>

using namespace DorvelSQL;
using namespace KXCOSearch;

namespace
{
// Start value of previous in the grouped loop, chosen so that the first row differs from it and
// opens a group. An empty string would not do: a first row with an empty group value would then be
// taken for a continuation, and its row text would never be written.
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";
} // namespace

namespace DorvelSQL
{

// Gives the column names in answer and returns 0, or returns 1 and leaves answer as it was. The
// names come either from running dataQuery, where it is a statement of its own, or from the
// table's field list. The error's words go into failure where the caller passes one; with nullptr
// they are shown to the user at once.
int32 ColumnListOn(Connection& connection, const PMString& table, const PMString& dataQuery,
                   WideString& answer, std::string* failure)
{
    const auto failed = [failure](const std::string& words)
    {
        if (failure != nullptr)
            *failure = words;
        else
            ShowError(words);
        return 1;
    };
    std::vector<std::string> names;
    const std::string query = dataQuery.GetUTF8String();
    if (KindOf(query, connection.SQLDialect()) == SearchKind::Statement)
    {
        // The setting's own query: its columns are the base's columns.
        Rows rows;
        if (!connection.Run(query, {}, &rows))
            return failed(connection.LastError());
        names = std::move(rows.names);
    }
    else
    {
        auto fields = connection.Fields(table.GetUTF8String());
        if (!fields)
            return failed(connection.Error());
        names = std::move(*fields);
    }
    // Each name is ended by a CR, the last one too: the columns id and name give "id", CR, "name",
    // CR.
    std::u16string header;
    for (const std::string& name : names)
    {
        header += Decode(name);
        header += kCR;
    }
    answer = WideString(std::move(header));
    return 0;
}

// Builds the text of the record with the given key, followed by a block of the rows that share its
// group value where groupField is a grouping field. The status and the answer are separate: a
// failed lookup returns 1 but still fills answer, while a stopped styling returns 1 and leaves
// answer untouched.
int32 SpecificRecordOn(Connection& connection, const std::string& tableName,
                       const TableFields& fields, const PMString& idField, const PMString& key,
                       const PMString& groupField, const PMString& groupContents,
                       const WideString& wordStyling, WideString& answer)
{
    const std::vector<std::string>& names = fields.names;
    const std::vector<ColumnKind>& kinds = fields.kinds;
    int groupColumn = -1;
    const WideString header = HeaderOf(names, groupField, wordStyling, groupColumn);

    // A key is compared as text: "abc" never matches the rows whose number is 0.
    // An unknown table or key field, or a failed statement, still gives the answer of a record
    // without values, but the status tells the caller that nothing was looked up.
    Rows rows;
    const std::string id = idField.GetUTF8String();
    const Condition match = KeyMatch(id, KindOfField(names, kinds, id), key.GetUTF8String());
    // The field list is checked first, so an unknown key field sends no statement and rows stays
    // empty.
    bool found =
        Contains(names, id) &&
        connection.Run("SELECT * FROM " + QuoteTable(tableName) + match.sql, match.params, &rows);
    std::u16string record;
    Value groupValue;
    // The statement has no LIMIT, so a key held by several rows gives all their texts one after
    // another. The group value is the first one that is not NULL: rows with NULL and then "A" give
    // "A".
    for (const Row& row : rows.rows)
    {
        record += RowText(row, kCR);
        if (groupColumn >= 0 && !groupValue && std::size_t(groupColumn) < row.size())
            groupValue = row[std::size_t(groupColumn)];
    }

    // Read once for the record and its group's rows.
    KXCOStyledRecords styling(wordStyling, header);
    std::u16string block;
    if (IsGroupingField(groupField))
    {
        Rows groupRows;
        // Run stands before found in the condition so that the group is read even when the record
        // was not found. Without a group value the search is for the empty string, and rows whose
        // field is NULL do not match it, as SQL's = is never true for NULL.
        if (groupColumn >= 0)
            found = connection.Run("SELECT * FROM " + QuoteTable(tableName) + " WHERE " +
                                       Quote(groupField.GetUTF8String()) + " = ?",
                                   {groupValue.value_or("")}, &groupRows) &&
                    found;
        std::u16string_view style = kLineLight;
        int32 count = 0;
        for (const Row& row : groupRows.rows)
        {
            WideString rowText(RowText(row, kTab));
            styling.Apply(rowText);
            if (styling.Stopped())
                return 1;
            // The row is styled with tabs between its values; the merge then gets it with CRs
            // instead.
            SearchReplaceUnicode(rowText, "\t", "\r");
            WideString filled(groupContents);
            MergeContentToString(filled, header, rowText);
            // Switched before it is used, so kLineLight is only the value that the first switch
            // starts from.
            SwitchLineStyle(style);
            if (count > 0)
                block += u"<br>";
            block += style;
            block += filled.GetUTF16String();
            ++count;
        }
        // The block ends with a CR and the number of group rows: three rows end it with CR and 3,
        // and a group without rows is just CR and 0.
        block += kCR;
        block += GetNumberAsWideString(count).GetUTF16String();
    }
    WideString text(std::move(record));
    // The record is styled before the block is appended, because the block's rows have already
    // been styled one by one.
    styling.Apply(text);
    if (styling.Stopped())
        return 1;
    text.Append(WideString(std::move(block)));
    answer = std::move(text);
    return found ? 0 : 1;
}

} // namespace DorvelSQL

int32 fetchColumnListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database, const PMString& table,
                         const PMString& dataQuery, WideString& answer, PMString* failure)
{
    if (table.CharCount() < 2)
        return 1;
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
    {
        if (failure != nullptr)
            *failure = WhyNotConnected(connection, host, port, user, password, database);
        return 1;
    }
    std::string words;
    // Words are asked for only where the caller takes them; otherwise the nullptr makes
    // ColumnListOn show the error itself.
    const int32 status =
        ColumnListOn(connection, table, dataQuery, answer, failure != nullptr ? &words : nullptr);
    if (status != 0 && failure != nullptr)
        *failure = TableNotRead(host, port, table.GetUTF8String(), words);
    return status;
}

int32 fetchSpecificRecordSQL(const PMString& host, int32 port, const PMString& user,
                             const PMString& password, const PMString& database,
                             const PMString& table, const PMString& idField, const PMString& key,
                             const PMString& groupField, const PMString& groupContents,
                             const WideString& wordStyling, WideString& answer)
{
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
        return 1;
    const std::string tableName = table.GetUTF8String();
    return SpecificRecordOn(connection, tableName, FieldsOf(connection, tableName), idField, key,
                            groupField, groupContents, wordStyling, answer);
}

// Gives the rows of a table that loopClause selects. A failed connection empties answer, whereas a
// failed statement leaves it as it was, since the rows are gathered in text first.
int32 fetchRecordLoopSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database, const PMString& table,
                         WideString& answer, const PMString& loopClause)
{
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
    {
        answer.clear();
        return 1;
    }
    const std::string tableName = table.GetUTF8String();
    std::u16string text;
    // The loop clause is the caller's own SQL condition, run as given; an unknown table fails
    // the statement.
    if (!connection.Loop(
            "SELECT * FROM " + QuoteTable(tableName) + " " + loopClause.GetUTF8String(), text))
        return 1;
    answer = WideString(std::move(text));
    return 0;
}

// Lists the rows a query finds, or, with a grouping field, one record for each run of neighbouring
// rows with the same value: the run's first row, then groupContents filled for each of its rows,
// then a TAB and the number of rows. Only neighbours are joined, so the query has to sort by the
// group field: values in the order A, B, A give three records.
int32 fetchRecordGroupLoopSQL(const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, WideString& answer, const PMString& query,
                              const PMString& groupField, const PMString& groupContents,
                              const WideString& wordStyling, PMString* failure)
{
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
    {
        if (failure != nullptr)
            *failure = WhyNotConnected(connection, host, port, user, password, database);
        return 1;
    }
    const std::string tableName = table.GetUTF8String();
    // A statement that fails is told in its own words, not as data without records.
    const auto notRead = [&](const std::string& words)
    {
        if (failure != nullptr)
            *failure = TableNotRead(host, port, tableName, words);
        return 1;
    };
    const std::string queryText = query.GetUTF8String();
    const bool ownStatement = KindOf(queryText, connection.SQLDialect()) == SearchKind::Statement;
    auto fields = connection.Fields(tableName);
    // A statement of its own need not read the named table, so a missing field list stops only a
    // search that is built from it.
    if (!ownStatement && !fields)
        return notRead(connection.Error());
    const std::vector<std::string> names = fields.value_or(std::vector<std::string>());
    Rows rows;
    const Condition condition = SearchCondition(queryText, names, '`', connection.SQLDialect());
    const std::string sql =
        ownStatement ? queryText : "SELECT * FROM " + QuoteTable(tableName) + condition.sql;
    if (!connection.Run(sql, condition.params, &rows))
        return notRead(connection.LastError());
    int groupColumn = -1;
    // The header and the group column's position come from the table's field list, even for a
    // statement of its own. Such a statement must therefore return its columns in the table's
    // order for the values to meet their names.
    const WideString header = HeaderOf(names, groupField, wordStyling, groupColumn);
    // A negative groupColumn selects the plain list below, where every row is one line ended by a
    // CR.
    if (!IsGroupingField(groupField))
        groupColumn = -1;

    // The rows are added to the text answer already holds, so a caller who wants these rows alone
    // passes it empty. It is written back only at the end, and the earlier returns leave it
    // unchanged.
    std::u16string text = answer.GetUTF16String();
    std::u16string previous = kNoGroupYet;
    std::u16string_view style = kLineLight;
    int32 count = 0;
    KXCOStyledRecords styling(wordStyling, header);
    const DorvelCore::Text headerText = DorvelBridge::ToCore(header);
    const DorvelCore::Text contents = DorvelBridge::ToCore(groupContents);
    for (const Row& row : rows.rows)
    {
        std::u16string rowText = RowText(row, kTab);
        if (!styling.Empty())
        {
            styling.Apply(rowText);
            if (styling.Stopped())
                return 1;
            // A CR ends a record in this answer, so one left within a styled row would split the
            // row in two.
            std::replace(rowText.begin(), rowText.end(), kCR, kTab);
        }
        if (groupColumn < 0)
        {
            text += rowText;
            text += kCR;
            continue;
        }
        const std::u16string value = std::size_t(groupColumn) < row.size()
                                         ? DecodeValue(row[std::size_t(groupColumn)])
                                         : std::u16string();
        // MergeContentToString on the text core's strings, with the header and the contents
        // converted once for the loop, not once per row.
        DorvelCore::Text filled = contents;
        DorvelCore::MergeContentToString(filled, headerText, RecordForm(rowText));
        // The style runs on across groups and is not reset where a new one begins.
        SwitchLineStyle(style);
        if (value == previous)
        {
            text += u"<br>";
            text += style;
            text += DorvelBridge::ToUTF16(filled);
            // Counts the group's rows after its first, hence the count + 1 wherever a group is
            // closed. For the values A, A, B the count is 1 when B arrives, so A is closed with 2;
            // B then starts again at 0 and is closed with 1.
            ++count;
            continue;
        }
        if (!text.empty())
        {
            text += kTab;
            text += GetNumberAsWideString(count + 1).GetUTF16String();
            text += kCR;
        }
        text += rowText;
        text += style;
        text += DorvelBridge::ToUTF16(filled);
        previous = value;
        count = 0;
    }
    // The loop closes a group only when the next one begins, so the last is closed here, without a
    // CR after its number.
    if (groupColumn >= 0)
    {
        text += kTab;
        text += GetNumberAsWideString(count + 1).GetUTF16String();
    }
    answer = WideString(std::move(text));
    return 0;
}
