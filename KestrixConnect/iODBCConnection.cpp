#include "iODBCConnection.h"

#include "KXCOConnecting.h"
#include "KXCOSearch.h"
#include "KXCOSockets.h"
#include "KXCOValueText.h"
#include "KXCOWorkerThread.h"
#include "WideString.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <odbcinst.h>

namespace KXCOODBC
{
namespace
{
using namespace KXCOSearch;

// The driver manager's application-name connection option, and the name it is given.
constexpr SQLINTEGER kApplicationNameOption = 1051;
const std::u16string kApplicationName = u"KestrixConnect";

SQLWCHAR* W(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

bool Succeeded(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// The characters that the connection string grammar reads.
constexpr char16_t kConnectionStringSyntax[] = u"[]{}(),;?*=!@";

// A connection string value, in braces when it holds a character that the connection string
// grammar reads (a closing brace inside is doubled). Plain values stay plain: some drivers
// (SQLite's) parse the string again themselves and do not take braces off.
std::u16string ConnectionValue(const PMString& value)
{
    const std::u16string text = value.GetUTF16String();
    const bool plain = text.find_first_of(kConnectionStringSyntax) == std::u16string::npos &&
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

// The driver manager keeps what it has read and made (its configuration files, its drivers'
// settings) for the life of the process and frees it only when the process ends: its libraries
// stay loaded when this plug-in is unloaded before then (the host's shut-down), so that none of
// it is left without an owner.
void KeepDriverManagerLoaded()
{
    static const bool kept = []
    {
        for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)kept;
}

std::u16string LowerASCII(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return text;
}

// The driver of a data source as the driver manager lists it: its name ("MariaDB") or the
// library's path that the data source names; empty when the data source is not listed.
std::u16string DriverOf(SQLHENV env, const std::u16string& dataSource)
{
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1], driver[512];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         Succeeded(SQLDataSourcesW(env, direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLength,
                                   driver, 512, &driverLength));
         direction = SQL_FETCH_NEXT)
        if (LowerASCII(reinterpret_cast<char16_t*>(name)) == LowerASCII(dataSource))
            return reinterpret_cast<char16_t*>(driver);
    return {};
}

DriverKind KindOfLibrary(const std::u16string& text)
{
    if (text.find(u"maodbc") != std::u16string::npos)
        return DriverKind::kMariaDB;
    if (text.find(u"sqlite") != std::u16string::npos && text.find(u"odbc") != std::u16string::npos)
        return DriverKind::kSQLite;
    return DriverKind::kOther;
}

// The data source's driver, by its library's file name (the driver manager lists the driver's
// name or the library's path).
DriverKind DriverOfDataSource(SQLHENV env, const std::u16string& dataSource)
{
    const std::u16string driver = LowerASCII(DriverOf(env, dataSource));
    if (driver.empty())
        return DriverKind::kOther;
    if (const DriverKind kind = KindOfLibrary(driver); kind != DriverKind::kOther)
        return kind;
    // The driver's attributes: "Driver=/usr/lib/.../libmaodbc.so\0...\0\0".
    SQLWCHAR name[512], attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST; Succeeded(SQLDriversW(
             env, direction, name, 512, &nameLength, attributes, 2048, &attributesLength));
         direction = SQL_FETCH_NEXT)
    {
        if (LowerASCII(reinterpret_cast<char16_t*>(name)) != driver)
            continue;
        const auto* at = reinterpret_cast<const char16_t*>(attributes);
        const auto* end = at + std::clamp<SQLSMALLINT>(attributesLength, 0, 2047);
        for (; at < end && *at != 0; at += std::char_traits<char16_t>::length(at) + 1)
        {
            const std::u16string attribute = LowerASCII(at);
            if (attribute.starts_with(u"driver="))
                return KindOfLibrary(attribute);
        }
        return DriverKind::kOther;
    }
    return DriverKind::kOther;
}

std::u16string Widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The connection string's part that bounds the driver, for the drivers that take keys (others
// would warn of keys they do not know).
std::u16string DriverLimits(DriverKind driver)
{
    const std::string connect = std::to_string(DriverConnectSeconds()),
                      answer = std::to_string(DriverAnswerSeconds());
    if (driver == DriverKind::kMariaDB)
        return Widened("CONN_TIMEOUT=" + connect + ";READ_TIMEOUT=" + answer +
                       ";WRITE_TIMEOUT=" + answer + ";");
    // SQLite's driver waits out a lock for up to twice its time in one statement.
    if (driver == DriverKind::kSQLite)
        return Widened("Timeout=" + std::to_string(DriverConnectSeconds() * 500) + ";");
    return {};
}

// The TCP port a data source's driver connects to, as the data source's "Port" gives it (MariaDB's
// driver: 3306 without one); 0 where it is not known.
int DataSourcePort(const PMString& dataSource, DriverKind driver)
{
    char port[16] = {};
    SQLGetPrivateProfileString(dataSource.GetUTF8String().c_str(), "Port", "", port, sizeof port,
                               "odbc.ini");
    const int given = std::atoi(port);
    if (given > 0 && given < 65536)
        return given;
    return driver == DriverKind::kMariaDB ? 3306 : 0;
}

// SQLite's result codes for a database another connection holds: SQLITE_BUSY, SQLITE_LOCKED.
bool IsLockedDatabase(SQLINTEGER native)
{
    return native == 5 || native == 6;
}

} // namespace

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string UTF8(const std::u16string& text)
{
    return WideString(text).GetUTF8String();
}

bool IsDataSourceName(const std::u16string& name)
{
    return !name.empty() && name.size() <= SQL_MAX_DSN_LENGTH &&
           name.find_first_of(kConnectionStringSyntax) == std::u16string::npos &&
           name.find(u'\\') == std::u16string::npos;
}

const char* ReadNamesOn(SQLHSTMT stmt, std::vector<std::u16string>& names,
                        std::vector<ColumnKind>* kinds, std::vector<bool>* binary = nullptr);
// binaryAsBytes: binary columns read as their bytes (ReadBytesOn).
const char* ReadResultOn(SQLHSTMT stmt, Rows& rows, std::atomic<unsigned long>& progress,
                         bool binaryAsBytes = false);

struct Connection::Handles
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLRETURN connected = SQL_ERROR; // SQLDriverConnect's result
    bool locked = false;             // a SQLite database that another connection holds
    SQLBIGINT serverThread = 0;      // a MariaDB server's id of the connection (KILL QUERY)
    // The TCP socket the driver opened to connect to the data source's port, where it is known
    // (freed after the connection).
    KXCOSocketWatch socket;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles()
    {
        if (stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (Succeeded(connected))
            SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    // On the connecting thread: the connection, its statement handle, and for SQLite a first
    // read of the database, where a lock is met.
    void Connect(std::u16string& text, DriverKind driver, int port)
    {
        const std::vector<ino_t> before = port > 0 ? KXCOSocketsOpen() : std::vector<ino_t>();
        connected = SQLDriverConnectW(dbc, nullptr, W(text), SQLSMALLINT(text.size()), nullptr, 0,
                                      nullptr, SQL_DRIVER_NOPROMPT);
        if (port > 0 && Succeeded(connected))
            socket = KXCOSocketWatch::OpenedSince(before, port);
        if (!Succeeded(connected) || !Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        {
            stmt = SQL_NULL_HSTMT;
            return;
        }
        if (driver == DriverKind::kMariaDB)
        {
            // A lock another session holds is waited for a second less than the driver's read
            // and query time-outs, as over the MySQL back end, so that it is told as a lock, not
            // as a lost connection or a statement not answered.
            const unsigned int answer = DriverAnswerSeconds();
            const std::u16string lockWait =
                PMString(std::to_string(answer > 1 ? answer - 1 : 1)).GetUTF16String();
            std::u16string wait = u"SET SESSION lock_wait_timeout = LEAST(@@session.lock_wait_"
                                  u"timeout, " + lockWait + u"), innodb_lock_wait_timeout = "
                                  u"LEAST(@@session.innodb_lock_wait_timeout, " + lockWait + u")";
            SQLExecDirectW(stmt, W(wait), SQLINTEGER(wait.size()));
            SQLFreeStmt(stmt, SQL_CLOSE);
            // What a statement left at its deadline is stopped by (EndLeftStatement). Prepared,
            // as every statement that answers rows: the driver faults on a connection lost in
            // the answer of one it runs directly.
            std::u16string id = u"SELECT CONNECTION_ID()";
            if (Succeeded(SQLPrepareW(stmt, W(id), SQLINTEGER(id.size()))) &&
                Succeeded(SQLExecute(stmt)) && Succeeded(SQLFetch(stmt)))
                SQLGetData(stmt, 1, SQL_C_SBIGINT, &serverThread, sizeof serverThread, nullptr);
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        // Drivers that do not take it leave it unset: its result does not matter.
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(DriverAnswerSeconds())), 0);
        if (driver != DriverKind::kSQLite)
            return;
        std::u16string schema = u"SELECT 1 FROM sqlite_master LIMIT 1";
        if (Succeeded(SQLExecDirectW(stmt, W(schema), SQLINTEGER(schema.size()))))
        {
            SQLCloseCursor(stmt);
            return;
        }
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, nullptr, 0, nullptr);
        locked = IsLockedDatabase(native);
    }
};

Connection::Connection(const PMString& user, const PMString& password, const PMString& dataSource,
                       Diagnosis diagnosis, bool evenAfterDeadline)
    : m_diagnosis(diagnosis), m_handles(std::make_shared<Handles>())
{
    KeepDriverManagerLoaded();
    Connect(user, password, dataSource, evenAfterDeadline);
}

bool Connection::AnswerLost() const
{
    return m_statementLeft || m_lastDiagnostic.starts_with("SQLSTATE 08S01");
}

void Connection::Connect(const PMString& user, const PMString& password, const PMString& dataSource,
                         bool evenAfterDeadline)
{
    Handles& h = *m_handles;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env)))
    {
        h.env = SQL_NULL_HENV;
        return;
    }
    m_env = h.env;
    SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  SQL_IS_UINTEGER);
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc)))
    {
        h.dbc = SQL_NULL_HDBC;
        return;
    }
    m_dbc = h.dbc;
    // Drivers that do not take them leave them unset: their results do not matter.
    SQLSetConnectAttr(h.dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(DriverConnectSeconds())), 0);
    SQLSetConnectAttr(h.dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(DriverAnswerSeconds())), 0);
    // Only a name for the driver manager's records: its result does not matter.
    std::u16string applicationName = kApplicationName;
    SQLSetConnectAttrW(h.dbc, kApplicationNameOption, W(applicationName), SQL_NTS);
    m_source = "ODBC " + dataSource.GetUTF8String();
    // A data source that ran into the deadline in this build or pass is not asked again.
    if (const std::optional<std::string> words =
            evenAfterDeadline ? std::nullopt : SourceRanIntoDeadline(m_source))
    {
        m_lastDiagnostic = *words;
        if (m_diagnosis == Diagnosis::Written)
            std::fprintf(stderr, "1: SQLDriverConnect = %s\n", m_lastDiagnostic.c_str());
        return;
    }
    if (!IsDataSourceName(dataSource.GetUTF16String()))
    {
        if (!KXCOOnWorkerThread() && m_diagnosis == Diagnosis::Written)
            std::fprintf(stderr, "1: SQLDriverConnect = not a data source name: %s\n",
                         dataSource.GetUTF8String().c_str());
        return;
    }
    std::u16string text = u"DSN=" + ConnectionValue(dataSource) + u";UID=" + ConnectionValue(user) +
                          u";PWD=" + ConnectionValue(password) + u";";
    const DriverKind driver = DriverOfDataSource(h.env, dataSource.GetUTF16String());
    m_driver = driver;
    text += DriverLimits(driver);
    m_connectionText = text;
    m_title = PMString("the ODBC data source \"") + dataSource + "\"";
    const int port = DataSourcePort(dataSource, driver);
    std::chrono::milliseconds took{0};
    const KXCOConnecting made =
        ConnectLeavably([handles = m_handles, text = std::move(text), driver, port]() mutable
                        { handles->Connect(text, driver, port); },
                        PMString("Connecting to ") + m_title, m_source, &took);
    if (made != KXCOConnecting::kEnded)
    {
        // Left: the connecting thread frees the handles once the driver returns.
        m_handles.reset();
        m_env = SQL_NULL_HENV;
        m_dbc = SQL_NULL_HDBC;
        if (KXCOOnWorkerThread())
            return;
        m_lastDiagnostic = LeftConnectionWords(made);
        NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
        if (m_diagnosis == Diagnosis::Written)
            std::fprintf(stderr, "1: SQLDriverConnect = %s\n", m_lastDiagnostic.c_str());
        return;
    }
    m_stmt = h.stmt;
    m_serverThread = h.serverThread;
    if (h.connected != SQL_SUCCESS || h.locked)
        Diagnostics("SQLDriverConnect");
    m_connected = Succeeded(h.connected) && h.stmt != SQL_NULL_HSTMT && !h.locked;
    if (!m_connected && ::RanIntoDeadline(took, GetKXCOConnectionLimits().connect))
        NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
}

