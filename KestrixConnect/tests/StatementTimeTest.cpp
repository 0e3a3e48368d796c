// Statements that are not answered (a table another session holds write-locked, at the ODBC road
// through MariaDB's driver and at the MySQL road) are waited for no longer than the answer time,
// or until the person cancels the wait (as the script's limit does), and told with the source;
// while a build's or pass's memory lives, a source that ran into the deadline is not asked
// again; the base check asks its data query over its own connection.
#include "SQLFixture.h"

#include <tuple>

#include "CountingProxy.h"
#include "DorvelSQL.h"
#include "DorvelUniCode.h"
#include "FaultyLinkProxy.h"
#include "SQLiteODBC.h"
#include "StatementRoads.h"
#include "KXCOConnecting.h"
#include "WriteLockedTable.h"
#include "iODBCConnecter.h"
#include "iODBCConnection.h"
#include "ui/Responders.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

using namespace kxco::test;
using namespace std::chrono_literals;

namespace
{

// Short waits for the test: the drivers are given a second less.
constexpr auto kDeadline = 2s;

class ShortWaits
{
public:
    explicit ShortWaits(KXCOConnectionLimits limits = {kDeadline, kDeadline})
        : m_saved(GetKXCOConnectionLimits())
    {
        SetKXCOConnectionLimits(limits);
    }
    ~ShortWaits() { SetKXCOConnectionLimits(m_saved); }

private:
    KXCOConnectionLimits m_saved;
};

// Another session of the server that holds a table write-locked while it lives.
struct WriteLockedTable : kx::test::WriteLockedTable
{
    WriteLockedTable(int port, const std::string& table)
        : kx::test::WriteLockedTable(port, MariaDBServer::kUser, MariaDBServer::kPassword,
                                     MariaDBServer::kDatabase, table)
    {
    }
};

// The ODBC data source of the test server through the proxy at port (the driver manager reads
// the first section of a name).
std::string ProxiedDataSource(int port)
{
    return "kxproxied" + std::to_string(port);
}

// The two roads to the test server through a proxy at port, as the base check reads a table
// with a data query; refusal receives the query's.
struct QueryRoad
{
    const char* name;
    std::function<std::string(int port, const std::string& query, PMString* refusal)> why;
};

const QueryRoad kQueryRoads[] = {
    {"ODBC, MariaDB's driver",
     [](int port, const std::string& query, PMString* refusal)
     {
         return WhyBaseUnreadableODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                      PMString(ProxiedDataSource(port)), "products",
                                      PMString(query), refusal)
             .GetUTF8String();
     }},
    {"MySQL, the client library",
     [](int port, const std::string& query, PMString* refusal)
     {
         return WhyBaseUnreadableSQL("127.0.0.1", port, MariaDBServer::kUser,
                                     MariaDBServer::kPassword, MariaDBServer::kDatabase, "products",
                                     PMString(query), refusal)
             .GetUTF8String();
     }},
};

// The two roads to the test server through a proxy at port, as a refresh pass's record session
// fetches a record of a table: its status, and why the session tells it could not read it.
struct SessionRoad
{
    const char* name;
    std::function<std::pair<int32, std::string>(int port)> fetch;
    std::string didNotAnswer; // how the sentence of a statement not answered begins
    std::string notConnected; // and of a connection refused
};

template <class Session> std::pair<int32, std::string> FetchOne(Session& session)
{
    WideString record;
    const int32 status =
        session.SpecificRecord("products", "ID", "1", "", "", WideString(), record);
    return {status, session.WhyNotConnected().GetUTF8String()};
}

const SessionRoad kSessionRoads[] = {
    {"ODBC, MariaDB's driver",
     [](int port)
     {
         ODBCRecordSession session(MariaDBServer::kUser, MariaDBServer::kPassword,
                                   PMString(ProxiedDataSource(port)));
         return FetchOne(session);
     },
     "The ODBC data source \"kxproxied", "Cannot connect to the ODBC data source \"kxproxied"},
    {"MySQL, the client library",
     [](int port)
     {
         SQLRecordSession session("127.0.0.1", port, MariaDBServer::kUser, MariaDBServer::kPassword,
                                  MariaDBServer::kDatabase);
         return FetchOne(session);
     },
     "The MySQL server at 127.0.0.1:", "Cannot reach the MySQL server at 127.0.0.1:"},
};

