#include "DorvelSQLConnection.h"

#include "DorvelSQL.h"
#include "DorvelSQLResults.h"
#include "DorvelSQLStatements.h"
#include "KXCOBitValue.h"
#include "KXCOConnecting.h"
#include "KXCOSockets.h"
#include "KXCOWorkerThread.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace DorvelSQL
{
namespace
{
// The client library's global state (its plug-ins, set up by the first mysql_init) is freed
// when the connector's code goes: the host unloads the plug-in before the process ends.
struct ClientLibrary
{
    ~ClientLibrary()
    {
        // A left connection's thread may still be in the library (KXCOConnecting.h).
        if (LeftConnectionsRunning() == 0)
            mysql_library_end();
    }
};
const ClientLibrary kClientLibrary;

struct StatementCloser
{
    void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};

ColumnKind KindOf(enum_field_types type)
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
    case MYSQL_TYPE_BIT:
        return ColumnKind::Bits;
    default:
        return IS_NUM(type) && type != MYSQL_TYPE_NULL ? ColumnKind::Number : ColumnKind::Other;
    }
}

// A row's BIT values as their numbers (the library gives their bytes in both protocols).
void BitsAsNumbers(Row& row, const MYSQL_FIELD* fields)
{
    for (std::size_t c = 0; c < row.size(); ++c)
        if (fields[c].type == MYSQL_TYPE_BIT && row[c])
            row[c] = KXCOBitValue::DecimalOf(*row[c]);
}

// Who the server lists the connection of handle as, made just now.
KXCOServerSession OwnSession(MYSQL* handle)
{
    KXCOSessionRows rows;
    std::string why;
    if (!StatementsOn(handle)(kKXCOOwnSessionQuery, &rows, why))
        return KXCOServerSession();
    return OwnSessionOf(rows);
}
} // namespace

struct Connection::Client
{
    MYSQL* handle = nullptr;
    bool made = false;
    // Made, and its session being read: looked at by the waiting thread when the wait was left.
    std::atomic<bool> reached{false};
    KXCOSocketWatch socket;    // the connection's, closed after it
    KXCOServerSession session; // who the server lists it as

    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client()
    {
        if (handle != nullptr)
            mysql_close(handle);
    }
};