bool Connection::Answered(Statement statement)
{
    m_statementLeft = false;
    if (!m_connected || m_stmt == SQL_NULL_HSTMT || m_ranIntoDeadline)
        return false;
    if (KXCOOnWorkerThread())
    {
        std::atomic<unsigned long> progress{0};
        if (const char* failed = statement(m_stmt, progress))
            return Fail(failed);
        return true;
    }
    struct Answer
    {
        std::atomic<unsigned long> progress{0};
        const char* failed = nullptr;
    };
    const auto answer = std::make_shared<Answer>();
    const std::chrono::milliseconds limit = GetKXCOConnectionLimits().answer;
    KXCOWait wait{PMString("Waiting for ") + m_title, m_source, limit, &answer->progress};
    // A driver may read the whole answer within one call: what comes in over its connection
    // tells how the answer moves on.
    if (m_handles->socket)
        wait.received = [handles = m_handles] { return handles->socket.Received(); };
    wait.end = [this] { EndLeftStatement(); };
    const KXCOWaited waited =
        RunLeavably([handles = m_handles, answer, statement = std::move(statement)]() mutable
                    { answer->failed = statement(handles->stmt, answer->progress); },
                    wait);
    m_statementLeft = waited.outcome != KXCOConnecting::kEnded;
    if (waited.outcome == KXCOConnecting::kEnded)
    {
        if (answer->failed == nullptr)
            return true;
        Fail(answer->failed);
        if (::RanIntoDeadline(waited.sinceProgress, limit))
        {
            m_ranIntoDeadline = true;
            NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
        }
        return false;
    }
    // Left: its thread frees the handles once the driver returns; nothing more is sent.
    m_handles.reset();
    m_env = SQL_NULL_HENV;
    m_dbc = SQL_NULL_HDBC;
    m_stmt = SQL_NULL_HSTMT;
    m_connected = false;
    m_ranIntoDeadline = true;
    m_lastDiagnostic = LeftStatementWords(waited.outcome);
    NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
    if (m_diagnosis == Diagnosis::Written)
        std::fprintf(stderr, "1: SQLExecute = %s\n", m_lastDiagnostic.c_str());
    return false;
}