// The connections made through proxy since the last count that asked the source, once the threads
// left have ended: less the one that told the server to stop a statement left at the deadline
// (why, the sentence of the fetch, ends with the words of one).
int ConnectionsAsking(kx::test::CountingProxy& proxy, const std::string& why)
{
    WaitForLeftConnections();
    const bool left = why.ends_with("(" + LeftStatementWords(KXCOConnecting::kTimedOut) + ").");
    return proxy.Connections() - (left ? 1 : 0);
}

class StatementTime : public SQLBase
{
protected:
    void SetUp() override
    {
        SQLBase::SetUp();
        ASSERT_NE(proxy.Port(), 0);
        std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
            << "\n[" << ProxiedDataSource(proxy.Port())
            << "]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << proxy.Port()
            << "\nDatabase=kxtest\n";
    }
    void TearDown() override
    {
        WaitForLeftConnections();
        SQLBase::TearDown();
    }

    kx::test::CountingProxy proxy{MariaDBServer::Current()->Port()};
};

} // namespace

TEST_F(StatementTime, AStatementNotAnsweredIsLeftAtTheAnswerTimeOrWhenCancelled)
{
    const WriteLockedTable locked(server->Port(), "products");
    ASSERT_TRUE(locked.Locked());
    // The connections (the read's, and the one that ends a statement left) have the time they
    // take on a loaded machine under ThreadSanitizer: only the answer time is short. With both
    // at 2 s, an end not made within 2 s left its statement told as one that may still run.
    constexpr auto kConnectionTime = 30s;
    for (const SessionRoad& road : kSessionRoads)
    {
        SCOPED_TRACE(road.name);
        // Ended at the deadline, by the driver or the server (a second less) or by the wait, and
        // told as a source that did not answer: the pass does not ask it again.
        auto [status, why] = std::pair<int32, std::string>();
        {
            const ShortWaits waits({kConnectionTime, kDeadline});
            const auto start = std::chrono::steady_clock::now();
            std::tie(status, why) = road.fetch(proxy.Port());
            EXPECT_LT(Elapsed(start), kConnectionTime);
        }
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(why.starts_with(road.didNotAnswer)) << why;
        EXPECT_NE(why.find(" did not answer ("), std::string::npos) << why;
        EXPECT_EQ(ConnectionsAsking(proxy, why), 1) << why;

        // A person's cancel (as a script's limit) ends the wait once its bar shows. The server's
        // own wait for the lock is far longer, so that the cancel ends it, not the server: with
        // the server's second, a cancel that a loaded machine showed late came after it.
        {
            const ShortWaits waits({kConnectionTime, kConnectionTime});
            const kx::ScopedProgressResponder cancel(
                [](const kx::ProgressRecord& p) { return p.title.starts_with("Waiting for "); });
            const auto start = std::chrono::steady_clock::now();
            std::tie(status, why) = road.fetch(proxy.Port());
            EXPECT_LT(Elapsed(start), kConnectionTime);
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(why.starts_with(road.didNotAnswer)) << why;
            EXPECT_TRUE(why.ends_with("(the wait for its answer was cancelled).")) << why;
        }
        WaitForLeftConnections();
        proxy.Connections();
    }
}

TEST_F(StatementTime, ASourceThatRanIntoTheDeadlineIsAskedOncePerBuild)
{
    const WriteLockedTable locked(server->Port(), "products");
    ASSERT_TRUE(locked.Locked());
    const ShortWaits waits;
    for (const SessionRoad& road : kSessionRoads)
    {
        SCOPED_TRACE(road.name);
        {
            const KXCODeadlineMemory build;
            const auto [status, first] = road.fetch(proxy.Port());
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(first.starts_with(road.didNotAnswer)) << first;
            EXPECT_EQ(ConnectionsAsking(proxy, first), 1);
            // Asked again in the same build: refused at once, told with the words it failed with.
            const auto start = std::chrono::steady_clock::now();
            for (int again = 0; again < 3; ++again)
            {
                const auto [refused, why] = road.fetch(proxy.Port());
                EXPECT_EQ(refused, 1);
                EXPECT_TRUE(why.starts_with(road.notConnected)) << why;
                EXPECT_EQ(why.substr(why.find(" (")), first.substr(first.find(" (")));
            }
            EXPECT_LT(Elapsed(start), kDeadline);
            EXPECT_EQ(proxy.Connections(), 0);
        }
        // The next build asks again.
        const auto [status, why] = road.fetch(proxy.Port());
        EXPECT_EQ(status, 1);
        EXPECT_EQ(ConnectionsAsking(proxy, why), 1);
    }
}