Connection::Connection(const PMString& host, int32 port, const PMString& user,
                       const PMString& password, const PMString* database, unsigned long flags,
                       bool evenAfterDeadline)
{
    const std::string hostText = host.GetUTF8String(), userText = user.GetUTF8String(),
                      passwordText = password.GetUTF8String(),
                      databaseText = database ? database->GetUTF8String() : std::string();
    // The client's limits: longer values are refused, not cut.
    if (hostText.size() > 99 || userText.size() > 255 || passwordText.size() > 255 ||
        databaseText.size() > 255)
        return;
    m_server = "the MySQL server at " + hostText + ":" + std::to_string(port);
    m_source = "mySQL " + hostText + ":" + std::to_string(port);
    m_hostText = hostText;
    m_userText = userText;
    m_passwordText = passwordText;
    m_port = port;
    // A server that ran into the deadline in this build or pass is not asked again.
    if (const std::optional<std::string> words =
            evenAfterDeadline ? std::nullopt : SourceRanIntoDeadline(m_source))
    {
        m_left = *words;
        return;
    }
    m_client = std::make_shared<Client>();
    m_client->handle = m_handle = mysql_init(nullptr);
    if (m_handle == nullptr)
        return;
    const unsigned int connectSeconds = DriverConnectSeconds(), ioSeconds = DriverAnswerSeconds();
    mysql_options(m_handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m_handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
    mysql_options(m_handle, MYSQL_OPT_READ_TIMEOUT, &ioSeconds);
    mysql_options(m_handle, MYSQL_OPT_WRITE_TIMEOUT, &ioSeconds);
    // A lock another session holds is waited for less than the answer time (less when the
    // server's own wait is shorter), so that the server fails it first, with its cause.
    const std::string lockWait = std::to_string(DriverLockWaitSeconds());
    const std::string initCommand =
        "SET SESSION lock_wait_timeout = LEAST(@@session.lock_wait_timeout, " + lockWait +
        "), innodb_lock_wait_timeout = LEAST(@@session.innodb_lock_wait_timeout, " + lockWait + ")";
    mysql_options(m_handle, MYSQL_INIT_COMMAND, initCommand.c_str());
    std::chrono::milliseconds took{0};
    const KXCOConnecting outcome = ConnectLeavably(
        [client = m_client, hostText, userText, passwordText, databaseText,
         hasDatabase = database != nullptr, port, flags]
        {
            mysql_thread_init();
            client->made = mysql_real_connect(
                               client->handle, hostText.c_str(), userText.c_str(),
                               passwordText.c_str(), hasDatabase ? databaseText.c_str() : nullptr,
                               static_cast<unsigned int>(port), nullptr, flags) != nullptr;
            if (client->made)
            {
                client->reached = true;
                client->session = OwnSession(client->handle);
            }
            mysql_thread_end();
        },
        PMString("Connecting to " + m_server), m_source, &took);
    if (outcome != KXCOConnecting::kEnded)
    {
        m_left = m_client->reached ? LeftSessionReadWords(outcome) : LeftConnectionWords(outcome);
        // Left: the connecting thread closes it once the client library returns.
        m_client.reset();
        m_handle = nullptr;
        NoteSourceRanIntoDeadline(m_source, m_left);
        return;
    }
    // The character set was declared in the handshake (MYSQL_SET_CHARSET_NAME): the server
    // reads and answers utf8mb4 without a SET NAMES round trip.
    m_connected = m_client->made;
    if (m_connected)
    {
        m_session = m_client->session;
        m_client->socket = KXCOSocketWatch::Of(int(mysql_get_socket(m_handle)));
    }
    if (!m_connected && ::RanIntoDeadline(took, GetKXCOConnectionLimits().connect))
        NoteSourceRanIntoDeadline(m_source, Error());
}

bool Connection::Answered(std::function<bool(MYSQL*, Progress*)> statement, std::string sent)
{
    m_statementLeft = false;
    m_sent = std::move(sent);
    // A statement that ran into the deadline ends the connection's statements.
    if (m_handle == nullptr || m_ranIntoDeadline)
        return false;
    if (KXCOOnWorkerThread())
        return statement(m_handle, nullptr);
    struct Answer
    {
        Progress progress{0};
        bool answered = false;
    };
    const auto answer = std::make_shared<Answer>();
    const std::chrono::milliseconds limit = GetKXCOConnectionLimits().answer;
    KXCOWait wait{PMString("Waiting for " + m_server), m_source, limit, &answer->progress};
    std::string notEnded;
    wait.end = [this, &notEnded] { notEnded = EndLeftStatement(); };
    const KXCOWaited waited = RunLeavably(
        [client = m_client, answer, statement = std::move(statement)]
        {
            mysql_thread_init();
            answer->answered = statement(client->handle, &answer->progress);
            mysql_thread_end();
        },
        wait);
    if (waited.outcome == KXCOConnecting::kEnded)
    {
        // A failure in the deadline's last moment is the server's time-out (the client's own
        // comes later; a prepared statement's error is its own: the connection's may be empty).
        if (!answer->answered && ::RanIntoDeadline(waited.sinceProgress, limit))
            m_ranIntoDeadline = true;
        return answer->answered;
    }
    // Left: ended (EndLeftStatement); its thread closes the connection once the client library
    // returns, and nothing more is sent over it.
    m_client.reset();
    m_handle = nullptr;
    m_connected = false;
    m_ranIntoDeadline = true;
    m_statementLeft = true;
    m_left = LeftStatementWords(waited.outcome) + MayStillRunWords(notEnded);
    // Told in its own words, not an earlier statement's.
    m_statementError.clear();
    m_statementErrorNumber = 0;
    return false;
}

std::string Connection::EndLeftStatement() const
{
    // The client library's read returns at once; the server may still run the statement (a lock
    // waited for, a view computed), which it is told to stop over a connection of its own before
    // the caller goes on (or the process ends).
    if (m_client != nullptr)
        m_client->socket.ShutDown();
    return EndStatementOnServer();
}

bool Connection::Noted(bool answered)
{
    if (!answered && !m_statementLeft && !m_lostStatementEnded &&
        IsConnectionLost(LastErrorNumber()))
    {
        m_lostStatementEnded = true;
        if (const std::string why = EndLeftStatement(); !why.empty())
            m_statementError = LastError() + MayStillRunWords(why);
    }
    // Told with the statement's own words (a prepared statement's differ from the connection's).
    if (m_ranIntoDeadline && !m_deadlineNoted)
    {
        m_deadlineNoted = true;
        const std::string words = LastError();
        NoteSourceRanIntoDeadline(
            m_source, words.empty() ? LeftStatementWords(KXCOConnecting::kTimedOut) : words);
    }
    return answered;
}

Connection::~Connection() = default;

std::string Connection::Error() const
{
    if (Left())
        return m_left;
    return m_handle ? mysql_error(m_handle) : "out of memory";
}

bool Connection::AnswerLost() const
{
    return m_statementLeft || IsConnectionLost(LastErrorNumber());
}

std::string Connection::LastError() const
{
    return m_statementError.empty() ? Error() : m_statementError;
}

std::vector<Parameter> TextParameters(const std::vector<std::string>& texts)
{
    std::vector<Parameter> params;
    params.reserve(texts.size());
    for (const std::string& text : texts)
        params.push_back({text, false});
    return params;
}

bool Connection::Run(const std::string& sql, const std::vector<std::string>& params, Rows* rows)
{
    return RunWithParameters(sql, TextParameters(params), rows);
}

bool Connection::RunWithParameters(const std::string& sql, std::vector<Parameter> params,
                                   Rows* rows)
{
    // A failure tells its own error, not one an earlier statement left.
    m_statementError.clear();
    m_statementErrorNumber = 0;
    auto answer = std::make_shared<StatementAnswer>();
    const bool run = Answered(
        [answer, sql, params, wantRows = rows != nullptr](MYSQL* handle, Progress* progress)
        {
            Rows* into = wantRows ? &answer->rows : nullptr;
            return params.empty() ? RunTextOn(handle, sql, into, *answer, progress)
                                  : RunPreparedOn(handle, sql, params, into, *answer, progress);
        },
        sql);
    // A left statement's answer is its thread's.
    if (m_statementLeft)
        return Noted(false);
    m_affected = answer->affected;
    m_warnings = answer->warnings;
    if (answer->errorNumber != 0)
    {
        m_statementError = answer->error;
        m_statementErrorNumber = answer->errorNumber;
    }
    if (run && rows != nullptr)
    {
        if (rows->names.empty() && rows->rows.empty())
            *rows = std::move(answer->rows);
        else
        {
            rows->names.insert(rows->names.end(), answer->rows.names.begin(),
                               answer->rows.names.end());
            std::move(answer->rows.rows.begin(), answer->rows.rows.end(),
                      std::back_inserter(rows->rows));
        }
    }
    return Noted(run);
}

namespace
{

void Moved(Progress* progress)
{
    if (progress != nullptr)
        progress->fetch_add(1, std::memory_order_relaxed);
}

bool Failed(MYSQL_STMT* stmt, StatementAnswer& answer)
{
    if (stmt != nullptr && mysql_stmt_errno(stmt) != 0)
    {
        answer.error = mysql_stmt_error(stmt);
        answer.errorNumber = mysql_stmt_errno(stmt);
    }
    return false;
}

} // namespace

bool RunPreparedOn(MYSQL* handle, const std::string& sql, const std::vector<Parameter>& params,
                   Rows* rows, StatementAnswer& answer, Progress* progress)
{
    std::unique_ptr<MYSQL_STMT, StatementCloser> stmt(mysql_stmt_init(handle));
    if (!stmt || mysql_stmt_prepare(stmt.get(), sql.data(), sql.size()) != 0)
        return Failed(stmt.get(), answer);
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<unsigned long> lengths(params.size());
    std::vector<unsigned long long> numbers(params.size());
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        const std::string& text = params[i].text;
        if (params[i].number)
        {
            std::from_chars(text.data(), text.data() + text.size(), numbers[i]);
            binds[i].buffer_type = MYSQL_TYPE_LONGLONG;
            binds[i].buffer = &numbers[i];
            binds[i].is_unsigned = true;
            continue;
        }
        lengths[i] = text.size();
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = const_cast<char*>(text.data());
        binds[i].buffer_length = lengths[i];
        binds[i].length = &lengths[i];
    }
    if (mysql_stmt_bind_param(stmt.get(), binds.data()) || mysql_stmt_execute(stmt.get()))
        return Failed(stmt.get(), answer);
    Moved(progress);
    answer.affected = mysql_stmt_affected_rows(stmt.get());
    answer.warnings = mysql_warning_count(handle);
    ResultPtr meta(mysql_stmt_result_metadata(stmt.get()));
    if (!meta || rows == nullptr)
        return true;
    const unsigned int columns = mysql_num_fields(meta.get());
    MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    for (unsigned int c = 0; c < columns; ++c)
        rows->names.emplace_back(fields[c].name, fields[c].name_length);
    // The client library writes a number or a date as text only into a buffer that holds it,
    // FLOAT and DOUBLE with as many digits as the buffer allows (up to the 300 the server's own
    // text takes) and a ZEROFILL number padded only where its width fits: each value is read
    // into a buffer that holds any of them, as the server writes it as text. A longer value (a
    // text, a BLOB) is read whole afterwards.
    constexpr unsigned long kValueBuffer = 512;
    std::vector<char> buffers(std::size_t(columns) * kValueBuffer);
    std::vector<MYSQL_BIND> results(columns);
    std::vector<unsigned long> sizes(columns);
    std::vector<my_bool> nulls(columns);
    for (unsigned int c = 0; c < columns; ++c)
    {
        results[c].buffer_type = MYSQL_TYPE_STRING;
        results[c].buffer = buffers.data() + std::size_t(c) * kValueBuffer;
        results[c].buffer_length = kValueBuffer;
        results[c].length = &sizes[c];
        results[c].is_null = &nulls[c];
    }
    // The rows are read as they come, not stored first: the wait moves on with each.
    if (mysql_stmt_bind_result(stmt.get(), results.data()))
        return Failed(stmt.get(), answer);
    for (;;)
    {
        const int status = mysql_stmt_fetch(stmt.get());
        if (status == MYSQL_NO_DATA)
            return true;
        if (status != 0 && status != MYSQL_DATA_TRUNCATED)
            return Failed(stmt.get(), answer);
        Row row(columns);
        for (unsigned int c = 0; c < columns; ++c)
        {
            if (nulls[c])
                continue;
            if (sizes[c] <= kValueBuffer)
            {
                row[c] = std::string(static_cast<const char*>(results[c].buffer), sizes[c]);
                continue;
            }
            // Values are read whole, whatever their length.
            std::string value(sizes[c], '\0');
            MYSQL_BIND column{};
            column.buffer_type = MYSQL_TYPE_STRING;
            column.buffer = value.data();
            column.buffer_length = value.size();
            if (!value.empty() && mysql_stmt_fetch_column(stmt.get(), &column, c, 0))
                return Failed(stmt.get(), answer);
            row[c] = std::move(value);
        }
        BitsAsNumbers(row, fields);
        rows->rows.push_back(std::move(row));
        Moved(progress);
    }
}