void Connection::EndLeftStatement() const
{
    // The driver's reads over its connection return at once (a server that drips its answer
    // would hold them for as long as it drips); the server is told to stop the statement.
    m_handles->socket.ShutDown();
    // Aside: a driver or a server may take its time.
    if (m_driver != DriverKind::kMariaDB)
    {
        RunAside([handles = m_handles] { SQLCancel(handles->stmt); });
        return;
    }
    // MariaDB's driver (3.1) is not safe to cancel from another thread (it unlocks a lock the
    // statement's thread holds): its server is told to stop the statement over a connection of
    // its own.
    if (m_serverThread == 0)
        return;
    RunAside(
        [text = m_connectionText,
         stop = u"KILL QUERY " + Widened(std::to_string(m_serverThread))]() mutable
        {
            SQLHENV env = SQL_NULL_HENV;
            SQLHDBC dbc = SQL_NULL_HDBC;
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            if (Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) &&
                Succeeded(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                                        reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                        SQL_IS_UINTEGER)) &&
                Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
            {
                if (Succeeded(SQLDriverConnectW(dbc, nullptr, W(text), SQLSMALLINT(text.size()),
                                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
                {
                    if (Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
                    {
                        SQLExecDirectW(stmt, W(stop), SQLINTEGER(stop.size()));
                        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
                    }
                    SQLDisconnect(dbc);
                }
                SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            }
            if (env != SQL_NULL_HENV)
                SQLFreeHandle(SQL_HANDLE_ENV, env);
        });
}

Connection::~Connection() = default;

void Connection::Diagnostics(const char* label)
{
    // A worker thread writes nothing, but keeps the first record: it tells why a read failed.
    const bool written = m_diagnosis == Diagnosis::Written && !KXCOOnWorkerThread();
    m_lastDiagnostic.clear();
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
            if (!Succeeded(
                    SQLGetDiagRecW(type, handle, record, state, &native, message, 512, nullptr)))
                break;
            const std::string stateText = UTF8(reinterpret_cast<char16_t*>(state));
            const std::string messageText = UTF8(reinterpret_cast<char16_t*>(message));
            if (m_lastDiagnostic.empty())
                m_lastDiagnostic = "SQLSTATE " + stateText + ": " + messageText;
            if (written)
                std::fprintf(stderr, "%d: %s = %s (%ld) SQLSTATE=%s\n", int(record), label,
                             messageText.c_str(), long(native), stateText.c_str());
        }
    }
}

bool Connection::Run(std::u16string sql, std::vector<std::u16string> params, Rows* rows,
                     SQLLEN* rowCount)
{
    struct RunAnswer
    {
        std::u16string sql;
        std::vector<std::u16string> params;
        std::vector<SQLLEN> lengths;
        Rows rows;
        SQLLEN rowCount = 0;
    };
    auto run = std::make_shared<RunAnswer>();
    run->sql = std::move(sql);
    run->params = std::move(params);
    // MariaDB's and SQLite's own clients show a binary value as its bytes.
    const bool binaryAsBytes = m_driver != DriverKind::kOther;
    const bool answered = Answered(
        [run, wantRows = rows != nullptr,
         binaryAsBytes](SQLHSTMT stmt, std::atomic<unsigned long>& progress) -> const char*
        {
            if (!Succeeded(SQLPrepareW(stmt, W(run->sql), SQLINTEGER(run->sql.size()))))
                return "SQLPrepare";
            std::vector<std::u16string>& params = run->params;
            run->lengths.resize(params.size());
            for (std::size_t i = 0; i < params.size(); ++i)
            {
                run->lengths[i] = SQLLEN(params[i].size() * sizeof(char16_t));
                if (!Succeeded(SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT,
                                                SQL_C_WCHAR, SQL_WVARCHAR,
                                                std::max<SQLULEN>(params[i].size(), 1), 0,
                                                W(params[i]), run->lengths[i], &run->lengths[i])))
                    return "SQLBindParameter";
            }
            const SQLRETURN executed = SQLExecute(stmt);
            if (!Succeeded(executed) && executed != SQL_NO_DATA)
                return "SQLExecute";
            SQLRowCount(stmt, &run->rowCount);
            if (wantRows)
                if (const char* failed = ReadResultOn(stmt, run->rows, progress, binaryAsBytes))
                    return failed;
            SQLCloseCursor(stmt);
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);
            return nullptr;
        });
    // A left statement's answer is its thread's.
    if (m_statementLeft)
        return false;
    if (rowCount != nullptr)
        *rowCount = run->rowCount;
    if (answered && rows != nullptr)
        *rows = std::move(run->rows);
    return answered;
}