TEST_F(StatementTime, TheBaseCheckAsksItsDataQueryOverItsOwnConnection)
{
    for (const QueryRoad& road : kQueryRoads)
    {
        SCOPED_TRACE(road.name);
        proxy.Connections();
        PMString refusal;
        EXPECT_EQ(road.why(proxy.Port(), "WHERE Name = 'x'", &refusal), "");
        EXPECT_EQ(refusal.GetUTF8String(), "");
        EXPECT_EQ(proxy.Connections(), 1);
        EXPECT_EQ(road.why(proxy.Port(), "WHERE Nmae = 'x'", &refusal), "");
        EXPECT_TRUE(refusal.GetUTF8String().starts_with("is refused by "))
            << refusal.GetUTF8String();
        EXPECT_EQ(proxy.Connections(), 1);
    }
}

namespace
{

// A statement whose rows come 0.7 s apart, each large enough for the server to send it at once:
// with the test's answer time of half a second its first row comes too late.
const std::string kSlowRows = "SELECT REPEAT('x', 20000) AS x, SLEEP(0.7) AS s FROM seq_1_to_10";

} // namespace

// A statement left at its deadline is ended, not waited for: the server is told to stop it and
// its connection is closed, so that the next read asks the source afresh at once.
TEST_F(StatementTime, ALeftStatementIsEndedAndTheNextReadAsksAfresh)
{
    const KXCOConnectionLimits saved = GetKXCOConnectionLimits();
    SetKXCOConnectionLimits({2s, 500ms});
    for (const ReadRoad& road : kReadRoads)
    {
        SCOPED_TRACE(road.name);
        const auto start = std::chrono::steady_clock::now();
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.loop(kSlowRows, answer, &failure), 1);
        EXPECT_TRUE(answer.empty());
        EXPECT_LT(Elapsed(start), 1500ms);
        // Told in the words of the wait, not as data without records.
        EXPECT_TRUE(failure.GetUTF8String().starts_with("The table \"products\" of the "))
            << failure.GetUTF8String();
        EXPECT_TRUE(failure.GetUTF8String().ends_with(" cannot be read (no new row within "
                                                      "500 ms)."))
            << failure.GetUTF8String();

        WideString columns;
        const auto next = std::chrono::steady_clock::now();
        EXPECT_EQ(road.columns(columns), 0);
        EXPECT_TRUE(U8(columns).starts_with("ID\r")) << U8(columns);
        EXPECT_LT(Elapsed(next), 1000ms);

        // Ended on the server too, long before its last row (its ten rows take seven seconds).
        WaitForLeftConnections();
        EXPECT_LT(Elapsed(start), 4000ms);
        EXPECT_EQ(StatementsRunningAt(server->Port(), "SLEEP(0.7)", start + 5s), 0);
    }
    SetKXCOConnectionLimits(saved);
}

// The deadline measures the answer's progress: an answer whose rows keep coming, each well within
// the answer time, is read to its end however long it takes in all, on every road that reads rows
// (a statement of its own, a search bound as a parameter, the record loop, ODBC).
TEST_F(StatementTime, AnAnswerWhoseRowsKeepComingIsReadToItsEnd)
{
    // Eight rows 0.15 s apart, each large enough for the server to send it at once.
    ASSERT_TRUE(server->Execute(
        "CREATE OR REPLACE ALGORITHM=MERGE VIEW kxtest.slow_rows AS SELECT seq AS ID, "
        "REPEAT('x', 20000) AS Name, SLEEP(0.15) AS s FROM kxtest.seq_1_to_8"))
        << server->Problem();
    const KXCOConnectionLimits saved = GetKXCOConnectionLimits();
    SetKXCOConnectionLimits({2s, 500ms});
    const int port = server->Port();
    const struct
    {
        const char* road;
        std::function<int32(WideString& answer)> read;
    } cases[] = {
        {"MySQL, the grouped loop",
         [port](WideString& answer)
         {
             return fetchRecordGroupLoopSQL("127.0.0.1", port, MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "slow_rows", answer, "", "", "", WideString());
         }},
        {"MySQL, a search bound as a parameter",
         [port](WideString& answer)
         {
             return fetchRecordGroupLoopSQL("127.0.0.1", port, MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "slow_rows", answer, "xxx", "", "", WideString());
         }},
        {"MySQL, the record loop",
         [port](WideString& answer)
         {
             return fetchRecordLoopSQL("127.0.0.1", port, MariaDBServer::kUser,
                                       MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                       "slow_rows", answer, "");
         }},
        // A driver that reads the whole answer in one call: what comes in moves the wait on.
        {"ODBC, MariaDB's driver",
         [](WideString& answer)
         {
             return fetchRecordGroupLoopODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                             "kxmaria", "slow_rows", answer, "", "", "",
                                             WideString());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.road);
        const auto start = std::chrono::steady_clock::now();
        WideString answer;
        EXPECT_EQ(c.read(answer), 0);
        EXPECT_EQ(CountUnicodeItems(answer, u'\r'), 8);
        EXPECT_GT(Elapsed(start), 1000ms);
    }
    WaitForLeftConnections();
    SetKXCOConnectionLimits(saved);
}