std::optional<std::vector<std::string>> Connection::Fields(const std::string& table,
                                                           std::vector<ColumnKind>* kinds,
                                                           std::vector<bool>* joinable,
                                                           std::vector<unsigned>* bitWidths,
                                                           std::vector<bool>* keepsBlanks)
{
    auto listed = std::make_shared<ResultPtr>();
    // The server lists the fields of a table of the connection's database by its bare name only;
    // a name qualified by its database ("sales.products") or written in backticks ("`products`")
    // has them read from an empty selection.
    const bool bare = table.find_first_of(".`") == std::string::npos;
    const std::string select = "SELECT * FROM " + QuoteTable(table) + " LIMIT 0";
    Answered(
        [listed, table, bare, select](MYSQL* handle, Progress*)
        {
            if (bare)
                listed->reset(mysql_list_fields(handle, table.c_str(), nullptr));
            else if (!StoreOn(handle, select, *listed))
                listed->reset();
            return *listed != nullptr;
        },
        bare ? std::string() : select);
    if (m_statementLeft)
    {
        Noted(false);
        return std::nullopt;
    }
    const ResultPtr result = std::move(*listed);
    Noted(result != nullptr);
    if (!result || m_handle == nullptr)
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
        if (bitWidths != nullptr)
            bitWidths->push_back(fields[c].type == MYSQL_TYPE_BIT ? unsigned(fields[c].length) : 0);
        if (keepsBlanks != nullptr)
            keepsBlanks->push_back(
                fields[c].type == MYSQL_TYPE_VAR_STRING || fields[c].type == MYSQL_TYPE_VARCHAR ||
                fields[c].type == MYSQL_TYPE_TINY_BLOB || fields[c].type == MYSQL_TYPE_BLOB ||
                fields[c].type == MYSQL_TYPE_MEDIUM_BLOB || fields[c].type == MYSQL_TYPE_LONG_BLOB);
    }
    return names;
}

