// One deadline, the suite's: the client library's and the driver's own time-outs are no shorter
// than the answer time, so that a server whose rows come a little inside it is read to its end
// and one whose rows come a little outside it is told in the suite's words; and a statement the
// suite stops waiting for, or the library gives up on, is ended on the server, on both roads.
#include "SQLFixture.h"

#include "DorvelUniCode.h"
#include "FaultyLinkProxy.h"
#include "KXCOConnecting.h"
#include "KXCOWorkerThread.h"
#include "StatementRoads.h"

#include <chrono>
#include <future>
#include <optional>

using namespace kxco::test;
using namespace std::chrono_literals;

namespace
{

// The answer time of these tests, in whole seconds as the drivers are given theirs.
constexpr auto kAnswerTime = 2s;

class StatementDeadline : public SQLBase
{
protected:
    void SetUp() override
    {
        SQLBase::SetUp();
        m_saved = GetKXCOConnectionLimits();
        SetKXCOConnectionLimits({kAnswerTime, kAnswerTime});
    }
    void TearDown() override
    {
        WaitForLeftConnections();
        SetKXCOConnectionLimits(m_saved);
        SQLBase::TearDown();
    }

private:
    KXCOConnectionLimits m_saved;
};

// Two rows `apart` seconds apart (the first after that long too), each large enough for the
// server to send it at once.
std::string RowsApart(const char* apart)
{
    return std::string("SELECT REPEAT('x', 20000) AS x, SLEEP(") + apart + ") AS s FROM seq_1_to_2";
}

} // namespace

// A server that sends a row every 80 % and 95 % of the answer time is read to its end; one that
// sends a row every 110 % of it is refused a little after the answer time, in the suite's words.
TEST_F(StatementDeadline, ARowALittleInsideTheAnswerTimeIsReadAndOneOutsideIsRefused)
{
    const struct
    {
        const char* apart;
        bool read;
    } cases[] = {{"1.6", true}, {"1.9", true}, {"2.2", false}};
    for (const ReadRoad& road : kReadRoads)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(road.name) + ", a row every " + c.apart + " s");
            const auto start = std::chrono::steady_clock::now();
            WideString answer;
            PMString failure;
            EXPECT_EQ(road.loop(RowsApart(c.apart), answer, &failure), c.read ? 0 : 1)
                << failure.GetUTF8String();
            if (c.read)
            {
                EXPECT_EQ(CountUnicodeItems(answer, u'\r'), 2);
                continue;
            }
            EXPECT_LT(Elapsed(start), kAnswerTime + 1s);
            EXPECT_TRUE(failure.GetUTF8String().ends_with(" cannot be read (no new row within "
                                                          "2 s)."))
                << failure.GetUTF8String();
            WaitForLeftConnections();
        }
}

// A statement that never answers in time is ended on the server whichever side stopped waiting:
// the suite at its deadline on the host's main thread, the client library's own time-out on a
// worker thread (the refresh's). The server's process list holds it no more a few seconds after
// the refusal, and asking again does not add one.
TEST_F(StatementDeadline, AStatementNotAnsweredInTimeIsEndedOnTheServer)
{
    const std::string sleeping = "WHERE SLEEP(30) = 0";
    for (const ReadRoad& road : kReadRoads)
        for (const bool worker : {false, true})
        {
            SCOPED_TRACE(std::string(road.name) + (worker ? ", worker thread" : ", main thread"));
            // On the main thread twice: asking again adds none.
            for (int again = 0; again < (worker ? 1 : 2); ++again)
            {
                const auto read = [&]
                {
                    std::optional<KXCOWorkerThreadScope> scope;
                    if (worker)
                        scope.emplace();
                    WideString answer;
                    PMString failure;
                    return road.loop(sleeping, answer, &failure);
                };
                const int32 status = worker ? std::async(std::launch::async, read).get() : read();
                EXPECT_EQ(status, 1);
                const auto refused = std::chrono::steady_clock::now();
                EXPECT_EQ(StatementsRunningAt(MariaDBServer::Current()->Port(), "SLEEP(30)",
                                              refused + 5s),
                          0);
                WaitForLeftConnections();
            }
        }
}

// Small rows (less than a KiB each) that a link stalling between bursts delivers 80 % of the
// answer time apart are read to their end on every road: MariaDB's ODBC driver reads them as they
// come, as the MySQL back end does, where a driver that reads the whole answer within one call
// gave no row, nor a KiB, between them. Two rows of 300 bytes, one burst of 330 bytes every 1.6 s.
TEST_F(StatementDeadline, SmallRowsALittleInsideTheAnswerTimeAreReadOnEveryRoad)
{
    ASSERT_TRUE(server->Execute("CREATE OR REPLACE TABLE kxtest.small_rows AS SELECT seq AS ID, "
                                "REPEAT('x', 300) AS Name FROM kxtest.seq_1_to_2"))
        << server->Problem();
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const std::string dataSource = MariaDBDataSourceAt(link.Port());
    // The loop's own statement, not the column list's.
    const std::string query = "WHERE ID > 0";
    const auto roads = GroupLoopRoads(dataSource, link.Port(), "small_rows", query);
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        link.SetOnRequest(query, kx::test::LinkFault::Stalls(330, 1600), 1);
        const auto start = std::chrono::steady_clock::now();
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.read(answer, &failure), 0) << failure.GetUTF8String();
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_EQ(CountUnicodeItems(answer, u'\r'), 2);
        EXPECT_GT(Elapsed(start), kAnswerTime);
        WaitForLeftConnections();
    }
    // The tables other tests list are the seed's.
    EXPECT_TRUE(server->Execute("DROP TABLE kxtest.small_rows")) << server->Problem();
}