// A statement of the data that fails (here a table another session holds locked for writing) is
// told in the server's or driver's words, naming the base, never as data without records; the
// column list then shows no alert of its own: the caller tells the sentence, once.
TEST_F(StatementTime, AReadThatFailsIsToldInTheWordsOfItsFailure)
{
    // The server's lock wait shortened for the test: a second, not eight.
    ASSERT_TRUE(server->Execute("SET GLOBAL lock_wait_timeout = 1")) << server->Problem();
    {
        const WriteLockedTable locked(server->Port(), "products");
        ASSERT_TRUE(locked.Locked());
        const std::string lock = "Lock wait timeout exceeded: another session holds a lock on the "
                                 "data; try again once it is released).";
        const struct
        {
            const char* road;
            std::string settings;
            std::string sentence;
        } cases[] = {
            {"MySQL", MySQL("products"),
             "The table \"products\" of the MySQL server at 127.0.0.1:" +
                 std::to_string(server->Port()) + " cannot be read (" + lock},
            {"ODBC, MariaDB's driver", ODBC("kxmaria", "products"),
             "The table \"products\" of the ODBC data source \"kxmaria\" cannot be read "
             "(SQLSTATE HY000: [ma-"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.road);
            WideString header, data;
            const InterfacePtr<IKXCORemote> remote = Remote();
            remote->GetColumnsAndGroupDataLoop(c.settings, WideString(), header, data, "");
            const std::string why = remote->WhyDataNotRead().GetUTF8String();
            EXPECT_TRUE(why.starts_with(c.sentence)) << why;
            EXPECT_TRUE(why.ends_with(lock)) << why;
            EXPECT_TRUE(data.empty());
            EXPECT_TRUE(Alerts().empty());
        }
    }
    WaitForLeftConnections();
    EXPECT_TRUE(server->Execute("SET GLOBAL lock_wait_timeout = DEFAULT")) << server->Problem();
}

