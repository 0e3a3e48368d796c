// Builds whose records come from a private MariaDB server.
#include "KxMainFixture.h"

#include "KXSQLSharedUtils.h"
#include "MariaDBServer.h"
#include "SilentListener.h"
#include "ui/AlertCenter.h"

#include <chrono>
#include <fstream>

using namespace kxmain::test;
using kxco::test::MariaDBServer;

namespace
{

// Runs catalogue builds against a real MariaDB server and checks the placed items, what they store
// and how a silent server is reported. The environment starts one server for the whole test
// program, fills a three-row table and stops the server after the last test. Tests reach it
// through MariaDBServer::Current() and turn its port and login into build settings with
// ServerSettings. A server that did not start makes each test fail with the server's own message
// instead of being skipped.
class ServerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_server = std::make_unique<MariaDBServer>();
        if (m_server->Ok())
            m_server->Execute("USE kxtest;"
                              "CREATE TABLE km_items (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100));"
                              "INSERT INTO km_items VALUES ('A1', 'Pen'), ('B2', 'Ink'), ('C3', 'Pad');");
    }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<MariaDBServer> m_server;
};
// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment, so nothing here may delete it.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

class KxMainServerTest : public KxMainTest
{
protected:
    SettingsValues ServerSettings(const MariaDBServer& server) const
    {
        // The index in brackets counts from 1 while the values array counts from 0: s[10] is the
        // entry the last test reads as values[9]. That entry chooses the road to the server,
        // "mySQL" or "ODBC".
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server.Port());
        s[3] = MariaDBServer::kUser;
        s[4] = MariaDBServer::kPassword;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "km_items";
        s[7] = "Code";
        s[10] = "mySQL";
        s[17] = folder.Text("designs") + "/";
        return s;
    }
};

TEST_F(KxMainServerTest, AGridBuildPlacesOneItemPerRow)
{
    MariaDBServer* server = MariaDBServer::Current();
    ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    WriteDesign("Box.inds", 20, 20);
    const SettingsValues s = ServerSettings(*server);
    const UIDRef document = NewDocument();
    // Two rows and one column make two cells per page, so the table's three records fill the first
    // page and put one item on the second.
    EXPECT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 2, 1, 0, 0,
                                            (folder.Text("designs") + "/Box.inds").c_str(), 1, true,
                                            LogPath(), 100, 100, s.Text().c_str()),
              0);
    EXPECT_EQ(ItemsOf(document, 0).size(), 2u);
    EXPECT_EQ(ItemsOf(document, 1).size(), 1u);
}

TEST_F(KxMainServerTest, APreDefinedBuildMergesTheServersRecordsAndStoresNoPassword)
{
    MariaDBServer* server = MariaDBServer::Current();
    ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    WriteDesign("Name.inds", 120, 20);
    // The first line carries the count 3 for the page, and the placements start 0, 40 and 80
    // points down, one for each record.
    folder.Write("cat.dkc", "Name\t0\t0\t\t\t3\rName\t0\t40\rName\t0\t80\r-1***-2***");
    SettingsValues s = ServerSettings(*server);
    const UIDRef document = NewDocument();
    ASSERT_EQ(Main()->CreateCatalog(Doc(document), 1, folder.Text("cat.dkc").c_str(), 1, LogPath(),
                                    100, 100, s.Text().c_str()),
              0);
    // The password is blanked only after the build, which needed it to log in. From here on
    // s.Text() is the text each item is expected to store.
    s[4] = "";
    std::vector<std::string> shown;
    for (const UIDRef& item : ItemsOf(document))
    {
        PMString carried, key, stored, objectSettings, buildOrder, date;
        GetKXSQLData(item, carried, key, stored, objectSettings, buildOrder, date);
        EXPECT_EQ(std::string(stored.GetUTF8String()), s.Text());
        // The key comes from the item's stored data and the text from its story, so a pair such as
        // "A1:Pen" shows that both belong to the same record.
        shown.push_back(std::string(key.GetUTF8String()) + ":" + StoryText(item));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A1:Pen", "B2:Ink", "C3:Pad"}));
}

// A server that takes each connection and never answers, at the MySQL road and the ODBC road
// (MariaDB's driver): the build waits for it once, about one deadline (10 s), and tells it; its
// other steps do not ask it again.
TEST_F(KxMainServerTest, ABuildAsksAServerThatDoesNotAnswerOnce)
{
    MariaDBServer* server = MariaDBServer::Current();
    ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    WriteDesign("Box.inds", 20, 20);
    kx::test::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    // Appending keeps the data sources already in the file, and the leading line break makes the
    // new section start on its own line. Its name must match the one put into odbc[11] below.
    std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
        << "\n[kxsilentbuild]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << silent.Port()
        << "\nDatabase=kxtest\n";
    SettingsValues mySQL = ServerSettings(*server);
    mySQL[2] = std::to_string(silent.Port());
    mySQL[16] = "WHERE Name <> ''"; // the data query's check asks the server too
    SettingsValues odbc = mySQL;
    odbc[10] = "ODBC";
    odbc[11] = "kxsilentbuild";
    for (const SettingsValues& s : {mySQL, odbc})
    {
        SCOPED_TRACE(s.values[9]);
        kx::ClearRecordedAlerts();
        const UIDRef document = NewDocument();
        // The limit of 30 seconds separates the two outcomes: one wait of about 10 seconds stays
        // below it, while five waits would take about 50. A steady clock is used because changes
        // to the system time do not affect it.
        const auto start = std::chrono::steady_clock::now();
        Main()->CreateCatalogWithGrid(Doc(document), 1, 2, 1, 0, 0,
                                      (folder.Text("designs") + "/Box.inds").c_str(), 1, true,
                                      LogPath(), 100, 100, s.Text().c_str());
        // One deadline (10 s), where each step waited one (five or six).
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(silent.Connections(), 1);
        EXPECT_TRUE(ItemsOf(document).empty());
        // The messages are joined so that the search finds the expected one wherever it stands
        // among the alerts.
        std::string alerts;
        for (const kx::AlertRecord& alert : kx::RecordedAlerts())
            alerts += alert.message + "\n";
        // Each road names its target in its own way: ODBC by data source, MySQL by address and
        // port.
        EXPECT_NE(alerts.find(s.values[9] == "ODBC"
                                  ? "Cannot connect to the ODBC data source \"kxsilentbuild\""
                                  : "Cannot reach the MySQL server at 127.0.0.1:" +
                                        std::to_string(silent.Port())),
                  std::string::npos)
            << alerts;
    }
}

} // namespace
