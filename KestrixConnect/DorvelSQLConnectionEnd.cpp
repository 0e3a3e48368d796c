// The end of a connection's session on the server: a statement left at its deadline, or one
// whose answer was lost, told to stop over a connection of its own (where its session is still
// the connection's), and the session of a write whose answer was lost ended before the write is
// read again.
#include "DorvelSQLConnection.h"

#include "KXCOConnecting.h"

#include <iterator>

namespace DorvelSQL
{

// Two adapters give EndServerSession one way to run SQL, over a raw handle or over a Connection,
// and the rest of the code uses them to end a session. EndStatementOnServer stops just a
// statement, through a short-lived handle it opens itself, while ReadAfterLostAnswer ends the
// whole session over a new Connection and then reads over that same one. Failure travels as text:
// an empty string from EndServerSession means the session or statement has ended.
KXCOSessionStatement StatementsOn(MYSQL* handle)
{
    return [handle](const std::string& sql, KXCOSessionRows* rows, std::string& why)
    {
        ResultPtr result;
        if (!StoreOn(handle, sql, result))
        {
            why = mysql_error(handle);
            return false;
        }
        if (rows == nullptr || result == nullptr)
            return true;
        const unsigned int columns = mysql_num_fields(result.get());
        while (MYSQL_ROW values = mysql_fetch_row(result.get()))
        {
            // The lengths belong to the row just fetched, so they are asked for again each time.
            // They keep a value with zero bytes in it whole, and a NULL column stays nullopt,
            // distinct from an empty string.
            const unsigned long* lengths = mysql_fetch_lengths(result.get());
            Row& row = rows->emplace_back(columns);
            for (unsigned int c = 0; c < columns; ++c)
                if (values[c] != nullptr)
                    row[c] = std::string(values[c], lengths[c]);
        }
        return true;
    };
}

// The returned function holds a reference, so connection must outlive it. Rows are appended to
// what the caller's list already holds.
KXCOSessionStatement StatementsOver(Connection& connection)
{
    return [&connection](const std::string& sql, KXCOSessionRows* rows, std::string& why)
    {
        Rows read;
        if (!connection.Run(sql, {}, rows != nullptr ? &read : nullptr))
        {
            why = connection.LastError();
            return false;
        }
        if (rows != nullptr)
            std::move(read.rows.begin(), read.rows.end(), std::back_inserter(*rows));
        return true;
    };
}

std::string Connection::EndStatementOnServer() const
{
    if (!m_session.Known())
        return kKXCOSessionNotKnown;
    // The lambda captures copies and not this, so it reads nothing of the Connection while it
    // runs.
    return EndLeavably(
        [host = m_hostText, user = m_userText, password = m_passwordText, port = m_port,
         session = m_session, statement = m_sent]
        {
            mysql_thread_init();
            // Stands if mysql_init returns null, so that this failure is not taken for the empty
            // answer of success.
            std::string why = "out of memory";
            if (MYSQL* killer = mysql_init(nullptr))
            {
                const unsigned int connectSeconds = DriverConnectSeconds(),
                                   ioSeconds = DriverAnswerSeconds();
                // The statement's text is compared as the server lists it.
                mysql_options(killer, MYSQL_SET_CHARSET_NAME, "utf8mb4");
                mysql_options(killer, MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
                mysql_options(killer, MYSQL_OPT_READ_TIMEOUT, &ioSeconds);
                mysql_options(killer, MYSQL_OPT_WRITE_TIMEOUT, &ioSeconds);
                if (mysql_real_connect(killer, host.c_str(), user.c_str(), password.c_str(),
                                       nullptr, unsigned(port), nullptr, 0) != nullptr)
                    why = EndServerSession(StatementsOn(killer), session,
                                           KXCOSessionEnd::kStatement, statement);
                else
                    why = mysql_error(killer);
                // The error text lives in the handle, so why has its copy before the handle is
                // closed.
                mysql_close(killer);
            }
            mysql_thread_end();
            return why;
        },
        PMString("Ending the statement on " + m_server));
}

std::optional<Rows> ReadAfterLostAnswer(const Login& login, const KXCOServerSession& lost,
                                        const std::string& sql,
                                        const std::vector<std::string>& params, std::string& why,
                                        const std::function<void(Connection&, const Rows&)>& then)
{
    // The last argument lets this connection be tried although the server ran into the deadline
    // before.
    Connection again(login.host, login.port, login.user, login.password, &login.database, 0, true);
    if (!again.IsOpen())
    {
        why = again.Error();
        return std::nullopt;
    }
    // A session that may still write is not read around.
    if (const std::string notEnded =
            EndServerSession(StatementsOver(again), lost, KXCOSessionEnd::kConnection);
        !notEnded.empty())
    {
        why = "the session that sent it could not be ended: " + notEnded;
        return std::nullopt;
    }
    Rows rows;
    if (!again.Run(sql, params, &rows))
    {
        why = again.LastError();
        return std::nullopt;
    }
    // Runs while again is still open; then must not keep the reference, as the connection closes
    // on return.
    if (then)
        then(again, rows);
    return rows;
}

} // namespace DorvelSQL
