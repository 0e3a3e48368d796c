#include "DorvelSQL.h"

#include "CAlert.h"
#include "DorvelStringBridge.h"
#include "DorvelUniCode.h"
#include "KXCOKeyLookup.h"
#include "KXCOSearch.h"
#include "KXCOText.h"
#include "KXCOValueText.h"
#include "StringUtils.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <numeric>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace KXCOSearch;
using KXCOKeyLookup::ColumnKind;
using Value = std::optional<std::string>;
using Row = std::vector<Value>;

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";
// The server's own schemas, never offered as data sources.
constexpr const char* kSystemSchemas[] = {"information_schema", "mysql", "performance_schema",
                                          "sys"};

// The client library's global state (its plug-ins, set up by the first mysql_init) is freed
// when the connector's code goes: the host unloads the plug-in before the process ends.
struct ClientLibrary
{
    ~ClientLibrary() { mysql_library_end(); }
};
const ClientLibrary kClientLibrary;

struct Rows
{
    std::vector<std::string> names;
    std::vector<Row> rows;
};

std::u16string Decode(const std::string& utf8)
{
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(utf8, text);
    return text.GetUTF16String();
}

std::u16string DecodeValue(const Value& value)
{
    return value ? Decode(*value) : std::u16string();
}

struct StatementCloser
{
    void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
struct ResultFreer
{
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultFreer>;

// One connection for one operation, closed when it goes.
class Connection
{
public:
    Connection(const PMString& host, int32 port, const PMString& user, const PMString& password,
               const PMString* database, unsigned long flags = 0)
    {
        const std::string hostText = host.GetUTF8String(), userText = user.GetUTF8String(),
                          passwordText = password.GetUTF8String(),
                          databaseText = database ? database->GetUTF8String() : std::string();
        // The client's limits: longer values are refused, not cut.
        if (hostText.size() > 99 || userText.size() > 255 || passwordText.size() > 255 ||
            databaseText.size() > 255)
            return;
        m_handle = mysql_init(nullptr);
        if (m_handle == nullptr)
            return;
        const unsigned int connectSeconds = 10, ioSeconds = 120;
        mysql_options(m_handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        mysql_options(m_handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
        mysql_options(m_handle, MYSQL_OPT_READ_TIMEOUT, &ioSeconds);
        mysql_options(m_handle, MYSQL_OPT_WRITE_TIMEOUT, &ioSeconds);
        if (mysql_real_connect(m_handle, hostText.c_str(), userText.c_str(), passwordText.c_str(),
                               database ? databaseText.c_str() : nullptr,
                               static_cast<unsigned int>(port), nullptr, flags) == nullptr)
            return;
        // The character set was declared in the handshake (MYSQL_SET_CHARSET_NAME): the server
        // reads and answers utf8mb4 without a SET NAMES round trip.
        m_connected = true;
    }
    ~Connection()
    {
        if (m_handle != nullptr)
            mysql_close(m_handle);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return m_connected; }
    MYSQL* Handle() const { return m_handle; }
    std::string Error() const { return m_handle ? mysql_error(m_handle) : "out of memory"; }
    unsigned int ErrorNumber() const { return m_handle ? mysql_errno(m_handle) : 0; }

    // Runs sql (UTF-8) with its parameters bound as text; rows receive every value. False on
    // any error (the error text is then Error()).
    bool Run(const std::string& sql, const std::vector<std::string>& params, Rows* rows)
    {
        if (params.empty())
            return RunText(sql, rows);
        std::unique_ptr<MYSQL_STMT, StatementCloser> stmt(mysql_stmt_init(m_handle));
        if (!stmt || mysql_stmt_prepare(stmt.get(), sql.data(), sql.size()) != 0)
            return Fail(stmt.get());
        std::vector<MYSQL_BIND> binds(params.size());
        std::vector<unsigned long> lengths(params.size());
        for (std::size_t i = 0; i < params.size(); ++i)
        {
            lengths[i] = params[i].size();
            binds[i].buffer_type = MYSQL_TYPE_STRING;
            binds[i].buffer = const_cast<char*>(params[i].data());
            binds[i].buffer_length = lengths[i];
            binds[i].length = &lengths[i];
        }
        if (mysql_stmt_bind_param(stmt.get(), binds.data()) || mysql_stmt_execute(stmt.get()))
            return Fail(stmt.get());
        m_affected = mysql_stmt_affected_rows(stmt.get());
        ResultPtr meta(mysql_stmt_result_metadata(stmt.get()));
        if (!meta || rows == nullptr)
            return true;
        const unsigned int columns = mysql_num_fields(meta.get());
        MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
        for (unsigned int c = 0; c < columns; ++c)
            rows->names.emplace_back(fields[c].name, fields[c].name_length);
        std::vector<MYSQL_BIND> results(columns);
        std::vector<unsigned long> sizes(columns);
        std::vector<my_bool> nulls(columns);
        for (unsigned int c = 0; c < columns; ++c)
        {
            results[c].buffer_type = MYSQL_TYPE_STRING;
            results[c].length = &sizes[c];
            results[c].is_null = &nulls[c];
        }
        if (mysql_stmt_bind_result(stmt.get(), results.data()) ||
            mysql_stmt_store_result(stmt.get()))
            return Fail(stmt.get());
        for (;;)
        {
            const int status = mysql_stmt_fetch(stmt.get());
            if (status == MYSQL_NO_DATA)
                return true;
            if (status != 0 && status != MYSQL_DATA_TRUNCATED)
                return Fail(stmt.get());
            Row row(columns);
            for (unsigned int c = 0; c < columns; ++c)
            {
                if (nulls[c])
                    continue;
                // Values are read whole, whatever their length.
                std::string value(sizes[c], '\0');
                MYSQL_BIND column{};
                column.buffer_type = MYSQL_TYPE_STRING;
                column.buffer = value.data();
                column.buffer_length = value.size();
                if (!value.empty() && mysql_stmt_fetch_column(stmt.get(), &column, c, 0))
                    return Fail(stmt.get());
                row[c] = std::move(value);
            }
            rows->rows.push_back(std::move(row));
        }
    }

    // The field names of table; nullopt when the database has no such table (or view). kinds,
    // when given, receives what each field holds; joinable, whether the field compares with a
    // column of the connection's text as it compares with a text value (ComparesAsValue).
    std::optional<std::vector<std::string>> Fields(const std::string& table,
                                                   std::vector<ColumnKind>* kinds = nullptr,
                                                   std::vector<bool>* joinable = nullptr)
    {
        ResultPtr result(mysql_list_fields(m_handle, table.c_str(), nullptr));
        if (!result)
            return std::nullopt;
        std::vector<std::string> names;
        const unsigned int columns = mysql_num_fields(result.get());
        MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
        for (unsigned int c = 0; c < columns; ++c)
        {
            names.emplace_back(fields[c].name, fields[c].name_length);
            if (kinds != nullptr)
                kinds->push_back(KindOf(fields[c].type));
            if (joinable != nullptr)
                joinable->push_back(ComparesAsValue(fields[c]));
        }
        return names;
    }

    // Runs sql (no parameters) and keeps its whole result; false on failure. A statement
    // without a result leaves result empty.
    bool Store(const std::string& sql, ResultPtr& result)
    {
        if (mysql_real_query(m_handle, sql.data(), sql.size()) != 0)
            return false;
        result.reset(mysql_store_result(m_handle));
        return result != nullptr || mysql_field_count(m_handle) == 0;
    }

    my_ulonglong AffectedRows() const { return m_affected; }

private:
    bool RunText(const std::string& sql, Rows* rows)
    {
        if (mysql_real_query(m_handle, sql.data(), sql.size()) != 0)
            return false;
        m_affected = mysql_affected_rows(m_handle);
        ResultPtr result(mysql_store_result(m_handle));
        if (!result)
            return mysql_field_count(m_handle) == 0;
        if (rows == nullptr)
            return true;
        const unsigned int columns = mysql_num_fields(result.get());
        MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
        for (unsigned int c = 0; c < columns; ++c)
            rows->names.emplace_back(fields[c].name, fields[c].name_length);
        rows->rows.reserve(mysql_num_rows(result.get()));
        while (MYSQL_ROW values = mysql_fetch_row(result.get()))
        {
            const unsigned long* lengths = mysql_fetch_lengths(result.get());
            Row row(columns);
            for (unsigned int c = 0; c < columns; ++c)
                if (values[c] != nullptr)
                    row[c] = std::string(values[c], lengths[c]);
            rows->rows.push_back(std::move(row));
        }
        return true;
    }
    bool Fail(MYSQL_STMT* stmt)
    {
        if (stmt != nullptr && mysql_stmt_errno(stmt) != 0)
            m_statementError = mysql_stmt_error(stmt);
        return false;
    }

    static ColumnKind KindOf(enum_field_types type)
    {
        switch (type)
        {
        case MYSQL_TYPE_VARCHAR:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
            return ColumnKind::Text;
        default:
            return IS_NUM(type) && type != MYSQL_TYPE_NULL ? ColumnKind::Number
                                                           : ColumnKind::Other;
        }
    }

    // Whether "field = other" with other a text column in the connection's collation compares
    // as "field = ?" with the same text bound: numbers are compared as numbers either way; a
    // text field only in the connection's own collation, or in a binary collation of its
    // character set (which wins over the connection's, as the field's wins over a value).
    // Other collations may compare differently or be refused as a mix.
    bool ComparesAsValue(const MYSQL_FIELD& field) const
    {
        switch (KindOf(field.type))
        {
        case ColumnKind::Number:
            return true;
        case ColumnKind::Text:
            break;
        case ColumnKind::Other:
            return false;
        }
        MY_CHARSET_INFO connection;
        mysql_get_character_set_info(m_handle, &connection);
        if (field.charsetnr == connection.number)
            return true;
        const MARIADB_CHARSET_INFO* own = mariadb_get_charset_by_nr(field.charsetnr);
        return own != nullptr && own->csname != nullptr && connection.csname != nullptr &&
               std::string_view(own->csname) == connection.csname &&
               (field.flags & BINARY_FLAG) != 0;
    }

    MYSQL* m_handle = nullptr;
    bool m_connected = false;
    my_ulonglong m_affected = 0;
    std::string m_statementError;

public:
    std::string LastError() const
    {
        return m_statementError.empty() ? Error() : m_statementError;
    }
};

void ShowError(const std::string& text)
{
    CAlert::InformationAlert(PMString(text));
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Quote(const std::string& name)
{
    return QuoteIdentifier(name, '`');
}

// The header text of a table (every name followed by CR) with the word-styling names, and the
// place (from 0) of the last column named like the grouping field (-1 for none).
WideString HeaderOf(const std::vector<std::string>& fields, const PMString& groupField,
                    const WideString& wordStyling, int& groupColumn)
{
    std::u16string header;
    groupColumn = -1;
    const std::string group = groupField.GetUTF8String();
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        header += Decode(fields[i]);
        header += kCR;
        if (fields[i] == group)
            groupColumn = int(i);
    }
    WideString text(std::move(header));
    AppendHeaderFromWordStyling(wordStyling, text);
    return text;
}

constexpr std::u16string_view kLineLight = u"<pstyle:LineLight>", kLineDark = u"<pstyle:LineDark>";

void SwitchLineStyle(std::u16string_view& style)
{
    style = style == kLineLight ? kLineDark : kLineLight;
}

// Record text of a row: each value with CR and TAB as markers, followed by separator.
std::u16string RowText(const Row& row, char16_t separator)
{
    std::u16string text;
    for (const Value& value : row)
    {
        if (value)
            KXCOValueText::AppendEscaped(text, *value);
        text += separator;
    }
    return text;
}

// The record loop's answer: every value without its CRs and followed by TAB, CR after each
// row, written straight from the library's buffers into a text sized once (a value never
// takes more units than bytes).
std::u16string LoopText(MYSQL_RES* result)
{
    const unsigned int columns = mysql_num_fields(result);
    std::size_t bound = 0;
    while (mysql_fetch_row(result) != nullptr)
    {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        bound = std::accumulate(lengths, lengths + columns, bound) + columns + 1;
    }
    mysql_data_seek(result, 0);
    std::u16string text(bound, u'\0');
    char16_t* out = text.data();
    while (MYSQL_ROW values = mysql_fetch_row(result))
    {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned int c = 0; c < columns; ++c)
        {
            if (values[c] != nullptr)
                out = KXCOValueText::WriteWithoutCR(out, std::string_view(values[c], lengths[c]));
            *out++ = kTab;
        }
        *out++ = kCR;
    }
    text.resize(std::size_t(out - text.data()));
    return text;
}

// A row's text (values ended by TAB) as a record text of the text core: every TAB a CR. Lone
// surrogates stay as they are, as WideString::GetUTF32String leaves them.
DorvelCore::Text RecordForm(std::u16string_view row)
{
    DorvelCore::Text record;
    record.reserve(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        const char16_t c = row[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < row.size() && row[i + 1] >= 0xDC00 &&
            row[i + 1] <= 0xDFFF)
        {
            record += char32_t(0x10000 + ((c - 0xD800) << 10) + (row[i + 1] - 0xDC00));
            ++i;
        }
        else
            record += c == kTab ? char32_t(kCR) : char32_t(c);
    }
    return record;
}

// " WHERE " and the condition that finds the key in the column id (of the given kind).
Condition KeyMatch(const std::string& id, ColumnKind kind, const std::string& key)
{
    int parameters = 0;
    Condition condition;
    condition.sql = " WHERE " + KXCOKeyLookup::Condition(Quote(id), kind, key, parameters);
    condition.params.assign(std::size_t(parameters), key);
    return condition;
}

// The kind of the field named name (Other when it is not there).
ColumnKind KindOfField(const std::vector<std::string>& names,
                       const std::vector<ColumnKind>& kinds, const std::string& name)
{
    const auto at = std::find(names.begin(), names.end(), name);
    const std::size_t index = std::size_t(at - names.begin());
    return index < kinds.size() ? kinds[index] : ColumnKind::Other;
}

} // namespace

int32 fetchDatabaseListSQL(const PMString& host, int32 port, const PMString& user,
                           const PMString& password, WideString& answer)
{
    Connection connection(host, port, user, password, nullptr);
    Rows databases;
    if (!connection.IsOpen() || !connection.Run("SHOW DATABASES", {}, &databases))
    {
        CAlert::InformationAlert("NOT CONNECTED TO BASE");
        return 1;
    }
    std::u16string list;
    for (const Row& row : databases.rows)
    {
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

namespace
{

int32 ColumnListOn(Connection& connection, const PMString& table, const PMString& dataQuery,
                   WideString& answer)
{
    std::vector<std::string> names;
    const std::string query = dataQuery.GetUTF8String();
    if (KindOf(query) == SearchKind::Statement)
    {
        // The setting's own query: its columns are the base's columns.
        Rows rows;
        if (!connection.Run(query, {}, &rows))
        {
            ShowError(connection.LastError());
            return 1;
        }
        names = std::move(rows.names);
    }
    else
    {
        auto fields = connection.Fields(table.GetUTF8String());
        if (!fields)
        {
            ShowError(connection.Error());
            return 1;
        }
        names = std::move(*fields);
    }
    std::u16string header;
    for (const std::string& name : names)
    {
        header += Decode(name);
        header += kCR;
    }
    answer = WideString(std::move(header));
    return 0;
}

} // namespace

int32 fetchColumnListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database,
                         const PMString& table, const PMString& dataQuery, WideString& answer)
{
    if (table.CharCount() < 2)
        return 1;
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
        return 1;
    return ColumnListOn(connection, table, dataQuery, answer);
}

int32 fetchRecordListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database,
                         const PMString& table, const PMString& listField,
                         const PMString& idField, const PMString& search,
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
    if (!fields || !Contains(*fields, id) || !Contains(*fields, list) ||
        (grouping && !Contains(*fields, group)))
        return 1;
    const std::string searchText = search.GetUTF8String();
    // A whole statement given as the search cannot follow the table name.
    if (KindOf(searchText) == SearchKind::Statement)
        return 1;
    const Condition condition = SearchCondition(searchText, *fields, '`');
    std::string sql = "SELECT " + Quote(id) + "," + Quote(list) + " FROM " + Quote(tableName) +
                      condition.sql;
    if (grouping)
        sql += " GROUP BY " + Quote(group);
    sql += " ORDER BY " + Quote(list) + " ASC LIMIT 200";
    Rows rows;
    if (!connection.Run(sql, condition.params, &rows))
        return 1;
    std::u16string text;
    for (const Row& row : rows.rows)
    {
        for (const Value& value : row)
        {
            text += value ? Decode(*value) : u"NULL";
            text += kTab;
        }
        text += kCR;
    }
    answer = WideString(std::move(text));
    return 0;
}

namespace
{

// The fields of a table as the record fetch needs them: names (empty when the table is not
// there) and what each holds.
struct TableFields
{
    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
    std::vector<bool> joinable; // see Connection::ComparesAsValue
};

TableFields FieldsOf(Connection& connection, const std::string& table)
{
    TableFields fields;
    fields.names = connection.Fields(table, &fields.kinds, &fields.joinable)
                       .value_or(std::vector<std::string>());
    return fields;
}

// Whether the field named name compares with a column of keys as with a bound key.
bool JoinableField(const TableFields& fields, const std::string& name)
{
    const auto at = std::find(fields.names.begin(), fields.names.end(), name);
    const std::size_t index = std::size_t(at - fields.names.begin());
    return index < fields.joinable.size() && fields.joinable[index];
}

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
    bool found = Contains(names, id) &&
                 connection.Run("SELECT * FROM " + Quote(tableName) + match.sql, match.params,
                                &rows);
    std::u16string record;
    Value groupValue;
    for (const Row& row : rows.rows)
    {
        record += RowText(row, kCR);
        if (groupColumn >= 0 && !groupValue && std::size_t(groupColumn) < row.size())
            groupValue = row[std::size_t(groupColumn)];
    }