std::u16string Connection::ExactForm(const std::u16string& quotedColumn) const
{
    if (m_driver == DriverKind::kMariaDB)
        return u"HEX(CAST(" + quotedColumn + u" AS BINARY))";
    if (m_driver == DriverKind::kSQLite)
        return u"hex(" + quotedColumn + u")";
    return quotedColumn;
}

std::optional<std::vector<std::u16string>> Connection::Tables()
{
    // MariaDB's driver faults inside its catalogue call when the connection drops in the
    // answer; the statement that call sends, run as any other, fails as a statement does.
    if (m_driver == DriverKind::kMariaDB)
    {
        Rows listed;
        if (!Run(u"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES"
                 u" ORDER BY TABLE_SCHEMA, TABLE_NAME",
                 {}, &listed))
            return std::nullopt;
        std::vector<std::u16string> names;
        for (const Row& row : listed.rows)
            names.push_back(row.empty() ? u"" : row.front().value_or(u""));
        return names;
    }
    auto rows = std::make_shared<Rows>();
    const bool read = Answered(
        [rows](SQLHSTMT stmt, std::atomic<unsigned long>& progress) -> const char*
        {
            if (!Succeeded(SQLTablesW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
                return "SQLTables(tables)";
            if (const char* failed = ReadResultOn(stmt, *rows, progress))
                return failed;
            SQLCloseCursor(stmt);
            return nullptr;
        });
    if (!read)
        return std::nullopt;
    std::vector<std::u16string> names;
    for (const Row& row : rows->rows)
        names.push_back(row.size() > 2 ? row[2].value_or(u"") : u"");
    return names;
}

std::optional<std::vector<std::u16string>> Connection::Columns(const std::u16string& table,
                                                               std::vector<ColumnKind>* kinds)
{
    // Asked by a statement, not the driver's catalogue call (Tables()): the table is what the
    // driver selects by that name.
    auto names =
        std::make_shared<std::pair<std::vector<std::u16string>, std::vector<ColumnKind>>>();
    if (!SelectNothingFrom(table,
                           [names](SQLHSTMT stmt) -> const char*
                           { return ReadNamesOn(stmt, names->first, &names->second); }))
        return std::nullopt;
    if (kinds != nullptr)
        *kinds = std::move(names->second);
    return std::move(names->first);
}

bool Connection::SelectNothingFrom(const std::u16string& table,
                                   std::function<const char*(SQLHSTMT)> read)
{
    std::u16string sql = u"SELECT * FROM " + QuoteTable(table) + u" WHERE 1=0";
    return Answered(
        [sql, read = std::move(read)](SQLHSTMT stmt,
                                      std::atomic<unsigned long>&) mutable -> const char*
        {
            if (!Succeeded(SQLPrepareW(stmt, W(sql), SQLINTEGER(sql.size()))) ||
                !Succeeded(SQLExecute(stmt)))
                return "SQLNumResultCols";
            const char* failed = read ? read(stmt) : nullptr;
            if (failed == nullptr)
                SQLCloseCursor(stmt);
            return failed;
        });
}

bool Connection::Prepare(std::u16string sql)
{
    return Answered(
        [sql](SQLHSTMT stmt, std::atomic<unsigned long>&) mutable -> const char*
        {
            if (!Succeeded(SQLPrepareW(stmt, W(sql), SQLINTEGER(sql.size()))))
                return "SQLPrepare";
            SQLFreeStmt(stmt, SQL_CLOSE);
            return nullptr;
        });
}

std::u16string Connection::QuoteTable(const std::u16string& name)
{
    return QuoteTableName(name, QuoteCharacter(),
                          [this](const std::u16string& part) { return Quote(part); });
}

std::u16string Connection::Quote(const std::u16string& name)
{
    const char16_t quote = QuoteCharacter();
    std::u16string quoted(1, quote);
    for (char16_t c : name)
    {
        quoted += c;
        if (c == quote)
            quoted += c;
    }
    return quoted + quote;
}

char16_t Connection::QuoteCharacter()
{
    if (m_quote == 0)
    {
        SQLWCHAR quote[4] = {};
        SQLSMALLINT length = 0;
        m_quote = u'"';
        if (Succeeded(
                SQLGetInfoW(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof(quote), &length)) &&
            quote[0] != 0 && quote[0] != u' ')
            m_quote = char16_t(quote[0]);
    }
    return m_quote;
}

bool Connection::Fail(const char* label)
{
    Diagnostics(label);
    if (m_stmt == SQL_NULL_HSTMT)
        return false;
    SQLCloseCursor(m_stmt);
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    return false;
}

ColumnKind Connection::KindOf(SQLSMALLINT type)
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

std::size_t Connection::CompleteLength(const char16_t* buffer, std::size_t reported,
                                       std::size_t capacity)
{
    std::size_t length = std::min(reported, capacity);
    while (length < capacity && buffer[length] != u'\0')
        ++length;
    return length;
}

// The names (and kinds, and whether they hold binary strings) of the result's columns; the
// failed call's label, or null.
const char* ReadNamesOn(SQLHSTMT stmt, std::vector<std::u16string>& names,
                        std::vector<ColumnKind>* kinds, std::vector<bool>* binary)
{
    SQLSMALLINT columns = 0;
    if (!Succeeded(SQLNumResultCols(stmt, &columns)))
        return "SQLNumResultCols";
    for (SQLSMALLINT c = 1; c <= columns; ++c)
    {
        SQLWCHAR name[1024] = {};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeColW(stmt, SQLUSMALLINT(c), name, 1024, &length, &type, &size,
                                       &digits, &nullable)))
            return "SQLDescribeCol";
        names.emplace_back(reinterpret_cast<char16_t*>(name));
        if (kinds != nullptr)
            kinds->push_back(Connection::KindOf(type));
        if (binary != nullptr)
            binary->push_back(type == SQL_BINARY || type == SQL_VARBINARY ||
                              type == SQL_LONGVARBINARY);
    }
    return nullptr;
}

