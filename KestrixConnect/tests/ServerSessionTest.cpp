// The end of a server's session (KXCOServerSession.h) against a server's answers as a table: it
// kills only the suite's own session (the same start of the server, user, host and, for KILL
// QUERY, the bytes of the statement sent) and tells why it could not end one it could not check.
#include "KXCOServerSession.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

using Row = std::vector<std::optional<std::string>>;

// The second the server of the suite's session started.
constexpr long long kStarted = 1765000000;

// What the server answers the end's statements: the id's row of its process list (USER, HOST,
// the statement's bytes; none when not listed), the second it started, and the KILL's error (none
// when it is done).
struct ServerAnswers
{
    std::optional<Row> listed;
    long long started = kStarted;
    std::string listFails; // the process list's error, when it cannot be read
    std::string killFails;
};

ServerAnswers Answers(std::optional<Row> listed, long long started = kStarted,
                      std::string listFails = "", std::string killFails = "")
{
    return {std::move(listed), started, std::move(listFails), std::move(killFails)};
}

std::optional<std::string> Hex(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char byte : *bytes)
        hex += {kDigits[byte >> 4], kDigits[byte & 15]};
    return hex;
}

// The session the suite made an hour after its server started, as the server listed it then.
KXCOServerSession Suites()
{
    KXCOServerSession session;
    session.id = 13;
    session.user = "kx";
    session.host = "10.0.0.5:51234";
    session.serverStarted = kStarted;
    session.madeMicroseconds = (kStarted + 3600) * 1000000 + 250000;
    return session;
}

const std::string kSent = "SELECT * FROM `products` WHERE `ID` = ?";
const std::string kEmoji = "SELECT * FROM `products` WHERE Name <> '\xF0\x9F\x98\x80'";

const struct
{
    const char* what;
    ServerAnswers server;
    KXCOSessionEnd end;
    std::string killed; // the KILL sent, if any
    std::string why;    // empty: ended
    std::string sent = kSent;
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
    {"the server started again since", Answers(Row{"kx", "10.0.0.5:51234", kSent}, kStarted + 3601),
     KXCOSessionEnd::kConnection, "", ""},
    {"the server started again within the second of the session",
     Answers(Row{"kx", "10.0.0.5:51234", kSent}, kStarted + 3600), KXCOSessionEnd::kStatement, "",
     ""},
    {"a socket session of the account after a restart",
     Answers(Row{"kx", "localhost", std::nullopt}, kStarted + 3601), KXCOSessionEnd::kConnection,
     "", ""},
    {"its statement holds an emoji (the INFO column shows \"????\")",
     Answers(Row{"kx", "10.0.0.5:51234", kEmoji}), KXCOSessionEnd::kStatement, "KILL QUERY 13", "",
     kEmoji},
    {"another statement that differs in an emoji",
     Answers(
         Row{"kx", "10.0.0.5:51234", "SELECT * FROM `products` WHERE Name <> '\xF0\x9F\x98\x83'"}),
     KXCOSessionEnd::kStatement, "", "", kEmoji},
    {"its statement has ended", Answers(Row{"kx", "10.0.0.5:51234", std::nullopt}),
     KXCOSessionEnd::kStatement, "", ""},
    {"it runs another statement", Answers(Row{"kx", "10.0.0.5:51234", "SELECT 1"}),
     KXCOSessionEnd::kStatement, "", ""},
    {"its statement, cut where long", Answers(Row{"kx", "10.0.0.5:51234", kSent.substr(0, 20)}),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    {"its statement, listed with its value in place (a server that logs statements)",
     Answers(Row{"kx", "10.0.0.5:51234", "SELECT * FROM `products` WHERE `ID` = 'LAMP-7'"}),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    {"its statement with its value, cut where long",
     Answers(Row{"kx", "10.0.0.5:51234", "SELECT * FROM `products` WHERE `ID` = 'LA"}),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    {"another statement of the same start",
     Answers(Row{"kx", "10.0.0.5:51234", "SELECT * FROM `orders` WHERE `ID` = 'LAMP-7'"}),
     KXCOSessionEnd::kStatement, "", ""},
    {"the process list cannot be read",
     Answers(Row{"kx", "10.0.0.5:51234", kSent}, kStarted,
             "Lost connection to server during query"),
     KXCOSessionEnd::kStatement, "", "Lost connection to server during query"},
    {"the session ended before the KILL",
     Answers(Row{"kx", "10.0.0.5:51234", kSent}, kStarted, "", "Unknown thread id: 13"),
     KXCOSessionEnd::kStatement, "KILL QUERY 13", ""},
    {"the KILL refused", Answers(Row{"kx", "10.0.0.5:51234", kSent}, kStarted, "", "Access denied"),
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
            if (sql.starts_with("SELECT P.USER, P.HOST, HEX(P.INFO_BINARY)"))
            {
                EXPECT_TRUE(sql.ends_with(" WHERE P.ID = 13")) << sql;
                why = c.server.listFails;
                if (why.empty() && c.server.listed)
                {
                    const Row& listed = *c.server.listed;
                    rows->push_back(
                        {listed[0], listed[1], Hex(listed[2]), std::to_string(c.server.started)});
                }
                return why.empty();
            }
            killed = sql;
            why = c.server.killFails;
            return why.empty();
        };
        EXPECT_EQ(EndServerSession(run, Suites(), c.end, c.sent), c.why);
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

// A session made in the second its server started cannot be told from another program's after a
// restart in that second: it is not killed, and the end says why.
TEST(ServerSession, ASessionMadeInItsServersFirstSecondIsNotKilled)
{
    KXCOServerSession early = Suites();
    early.madeMicroseconds = kStarted * 1000000 + 900000;
    bool killed = false;
    const KXCOSessionStatement run = [&](const std::string&, KXCOSessionRows* rows, std::string&)
    {
        if (rows != nullptr)
            rows->push_back({"kx", "10.0.0.5:51234", Hex(kSent), std::to_string(kStarted)});
        else
            killed = true;
        return true;
    };
    EXPECT_EQ(EndServerSession(run, early, KXCOSessionEnd::kStatement, kSent),
              kKXCOSessionStartNotTold);
    EXPECT_EQ(EndServerSession(run, early, KXCOSessionEnd::kConnection), kKXCOSessionStartNotTold);
    EXPECT_FALSE(killed);
}

// The row a connection reads itself by, as the session it stands for.
TEST(ServerSession, AConnectionsOwnRowIsItsSession)
{
    const KXCOServerSession session =
        OwnSessionOf({{"42", "kx", "localhost:3906", "1765000000", "1765003600.012345",
                       "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES"}});
    EXPECT_EQ(session.id, 42u);
    EXPECT_EQ(session.user, "kx");
    EXPECT_EQ(session.host, "localhost:3906");
    EXPECT_EQ(session.serverStarted, 1765000000);
    EXPECT_EQ(session.madeMicroseconds, 1765003600012345);
    EXPECT_EQ(session.sqlMode, "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES");
    EXPECT_TRUE(session.Known());
    EXPECT_FALSE(OwnSessionOf({}).Known());
    const KXCOSessionRows unreadable[] = {
        {{"x42", "kx", "h:1", "1765000000", "1765003600.012345", ""}},
        {{"42", "kx", "h:1", std::nullopt, "1765003600.012345", ""}},
        {{"42", "kx", "h:1", "1765000000", "1765003600.0123456", ""}},
        {{"42", "kx", "h:1"}},
    };
    for (const KXCOSessionRows& rows : unreadable)
        EXPECT_FALSE(OwnSessionOf(rows).Known());
}