bool Connection::Loop(const std::string& sql, std::u16string& text)
{
    auto looped = std::make_shared<std::u16string>();
    const bool run = Answered(
        [looped, sql](MYSQL* handle, Progress* progress)
        {
            if (mysql_real_query(handle, sql.data(), sql.size()) != 0)
                return false;
            Moved(progress);
            const ResultPtr result(mysql_use_result(handle));
            if (!result)
                return mysql_field_count(handle) == 0;
            *looped = LoopText(result.get(), progress);
            return mysql_errno(handle) == 0;
        },
        sql);
    if (run)
        text = std::move(*looped);
    return Noted(run);
}

bool Connection::Prepared(const std::string& sql, std::string& refusal)
{
    auto refused = std::make_shared<std::string>();
    const bool taken = Answered(
        [refused, sql](MYSQL* handle, Progress*)
        {
            const std::unique_ptr<MYSQL_STMT, StatementCloser> statement(mysql_stmt_init(handle));
            if (statement == nullptr ||
                mysql_stmt_prepare(statement.get(), sql.data(), sql.size()) == 0)
                return true;
            *refused = "error " + std::to_string(mysql_stmt_errno(statement.get())) +
                       ", SQLSTATE " + mysql_stmt_sqlstate(statement.get()) + ": " +
                       mysql_stmt_error(statement.get());
            return false;
        },
        sql);
    if (m_statementLeft)
        return Noted(false);
    refusal = *refused;
    return Noted(taken || refusal.empty());
}

