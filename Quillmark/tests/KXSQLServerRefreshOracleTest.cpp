// The whole idle refresh of a catalogue on a MariaDB table, checked against documents built
// fresh from the current rows (KXSQLRefreshOracle.h).
#include "KXSQLRefreshOracle.h"
#include "KXSQLServerRefreshFixture.h"

#include "KXSQLIdleTask.h"

using namespace kxsql::test;

namespace
{

// Runs the shared oracle checks against a MariaDB table refreshed by the idle pass. SetUp hands
// StartOracle three things: the settings text for linked items, a function that writes a set of
// records to the table, and a function that runs one refresh. The tests then only choose a check
// or a walk from the base class.
class KXSQLServerRefreshOracleTest : public RefreshOracle<KXSQLServerRefreshTest>
{
protected:
    void SetUp() override
    {
        KXSQLServerRefreshTest::SetUp();
        // The settings below leave out the password, so this file must exist before the first
        // refresh.
        WriteProjectSettings();
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "qm_oracle";
        s[7] = "Code";
        s[10] = "mySQL";
        s[17] = folder.Text("Designs/");
        // A local copy lets the lambda capture the server pointer itself rather than the fixture.
        MariaDBServer* db = server;
        StartOracle({s.Text(),
                     [db](const std::vector<OracleRecord>& records)
                     {
                         // The whole table is replaced on each call, so a record missing from the
                         // new set is gone from the server too. Lines is a reserved word in MySQL
                         // and needs its backquotes.
                         std::string sql = "DROP TABLE IF EXISTS kxtest.qm_oracle;"
                                           "CREATE TABLE kxtest.qm_oracle (Code VARCHAR(20) PRIMARY KEY,"
                                           " Name VARCHAR(100), Price VARCHAR(20), `Lines` VARCHAR(40),"
                                           " EAN VARCHAR(20), Flag VARCHAR(4));"
                                           "INSERT INTO kxtest.qm_oracle VALUES ";
                         for (std::size_t i = 0; i < records.size(); ++i)
                         {
                             const OracleRecord& r = records[i];
                             // Only the first row goes without a leading comma: codes P1 and P2
                             // give ('P1',...),('P2',...).
                             sql += (i == 0 ? "('" : ",('") + r.code + "','" + r.name + "','" + r.price +
                                    "','" + r.lines + "','" + r.ean + "','" + r.flag + "')";
                         }
                         ASSERT_TRUE(db->Execute(sql + ";"));
                     },
                     [] { RefreshOpenDocuments(); }});
    }
};

TEST_F(KXSQLServerRefreshOracleTest, TenIdlePassesOverAnUnchangedCatalogueChangeNothing)
{
    CheckUnchangedPasses();
}

TEST_F(KXSQLServerRefreshOracleTest, OneChangedRowChangesExactlyItsItemsInOneUndoStep)
{
    CheckOneRecordChange();
}

TEST_F(KXSQLServerRefreshOracleTest, TypedEditsSurviveUntilTheirRowChanges)
{
    CheckTyping();
}

TEST_F(KXSQLServerRefreshOracleTest, ASeededWalkStaysTrueToTheRows)
{
    // Both seeds run in one test, so SetUp is not repeated between the two walks.
    for (unsigned seed : {4u, 5u})
        Walk(seed, 10);
}

TEST_F(KXSQLServerRefreshOracleTest, ASeededWalkWithLayoutEditsStaysTrueToTheRows)
{
    WalkWithEdits(6u, 10);
}

} // namespace
