// What one edit costs the server: a value retyped in the 40-record catalogue built from the
// private MariaDB server (app.ui) and written back through the palette menu's "Write Linked Text
// Back", over MySQL and MariaDB's ODBC driver, with every command the write-back sends counted
// by the server itself (its general log): a few, whatever the number of records on the pages.
#include "CatalogueMariaDBFixture.h"
#include "MariaDBGeneralLog.h"

using namespace catalogue::test;
using kxco::test::MariaDBGeneralLog;

TEST_F(CatalogueMariaDB, OneEditCostsTheServerAFewCommands)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    std::map<std::string, std::string> odbc = ServerSetting();
    odbc["SelectedConnection"] = "ODBC";
    odbc["ODBCBase"] = "kxmaria";
    for (const auto& setting : {ServerSetting(), odbc})
    {
        SCOPED_TRACE(setting.at("SelectedConnection"));
        CatalogueBuild build(setting);
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
            << said;
        MariaDBGeneralLog commands(*server);
        ASSERT_TRUE(commands.On()) << server->Problem();
        std::string errors;
        ASSERT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                            {build.Document(), R"([{"text": "Desk Lamp", "start": 5, "end": 9,
                                                   "typed": "Light"}, {"writeBack": true}])"},
                            &said, &errors),
                  0)
            << said << errors;
        EXPECT_EQ(said, "alert: 1 edit was written back to the base setting \"Catalogue\".\n"
                        "writeback: true\n")
            << errors;
        const std::vector<std::string> sent = commands.Commands();
        // The check of the base, the record read once to compare it with the page, and the
        // update with its read back, over one connection; each statement prepared, run and
        // closed; the connection reads once how the server lists it (so that a KILL reaches its
        // own session only). Not one read per item of the document (40 records on the pages,
        // 200 items).
        // Over ODBC more commands: the driver's own set-up below.
        const std::size_t most = setting.at("SelectedConnection") == "mySQL" ? 28 : 32;
        EXPECT_LE(sent.size(), most) << testing::PrintToString(sent);
        EXPECT_EQ(commands.Connections(), 1u) << testing::PrintToString(sent);
        // MariaDB's ODBC driver sets each connection up with four statements of its own.
        const auto driversOwn = [](const std::string& c)
        {
            return c.starts_with("Query: SET SESSION SQL_AUTO_IS_NULL") ||
                   c.starts_with("Query: SET autocommit") ||
                   c.starts_with("Query: SET session_track_");
        };
        const auto statements = std::count_if(
            sent.begin(), sent.end(),
            [&](const std::string& c)
            { return (c.starts_with("Query: ") || c.starts_with("Execute: ")) && !driversOwn(c); });
        EXPECT_LE(statements, 10) << testing::PrintToString(sent);
        const auto reads =
            std::count_if(sent.begin(), sent.end(),
                          [](const std::string& c) {
                              return c.starts_with("Execute: SELECT * FROM `products` WHERE `ID`");
                          });
        EXPECT_EQ(reads, 1) << testing::PrintToString(sent);
        EXPECT_TRUE(server->Execute("UPDATE kxtest.products SET Name = 'Desk Lamp' WHERE ID = "
                                    "'KX003';"));
    }
}