// Through a slow link the answer of a read is read to its end however long it takes, while its
// bytes keep coming; a link that drips a byte now and then meets the deadline, and the person's
// cancel (as the script's limit) still ends the wait.
TEST_F(StatementTime, AThrottledLinkIsReadToItsEndAndADripMeetsTheDeadline)
{
    // A thousand rows, about 115 KB of answer.
    ASSERT_TRUE(server->Execute("CREATE OR REPLACE TABLE kxtest.many AS SELECT seq AS ID, "
                                "REPEAT('x', 100) AS Name FROM kxtest.seq_1_to_1000"))
        << server->Problem();
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const std::string dataSource = "kxfaulty" + std::to_string(link.Port());
    std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
        << "\n[" << dataSource << "]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << link.Port()
        << "\nDatabase=kxtest\n";
    const KXCOConnectionLimits saved = GetKXCOConnectionLimits();
    SetKXCOConnectionLimits({2s, 500ms});
    const struct
    {
        const char* road;
        std::function<int32(WideString& answer, PMString* failure)> read;
    } roads[] = {
        {"MySQL, the client library",
         [&](WideString& answer, PMString* failure)
         {
             return fetchRecordGroupLoopSQL("127.0.0.1", link.Port(), MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "many", answer, "", "", "", WideString(), failure);
         }},
        {"ODBC, MariaDB's driver",
         [&](WideString& answer, PMString* failure)
         {
             return fetchRecordGroupLoopODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                             PMString(dataSource), "many", answer, "", "", "",
                                             WideString(), failure);
         }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        // 100 KB a second: more than twice the answer time in all.
        link.SetOnRequest("FROM `many`", kx::test::LinkFault::Throttle(100'000), 1);
        auto start = std::chrono::steady_clock::now();
        WideString answer;
        PMString failure;
        EXPECT_EQ(road.read(answer, &failure), 0) << failure.GetUTF8String();
        EXPECT_EQ(CountUnicodeItems(answer, u'\r'), 1000);
        EXPECT_GT(Elapsed(start), 1000ms);

        // 20 bytes a second: no row, nor a KiB, within the answer time.
        link.SetOnRequest("FROM `many`", kx::test::LinkFault::Throttle(20), 1);
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(road.read(answer, &failure), 1);
        EXPECT_LT(Elapsed(start), 1500ms);
        EXPECT_TRUE(failure.GetUTF8String().ends_with("(no new row within 500 ms)."))
            << failure.GetUTF8String();

        // The statement left above is ended first: a connection its end makes to the port while
        // the next one is made would leave the next one's socket unknown, so unwatched.
        WaitForLeftConnections();

        // The cancel ends a wait whose answer keeps coming: at 20 KB a second it would take
        // about 6 s, a KiB every 50 ms, far inside the answer time.
        link.SetOnRequest("FROM `many`", kx::test::LinkFault::Throttle(20'000), 1);
        {
            const kx::ScopedProgressResponder cancel(
                [](const kx::ProgressRecord& p) { return p.title.starts_with("Waiting for "); });
            start = std::chrono::steady_clock::now();
            EXPECT_EQ(road.read(answer, &failure), 1);
            EXPECT_LT(Elapsed(start), 3000ms);
            EXPECT_TRUE(
                failure.GetUTF8String().ends_with("(the wait for its answer was cancelled)."))
                << failure.GetUTF8String();
        }
        link.Set(kx::test::LinkFault::Pass());
        WaitForLeftConnections();
    }
    SetKXCOConnectionLimits(saved);
}

// The threads of the process that relay a driver's connection (KXCOPacketRelay.h).
int RelayThreads()
{
    int relays = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        relays += name == "kx packet relay" ? 1 : 0;
    }
    return relays;
}

// Only MariaDB's driver is known to speak MySQL's protocol: a data source of another driver with
// a "Port" keeps its own socket (no relay reads its bytes as MySQL's packets), and its answer
// moves the wait on by the bytes that come, as before: a slow link read to its end, a drip
// refused at the answer time.
TEST_F(StatementTime, OnlyMariaDBsDriverIsRelayed)
{
    // MariaDB's driver under a name that does not tell it: a driver the suite does not know.
    const std::string library = server->Folder() + "/libkxotherdriver.so";
    std::filesystem::remove(library);
    std::filesystem::create_symlink("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so", library);
    std::ofstream(server->Folder() + "/odbcinst.ini", std::ios::app)
        << "\n[KXOther]\nDriver=" << library << "\n";
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
        << "\n[kxother]\nDriver=KXOther\nServer=127.0.0.1\nPort=" << link.Port()
        << "\nDatabase=kxtest\n";
    for (const auto& [dataSource, relays] : {std::pair("kxmaria", 1), std::pair("kxother", 0)})
    {
        SCOPED_TRACE(dataSource);
        const int before = RelayThreads();
        const KXCOODBC::Connection connection(MariaDBServer::kUser, MariaDBServer::kPassword,
                                              PMString(dataSource));
        ASSERT_TRUE(connection.IsOpen()) << connection.LastDiagnostic();
        EXPECT_EQ(RelayThreads() - before, relays);
    }

    ASSERT_TRUE(server->Execute("CREATE OR REPLACE TABLE kxtest.many AS SELECT seq AS ID, "
                                "REPEAT('x', 100) AS Name FROM kxtest.seq_1_to_1000"))
        << server->Problem();
    const ShortWaits waits({2s, 500ms});
    const auto read = [](WideString& answer, PMString* failure)
    {
        return fetchRecordGroupLoopODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                        PMString("kxother"), "many", answer, "", "", "",
                                        WideString(), failure);
    };
    link.SetOnRequest("FROM `many`", kx::test::LinkFault::Throttle(100'000), 1);
    WideString answer;
    PMString failure;
    EXPECT_EQ(read(answer, &failure), 0) << failure.GetUTF8String();
    EXPECT_EQ(CountUnicodeItems(answer, u'\r'), 1000);

    // Left at the deadline: a driver the suite does not know is not called from another thread
    // while the statement's thread runs in it (no SQLCancel); its connection is shut down, so
    // that its thread returns, and the refusal says that the data source may still run it.
    link.SetOnRequest("FROM `many`", kx::test::LinkFault::Throttle(20), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read(answer, &failure), 1);
    EXPECT_LT(Elapsed(start), 1500ms);
    EXPECT_EQ(failure.GetUTF8String(),
              "The table \"many\" of the ODBC data source \"kxother\" cannot be read (no new row "
              "within 500 ms, and the data source may still run it: its driver is not known to "
              "take a cancel from another thread).");
    link.Set(kx::test::LinkFault::Pass());
    WaitForLeftConnections();
}

// SQLite's driver has no socket to shut down and is not called from another thread: a write left
// at the deadline (a colleague's transaction holds the database) runs on, its refusal says so,
// and the next connection to the data source waits for it rather than failing while it runs.
TEST_F(StatementTime, AStatementLeftOnSQLitesDriverRunsOnAndTheNextConnectionWaitsForIt)
{
    const std::filesystem::path database = server->Folder() + "/test.db";
    ASSERT_EQ(kx::test::RunSQLite(database, "CREATE TABLE IF NOT EXISTS st_left (n INTEGER);"
                                            "DELETE FROM st_left;"),
              "");
    // The driver waits for the lock far longer than the answer time.
    const ShortWaits waits({10s, 300ms});
    sqlite3* colleague = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &colleague), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(colleague, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    KXCOODBC::Connection connection("", "", PMString("kxsqlite"));
    ASSERT_TRUE(connection.IsOpen()) << connection.LastDiagnostic();
    EXPECT_FALSE(connection.Run(u"INSERT INTO st_left VALUES (1)", {}, nullptr));
    EXPECT_EQ(connection.LastDiagnostic(),
              "no new row within 300 ms, and the data source may still run it: its driver is not "
              "known to take a cancel from another thread");
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(sqlite3_exec(colleague, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(colleague);

    KXCOODBC::Connection next("", "", PMString("kxsqlite"));
    ASSERT_TRUE(next.IsOpen()) << next.LastDiagnostic();
    // It ran: its row came after its refusal.
    KXCOODBC::Rows rows;
    ASSERT_TRUE(next.Run(u"SELECT count(*) FROM st_left", {}, &rows)) << next.LastDiagnostic();
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows.front().front(), u"1");
    EXPECT_TRUE(next.Run(u"DROP TABLE st_left", {}, nullptr)) << next.LastDiagnostic();
}

// A statement left at its deadline is told to end; one whose driver does not end it still holds
// its source, and the next wait for that source says so, not that its connection was not made.
TEST_F(StatementTime, AWaitForASourceWhoseLeftStatementStillRunsSaysSo)
{
    const auto gate = std::make_shared<std::promise<void>>();
    const std::shared_future<void> opened = gate->get_future().share();
    KXCOWait wait{PMString("Waiting for the test's source"), "test source", 200ms};
    bool told = false;
    wait.end = [&told] { told = true; }; // a driver that does not end the statement
    EXPECT_EQ(RunLeavably([opened] { opened.wait(); }, wait).outcome, KXCOConnecting::kTimedOut);
    EXPECT_TRUE(told);

    bool started = false;
    const KXCOWaited next = RunLeavably([&started] { started = true; },
                                        {PMString("Waiting again"), "test source", 200ms});
    EXPECT_EQ(next.outcome, KXCOConnecting::kEarlierStillRunning);
    EXPECT_FALSE(started);
    EXPECT_EQ(LeftConnectionWords(next.outcome),
              "a statement left earlier at the deadline is still running");

    // Once it has ended, the source is asked again.
    gate->set_value();
    WaitForLeftConnections();
    EXPECT_EQ(RunLeavably([&started] { started = true; },
                          {PMString("Waiting again"), "test source", 200ms})
                  .outcome,
              KXCOConnecting::kEnded);
    EXPECT_TRUE(started);
}
