// Connections that cannot be waited for: a server that greets one byte at a time, at the ODBC
// road (MariaDB's driver) and the MySQL road (the client library), is left at the connection
// time or where the person cancels it (as the script's limit does), and told with the data
// source or server; a SQLite database that another connection holds locked is waited for no
// longer than that.
#include "SQLFixture.h"

#include "DorvelSQL.h"
#include "DorvelTaskStop.h"
#include "KXCOConnecting.h"
#include "TricklingListener.h"
#include "iODBCConnecter.h"
#include "ui/Responders.h"

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>

using namespace kxco::test;
using namespace std::chrono_literals;

namespace
{

// Short connections for the test: the drivers are given a second less (at least 1 s).
constexpr auto kConnectTime = 2s;
// What a loaded machine adds to a wait that ends on time.
constexpr auto kAllowance = 1500ms;

class ShortConnections
{
public:
    ShortConnections() : m_saved(GetKXCOConnectionLimits())
    {
        SetKXCOConnectionLimits({kConnectTime, 1s});
    }
    ~ShortConnections() { SetKXCOConnectionLimits(m_saved); }

private:
    KXCOConnectionLimits m_saved;
};

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// The two roads to a server at port, as the base check reads them (the sentence it tells).
struct Road
{
    const char* name;
    std::function<PMString(int port)> why;
    std::function<std::string(int port, const std::string& cause)> sentence;
};

const Road kRoads[] = {
    {"ODBC, MariaDB's driver",
     [](int) { return WhyBaseUnreadableODBC("kx", "p", "kxtrickle", "products"); },
     [](int, const std::string& cause)
     { return "Cannot connect to the ODBC data source \"kxtrickle\" (" + cause + ")."; }},
    {"MySQL, the client library",
     [](int port)
     { return WhyBaseUnreadableSQL("127.0.0.1", port, "kx", "p", "kxtest", "products"); },
     [](int port, const std::string& cause)
     {
         return "Cannot reach the MySQL server at 127.0.0.1:" + std::to_string(port) + " (" +
                cause + ").";
     }},
};

} // namespace

TEST_F(SQLBase, AServerThatGreetsByteByByteIsLeftAtTheConnectionTime)
{
    {
        kx::test::TricklingListener trickling;
        ASSERT_NE(trickling.Port(), 0);
        std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
            << "\n[kxtrickle]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << trickling.Port()
            << "\nDatabase=kxtest\n";
        const ShortConnections limits;
        int connections = 0;
        for (const Road& road : kRoads)
        {
            SCOPED_TRACE(road.name);
            std::vector<std::string> bars;
            const kx::ScopedProgressResponder watch(
                [&bars](const kx::ProgressRecord& p)
                {
                    if (bars.empty() || bars.back() != p.title)
                        bars.push_back(p.title);
                    return false;
                });
            auto start = std::chrono::steady_clock::now();
            const std::string why = road.why(trickling.Port()).GetUTF8String();
            const auto took = Since(start);
            EXPECT_GE(took, kConnectTime - 100ms);
            EXPECT_LT(took, kConnectTime + kAllowance);
            EXPECT_EQ(why,
                      road.sentence(trickling.Port(), "the connection was not made within 2 s"));
            // The wait is shown, and could be cancelled.
            ASSERT_EQ(bars.size(), 1u);
            EXPECT_TRUE(bars[0].starts_with("Connecting to the ")) << bars[0];
            EXPECT_EQ(trickling.Connections(), ++connections);

            // A person's cancel (as a script's limit) ends the wait at once. The source keeps
            // one left connection: the new one waits for it rather than connecting again.
            const kx::ScopedProgressResponder cancel(
                [](const kx::ProgressRecord& p) { return p.title.starts_with("Connecting to"); });
            start = std::chrono::steady_clock::now();
            const std::string cancelled = road.why(trickling.Port()).GetUTF8String();
            EXPECT_LT(Since(start), DorvelTaskStop::kShownAfter + kAllowance);
            EXPECT_EQ(cancelled, road.sentence(trickling.Port(), "the connection was cancelled"));
            EXPECT_EQ(trickling.Connections(), connections);
        }

        // The operations: failed at the connection time, told as a connection that failed.
        auto start = std::chrono::steady_clock::now();
        WideString columns;
        testing::internal::CaptureStderr();
        EXPECT_EQ(fetchColumnListODBC("kx", "p", "kxtrickle", "products", columns), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "1: SQLDriverConnect = the connection was not made within 2 s\n");
        EXPECT_LT(Since(start), kConnectTime + kAllowance);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"Unable to connect to the data source!"});
        EXPECT_GT(LeftConnectionsRunning(), 0) << "the server still greets them";
    }
    // The server went: the connections left to it end.
    WaitForLeftConnections();
}

TEST_F(SQLBase, ALockedSQLiteDatabaseIsWaitedForAtMostTheConnectionTime)
{
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((server->Folder() + "/test.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        const ShortConnections limits;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WhyBaseUnreadableODBC("", "", "kxsqlite", "products").GetUTF8String(),
                  "Cannot connect to the ODBC data source \"kxsqlite\" (SQLSTATE HY000: "
                  "[SQLite]database is locked (5)).");
        EXPECT_LT(Since(start), kConnectTime + kAllowance);

        // An operation: one wait, the connection's, told as a connection that failed.
        start = std::chrono::steady_clock::now();
        WideString header;
        testing::internal::CaptureStderr();
        EXPECT_EQ(fetchColumnListODBC("", "", "kxsqlite", "products", header), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("SQLDriverConnect = [SQLite]database is locked"), std::string::npos)
            << said;
        EXPECT_LT(Since(start), kConnectTime + kAllowance);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"Unable to connect to the data source!"});
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(WhyBaseUnreadableODBC("", "", "kxsqlite", "products").GetUTF8String(), "");
}
