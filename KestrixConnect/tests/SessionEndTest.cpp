// A session the suite ends on the server (a write whose answer was lost, a statement left at its
// deadline) is ended only while it is still the suite's: after the server restarted, another
// session of the same account that took its id is left alone; and a statement that could not be
// ended is told as one the server may still run. The MySQL back end and MariaDB's ODBC driver,
// through a proxy that freezes the link.
#include "SQLFixture.h"

#include "DorvelSQL.h"
#include "FaultyLinkProxy.h"
#include "KXCOConnecting.h"
#include "StatementRoads.h"
#include "iODBCConnecter.h"
#include "ui/Responders.h"

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace kxco::test;
using namespace std::chrono_literals;
using kx::test::LinkFault;

namespace
{

// Another program's session of the test account on the server.
class Bystander
{
public:
    explicit Bystander(int port) : m_db(mysql_init(nullptr))
    {
        m_ok = mysql_real_connect(m_db, "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                                  MariaDBServer::kDatabase, unsigned(port), nullptr, 0) != nullptr;
    }
    ~Bystander() { mysql_close(m_db); }
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;

    unsigned long Id() const { return m_ok ? mysql_thread_id(m_db) : 0; }
    // Whether its session still answers.
    bool Alive()
    {
        if (!m_ok || mysql_query(m_db, "SELECT 1") != 0)
            return false;
        if (MYSQL_RES* result = mysql_store_result(m_db))
            mysql_free_result(result);
        return true;
    }

private:
    MYSQL* m_db;
    bool m_ok = false;
};

// The id the server gives its next session; 0 when it does not answer.
unsigned long NextId(MariaDBServer& server)
{
    const auto rows = server.Query("SELECT CONNECTION_ID()");
    return rows.size() == 1 && rows.front().size() == 1
               ? std::stoul(rows.front().front().value_or("0")) + 1
               : 0;
}

// Makes sessions of the server until its next one gets id; false when it gave that one already.
bool NextSessionTakes(MariaDBServer& server, unsigned long id)
{
    for (;;)
    {
        const unsigned long next = NextId(server);
        if (next == 0 || next > id)
            return false;
        if (next == id)
            return true;
    }
}

// The value of one field that a statement of the server gives, else nothing.
std::optional<std::string> Single(MariaDBServer& server, const std::string& statement)
{
    const auto rows = server.Query(statement);
    if (rows.size() != 1 || rows.front().size() != 1)
        return std::nullopt;
    return rows.front().front();
}

// Polls what until it holds, for at most within; whether it came to hold.
template <class What> bool Eventually(What what, std::chrono::seconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (!what())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class SessionEnd : public SQLBase
{
protected:
    void SetUp() override
    {
        SQLBase::SetUp();
        ASSERT_NE(link.Port(), 0);
        m_saved = GetKXCOConnectionLimits();
    }
    void TearDown() override
    {
        link.Set(LinkFault::Pass());
        WaitForLeftConnections();
        SetKXCOConnectionLimits(m_saved);
        SQLBase::TearDown();
    }

    kx::test::FaultyLinkProxy link{MariaDBServer::Current()->Port()};

private:
    KXCOConnectionLimits m_saved;
};

} // namespace

// The update's answer is lost on a link that froze; the server restarts meanwhile, and another
// program of the same account takes the id of the session that sent the update. When the wait is
// cancelled, the suite ends nothing of that session (its server start is not the update's), reads
// the record again and tells the edit written, as the server committed it before it restarted.
TEST_F(SessionEnd, AnIdAnotherSessionTookAfterARestartIsNotEnded)
{
    // The waits end by the cancel below, not by the time.
    SetKXCOConnectionLimits({10s, 120s});
    const std::pair<std::string, std::string> roads[] = {
        {"MySQL", MySQLAt(link.Port(), "se_items", "Code")},
        {"ODBC, MariaDB's driver", ODBC(MariaDBDataSourceAt(link.Port()), "se_items", "Code")}};
    for (const auto& [road, settings] : roads)
    {
        SCOPED_TRACE(road);
        ASSERT_TRUE(server->Execute(
            "USE kxtest; CREATE OR REPLACE TABLE se_items (Code VARCHAR(20) PRIMARY KEY,"
            " Name VARCHAR(100)) ENGINE=InnoDB; INSERT INTO se_items VALUES ('S1', 'Lamp');"))
            << server->Problem();
        // Ids enough for the restarted server's own sessions to come before the update's.
        ASSERT_TRUE(NextSessionTakes(*server, std::max(NextId(*server) + 1, 40UL)));
        link.SetOnRequest("Torch", LinkFault::Freeze(), 1);
        std::unique_ptr<Bystander> bystander;
        unsigned long lostId = 0;
        std::atomic<bool> taken{false};
        std::thread restart(
            [&]
            {
                // Once the update is committed: the session that sent it, then the server
                // started again, and its id taken.
                if (!Eventually([&] { return link.Triggered() == 1; }, 30s) ||
                    !Eventually(
                        [&]
                        {
                            return Single(*server, "SELECT Name FROM kxtest.se_items WHERE Code"
                                                   " = 'S1'") == "Torch";
                        },
                        30s))
                    return;
                const std::optional<std::string> suite = Single(
                    *server, "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'kx'");
                if (!suite || !server->Restart())
                    return;
                lostId = std::stoul(suite->c_str());
                if (!NextSessionTakes(*server, lostId))
                    return;
                bystander = std::make_unique<Bystander>(server->Port());
                taken = true;
            });
        std::vector<KXCOFieldEdit> edits{{"S1", "Name", WideString("Lamp"), WideString("Torch")}};
        {
            bool cancelled = false;
            const kx::ScopedProgressResponder cancel(
                [&taken, &cancelled](const kx::ProgressRecord& p)
                {
                    // The update's wait, once: not the reads after it.
                    if (cancelled || !p.title.starts_with("Waiting for ") || !taken.load())
                        return false;
                    return cancelled = true;
                });
            Remote()->UpdateRecordFields(settings.c_str(), edits);
        }
        restart.join();
        ASSERT_TRUE(taken.load()) << server->Problem();
        ASSERT_EQ(bystander->Id(), lostId);
        EXPECT_TRUE(bystander->Alive());
        EXPECT_EQ(edits.front().outcome, kKXCOWritten) << edits.front().reason.GetUTF8String();
        link.Set(LinkFault::Pass());
        WaitForLeftConnections();
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
    // The tables other tests list are the seed's.
    EXPECT_TRUE(server->Execute("DROP TABLE kxtest.se_items")) << server->Problem();
}

// A statement left at its deadline whose server cannot be reached to end it (the link froze, the
// connection that would end it is not made in time) still runs there: the refusal says so.
TEST_F(SessionEnd, AStatementThatCouldNotBeEndedIsToldAsStillRunning)
{
    SetKXCOConnectionLimits({1s, 1s});
    const std::string dataSource = MariaDBDataSourceAt(link.Port());
    const std::string sleeping = "WHERE SLEEP(30) = 0";
    const struct
    {
        const char* road;
        std::function<int32(PMString* failure)> read;
    } roads[] = {
        {"MySQL, the client library",
         [&](PMString* failure)
         {
             WideString answer;
             return fetchRecordGroupLoopSQL("127.0.0.1", link.Port(), MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "products", answer, PMString(sleeping), "", "",
                                            WideString(), failure);
         }},
        {"ODBC, MariaDB's driver",
         [&](PMString* failure)
         {
             WideString answer;
             return fetchRecordGroupLoopODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                             PMString(dataSource), "products", answer,
                                             PMString(sleeping), "", "", WideString(), failure);
         }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        // Every link, the statement's and those made after it, freezes once the server runs the
        // statement.
        std::thread freeze(
            [&]
            {
                if (Eventually([&] { return RunningStatements(server->Port(), "SLEEP(30)") == 1; },
                               10s))
                    link.Set(LinkFault::Freeze());
            });
        PMString failure;
        EXPECT_EQ(road.read(&failure), 1);
        freeze.join();
        // The words of the wait, then why it may still run (the connection that would end it was
        // not made in time, in the client library's words or the wait's).
        EXPECT_NE(failure.GetUTF8String().find(
                      "(no new row within 1 s, and the server may still run it: "),
                  std::string::npos)
            << failure.GetUTF8String();
        EXPECT_EQ(RunningStatements(server->Port(), "SLEEP(30)"), 1);
        link.Set(LinkFault::Pass());
        WaitForLeftConnections();
        for (const auto& row : server->Query("SELECT ID FROM information_schema.PROCESSLIST WHERE"
                                             " INFO LIKE '%SLEEP(30)%' AND ID <> CONNECTION_ID()"
                                             " AND INFO NOT LIKE '%PROCESSLIST%'"))
            server->Execute("KILL QUERY " + row.front().value_or("0"));
        EXPECT_EQ(
            StatementsRunningAt(server->Port(), "SLEEP(30)", std::chrono::steady_clock::now() + 5s),
            0);
    }
}
