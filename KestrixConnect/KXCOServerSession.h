// A session of a MySQL or MariaDB server that the suite may have to end (a statement left at its
// deadline, a write whose answer was lost), and the end that kills it only while it is the
// suite's own. A server that restarted gives its sessions' ids to new ones, and an account's
// other programs take them: a KILL by id alone ended another program's session.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using KXCOSessionRows = std::vector<std::vector<std::optional<std::string>>>;

struct KXCOServerSession
{
    unsigned long long id = 0; // the server's id of the connection (CONNECTION_ID())
    std::string user, host;    // its USER and HOST in the server's process list ("kx", "h:51234")
    std::chrono::steady_clock::time_point made; // when the connection was made

    // Whether the server told who the session is, so that it can be checked.
    bool Known() const { return id != 0 && !user.empty() && !host.empty(); }
};

// Why a session that is not Known() is not ended.
inline constexpr char kKXCOSessionNotKnown[] = "the server did not tell who its session is";

// What a connection reads itself by once it is made: one row, ID, USER and HOST.
inline constexpr char kKXCOOwnSessionQuery[] =
    "SELECT ID, USER, HOST FROM information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()";

// The session of the row kKXCOOwnSessionQuery read, made at made; none (id 0) without one.
KXCOServerSession OwnSessionOf(const KXCOSessionRows& rows,
                               std::chrono::steady_clock::time_point made);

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
// still the suite's session: the same start of the server (its uptime reaches back to when the
// session was made), the same user and host:port, and, for a statement, a statement running that
// is statement (when given). Otherwise nothing is killed: a session not listed, listed as another
// one, or of an earlier start of the server, has ended. Answers empty when the session or its
// statement has ended, else why it could not be ended (it may still run): the session was not
// known, or run failed.
std::string EndServerSession(const KXCOSessionStatement& run, const KXCOServerSession& session,
                             KXCOSessionEnd end, const std::string& statement = std::string());

// The words that tell an end that was not made: ", and the server may still run it: <why>";
// empty for an end that was made.
std::string MayStillRunWords(const std::string& why);