// A statement whose text holds a character the process list's INFO column cannot show (an emoji,
// shown as "????") is still known as the suite's and ended on the server at its deadline, on both
// roads: its text is compared as the bytes the server holds.
TEST_F(StatementDeadline, AStatementWithAnEmojiIsEndedOnTheServer)
{
    const std::string sleeping = "WHERE Name <> '\xF0\x9F\x98\x80' AND SLEEP(30) = 0";
    for (const ReadRoad& road : kReadRoads)
    {
        SCOPED_TRACE(road.name);
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.loop(sleeping, answer, &failure), 1);
        EXPECT_EQ(failure.GetUTF8String().find("may still run"), std::string::npos)
            << failure.GetUTF8String();
        EXPECT_EQ(StatementsRunningAt(MariaDBServer::Current()->Port(), "SLEEP(30)",
                                      std::chrono::steady_clock::now() + 5s),
                  0);
        WaitForLeftConnections();
    }
}

// A connection made whose read of its own session in the server's process list is never
// answered is left at the connection time, told in its own words: not as a connection not made.
TEST_F(StatementDeadline, AProcessListNeverAnsweredIsToldInItsOwnWords)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const std::string dataSource = MariaDBDataSourceAt(link.Port());
    const auto roads = GroupLoopRoads(dataSource, link.Port(), "products", "");
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        link.SetOnRequest("CONNECTION_ID()", kx::test::LinkFault::Hold(), 1);
        const auto start = std::chrono::steady_clock::now();
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.read(answer, &failure), 1);
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_LT(Elapsed(start), kAnswerTime + 1s);
        EXPECT_NE(failure.GetUTF8String().find("(the connection was made, but its session was not "
                                               "read from the server's process list within 2 s)"),
                  std::string::npos)
            << failure.GetUTF8String();
        link.Set(kx::test::LinkFault::Pass());
        WaitForLeftConnections();
    }
}

// A link that drips the answer, a few bytes at a time, is refused a little after the answer time
// on every road, however long it would drip: bytes that complete no packet are no row. MariaDB's
// ODBC driver, which reads the whole answer within one call, was held while every piece of five
// bytes or more moved its wait on (6 bytes every 5 s held a build for minutes).
TEST_F(StatementDeadline, ADripOfBytesIsRefusedAtTheAnswerTimeOnEveryRoad)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const std::string dataSource = MariaDBDataSourceAt(link.Port());
    const std::string query = "WHERE ID > 0";
    const auto roads = GroupLoopRoads(dataSource, link.Port(), "products", query);
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        // Six bytes every three quarters of the answer time (as 6 bytes every 5 s against 10 s,
        // each piece well inside it). Not every half: the third piece completes the first packet
        // of a prepared statement's answer (16 bytes), a packet that does move the wait on, and
        // at every half it came at the answer time itself, past it on a loaded machine's late
        // look.
        link.SetOnRequest(query, kx::test::LinkFault::Stalls(6, 1500), 1);
        const auto start = std::chrono::steady_clock::now();
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.read(answer, &failure), 1);
        EXPECT_EQ(link.Triggered(), 1);
        EXPECT_LT(Elapsed(start), kAnswerTime + 1s);
        EXPECT_TRUE(failure.GetUTF8String().ends_with("(no new row within 2 s)."))
            << failure.GetUTF8String();
        link.Set(kx::test::LinkFault::Pass());
        WaitForLeftConnections();
    }
}

// A statement with parameters (a search term's) that never answers in time is ended on the
// server on both roads where the server lists it with its parameters' values in place of its
// "?" (its slow query log on, as many servers run): it is still the statement sent.
TEST_F(StatementDeadline, AStatementListedWithItsValuesIsEndedOnTheServer)
{
    ASSERT_TRUE(server->Execute("CREATE OR REPLACE VIEW kxtest.sleepy AS SELECT ID, Name,"
                                " SLEEP(30) AS Pause FROM kxtest.products;"
                                "SET GLOBAL slow_query_log = ON;"))
        << server->Problem();
    const auto roads = GroupLoopRoads("kxmaria", server->Port(), "sleepy", "zzz");
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.read(answer, &failure), 1);
        EXPECT_EQ(failure.GetUTF8String().find("may still run"), std::string::npos)
            << failure.GetUTF8String();
        EXPECT_EQ(StatementsRunningAt(server->Port(), "`sleepy`",
                                      std::chrono::steady_clock::now() + 5s),
                  0);
        WaitForLeftConnections();
    }
    EXPECT_TRUE(server->Execute("SET GLOBAL slow_query_log = OFF; DROP VIEW kxtest.sleepy;"))
        << server->Problem();
}
