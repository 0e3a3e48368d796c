// Sources that take a connection and do not answer its statements (a table another session holds
// write-locked), at the MySQL road and at the ODBC road (MariaDB's driver): the idle refresh's
// first pass ends at the script's limit and tells each base once, the passes after it leave them
// alone; quitting the host while the refresh's worker waits for a source that stopped answering
// does not wait for it.
#include "KXSQLServerRefreshFixture.h"

#include "KXSQLIdleTask.h"
#include "PagehostRun.h"

#include "CountingProxy.h"
#include "ScriptStopAllowance.h"
#include "WriteLockedTable.h"
#include "scripting/ScriptEngine.h"

#include <chrono>
#include <fstream>

using namespace kxsql::test;
using namespace std::chrono_literals;

namespace
{

// One pass of the idle refresh run by a script with a time limit; its seconds.
double LimitedRefreshPass(std::chrono::milliseconds limit)
{
    kx::ScriptRunOptions options;
    options.timeLimit = limit;
    const auto start = std::chrono::steady_clock::now();
    kx::RunJavaScript("app.runIdleTasks(5000);", options);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::int64_t NowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TEST_F(KXSQLServerRefreshTest, ALockedTableCostsTheRefreshOneWaitAndIsToldOnce)
{
    WriteProjectSettings();
    const UIDRef document = NewDocument();
    const UIDRef frames[] = {LinkedFrame(document, 0, "A", SettingsOf("qm_refresh", "Code")),
                             LinkedFrame(document, 1, "A", ODBCMariaDBSettings("qm_refresh"))};
    const kx::test::WriteLockedTable locked(server->Port(), MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "qm_refresh");
    ASSERT_TRUE(locked.Locked());

    // The first pass waits for the statements until the script must stop (the second base's
    // wait sees the stop once its bar shows), and tells each base once, in the words of the wait:
    // the server's first statement's, or the lock's wait that follows its try of a second, which
    // ends at its next try.
    testing::internal::CaptureStderr();
    const double first = LimitedRefreshPass(1500ms);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_LT(first,
              1.5 + std::chrono::duration<double>(kx::test::kScriptStopAllowance).count() + 1.0)
        << log;
    EXPECT_EQ(Occurrences(log, "Quillmark: the refresh left the items of a base as they were: "),
              2u)
        << log;
    const std::string mySQL = "127.0.0.1:" + std::to_string(server->Port());
    EXPECT_TRUE(log.find("The MySQL server at " + mySQL +
                         " did not answer (the wait for its answer was cancelled).") !=
                    std::string::npos ||
                log.find("The table \"qm_refresh\" of the MySQL server at " + mySQL +
                         " cannot be read (Lock wait timeout exceeded: another session holds a "
                         "lock on the data; try again once it is released; the wait for the lock "
                         "was cancelled).") != std::string::npos)
        << log;
    EXPECT_NE(log.find("The ODBC data source \"kxmaria\" did not answer (the wait for its answer "
                       "was cancelled)."),
              std::string::npos)
        << log;

    // The passes after it: nothing told, no wait.
    kx::ClearRecordedAlerts();
    for (int pass = 2; pass <= 3; ++pass)
    {
        SCOPED_TRACE(pass);
        testing::internal::CaptureStderr();
        EXPECT_LT(LimitedRefreshPass(10000ms), 1.0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
    for (const UIDRef& frame : frames)
        EXPECT_EQ(TextOf(frame), "[Name]") << "left as it was";
}

// The host quits while the refresh's worker asks a source that has stopped answering (a server
// that holds each new connection): the process ends at once, not when the worker gives up.
TEST_F(KXSQLServerRefreshTest, QuittingLeavesTheRefreshWorkerToItsSource)
{
    // A user without a password: the refresh's data strings keep none, and this host's user
    // folder has no project settings to lend one.
    ASSERT_TRUE(server->Execute("CREATE USER IF NOT EXISTS 'kxquit'@'localhost';"
                                "GRANT SELECT ON kxtest.* TO 'kxquit'@'localhost';"));
    const kxco::test::TempFolder folder;
    folder.Write("quit.jsx",
                 "var doc = app.documents.add();\n"
                 "var end = '***DelPart***';\n"
                 "var frame = doc.pages[0].textFrames.add({geometricBounds: [0, 20, 40, 300]});\n"
                 "frame.contents = '[Name]';\n"
                 "frame.kxsqlData = ['kKXSQLDefaultStringKey', 'A', '', arguments[0], '', '']"
                 ".join(end) + end;\n"
                 "app.runIdleTasks();\n"
                 "$.writeln(frame.contents);\n"
                 "app.runIdleTasks(5000);\n" // checks the item it merged
                 "app.runIdleTasks(5000);\n" // takes the worker's fetch, starts the next
                 "$.writeln('quitting at ' + new Date().getTime());\n");
    struct Road
    {
        const char* name;
        std::function<std::string(int port)> settings;
    };
    const Road roads[] = {
        {"MySQL, the client library",
         [this](int port)
         {
             SettingsValues s = ValuesOf("qm_refresh", "Code");
             s[2] = std::to_string(port);
             s[3] = "kxquit";
             s[4] = "";
             return s.Text();
         }},
        {"ODBC, MariaDB's driver",
         [this](int port)
         {
             const std::string dataSource = "kxheld" + std::to_string(port);
             std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
                 << "\n[" << dataSource << "]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << port
                 << "\nDatabase=kxtest\n";
             SettingsValues s;
             s[3] = "kxquit";
             s[6] = "qm_refresh";
             s[7] = "Code";
             s[10] = "ODBC";
             s[11] = dataSource;
             return s.Text();
         }},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        // The connections of the first pass and of the worker the second starts are passed on;
        // the worker's the third pass starts is held.
        kx::test::CountingProxy proxy(server->Port(), 2);
        ASSERT_NE(proxy.Port(), 0);
        const CommandResult run =
            RunPagehostScript(folder, "quit.jsx", ShellQuote(road.settings(proxy.Port())));
        const std::int64_t ended = NowMilliseconds();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Apple") << run.out << run.err;
        const std::size_t at = run.out.find("quitting at ");
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::int64_t quitting = std::stoll(run.out.substr(at + 12));
        // The worker started last would wait for its connection up to the deadline (10 s);
        // quitting does not.
        EXPECT_LT(ended - quitting, 5000) << run.err;
        EXPECT_EQ(run.err.find("Quillmark: the refresh left"), std::string::npos) << run.err;
    }
}
