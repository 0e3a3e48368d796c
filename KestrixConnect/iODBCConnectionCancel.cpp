// The end of a statement left at its deadline: the driver's cancel, or the server told to stop
// it over a connection of its own.
#include "iODBCConnection.h"

#include "KXCOConnecting.h"
#include "iODBCConnectionHandles.h"

#include <string>

namespace KXCOODBC
{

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
    EndStatementOnServer();
}

void Connection::EndStatementOnServer() const
{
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

} // namespace KXCOODBC
