// A step-and-repeat build whose records come from a private MariaDB server.
#include "KxMainFixture.h"

#include "MariaDBServer.h"

using namespace kxmain::test;
using kxco::test::MariaDBServer;

namespace
{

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
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

class KxMainServerTest : public KxMainTest
{
};

TEST_F(KxMainServerTest, AGridBuildPlacesOneItemPerRow)
{
    MariaDBServer* server = MariaDBServer::Current();
    ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    WriteDesign("Box.inds", 20, 20);
    SettingsValues s;
    s[1] = "127.0.0.1";
    s[2] = std::to_string(server->Port());
    s[3] = MariaDBServer::kUser;
    s[4] = MariaDBServer::kPassword;
    s[5] = MariaDBServer::kDatabase;
    s[6] = "km_items";
    s[7] = "Code";
    s[10] = "mySQL";
    s[17] = folder.Text("designs") + "/";
    const UIDRef document = NewDocument();
    EXPECT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 2, 1, 0, 0,
                                            (folder.Text("designs") + "/Box.inds").c_str(), 1, true,
                                            LogPath(), 100, 100, s.Text().c_str()),
              0);
    EXPECT_EQ(ItemsOf(document, 0).size(), 2u);
    EXPECT_EQ(ItemsOf(document, 1).size(), 1u);
}

} // namespace
