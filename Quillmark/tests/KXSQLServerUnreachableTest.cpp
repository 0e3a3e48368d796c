// The idle refresh of a document whose bases do not answer (a server that accepts and never
// says a word, at the MySQL road and at the ODBC road): the first pass ends at the script's
// limit and tells each base once; the passes after it leave the bases alone, without a
// connection, a sentence or a wait, until a worker finds them answering again.
#include "KXSQLServerRefreshFixture.h"

#include "IDocument.h"
#include "KXSQLIdleTask.h"

#include "ScriptStopAllowance.h"
#include "SilentListener.h"
#include "scripting/ScriptEngine.h"

#include <algorithm>
#include <chrono>
#include <fstream>

using namespace kxsql::test;
using namespace std::chrono_literals;

namespace
{

// One pass of the idle refresh run by a script with a time limit; its seconds.
double RefreshPass(std::chrono::milliseconds limit)
{
    kx::ScriptRunOptions options;
    options.timeLimit = limit;
    const auto start = std::chrono::steady_clock::now();
    kx::RunJavaScript("app.runIdleTasks(5000);", options);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t LinesOf(const std::string& text, const std::string& start)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(KXSQLServerRefreshTest, AnUnreachableSourceCostsTheRefreshOnce)
{
    kx::test::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
        << "\n[kxunanswered]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << silent.Port()
        << "\nDatabase=kxtest\n";
    SettingsValues mySQL = ValuesOf("qm_refresh", "Code");
    mySQL[2] = std::to_string(silent.Port());
    mySQL[4] = MariaDBServer::kPassword;
    SettingsValues odbc;
    odbc[3] = MariaDBServer::kUser;
    odbc[4] = MariaDBServer::kPassword;
    odbc[6] = "qm_refresh";
    odbc[7] = "Code";
    odbc[10] = "ODBC";
    odbc[11] = "kxunanswered";
    const UIDRef document = NewDocument();
    const UIDRef frames[] = {
        LinkedFrame(document, 0, "A", mySQL.Text()), LinkedFrame(document, 1, "B", mySQL.Text()),
        LinkedFrame(document, 2, "A", odbc.Text()), LinkedFrame(document, 3, "B", odbc.Text())};

    // The first pass waits for the bases until the script must stop, and tells each once: the
    // second base's connection sees the stop once its bar shows (a second for a loaded machine).
    testing::internal::CaptureStderr();
    const double first = RefreshPass(1500ms);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_LT(first,
              1.5 + std::chrono::duration<double>(kx::test::kScriptStopAllowance).count() + 1.0)
        << log;
    EXPECT_EQ(LinesOf(log, "Quillmark: the refresh left the items of a base as they were: "), 2u)
        << log;
    EXPECT_NE(log.find("Cannot reach the MySQL server at 127.0.0.1:" +
                       std::to_string(silent.Port()) + " (the connection was cancelled)."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Cannot connect to the ODBC data source \"kxunanswered\" (the connection "
                       "was cancelled)."),
              std::string::npos)
        << log;
    // The ODBC road's alerts, once: the connection's and the pass's.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Unable to connect to the data source!",
                                                  "File is empty: "}));
    EXPECT_EQ(silent.Connections(), 2);

    // The passes after it: no connection, nothing told, no wait.
    kx::ClearRecordedAlerts();
    for (int pass = 2; pass <= 4; ++pass)
    {
        SCOPED_TRACE(pass);
        testing::internal::CaptureStderr();
        const double took = RefreshPass(10000ms);
        log = testing::internal::GetCapturedStderr();
        EXPECT_LT(took, 1.0);
        EXPECT_EQ(log, "");
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
    EXPECT_EQ(silent.Connections(), 0);
    for (const UIDRef& frame : frames)
        EXPECT_EQ(TextOf(frame), "[Name]") << "left as it was";
}