bool StoreOn(MYSQL* handle, const std::string& sql, ResultPtr& result)
{
    if (mysql_real_query(handle, sql.data(), sql.size()) != 0)
        return false;
    result.reset(mysql_store_result(handle));
    return result != nullptr || mysql_field_count(handle) == 0;
}

bool RunTextOn(MYSQL* handle, const std::string& sql, Rows* rows, StatementAnswer& answer,
               Progress* progress)
{
    if (mysql_real_query(handle, sql.data(), sql.size()) != 0)
        return false;
    Moved(progress);
    answer.affected = mysql_affected_rows(handle);
    answer.warnings = mysql_warning_count(handle);
    // The rows are read as they come (the wait moves on with each), to the last even when they
    // are not wanted.
    ResultPtr result(mysql_use_result(handle));
    if (!result)
        return mysql_field_count(handle) == 0;
    const unsigned int columns = mysql_num_fields(result.get());
    MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
    if (rows != nullptr)
        for (unsigned int c = 0; c < columns; ++c)
            rows->names.emplace_back(fields[c].name, fields[c].name_length);
    while (MYSQL_ROW values = mysql_fetch_row(result.get()))
    {
        Moved(progress);
        if (rows == nullptr)
            continue;
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        Row row(columns);
        for (unsigned int c = 0; c < columns; ++c)
            if (values[c] != nullptr)
                row[c] = std::string(values[c], lengths[c]);
        BitsAsNumbers(row, fields);
        rows->rows.push_back(std::move(row));
    }
    return mysql_errno(handle) == 0;
}

unsigned int Connection::LastErrorNumber() const
{
    return m_statementErrorNumber != 0 ? m_statementErrorNumber : ErrorNumber();
}

// Whether "field = other" with other a text column in the connection's collation compares
// as "field = ?" with the same text bound: numbers are compared as numbers either way; a
// text field only in the connection's own collation, or in a binary collation of its
// character set (which wins over the connection's, as the field's wins over a value).
// Other collations may compare differently or be refused as a mix.
bool Connection::ComparesAsValue(const MYSQL_FIELD& field) const
{
    switch (KindOf(field.type))
    {
    case ColumnKind::Number:
        return true;
    case ColumnKind::Text:
        break;
    case ColumnKind::Bits:
    case ColumnKind::Other:
        return false;
    }
    MY_CHARSET_INFO connection;
    mysql_get_character_set_info(m_handle, &connection);
    if (field.charsetnr == connection.number)
        return true;
    const MARIADB_CHARSET_INFO* own = mariadb_get_charset_by_nr(field.charsetnr);
    return own != nullptr && own->csname != nullptr && connection.csname != nullptr &&
           std::string_view(own->csname) == connection.csname && (field.flags & BINARY_FLAG) != 0;
}

TableFields FieldsOf(Connection& connection, const std::string& table)
{
    TableFields fields;
    fields.names = connection.Fields(table, &fields.kinds, &fields.joinable)
                       .value_or(std::vector<std::string>());
    return fields;
}

bool JoinableField(const TableFields& fields, const std::string& name)
{
    const auto at = std::find(fields.names.begin(), fields.names.end(), name);
    const std::size_t index = std::size_t(at - fields.names.begin());
    return index < fields.joinable.size() && fields.joinable[index];
}

ColumnKind KindOfField(const std::vector<std::string>& names, const std::vector<ColumnKind>& kinds,
                       const std::string& name)
{
    const auto at = std::find(names.begin(), names.end(), name);
    const std::size_t index = std::size_t(at - names.begin());
    return index < kinds.size() ? kinds[index] : ColumnKind::Other;
}

unsigned BitWidthOfField(const std::vector<std::string>& names,
                         const std::vector<unsigned>& bitWidths, const std::string& name)
{
    const std::size_t index =
        std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
    return index < bitWidths.size() ? bitWidths[index] : 0;
}

void ShowError(const std::string& text)
{
    KXCOAlert(PMString(text));
}

} // namespace DorvelSQL
