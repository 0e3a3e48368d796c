// A session of a MySQL or MariaDB server that the suite may have to end (a statement left at its
// deadline, a write whose answer was lost), and the end that kills it only while it is the
// suite's own. A server that restarted gives its sessions' ids to new ones, and an account's
// other programs take them: a KILL by id alone ended another program's session.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

using KXCOSessionRows = std::vector<std::vector<std::optional<std::string>>>;

// The session as the server told it when the connection was made: its id, how the process list
// lists it, and when the server had started and the session was made, by the server's clock. A
// server's start is the second its uptime counts from (exact: the second of a statement's start
// less the whole seconds of uptime the same statement reads); a later start has a later second.
struct KXCOServerSession
{
    unsigned long long id = 0; // the server's id of the connection (CONNECTION_ID())
    std::string user, host;    // its USER and HOST in the server's process list ("kx", "h:51234")
    long long serverStarted = 0;    // the second (Unix time) the server had started
    long long madeMicroseconds = 0; // when the session was made (Unix time, microseconds)
    std::string sqlMode; // its @@SESSION.sql_mode: how the server reads its statements' text

    // Whether the server told who the session is, so that it can be checked.
    bool Known() const
    {
        return id != 0 && !user.empty() && !host.empty() && serverStarted > 0 &&
               madeMicroseconds > 0;
    }
};

// Why a session that is not Known() is not ended.
inline constexpr char kKXCOSessionNotKnown[] = "the server did not tell who its session is";
// Why a session made in the second its server started is not ended: a server started again in
// that second has the same start, and its session of the same id another program's.
inline constexpr char kKXCOSessionStartNotTold[] =
    "its session was made in the second the server started, and cannot be told from another "
    "program's session after a restart in that second";

// What a connection reads itself by once it is made: one row, ID, USER, HOST, the second the
// server started, the moment (with its microseconds) the statement started, and the sql_mode.
inline constexpr char kKXCOOwnSessionQuery[] =
    "SELECT P.ID, P.USER, P.HOST, UNIX_TIMESTAMP() - CAST(S.VARIABLE_VALUE AS SIGNED), "
    "UNIX_TIMESTAMP(NOW(6)), @@SESSION.sql_mode FROM information_schema.PROCESSLIST P JOIN "
    "information_schema.GLOBAL_STATUS S ON S.VARIABLE_NAME = 'UPTIME' "
    "WHERE P.ID = CONNECTION_ID()";

// The session of the row kKXCOOwnSessionQuery read; none (id 0) without one.
KXCOServerSession OwnSessionOf(const KXCOSessionRows& rows);

// Runs one statement over the connection that ends a session: false, with why, when it failed;
// rows, when given, receive every value as UTF-8 text (nullopt for NULL).
using KXCOSessionStatement =
    std::function<bool(const std::string& sql, KXCOSessionRows* rows, std::string& why)>;

enum class KXCOSessionEnd
{
    kStatement,  // KILL QUERY: the statement it runs
    kConnection, // KILL CONNECTION: the session, with what it has not begun
};

// Ends what end says of session over run, once the server's process list shows that the id is
// still the suite's session: the same start of the server, the same user and host, and, for a
// statement, a statement running that is statement (when given), its text compared as the bytes
// the server holds (the process list's INFO column cannot show every character). Otherwise
// nothing is killed: a session not listed, listed as another one, or of another start of the
// server, has ended. Answers empty when the session or its statement has ended, else why it
// could not be ended (it may still run): the session was not known, it was made in the second
// its server started (kKXCOSessionStartNotTold), or run failed.
std::string EndServerSession(const KXCOSessionStatement& run, const KXCOServerSession& session,
                             KXCOSessionEnd end, const std::string& statement = std::string());

// The words that tell an end that was not made: ", and the server may still run it: <why>" (or
// who else runs it); empty for an end that was made.
std::string MayStillRunWords(const std::string& why, const char* runner = "the server");
