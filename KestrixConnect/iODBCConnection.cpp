#include "iODBCConnection.h"

#include "KXCOConnecting.h"
#include "KXCOSearch.h"
#include "KXCOSockets.h"
#include "KXCOStoredValue.h"
#include "KXCOWorkerThread.h"
#include "WideString.h"
#include "iODBCConnectionHandles.h"

#include <algorithm>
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

Connection::Handles::~Handles()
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

void Connection::Handles::Connect(std::u16string& text, DriverKind driver, int port)
{
    const std::vector<ino_t> before = port > 0 ? KXCOSocketsOpen() : std::vector<ino_t>();
    connected = SQLDriverConnectW(dbc, nullptr, W(text), SQLSMALLINT(text.size()), nullptr, 0,
                                  nullptr, SQL_DRIVER_NOPROMPT);
    // Only MariaDB's driver is known to speak MySQL's protocol, whose packets the relay counts.
    if (port > 0 && Succeeded(connected))
        socket = driver == DriverKind::kMariaDB ? KXCOSocketWatch::RelayedSince(before, port)
                                                : KXCOSocketWatch::OpenedSince(before, port);
    if (!Succeeded(connected) || !Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
    {
        stmt = SQL_NULL_HSTMT;
        return;
    }
    if (driver == DriverKind::kMariaDB)
    {
        // A lock another session holds is waited for less than the answer time, as over the
        // MySQL back end, so that it is told as a lock, not as a statement not answered.
        const std::u16string lockWait =
            PMString(std::to_string(DriverLockWaitSeconds())).GetUTF16String();
        std::u16string wait = u"SET SESSION lock_wait_timeout = LEAST(@@session.lock_wait_"
                              u"timeout, " + lockWait + u"), innodb_lock_wait_timeout = "
                              u"LEAST(@@session.innodb_lock_wait_timeout, " + lockWait + u")";
        SQLExecDirectW(stmt, W(wait), SQLINTEGER(wait.size()));
        SQLFreeStmt(stmt, SQL_CLOSE);
        // Who a statement left at its deadline is stopped by (EndLeftStatement), and how the
        // server lists it, so that it is stopped only while it is this connection's.
        reached = true;
        KXCOSessionRows own;
        std::string why;
        if (StatementsOn(stmt)(kKXCOOwnSessionQuery, &own, why))
            session = OwnSessionOf(own);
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
        const bool reached = m_handles->reached;
        // Left: the connecting thread frees the handles once the driver returns.
        m_handles.reset();
        m_env = SQL_NULL_HENV;
        m_dbc = SQL_NULL_HDBC;
        if (KXCOOnWorkerThread())
            return;
        m_lastDiagnostic = reached ? LeftSessionReadWords(made) : LeftConnectionWords(made);
        NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
        if (m_diagnosis == Diagnosis::Written)
            std::fprintf(stderr, "1: SQLDriverConnect = %s\n", m_lastDiagnostic.c_str());
        return;
    }
    m_stmt = h.stmt;
    m_session = h.session;
    if (h.connected != SQL_SUCCESS || h.locked)
        Diagnostics("SQLDriverConnect");
    m_connected = Succeeded(h.connected) && h.stmt != SQL_NULL_HSTMT && !h.locked;
    if (!m_connected && ::RanIntoDeadline(took, GetKXCOConnectionLimits().connect))
        NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
}

Connection::~Connection() = default;

void Connection::Diagnostics(const char* label)
{
    // A worker thread writes nothing, but keeps the first record: it tells why a read failed.
    const bool written = m_diagnosis == Diagnosis::Written && !KXCOOnWorkerThread();
    m_lastDiagnostic.clear();
    m_lastNative = 0;
    std::string lines;
    const std::pair<SQLSMALLINT, SQLHANDLE> handles[] = {
        {SQL_HANDLE_STMT, m_stmt}, {SQL_HANDLE_DBC, m_dbc}, {SQL_HANDLE_ENV, m_env}};
    for (const auto& [type, handle] : handles)
    {
        if (handle == SQL_NULL_HANDLE)
            continue;
        int number = 0;
        for (const DiagnosticRecord& record : DiagnosticRecordsOf(type, handle))
        {
            if (m_lastDiagnostic.empty())
            {
                m_lastDiagnostic = "SQLSTATE " + record.state + ": " + record.message;
                m_lastNative = record.native;
            }
            lines += std::to_string(++number) + ": " + label + " = " + record.message + " (" +
                     std::to_string(record.native) + ") SQLSTATE=" + record.state + "\n";
        }
    }
    // A statement tried again (a lock waited for in tries) fails in the same words each time:
    // they are written once.
    if (written && lines != m_writtenDiagnostics)
    {
        std::fputs(lines.c_str(), stderr);
        m_writtenDiagnostics = std::move(lines);
    }
}

std::u16string Connection::ExactForm(const std::u16string& quotedColumn) const
{
    if (m_driver == DriverKind::kMariaDB)
        return u"HEX(CAST(" + quotedColumn + u" AS BINARY))";
    if (m_driver == DriverKind::kSQLite)
        return u"hex(" + quotedColumn + u")";
    return quotedColumn;
}

std::u16string Connection::SameInType(const std::u16string& quotedColumn, bool number, int& uses,
                                      bool keepsBlanks) const
{
    if (m_driver != DriverKind::kMariaDB)
    {
        uses = 1;
        return quotedColumn + u" = ?";
    }
    const KXCOStoredValue::Condition same =
        KXCOStoredValue::ServerCondition(UTF8(quotedColumn), number, keepsBlanks);
    uses = same.uses;
    return WideString(same.sql).GetUTF16String();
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

} // namespace KXCOODBC
