// The MySQL and ODBC back ends' tests: the connector in a host, and the private MariaDB server
// of the test program (with the SQLite file database beside it).
#pragma once

#include "ConnectorFixture.h"
#include "MariaDBServer.h"

#include <fstream>

namespace kxco::test
{

class SQLBase : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    }
    std::string MySQL(const std::string& table, const std::string& id = "ID",
                      const std::string& group = "", const std::string& contents = "",
                      const std::string& list = "Name", const std::string& query = "") const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[4] = MariaDBServer::kPassword;
        s[5] = MariaDBServer::kDatabase;
        s[6] = table;
        s[7] = id;
        s[10] = "mySQL";
        s[14] = group;
        s[15] = contents;
        s[16] = query;
        s[21] = list;
        return s.Text();
    }
    // The settings of a table of the server reached through a proxy at port.
    std::string MySQLAt(int port, const std::string& table, const std::string& id = "ID") const
    {
        std::string settings = MySQL(table, id);
        const std::string own = ";" + std::to_string(server->Port()) + ";";
        settings.replace(settings.find(own), own.size(), ";" + std::to_string(port) + ";");
        return settings;
    }
    std::string ODBC(const std::string& dsn, const std::string& table, const std::string& id = "ID",
                     const std::string& group = "", const std::string& contents = "",
                     const std::string& list = "Name", const std::string& query = "") const
    {
        SettingsValues s;
        s[3] = MariaDBServer::kUser;
        s[4] = MariaDBServer::kPassword;
        s[6] = table;
        s[7] = id;
        s[10] = "ODBC";
        s[11] = dsn;
        s[14] = group;
        s[15] = contents;
        s[16] = query;
        s[21] = list;
        return s.Text();
    }
    int32 Update(const std::string& type, const std::string& dsn, const std::string& table,
                 const std::string& field, const std::string& key, const WideString& value,
                 const std::string& id = "Code") const
    {
        return Remote()->SendUpdateBaseFieldWithInfo(
            value, field.c_str(), key.c_str(), "127.0.0.1", server->Port(), MariaDBServer::kUser,
            MariaDBServer::kPassword, MariaDBServer::kDatabase, table.c_str(), id.c_str(), type.c_str(),
            dsn.c_str(), "");
    }
    // A data source of MariaDB's driver for the test database at 127.0.0.1:port (a proxy in
    // front of the server): its name, added to the test's odbc.ini (the driver manager reads
    // the first section of a name).
    std::string MariaDBDataSourceAt(int port) const
    {
        const std::string name = "kxmariaat" + std::to_string(port);
        std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
            << "\n[" << name << "]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << port
            << "\nDatabase=" << MariaDBServer::kDatabase << "\n";
        return name;
    }
    MariaDBServer* server = nullptr;
};

} // namespace kxco::test
