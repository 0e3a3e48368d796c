// The end of a server's session (KXCOServerSession.h) against a server's answers as a table: it
// kills only the suite's own session (the same start of the server, user, host:port and, for
// KILL QUERY, the statement sent) and tells why it could not end one it could not check.
#include "KXCOServerSession.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

using Row = std::vector<std::optional<std::string>>;

// What the server answers the end's statements: the id's row of its process list (USER, HOST,
// INFO; none when not listed), its uptime, and the KILL's error (none when it is done).
struct ServerAnswers
{
    std::optional<Row> listed;
    std::string uptime = "3600";
    std::string listFails; // the process list's error, when it cannot be read
    std::string killFails;
};

ServerAnswers Answers(std::optional<Row> listed, std::string uptime = "3600",
                      std::string listFails = "", std::string killFails = "")
{
    return {std::move(listed), std::move(uptime), std::move(listFails), std::move(killFails)};
}

// The session the suite made a minute ago, as the server listed it then.
KXCOServerSession Suites()
{
    KXCOServerSession session;
    session.id = 13;
    session.user = "kx";
    session.host = "10.0.0.5:51234";
    session.made = std::chrono::steady_clock::now() - 60s;
    return session;
}

const std::string kSent = "SELECT * FROM `products` WHERE `ID` = ?";

const struct
{
    const char* what;
    ServerAnswers server;
    KXCOSessionEnd end;
    std::string killed; // the KILL sent, if any
    std::string why;    // empty: ended
} kCases[] = {
    {"its statement runs", Answers(Row{"kx", "10.0.0.5:51234", kSent}), KXCOSessionEnd::kStatement,
     "KILL QUERY 13", ""},
    {"a lost write's session, idle", Answers(Row{"kx", "10.0.0.5:51234", std::nullopt}),
     KXCOSessionEnd::kConnection, "KILL CONNECTION 13", ""},
    {"not listed: it has ended", Answers(std::nullopt), KXCOSessionEnd::kConnection, "", ""},
    {"another account's session", Answers(Row{"shop", "10.0.0.5:51234", kSent}),
     KXCOSessionEnd::kStatement, "", ""},
    {"another program's session of the account", Answers(Row{"kx", "10.0.0.9:40000", std::nullopt}),
     KXCOSessionEnd::kConnection, "", ""},
    {"the server started again since", Answers(Row{"kx", "10.0.0.5:51234", kSent}, "5"),
     KXCOSessionEnd::kConnection, "", ""},
    {"its statement has ended", Answers(Row{"kx", "10.0.0.5:51234", std::nullopt}),
     KXCOSessionEnd::kStatement, "", ""},
    {"it runs another statement", Answers(Row{"kx", "10.0.0.5:51234", "SELECT 1"}),
     KXCOSessionEnd::kStatement, "", ""},
    {"its statement, cut where long", Answers(Row{"kx", "10.0.0.5:51234", kSent.substr(0, 20)}),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    // A server that logs its statements (a slow query log, a general log, a binary log) lists a
    // prepared one with its values in place of its "?".
    {"its statement, listed with its values",
     Answers(Row{"kx", "10.0.0.5:51234", "SELECT * FROM `products` WHERE `ID` = '42'"}),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    {"another statement of the same start",
     Answers(Row{"kx", "10.0.0.5:51234", "SELECT * FROM `products` WHERE `Name` = 'Pen'"}),
     KXCOSessionEnd::kStatement, "", ""},
    {"the process list cannot be read",
     Answers(Row{"kx", "10.0.0.5:51234", kSent}, "3600", "Lost connection to server during query"),
     KXCOSessionEnd::kStatement, "", "Lost connection to server during query"},
    {"the session ended before the KILL",
     Answers(Row{"kx", "10.0.0.5:51234", kSent}, "3600", "", "Unknown thread id: 13"),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    {"the KILL refused", Answers(Row{"kx", "10.0.0.5:51234", kSent}, "3600", "", "Access denied"),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", "Access denied"},
};

} // namespace

TEST(ServerSession, OnlyTheSuitesOwnSessionIsKilled)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        std::string killed;
        const KXCOSessionStatement run =
            [&](const std::string& sql, KXCOSessionRows* rows, std::string& why)
        {
            if (sql.starts_with("SELECT USER, HOST, INFO FROM information_schema.PROCESSLIST"))
            {
                EXPECT_TRUE(sql.ends_with(" WHERE ID = 13")) << sql;
                why = c.server.listFails;
                if (why.empty() && c.server.listed)
                    rows->push_back(*c.server.listed);
                return why.empty();
            }
            if (sql == "SHOW GLOBAL STATUS LIKE 'Uptime'")
            {
                rows->push_back({"Uptime", c.server.uptime});
                return true;
            }
            killed = sql;
            why = c.server.killFails;
            return why.empty();
        };
        EXPECT_EQ(EndServerSession(run, Suites(), c.end, kSent), c.why);
        EXPECT_EQ(killed, c.killed);
    }
}

// A session the server did not tell about is not guessed at: nothing is asked or killed.
TEST(ServerSession, ASessionNotKnownIsToldNotEnded)
{
    KXCOServerSession unknown = Suites();
    unknown.host.clear();
    bool asked = false;
    const KXCOSessionStatement run = [&](const std::string&, KXCOSessionRows*, std::string&)
    { return asked = true; };
    EXPECT_EQ(EndServerSession(run, unknown, KXCOSessionEnd::kConnection), kKXCOSessionNotKnown);
    EXPECT_FALSE(asked);
    EXPECT_EQ(MayStillRunWords(kKXCOSessionNotKnown),
              ", and the server may still run it: the server did not tell who its session is");
    EXPECT_EQ(MayStillRunWords(""), "");
}

// The row a connection reads itself by, as the session it stands for.
TEST(ServerSession, AConnectionsOwnRowIsItsSession)
{
    const auto made = std::chrono::steady_clock::now();
    const KXCOServerSession session = OwnSessionOf({{"42", "kx", "localhost:3906"}}, made);
    EXPECT_EQ(session.id, 42u);
    EXPECT_EQ(session.user, "kx");
    EXPECT_EQ(session.host, "localhost:3906");
    EXPECT_TRUE(session.made == made);
    EXPECT_TRUE(session.Known());
    EXPECT_FALSE(OwnSessionOf({}, made).Known());
    EXPECT_FALSE(OwnSessionOf({{"x42", "kx", "h:1"}}, made).Known());
}