    std::u16string block;
    if (IsGroupingField(groupField))
    {
        Rows groupRows;
        if (groupColumn >= 0)
            found = connection.Run("SELECT * FROM " + Quote(tableName) + " WHERE " +
                                       Quote(groupField.GetUTF8String()) + " = ?",
                                   {groupValue.value_or("")}, &groupRows) &&
                    found;
        std::u16string_view style = kLineLight;
        int32 count = 0;
        for (const Row& row : groupRows.rows)
        {
            WideString rowText(RowText(row, kTab));
            HandleWordStyling(wordStyling, header, rowText);
            SearchReplaceUnicode(rowText, "\t", "\r");
            WideString filled(groupContents);
            MergeContentToString(filled, header, rowText);
            SwitchLineStyle(style);
            if (count > 0)
                block += u"<br>";
            block += style;
            block += filled.GetUTF16String();
            ++count;
        }
        block += kCR;
        block += GetNumberAsWideString(count).GetUTF16String();
    }
    WideString text(std::move(record));
    HandleWordStyling(wordStyling, header, text);
    text.Append(WideString(std::move(block)));
    answer = std::move(text);
    return found ? 0 : 1;
}

} // namespace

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

int32 fetchRecordLoopSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database,
                         const PMString& table, WideString& answer, const PMString& loopClause)
{
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
    {
        answer.clear();
        return 1;
    }
    const std::string tableName = table.GetUTF8String();
    ResultPtr result;
    // The loop clause is the caller's own SQL condition, run as given; an unknown table fails
    // the statement.
    if (!connection.Store("SELECT * FROM " + Quote(tableName) + " " + loopClause.GetUTF8String(),
                          result))
        return 1;
    std::u16string text = result ? LoopText(result.get()) : std::u16string();
    answer = WideString(std::move(text));
    return 0;
}