// Reads a value whole into value, in pieces of buffer as cType, whatever its length: append
// takes each piece (the driver's result and length indicator), text gives the value once the
// last piece has come; nullopt for SQL NULL. The failed call's label, or null.
template <class Unit, std::size_t N, class Append, class Text>
const char* ReadPiecesOn(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, Unit (&buffer)[N],
                         Value& value, Append append, Text text)
{
    for (;;)
    {
        SQLLEN indicator = 0;
        const SQLRETURN result =
            SQLGetData(stmt, column, cType, buffer, sizeof(buffer), &indicator);
        if (result == SQL_NO_DATA)
            break;
        if (!Succeeded(result))
            return "SQLGetData";
        if (indicator == SQL_NULL_DATA)
        {
            value.reset();
            return nullptr;
        }
        append(result, indicator);
        if (result == SQL_SUCCESS)
            break;
    }
    value = text();
    return nullptr;
}

// A binary value read as its bytes and decoded as the MySQL back end decodes a value (UTF-8, a
// NUL ending it), as the database's own client shows it: the driver's text of it is its
// hexadecimal digits (SQLite's X'4142') or nothing at all (MariaDB's of a BIT(12)).
const char* ReadBytesOn(SQLHSTMT stmt, SQLUSMALLINT column, Value& value)
{
    std::string bytes;
    char buffer[4096];
    return ReadPiecesOn(
        stmt, column, SQL_C_BINARY, buffer, value,
        [&](SQLRETURN, SQLLEN indicator)
        {
            const bool whole =
                indicator != SQL_NO_TOTAL && std::size_t(indicator) <= sizeof(buffer);
            bytes.append(buffer, whole ? std::size_t(indicator) : sizeof(buffer));
        },
        [&]
        {
            std::u16string text;
            KXCOValueText::AppendDecoded(text, bytes);
            return text;
        });
}

