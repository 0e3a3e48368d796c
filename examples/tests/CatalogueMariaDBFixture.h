// The catalogue's tests against the private MariaDB server of the test program (started by its
// environment, CatalogueMariaDBTest.cpp): the loader, the settings that point the catalogue at
// the server's table, and the rows as the server holds them.
#pragma once

#include "CatalogueBuildFixture.h"
#include "MariaDBServer.h"

#include <mysql.h>

namespace catalogue::test
{

using kxco::test::MariaDBServer;

class CatalogueMariaDB : public kxco::test::ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        server = MariaDBServer::Current();
        if (server == nullptr || !server->Ok())
            GTEST_SKIP() << "no private MariaDB server: "
                         << (server != nullptr ? server->Problem() : "not started");
    }

    // Runs the loader as the server's test user; the password travels in MYSQL_PWD.
    int Load(const std::string& arguments, std::string* said)
    {
        return RunTool("MYSQL_PWD=" + Quoted(MariaDBServer::kPassword) + " " +
                           Quoted(KX_CATALOGUE_LOADER) + " --port " +
                           std::to_string(server->Port()) + " --user " + MariaDBServer::kUser +
                           " --database " + MariaDBServer::kDatabase + " " + arguments,
                       said);
    }

    // The base setting "Catalogue" on the server's table, records found by the field key.
    std::string MySQLSettings(const std::string& table, const std::string& key = "ID")
    {
        std::map<std::string, std::string> setting = BaseSetting("Catalogue");
        setting["DataID"] = key;
        setting["SelectedConnection"] = "mySQL";
        setting["IPNumber"] = "127.0.0.1";
        setting["PortNumber"] = std::to_string(server->Port());
        setting["User"] = MariaDBServer::kUser;
        setting["Password"] = MariaDBServer::kPassword;
        setting["Database"] = MariaDBServer::kDatabase;
        setting["Datatable"] = table;
        setting["FileBase"] = "";
        return SettingsString(setting);
    }

    // The values of the base setting "Catalogue" that point it at the table "products".
    std::map<std::string, std::string> ServerSetting() const
    {
        return {{"SelectedConnection", "mySQL"},
                {"IPNumber", "127.0.0.1"},
                {"PortNumber", std::to_string(server->Port())},
                {"User", MariaDBServer::kUser},
                {"Password", MariaDBServer::kPassword},
                {"Database", MariaDBServer::kDatabase},
                {"Datatable", "products"},
                {"FileBase", ""}};
    }

    // The rows a query gives, each row's values joined by "|" (NULL as "NULL"); read through a
    // connection of its own, in utf8mb4.
    std::vector<std::string> Rows(const char* query) const
    {
        std::vector<std::string> rows;
        MYSQL* connection = mysql_init(nullptr);
        if (mysql_real_connect(connection, "127.0.0.1", MariaDBServer::kUser,
                               MariaDBServer::kPassword, MariaDBServer::kDatabase,
                               unsigned(server->Port()), nullptr, 0) == nullptr ||
            mysql_set_character_set(connection, "utf8mb4") != 0 ||
            mysql_query(connection, query) != 0)
        {
            ADD_FAILURE() << mysql_error(connection);
            mysql_close(connection);
            return rows;
        }
        if (MYSQL_RES* result = mysql_store_result(connection))
        {
            const unsigned columns = mysql_num_fields(result);
            while (MYSQL_ROW row = mysql_fetch_row(result))
            {
                std::string joined;
                for (unsigned c = 0; c < columns; ++c)
                    joined += (c > 0 ? "|" : "") + std::string(row[c] != nullptr ? row[c] : "NULL");
                rows.push_back(joined);
            }
            mysql_free_result(result);
        }
        mysql_close(connection);
        return rows;
    }

    MariaDBServer* server = nullptr;
};

} // namespace catalogue::test