int32 fetchRecordGroupLoopSQL(const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, WideString& answer, const PMString& query,
                              const PMString& groupField, const PMString& groupContents,
                              const WideString& wordStyling)
{
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
        return 1;
    const std::string tableName = table.GetUTF8String();
    const std::string queryText = query.GetUTF8String();
    const bool ownStatement = KindOf(queryText) == SearchKind::Statement;
    auto fields = connection.Fields(tableName);
    if (!ownStatement && !fields)
        return 1;
    const std::vector<std::string> names = fields.value_or(std::vector<std::string>());
    Rows rows;
    const Condition condition = SearchCondition(queryText, names, '`');
    const std::string sql =
        ownStatement ? queryText : "SELECT * FROM " + Quote(tableName) + condition.sql;
    if (!connection.Run(sql, condition.params, &rows))
        return 1;
    int groupColumn = -1;
    const WideString header = HeaderOf(names, groupField, wordStyling, groupColumn);
    if (!IsGroupingField(groupField))
        groupColumn = -1;

    std::u16string text = answer.GetUTF16String();
    std::u16string previous = kNoGroupYet;
    std::u16string_view style = kLineLight;
    int32 count = 0;
    const bool styling = !wordStyling.empty();
    const DorvelCore::Text headerText = DorvelBridge::ToCore(header);
    const DorvelCore::Text contents = DorvelBridge::ToCore(groupContents);
    for (const Row& row : rows.rows)
    {
        std::u16string rowText = RowText(row, kTab);
        if (styling)
        {
            WideString styled(std::move(rowText));
            HandleWordStyling(wordStyling, header, styled);
            SearchReplaceUnicode(styled, "\r", "\t");
            rowText = styled.GetUTF16String();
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
        SwitchLineStyle(style);
        if (value == previous)
        {
            text += u"<br>";
            text += style;
            text += DorvelBridge::ToUTF16(filled);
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
    if (groupColumn >= 0)
    {
        text += kTab;
        text += GetNumberAsWideString(count + 1).GetUTF16String();
    }
    answer = WideString(std::move(text));
    return 0;
}

int32 updateBaseFieldWithInfoSQL(const WideString& value, const PMString& field,
                                 const PMString& key, const PMString& host, int32 port,
                                 const PMString& user, const PMString& password,
                                 const PMString& database, const PMString& table,
                                 const PMString& idField, bool alertWhenNotConnected)
{
    // Found rows, not changed rows: writing a value a record already holds is no failure.
    Connection connection(host, port, user, password, &database, CLIENT_FOUND_ROWS);
    if (!connection.IsOpen())
    {
        if (alertWhenNotConnected)
            CAlert::InformationAlert("NOT CONNECTED TO BASE");
        return 1;
    }
    const std::string tableName = table.GetUTF8String(), fieldName = field.GetUTF8String(),
                      id = idField.GetUTF8String(), keyText = key.GetUTF8String();
    std::vector<ColumnKind> kinds;
    auto fields = connection.Fields(tableName, &kinds);
    if (!fields || !Contains(*fields, fieldName) || !Contains(*fields, id))
    {
        ShowError("Unknown table or field: " + tableName + " " + fieldName + " " + id);
        return 1;
    }
    const Condition match = KeyMatch(id, KindOfField(*fields, kinds, id), keyText);
    const std::string sql =
        "UPDATE " + Quote(tableName) + " SET " + Quote(fieldName) + " = ?" + match.sql;
    std::vector<std::string> params = {StringUtils::ConvertWideStringToUTF8(value)};
    params.insert(params.end(), match.params.begin(), match.params.end());
    if (!connection.Run(sql, params, nullptr))
    {
        ShowError(connection.LastError());
        return 1;
    }
    if (connection.AffectedRows() == 0)
    {
        ShowError("No record with the key " + keyText);
        return 1;
    }
    return 0;
}

int32 ConnectWithInfoSQL(const WideString& statement, const PMString& host, int32 port,
                         const PMString& user, const PMString& password,
                         const PMString& database, const PMString&)
{
    Connection connection(host, port, user, password, &database);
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

namespace
{
// Keys asked in one statement of a batch: two parameters each at most.
constexpr std::size_t kKeysPerStatement = 100;

// A statement of a batch of keys and its parameters.
struct BatchStatement
{
    std::string sql;
    std::vector<std::string> params;
};

// Adds a row (number, key) to the table of keys that keys builds:
// "SELECT 0 AS i, ? AS k UNION ALL SELECT 1, ? ...".
void AddJoinedKey(BatchStatement& keys, const std::string& number, const std::string& key)
{
    keys.sql += keys.sql.empty() ? "SELECT " + number + " AS i, ? AS k"
                                 : " UNION ALL SELECT " + number + ", ?";
    keys.params.push_back(key);
}

// Turns a table of keys (when it has any) into the join of the table (kx_t) with it (kx_n) on
// condition; the number of the key comes first in every row.
void MakeJoin(BatchStatement& keys, const std::string& quotedTable, const std::string& condition)
{
    if (!keys.sql.empty())
        keys.sql = "SELECT kx_n.i, kx_t.* FROM (" + keys.sql + ") AS kx_n JOIN " + quotedTable +
                   " AS kx_t ON " + condition;
}
} // namespace

struct SQLRecordSession::State
{
    Connection connection;
    bool lost = false;
    std::map<std::string, TableFields> fields; // by table name, read once

    State(const PMString& host, int32 port, const PMString& user, const PMString& password,
          const PMString& database)
        : connection(host, port, user, password, &database)
    {
        lost = !connection.IsOpen();
    }

    const TableFields& Fields(const std::string& table)
    {
        auto found = fields.find(table);
        if (found == fields.end())
            found = fields.emplace(table, FieldsOf(connection, table)).first;
        return found->second;
    }

    // A failed statement on a connection the server dropped ends the session's fetches.
    int32 Checked(int32 status)
    {
        if (status != 0 && mysql_ping(connection.Handle()) != 0)
            lost = true;
        return status;
    }
};

SQLRecordSession::SQLRecordSession(const PMString& host, int32 port, const PMString& user,
                                   const PMString& password, const PMString& database)
    : m_state(std::make_unique<State>(host, port, user, password, database))
{
}

SQLRecordSession::~SQLRecordSession() = default;

bool SQLRecordSession::IsOpen() const
{
    return !m_state->lost;
}

int32 SQLRecordSession::ColumnList(const PMString& table, const PMString& dataQuery,
                                   WideString& answer)
{
    if (table.CharCount() < 2 || m_state->lost)
        return 1;
    return m_state->Checked(ColumnListOn(m_state->connection, table, dataQuery, answer));
}

int32 SQLRecordSession::SpecificRecord(const PMString& table, const PMString& idField,
                                       const PMString& key, const PMString& groupField,
                                       const PMString& groupContents,
                                       const WideString& wordStyling, WideString& answer)
{
    if (m_state->lost)
        return 1;
    const std::string tableName = table.GetUTF8String();
    return m_state->Checked(SpecificRecordOn(m_state->connection, tableName,
                                             m_state->Fields(tableName), idField, key,
                                             groupField, groupContents, wordStyling, answer));
}

int32 SQLRecordSession::SpecificRecords(const PMString& table, const PMString& idField,
                                        const std::vector<PMString>& keys,
                                        const PMString& groupField,
                                        const PMString& groupContents,
                                        const WideString& wordStyling,
                                        std::vector<WideString>& answers)
{
    answers.assign(keys.size(), WideString());
    if (m_state->lost)
        return 1;
    const std::string tableName = table.GetUTF8String(), id = idField.GetUTF8String();
    const TableFields& fields = m_state->Fields(tableName);
    int32 status = 0;
    // A grouped record or an unknown key field takes the single fetch, which answers those.
    if (IsGroupingField(groupField) || !Contains(fields.names, id))
    {
        for (std::size_t k = 0; k < keys.size() && !m_state->lost; ++k)
            status |= SpecificRecord(table, idField, keys[k], groupField, groupContents,
                                     wordStyling, answers[k]);
        return m_state->lost ? 1 : status;
    }
    int groupColumn = -1;
    const WideString header = HeaderOf(fields.names, groupField, wordStyling, groupColumn);
    const ColumnKind kind = KindOfField(fields.names, fields.kinds, id);
    const std::string quotedTable = Quote(tableName), column = "kx_t." + Quote(id);
    const bool joinable = JoinableField(fields, id);
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement)
    {
        // The number in front of every row tells whose row it is. The keys go in joins against
        // a table of the keys, which the server plans once: those whose condition uses the
        // column's index in one, those compared as text alone (one read of the table) in
        // another. A key that would use the index of a field that compares differently with
        // a column of keys keeps its own condition.
        const std::size_t end = std::min(keys.size(), first + kKeysPerStatement);
        BatchStatement byIndex, byText, alone;
        for (std::size_t k = first; k < end; ++k)
        {
            const std::string key = keys[k].GetUTF8String(), number = std::to_string(k - first);
            const bool compares = KXCOKeyLookup::ComparesColumn(kind, key);
            if (!compares || joinable)
            {
                AddJoinedKey(compares ? byIndex : byText, number, key);
                continue;
            }
            const Condition match = KeyMatch(id, kind, key);
            if (!alone.sql.empty())
                alone.sql += " UNION ALL ";
            alone.sql +=
                "SELECT " + number + ", kx_t.* FROM " + quotedTable + " AS kx_t" + match.sql;
            alone.params.insert(alone.params.end(), match.params.begin(), match.params.end());
        }
        MakeJoin(byIndex, quotedTable, KXCOKeyLookup::ConditionAgainst(column, true, "kx_n.k"));
        MakeJoin(byText, quotedTable, KXCOKeyLookup::ConditionAgainst(column, false, "kx_n.k"));
        std::vector<std::u16string> records(end - first);
        bool failed = false;
        for (const BatchStatement* statement : {&byIndex, &byText, &alone})
        {
            if (statement->sql.empty())
                continue;
            Rows rows;
            if (!m_state->connection.Run(statement->sql, statement->params, &rows))
            {
                status = m_state->Checked(1);
                if (m_state->lost)
                    return 1;
                failed = true;
                continue;
            }
            for (Row& row : rows.rows)
            {
                const std::size_t at =
                    row.empty() ? records.size() : std::size_t(std::stoul(row[0].value_or("0")));
                if (at >= records.size())
                    continue;
                row.erase(row.begin());
                records[at] += RowText(row, kCR);
            }
        }
        if (failed)
            continue;
        for (std::size_t k = first; k < end; ++k)
        {
            WideString text(std::move(records[k - first]));
            HandleWordStyling(wordStyling, header, text);
            answers[k] = std::move(text);
        }
    }
    return status;
}

PMString WhyBaseUnreadableSQL(const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table)
{
    const std::string server =
        "the MySQL server at " + host.GetUTF8String() + ":" + std::to_string(port);
    const std::string quotedUser = "\"" + user.GetUTF8String() + "\"";
    const std::string quotedDatabase = "\"" + database.GetUTF8String() + "\"";
    if (database.empty())
        return PMString("No database is set for " + server + ".");
    if (table.empty())
        return PMString("No table is set for the database " + quotedDatabase + " of " + server +
                        ".");
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
    {
        const std::string reason = " (" + connection.Error() + ")";
        switch (connection.ErrorNumber())
        {
        case CR_CONNECTION_ERROR:
        case CR_CONN_HOST_ERROR:
        case CR_UNKNOWN_HOST:
        case CR_SERVER_LOST:
            // The client library reads "localhost" as its local socket, not as TCP.
            return PMString("Cannot reach " + server + reason +
                            (host == PMString("localhost")
                                 ? "; \"localhost\" means the local socket, 127.0.0.1 means TCP."
                                 : "."));
        case ER_ACCESS_DENIED_ERROR:
            if (password.empty())
                return PMString("No password is given for user " + quotedUser + ", and " + server +
                                " asks for one" + reason + ".");
            return PMString("Access denied for user " + quotedUser + " by " + server + reason +
                            ".");
        case ER_DBACCESS_DENIED_ERROR:
            return PMString("Access denied for user " + quotedUser + " to the database " +
                            quotedDatabase + " of " + server + reason + ".");
        case ER_BAD_DB_ERROR:
            return PMString("Unknown database " + quotedDatabase + " on " + server + ".");
        default:
            return PMString("Cannot connect to " + server + reason + ".");
        }
    }
    if (!connection.Fields(table.GetUTF8String()))
    {
        if (connection.ErrorNumber() == ER_NO_SUCH_TABLE)
            return PMString("Unknown table \"" + table.GetUTF8String() + "\" in the database " +
                            quotedDatabase + " of " + server + ".");
        return PMString("The table \"" + table.GetUTF8String() + "\" of " + server +
                        " cannot be read (" + connection.Error() + ").");
    }
    return PMString();
}