// A value read whole, in pieces, whatever its length; nullopt for SQL NULL.
const char* ReadValueOn(SQLHSTMT stmt, SQLUSMALLINT column, Value& value)
{
    std::u16string text;
    char16_t buffer[2048];
    return ReadPiecesOn(
        stmt, column, SQL_C_WCHAR, buffer, value,
        [&](SQLRETURN result, SQLLEN indicator)
        {
            const std::size_t capacity = sizeof(buffer) / sizeof(char16_t) - 1;
            const bool noTotal = indicator == SQL_NO_TOTAL;
            const std::size_t reported = noTotal ? 0 : std::size_t(indicator) / sizeof(char16_t);
            const bool complete = result == SQL_SUCCESS || (!noTotal && reported <= capacity);
            text.append(buffer, complete ? Connection::CompleteLength(buffer, reported, capacity)
                                         : capacity);
        },
        [&] { return std::move(text); });
}

// Every result's rows; progress moves on with each row read.
const char* ReadResultOn(SQLHSTMT stmt, Rows& rows, std::atomic<unsigned long>& progress,
                         bool binaryAsBytes)
{
    for (;;)
    {
        std::vector<std::u16string> names;
        std::vector<bool> binary;
        if (const char* failed = ReadNamesOn(stmt, names, nullptr, &binary))
            return failed;
        if (rows.names.empty())
            rows.names = names;
        const SQLUSMALLINT columns = SQLUSMALLINT(names.size());
        for (;;)
        {
            const SQLRETURN fetched = SQLFetch(stmt);
            if (fetched == SQL_NO_DATA)
                break;
            if (!Succeeded(fetched))
                return "Fetch";
            Row row(columns);
            for (SQLUSMALLINT c = 1; c <= columns; ++c)
                if (const char* failed = binaryAsBytes && binary[c - 1]
                                             ? ReadBytesOn(stmt, c, row[c - 1])
                                             : ReadValueOn(stmt, c, row[c - 1]))
                    return failed;
            rows.rows.push_back(std::move(row));
            progress.fetch_add(1, std::memory_order_relaxed);
        }
        const SQLRETURN more = SQLMoreResults(stmt);
        if (more == SQL_ERROR)
            return "SQLMoreResults";
        if (more != SQL_SUCCESS)
            return nullptr;
    }
}

} // namespace KXCOODBC