// A base left alone is asked again on a worker thread, and read by the pass after it answers;
// until then the passes say nothing more about it. A base that fails again later is told again.
TEST_F(KXSQLServerRefreshTest, ABaseLeftAloneIsReadOnceAWorkerFindsItAnswering)
{
    WriteProjectSettings();
    ASSERT_TRUE(server->Execute("DROP TABLE IF EXISTS kxtest.qm_later;"));
    const UIDRef document = NewDocument();
    const UIDRef frame = LinkedFrame(document, 0, "A", SettingsOf("qm_later", "Code"));
    const auto logOfPass = []
    {
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        return testing::internal::GetCapturedStderr();
    };
    // Asked again at every pass.
    struct AskedAtOnce
    {
        AskedAtOnce() { KXSQLSetUnreadSourceWait(0ms); }
        ~AskedAtOnce() { KXSQLSetUnreadSourceWait(30s); }
    } const askedAtOnce;
    const std::string told = logOfPass();
    EXPECT_NE(told.find("Unknown table \"qm_later\""), std::string::npos) << told;
    EXPECT_EQ(logOfPass(), "") << "told once";
    ASSERT_TRUE(
        server->Execute("CREATE TABLE kxtest.qm_later AS SELECT * FROM kxtest.qm_refresh;"));
    // The worker's question is looked at by each pass; the pass after its answer reads the base.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::string log;
    while (TextOf(frame) != "Apple" && std::chrono::steady_clock::now() < deadline)
        log += logOfPass();
    EXPECT_EQ(TextOf(frame), "Apple");
    EXPECT_EQ(log, "");

    ASSERT_TRUE(server->Execute("DROP TABLE kxtest.qm_later;"));
    Utils<IDocumentCommands>()->Close(document);
    const UIDRef again = NewDocument();
    LinkedFrame(again, 0, "A", SettingsOf("qm_later", "Code"));
    EXPECT_NE(logOfPass().find("Unknown table \"qm_later\""), std::string::npos)
        << "told again: it was read in between";
}

// A key column renamed on the server while a catalogue built from it is open: the base still
// gives its columns, but no record by its key. The refresh counts it unreadable, tells why once
// (the field and the nearest name the table has now), leaves its items as they were, and reads
// it again once the key is back. At the MySQL road and at the ODBC road (MariaDB's driver).
TEST_F(KXSQLServerRefreshTest, AKeyColumnRenamedOnTheServerIsToldOnce)
{
    WriteProjectSettings();
    struct AskedAtOnce
    {
        AskedAtOnce() { KXSQLSetUnreadSourceWait(0ms); }
        ~AskedAtOnce() { KXSQLSetUnreadSourceWait(30s); }
    } const askedAtOnce;
    const auto logOfPass = []
    {
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        return testing::internal::GetCapturedStderr();
    };
    const std::string base =
        "The table \"qm_renamed\" of the database \"kxtest\" at 127.0.0.1:" +
        std::to_string(server->Port());
    const struct
    {
        const char* road;
        std::string settings;
        std::string told;
    } roads[] = {
        {"MySQL", SettingsOf("qm_renamed", "Code"), base},
        {"ODBC", ODBCMariaDBSettings("qm_renamed"),
         "The table \"qm_renamed\" of the ODBC data source \"kxmaria\""},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(server->Execute(
            "DROP TABLE IF EXISTS kxtest.qm_renamed;"
            "CREATE TABLE kxtest.qm_renamed AS SELECT Code, Name FROM kxtest.qm_refresh;"));
        const UIDRef document = NewDocument();
        const UIDRef frame = LinkedFrame(document, 0, "A", road.settings);
        logOfPass();
        ASSERT_EQ(TextOf(frame), "Apple");

        ASSERT_TRUE(server->Execute(
            "ALTER TABLE kxtest.qm_renamed CHANGE Code PCode VARCHAR(20);"
            "UPDATE kxtest.qm_renamed SET Name = 'Avocado' WHERE PCode = 'A';"));
        const std::string told = logOfPass();
        EXPECT_EQ(told, "Quillmark: the refresh left the items of a base as they were: " +
                            road.told +
                            " has no field \"Code\", the DataID of its linked items: did you "
                            "mean \"PCode\"? Its fields are \"PCode\" and \"Name\".\n");
        EXPECT_EQ(logOfPass(), "") << "told once";
        EXPECT_EQ(logOfPass(), "") << "told once";
        EXPECT_EQ(TextOf(frame), "Apple") << "left as it was";

        ASSERT_TRUE(server->Execute("ALTER TABLE kxtest.qm_renamed CHANGE PCode Code VARCHAR(20);"));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        std::string log;
        while (TextOf(frame) != "Avocado" && std::chrono::steady_clock::now() < deadline)
            log += logOfPass();
        EXPECT_EQ(TextOf(frame), "Avocado");
        EXPECT_EQ(log, "");
        Utils<IDocumentCommands>()->Close(document);
        KXSQLForgetUnreadSources();
    }
    kx::ClearRecordedAlerts();
}
