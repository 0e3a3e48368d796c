#include "iODBCConnecter.h"

#include "CAlert.h"
#include "KXCOWorkerThread.h"
#include "DorvelUniCode.h"
#include "KXCOKeyLookup.h"
#include "KXCOSearch.h"
#include "KXCOText.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager speaks UTF-16");

namespace
{
using namespace KXCOSearch;
using KXCOKeyLookup::ColumnKind;
using KXCOText::EscapeValue;
using Value = std::optional<std::u16string>;
using Row = std::vector<Value>;

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";
constexpr const char* kNotConnected = "Unable to connect to the data source!";
// The driver manager's application-name connection option, and the name it is given.
constexpr SQLINTEGER kApplicationNameOption = 1051;
const std::u16string kApplicationName = u"KestrixConnect";

SQLWCHAR* W(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

std::string UTF8(const std::u16string& text)
{
    return WideString(text).GetUTF8String();
}

bool Succeeded(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// The characters that the connection string grammar reads.
constexpr char16_t kConnectionStringSyntax[] = u"[]{}(),;?*=!@";

// A data source name as the driver manager accepts it: at most 32 characters, none of the
// grammar's (nor a backslash). Anything else is refused before the driver manager sees it.
bool IsDataSourceName(const std::u16string& name)
{
    return !name.empty() && name.size() <= SQL_MAX_DSN_LENGTH &&
           name.find_first_of(kConnectionStringSyntax) == std::u16string::npos &&
           name.find(u'\\') == std::u16string::npos;
}

// A connection string value, in braces when it holds a character that the connection string
// grammar reads (a closing brace inside is doubled). Plain values stay plain: some drivers
// (SQLite's) parse the string again themselves and do not take braces off.
std::u16string ConnectionValue(const PMString& value)
{
    const std::u16string text = value.GetUTF16String();
    const bool plain =
        text.find_first_of(kConnectionStringSyntax) == std::u16string::npos &&
        (text.empty() || (text.front() != u' ' && text.back() != u' '));
    if (plain)
        return text;
    std::u16string braced = u"{";
    for (char16_t c : text)
    {
        braced += c;
        if (c == u'}')
            braced += c;
    }
    return braced + u"}";
}

struct Rows
{
    std::vector<std::u16string> names;
    std::vector<Row> rows;
};

// One connection for one operation: environment, connection and statement handles, freed
// when it goes.
class Connection
{
public:
    Connection(const PMString& user, const PMString& password, const PMString& dataSource)
    {
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        {
            m_env = SQL_NULL_HENV;
            return;
        }
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                      SQL_IS_UINTEGER);
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)))
        {
            m_dbc = SQL_NULL_HDBC;
            return;
        }
        SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
        // Only a name for the driver manager's records: its result does not matter.
        std::u16string applicationName = kApplicationName;
        SQLSetConnectAttrW(m_dbc, kApplicationNameOption, W(applicationName), SQL_NTS);
        if (!IsDataSourceName(dataSource.GetUTF16String()))
        {
            if (!KXCOOnWorkerThread())
                std::fprintf(stderr, "1: SQLDriverConnect = not a data source name: %s\n",
                             dataSource.GetUTF8String().c_str());
            return;
        }
        std::u16string connect = u"DSN=" + ConnectionValue(dataSource) + u";UID=" +
                                 ConnectionValue(user) + u";PWD=" + ConnectionValue(password) +
                                 u";";
        const SQLRETURN result =
            SQLDriverConnectW(m_dbc, nullptr, W(connect), SQLSMALLINT(connect.size()), nullptr, 0,
                              nullptr, SQL_DRIVER_NOPROMPT);
        if (result != SQL_SUCCESS)
            Diagnostics("SQLDriverConnect");
        if (!Succeeded(result))
            return;
        m_connected = true;
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt)))
        {
            m_stmt = SQL_NULL_HSTMT;
            m_connected = false;
        }
    }
    ~Connection()
    {
        if (m_stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        if (m_connected)
            SQLDisconnect(m_dbc);
        if (m_dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return m_connected; }

    // Writes up to five diagnostic records of each handle to standard error.
    void Diagnostics(const char* label) const
    {
        if (KXCOOnWorkerThread())
            return;
        const std::pair<SQLSMALLINT, SQLHANDLE> handles[] = {
            {SQL_HANDLE_STMT, m_stmt}, {SQL_HANDLE_DBC, m_dbc}, {SQL_HANDLE_ENV, m_env}};
        for (const auto& [type, handle] : handles)
        {
            if (handle == SQL_NULL_HANDLE)
                continue;
            for (SQLSMALLINT record = 1; record <= 5; ++record)
            {
                SQLWCHAR state[6] = {};
                SQLWCHAR message[512] = {};
                SQLINTEGER native = 0;
                if (!Succeeded(SQLGetDiagRecW(type, handle, record, state, &native, message, 512,
                                              nullptr)))
                    break;
                const std::string stateText = UTF8(reinterpret_cast<char16_t*>(state));
                const std::string messageText = UTF8(reinterpret_cast<char16_t*>(message));
                std::fprintf(stderr, "%d: %s = %s (%ld) SQLSTATE=%s\n", int(record), label,
                             messageText.c_str(), long(native), stateText.c_str());
            }
        }
    }

    // Runs sql with its parameters bound as text; rows receive the result's names and values
    // (not read when rows is null). False on failure, with diagnostics written.
    bool Run(std::u16string sql, std::vector<std::u16string> params, Rows* rows,
             SQLLEN* rowCount = nullptr)
    {
        if (!Succeeded(SQLPrepareW(m_stmt, W(sql), SQLINTEGER(sql.size()))))
            return Fail("SQLPrepare");
        std::vector<SQLLEN> lengths(params.size());
        for (std::size_t i = 0; i < params.size(); ++i)
        {
            lengths[i] = SQLLEN(params[i].size() * sizeof(char16_t));
            if (!Succeeded(SQLBindParameter(m_stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT,
                                            SQL_C_WCHAR, SQL_WVARCHAR,
                                            std::max<SQLULEN>(params[i].size(), 1), 0,
                                            W(params[i]), lengths[i], &lengths[i])))
                return Fail("SQLBindParameter");
        }
        const SQLRETURN executed = SQLExecute(m_stmt);
        if (!Succeeded(executed) && executed != SQL_NO_DATA)
            return Fail("SQLExecute");
        if (rowCount != nullptr)
            SQLRowCount(m_stmt, rowCount);
        const bool read = rows == nullptr || ReadResult(*rows);
        SQLCloseCursor(m_stmt);
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        return read;
    }

    // The tables of the data source (every kind of table-like object).
    std::optional<std::vector<std::u16string>> Tables()
    {
        if (!Succeeded(SQLTablesW(m_stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
        {
            Fail("SQLTables(tables)");
            return std::nullopt;
        }
        Rows rows;
        const bool read = ReadResult(rows);
        SQLCloseCursor(m_stmt);
        if (!read)
            return std::nullopt;
        std::vector<std::u16string> names;
        for (const Row& row : rows.rows)
            names.push_back(row.size() > 2 ? row[2].value_or(u"") : u"");
        return names;
    }

    // The columns of a table that the data source lists, or of a name qualified by its catalog
    // or schema ("main.products") that the data source takes; nullopt for any other name.
    // kinds, when given, receives what each column holds.
    std::optional<std::vector<std::u16string>> Columns(const std::u16string& table,
                                                       std::vector<ColumnKind>* kinds = nullptr)
    {
        // The table list names tables without their catalog or schema.
        if (table.find(u'.') == std::u16string::npos)
        {
            auto tables = Tables();
            if (!tables || std::find(tables->begin(), tables->end(), table) == tables->end())
                return std::nullopt;
        }
        Rows rows;
        std::u16string sql = u"SELECT * FROM " + QuoteTable(table) + u" WHERE 1=0";
        if (!Succeeded(SQLPrepareW(m_stmt, W(sql), SQLINTEGER(sql.size()))) ||
            !Succeeded(SQLExecute(m_stmt)))
        {
            Fail("SQLNumResultCols");
            return std::nullopt;
        }
        const bool read = ReadNames(rows.names, kinds);
        SQLCloseCursor(m_stmt);
        if (!read)
            return std::nullopt;
        return rows.names;
    }

    // A table name, qualified or not: each part between dots one identifier.
    std::u16string QuoteTable(const std::u16string& name)
    {
        return QuoteTableName(name, [this](const std::u16string& part) { return Quote(part); });
    }

    std::u16string Quote(const std::u16string& name)
    {
        if (m_quote == 0)
        {
            SQLWCHAR quote[4] = {};
            SQLSMALLINT length = 0;
            m_quote = u'"';
            if (Succeeded(SQLGetInfoW(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof(quote),
                                      &length)) &&
                quote[0] != 0 && quote[0] != u' ')
                m_quote = char16_t(quote[0]);
        }
        std::u16string quoted(1, m_quote);
        for (char16_t c : name)
        {
            quoted += c;
            if (c == m_quote)
                quoted += c;
        }
        return quoted + m_quote;
    }

private:
    bool Fail(const char* label)
    {
        Diagnostics(label);
        SQLCloseCursor(m_stmt);
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        return false;
    }

    bool ReadNames(std::vector<std::u16string>& names, std::vector<ColumnKind>* kinds = nullptr)
    {
        SQLSMALLINT columns = 0;
        if (!Succeeded(SQLNumResultCols(m_stmt, &columns)))
        {
            Diagnostics("SQLNumResultCols");
            return false;
        }
        for (SQLSMALLINT c = 1; c <= columns; ++c)
        {
            SQLWCHAR name[1024] = {};
            SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!Succeeded(SQLDescribeColW(m_stmt, SQLUSMALLINT(c), name, 1024, &length, &type,
                                           &size, &digits, &nullable)))
            {
                Diagnostics("SQLDescribeCol");
                return false;
            }
            names.emplace_back(reinterpret_cast<char16_t*>(name));
            if (kinds != nullptr)
                kinds->push_back(KindOf(type));
        }
        return true;
    }

    static ColumnKind KindOf(SQLSMALLINT type)
    {
        switch (type)
        {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            return ColumnKind::Text;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
        case SQL_TINYINT:
        case SQL_BIGINT:
            return ColumnKind::Number;
        default:
            return ColumnKind::Other;
        }
    }

    // The characters of a complete (not truncated) answer in buffer: what the buffer holds up
    // to its terminating NUL. The length reported counts, so a NUL inside the value stays, but
    // it is no limit: MariaDB's driver reports fewer bytes than it wrote for some text beyond
    // ASCII (38 for 40), which would cut the value's last characters.
    static std::size_t CompleteLength(const char16_t* buffer, std::size_t reported,
                                      std::size_t capacity)
    {
        std::size_t length = std::min(reported, capacity);
        while (length < capacity && buffer[length] != u'\0')
            ++length;
        return length;
    }

    // A value read whole, in pieces, whatever its length; nullopt for SQL NULL.
    bool ReadValue(SQLUSMALLINT column, Value& value)
    {
        std::u16string text;
        char16_t buffer[2048];
        for (;;)
        {
            SQLLEN indicator = 0;
            const SQLRETURN result =
                SQLGetData(m_stmt, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
            if (result == SQL_NO_DATA)
                break;
            if (!Succeeded(result))
            {
                Diagnostics("SQLGetData");
                return false;
            }
            if (indicator == SQL_NULL_DATA)
            {
                value.reset();
                return true;
            }
            const std::size_t capacity = sizeof(buffer) / sizeof(char16_t) - 1;
            const bool noTotal = indicator == SQL_NO_TOTAL;
            const std::size_t reported = noTotal ? 0 : std::size_t(indicator) / sizeof(char16_t);
            const bool complete = result == SQL_SUCCESS || (!noTotal && reported <= capacity);
            text.append(buffer, complete ? CompleteLength(buffer, reported, capacity) : capacity);
            if (result == SQL_SUCCESS)
                break;
        }
        value = std::move(text);
        return true;
    }

    bool ReadResult(Rows& rows)
    {
        for (;;)
        {
            std::vector<std::u16string> names;
            if (!ReadNames(names))
                return false;
            if (rows.names.empty())
                rows.names = names;
            const SQLUSMALLINT columns = SQLUSMALLINT(names.size());
            for (;;)
            {
                const SQLRETURN fetched = SQLFetch(m_stmt);
                if (fetched == SQL_NO_DATA)
                    break;
                if (!Succeeded(fetched))
                {
                    Diagnostics("Fetch");
                    return false;
                }
                Row row(columns);
                for (SQLUSMALLINT c = 1; c <= columns; ++c)
                    if (!ReadValue(c, row[c - 1]))
                        return false;
                rows.rows.push_back(std::move(row));
            }
            const SQLRETURN more = SQLMoreResults(m_stmt);
            if (more == SQL_ERROR)
            {
                Diagnostics("SQLMoreResults");
                return false;
            }
            if (more != SQL_SUCCESS)
                return true;
        }
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
    char16_t m_quote = 0;
};

// Opens the connection or shows why not.
bool Open(const Connection& connection)
{
    if (connection.IsOpen())
        return true;
    KXCOAlert(kNotConnected);
    return false;
}

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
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
                          const PMString& dataSource, const PMString& table, WideString& out)
{
    Connection connection(user, password, dataSource);
    if (!Open(connection))
        return 1;
    auto columns = connection.Columns(table.GetUTF16String());
    if (!columns)
        return 1;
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
    for (const Row& row : rows.rows)
    {
        WideString record(RowText(row));
        HandleWordStyling(wordStyling, header, record);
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
                               const PMString& dataSource, const PMString& table,
                               WideString& out, const PMString& search,
                               const PMString& groupField, const PMString& groupContents,
                               const WideString& wordStyling)
{
    out.clear();
    Connection connection(user, password, dataSource);
    if (!Open(connection))
        return 1;
    auto columns = connection.Columns(table.GetUTF16String());
    const bool ownStatement = KindOf(search.GetUTF8String()) == SearchKind::Statement;
    if (!columns && !ownStatement)
        return 1;
    const std::vector<std::u16string> names = columns.value_or(std::vector<std::u16string>());
    Rows rows;
    const Condition condition = SearchOver(connection, search, names);
    const std::u16string sql = ownStatement ? search.GetUTF16String()
                                            : u"SELECT * FROM " +
                                                  connection.QuoteTable(table.GetUTF16String()) +
                                                  Text(condition.sql);
    if (!connection.Run(sql, Params(condition), &rows))
        return 1;
    const int groupColumn = GroupColumnOf(names, groupField);
    const WideString header = HeaderText(names);

    std::u16string text;
    std::u16string previous = kNoGroupYet;
    std::u16string style = u"<pstyle:LineLight>";
    int32 count = 0;
    bool grouped = false;
    for (const Row& row : rows.rows)
    {
        WideString record(RowText(row));
        if (!wordStyling.empty())
        {
            HandleWordStyling(wordStyling, header, record);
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

int32 updateBaseFieldWithInfoODBC(const WideString& value, const PMString& field,
                                  const PMString& key, const PMString& user,
                                  const PMString& password, const PMString& dataSource,
                                  const PMString& table, const PMString& idField)
{
    Connection connection(user, password, dataSource);
    if (!Open(connection))
        return 1;
    std::vector<ColumnKind> kinds;
    auto columns = connection.Columns(table.GetUTF16String(), &kinds);
    if (!columns || !Contains(*columns, field.GetUTF16String()) ||
        !Contains(*columns, idField.GetUTF16String()))
    {
        CAlert::InformationAlert(PMString("Unknown table or field: ") + table + " " + field +
                                 " " + idField);
        return 1;
    }
    SQLLEN changed = 0;
    std::vector<std::u16string> keys;
    const std::u16string match =
        KeyMatch(connection, *columns, kinds, idField.GetUTF16String(), key, keys);
    std::vector<std::u16string> params = {value.GetUTF16String()};
    params.insert(params.end(), keys.begin(), keys.end());
    if (!connection.Run(u"UPDATE " + connection.QuoteTable(table.GetUTF16String()) + u" SET " +
                            connection.Quote(field.GetUTF16String()) + u" = ?" + match,
                        params, nullptr, &changed))
    {
        CAlert::InformationAlert("The data source refused the update");
        return 1;
    }
    Rows found;
    // Some drivers count changed rows only: a record that already held the value is no failure.
    if (changed <= 0 &&
        (!connection.Run(u"SELECT 1 FROM " + connection.QuoteTable(table.GetUTF16String()) + match,
                         keys, &found) ||
         found.rows.empty()))
    {
        CAlert::InformationAlert(PMString("No record with the key ") + key);
        return 1;
    }
    return 0;
}

struct ODBCRecordSession::State
{
    Connection connection;
    bool open = false;
    std::map<std::u16string, TableColumns> columns; // by table name, read once

    State(const PMString& user, const PMString& password, const PMString& dataSource)
        : connection(user, password, dataSource)
    {
        open = Open(connection);
    }

    const TableColumns& Columns(const PMString& table)
    {
        auto found = columns.find(table.GetUTF16String());
        if (found == columns.end())
            found = columns.emplace(table.GetUTF16String(), ColumnsOf(connection, table)).first;
        return found->second;
    }
};

ODBCRecordSession::ODBCRecordSession(const PMString& user, const PMString& password,
                                     const PMString& dataSource)
    : m_state(std::make_unique<State>(user, password, dataSource))
{
}

ODBCRecordSession::~ODBCRecordSession() = default;

int32 ODBCRecordSession::ColumnList(const PMString& table, WideString& out)
{
    if (!m_state->open)
        return 1;
    const TableColumns& columns = m_state->Columns(table);
    if (!columns.names)
        return 1;
    out = HeaderText(*columns.names);
    return 0;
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
    return SpecificRecordOn(m_state->connection, table, m_state->Columns(table), idField, key,
                            groupField, groupContents, wordStyling, out);
}
