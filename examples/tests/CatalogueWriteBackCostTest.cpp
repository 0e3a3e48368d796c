// What one edit costs the server: a value retyped in the 40-record catalogue built from the
// private MariaDB server (app.ui) and written back through the palette menu's "Write Linked Text
// Back", over MySQL and MariaDB's ODBC driver, with every command the write-back sends counted
// by the server itself (its general log): a few, whatever the number of records on the pages.
#include "CatalogueMariaDBFixture.h"

using namespace catalogue::test;

namespace
{

// Every command the user "kx" sends the server while it lives (connections, statements, their
// preparation and closing), as the server's general log lists them.
class ServerCommands
{
public:
    explicit ServerCommands(MariaDBServer& server) : m_server(server)
    {
        m_on = server.Execute("SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 0;"
                              " TRUNCATE TABLE mysql.general_log; SET GLOBAL general_log = 1;");
    }
    ~ServerCommands() { m_server.Execute("SET GLOBAL general_log = 0;"); }
    bool On() const { return m_on; }

    // The commands so far, "TYPE: argument" each (the argument cut at 80 bytes).
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (const auto& row :
             m_server.Query("SELECT command_type, LEFT(CONVERT(argument USING utf8mb4), 80) FROM "
                            "mysql.general_log WHERE user_host LIKE 'kx[%' ORDER BY event_time"))
            if (row.size() == 2 && row[0])
                commands.push_back(*row[0] + ": " + row[1].value_or(""));
        return commands;
    }

private:
    MariaDBServer& m_server;
    bool m_on = false;
};

} // namespace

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
        ServerCommands commands(*server);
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
        // update with its read back, each over a connection of its own: each statement prepared,
        // run and closed; each connection reads once how the server lists it (so that a KILL
        // reaches its own session only), and MariaDB's ODBC driver sets up each connection with
        // eight commands of its own. Not one read per item of the document (40 records on the
        // pages, 200 items).
        const std::size_t most = setting.at("SelectedConnection") == "mySQL" ? 28 : 55;
        EXPECT_LE(sent.size(), most) << testing::PrintToString(sent);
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
