// The end of a statement left at its deadline: its socket shut down, and a MariaDB server told to
// stop it over a connection of its own, where its session is still the connection's, waited for
// within the connection time, before the caller goes on. No driver is called from another thread
// while the statement's thread runs in it.
#include "iODBCConnection.h"

#include "KXCOConnecting.h"
#include "iODBCConnectionHandles.h"

#include <string>
#include <vector>

namespace KXCOODBC
{

namespace
{

// The first diagnostic record of handle, "SQLSTATE ...: message".
std::string FirstDiagnostic(SQLSMALLINT type, SQLHANDLE handle, const std::string& otherwise)
{
    if (handle == SQL_NULL_HANDLE)
        return otherwise;
    const std::vector<DiagnosticRecord> records = DiagnosticRecordsOf(type, handle);
    if (records.empty())
        return otherwise;
    return "SQLSTATE " + records.front().state + ": " + records.front().message;
}

// rows' values as UTF-8 text, after those of into.
void AppendUTF8(const Rows& rows, KXCOSessionRows& into)
{
    for (const Row& row : rows.rows)
    {
        auto& values = into.emplace_back();
        for (const Value& value : row)
            values.push_back(value ? std::optional<std::string>(UTF8(*value)) : std::nullopt);
    }
}

} // namespace

KXCOSessionStatement StatementsOn(SQLHSTMT stmt)
{
    return [stmt](const std::string& sql, KXCOSessionRows* rows, std::string& why)
    {
        std::u16string text = Widened(sql);
        std::atomic<unsigned long> progress{0};
        Rows read;
        const bool run = Succeeded(SQLPrepareW(stmt, W(text), SQLINTEGER(text.size()))) &&
                         Succeeded(SQLExecute(stmt)) &&
                         (rows == nullptr || ReadResultOn(stmt, read, progress) == nullptr);
        if (!run)
            why = FirstDiagnostic(SQL_HANDLE_STMT, stmt, "the driver did not run " + sql);
        SQLFreeStmt(stmt, SQL_CLOSE);
        if (run && rows != nullptr)
            AppendUTF8(read, *rows);
        return run;
    };
}

std::string Connection::EndSession(const KXCOServerSession& session)
{
    return EndServerSession(
        [this](const std::string& sql, KXCOSessionRows* rows, std::string& why)
        {
            Rows read;
            if (!Run(Widened(sql), {}, rows != nullptr ? &read : nullptr))
            {
                why = LastDiagnostic();
                return false;
            }
            if (rows != nullptr)
                AppendUTF8(read, *rows);
            return true;
        },
        session, KXCOSessionEnd::kConnection);
}

std::string Connection::EndLeftStatement() const
{
    // The driver's reads over its connection return at once (a server that drips its answer
    // would hold them for as long as it drips).
    m_handles->socket.ShutDown();
    // No driver is known to take SQLCancel from another thread while the statement's thread runs
    // in it, nor is the driver manager (unixODBC's frees the statement's diagnostics while that
    // thread writes them; MariaDB's driver 3.1 unlocks a lock that thread holds): MariaDB's
    // server is told to stop the statement over a connection of its own, and another driver's
    // data source is left to run it.
    if (m_driver != DriverKind::kMariaDB)
        return "its driver is not known to take a cancel from another thread";
    return EndStatementOnServer();
}

std::string Connection::EndStatementOnServer() const
{
    if (m_driver != DriverKind::kMariaDB)
        return std::string();
    if (!m_session.Known())
        return kKXCOSessionNotKnown;
    return EndLeavably(
        [text = m_connectionText, session = m_session, statement = UTF8(m_sent)]() mutable
        {
            std::string why = "the driver manager gave no connection";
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
                        why = EndServerSession(StatementsOn(stmt), session,
                                               KXCOSessionEnd::kStatement, statement);
                        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
                    }
                    SQLDisconnect(dbc);
                }
                else
                    why = FirstDiagnostic(SQL_HANDLE_DBC, dbc, "the connection was not made");
                SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            }
            if (env != SQL_NULL_HENV)
                SQLFreeHandle(SQL_HANDLE_ENV, env);
            return why;
        },
        PMString("Ending the statement on ") + m_title);
}

} // namespace KXCOODBC
