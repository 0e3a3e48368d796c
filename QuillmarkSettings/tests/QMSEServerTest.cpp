// The dialog's lists from real data sources: a private MariaDB server (databases without the
// system schemas, tables, columns, grouping) and the SQLite ODBC driver; a wrong port gives one
// alert and empty lists.
#include "QMSEFixture.h"

#include "MariaDBServer.h"

#include <sql.h>
#include <sqlext.h>

using namespace qmse::test;
using kxco::test::MariaDBServer;

namespace
{

class ServerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_server = std::make_unique<MariaDBServer>();
        // The program holds one connection to the SQLite data source for its whole life, so
        // the driver manager and the driver stay loaded after the connector is unloaded and
        // what they keep for the process is not taken for a leak.
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s_odbc) == SQL_SUCCESS)
        {
            SQLSetEnvAttr(s_odbc, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            if (SQLAllocHandle(SQL_HANDLE_DBC, s_odbc, &s_connection) == SQL_SUCCESS)
                SQLConnect(s_connection, reinterpret_cast<SQLCHAR*>(const_cast<char*>("kxsqlite")),
                           SQL_NTS, nullptr, 0, nullptr, 0);
        }
        if (m_server->Ok())
            m_server->Execute("CREATE DATABASE qmse_shop; USE qmse_shop;"
                              "CREATE TABLE items (Code VARCHAR(20) PRIMARY KEY, Title TEXT);");
    }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<MariaDBServer> m_server;
    static inline SQLHENV s_odbc = SQL_NULL_HENV;
    static inline SQLHDBC s_connection = SQL_NULL_HDBC;
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

class QMSEServerTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    }
    std::string MySQL(const std::string& name, int port, const std::string& database,
                      const std::string& table) const
    {
        return FreshRecord(name, {{"IPNumber", "127.0.0.1"},
                                  {"PortNumber", std::to_string(port)},
                                  {"User", MariaDBServer::kUser},
                                  {"Password", "pa&apos;ss}w{rd"},
                                  {"Database", database},
                                  {"Datatable", table},
                                  {"DataID", "ID"},
                                  {"SelectedConnection", "mySQL"}});
    }

    MariaDBServer* server = nullptr;
};

TEST_F(QMSEServerTest, MySQLListsDatabasesTablesAndColumns)
{
    WritePrefs(kSuiteFile, Header("M", "kFalse") + MySQL("M", server->Port(), "kxtest", "products"));
    std::string databases, tables, ids, grouping, tablesOfShop;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   databases = Entries(dialog, kQMSEBaseNameWidgetID);
                   tables = Entries(dialog, kQMSEBaseTableWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   grouping = Entries(dialog, kQMSEGroupUsingListFieldWidgetID);
                   EXPECT_EQ(Text(dialog, kQMSEBaseIDFieldWidgetID), "ID");
                   EXPECT_EQ(Alerts(), std::vector<std::string>{});
                   // Another database (its tables lack the one chosen, which the server says): the setting is saved and the tables asked again.
                   kx::ui::ChooseEntry(dialog.GetDialogPanel(), kQMSEBaseNameWidgetID, "qmse_shop");
                   tablesOfShop = Entries(dialog, kQMSEBaseTableWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    EXPECT_NE(databases.find("kxtest|"), std::string::npos);
    EXPECT_NE(databases.find("qmse_shop|"), std::string::npos);
    for (const char* system : {"information_schema|", "mysql|", "performance_schema|", "sys|"})
        EXPECT_EQ(databases.find(system), std::string::npos) << system;
    EXPECT_EQ(tables, "codes|products|wide|");
    EXPECT_EQ(ids, "ID|Name|Grp|Notes|");
    EXPECT_EQ(grouping, "None|ID|Name|Grp|Notes|");
    EXPECT_EQ(tablesOfShop, "items|");
    EXPECT_NE(ReadPrefs(kSuiteFile).find("<Database>qmse_shop</Database>"), std::string::npos);
}

TEST_F(QMSEServerTest, AWrongPortAlertsOnceAndEmptiesTheLists)
{
    WritePrefs(kSuiteFile, Header("M", "kFalse") +
                               MySQL("M", server->Port(), "kxtest", "products") + "\r" +
                               MySQL("Bad", 1, "kxtest", "products"));
    std::string databases, tables, ids, database;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   ASSERT_FALSE(Entries(dialog, kQMSEBaseTableWidgetID).empty());
                   kx::ui::ChooseEntry(dialog.GetDialogPanel(), kQMSESettingWidgetID, "Bad");
                   databases = Entries(dialog, kQMSEBaseNameWidgetID);
                   tables = Entries(dialog, kQMSEBaseTableWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   database = Text(dialog, kQMSEBaseNameWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    EXPECT_EQ(Alerts(), std::vector<std::string>{"NOT CONNECTED TO BASE"});
    EXPECT_EQ(databases, "");
    EXPECT_EQ(tables, "");
    EXPECT_EQ(ids, "");
    EXPECT_EQ(database, "kxtest"); // the value shown is kept for the next save
}

TEST_F(QMSEServerTest, ODBCListsTheTablesOfTheSQLiteSource)
{
    WritePrefs(kSuiteFile, Header("O", "kFalse") +
                               FreshRecord("O", {{"PortNumber", "3306"},
                                                 {"SelectedConnection", "ODBC"},
                                                 {"ODBCBase", "kxsqlite"},
                                                 {"Datatable", "products"}}));
    std::string databases, tables, ids;
    ShowDialog("Kestrix Suite",
               [&](IDialog& dialog)
               {
                   databases = Entries(dialog, kQMSEBaseNameWidgetID);
                   tables = Entries(dialog, kQMSEBaseTableWidgetID);
                   ids = Entries(dialog, kQMSEBaseIDFieldWidgetID);
                   kx::ui::PressCancel(dialog);
               });
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    EXPECT_EQ(databases, "");
    EXPECT_NE(tables.find("products|"), std::string::npos);
    EXPECT_NE(tables.find("codes|"), std::string::npos);
    EXPECT_EQ(ids.rfind("ID|Name|", 0), 0u);
}

} // namespace
