// A private MariaDB server for the tests: a temporary data folder, a free port on 127.0.0.1,
// a user "kx" with a password, and the database "kxtest" seeded with the test tables. Private
// odbc.ini and odbcinst.ini name it (DSN "kxmaria") and a SQLite file database ("kxsqlite")
// that holds the same tables; "kxnotadb" names a text file and "kxmissing" a file that is not
// there (SQLite's driver makes it, empty, on the first connection).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kxco::test
{

class MariaDBServer
{
public:
    // Starts the server and seeds it; Ok() tells whether it runs.
    MariaDBServer();
    ~MariaDBServer();
    MariaDBServer(const MariaDBServer&) = delete;
    MariaDBServer& operator=(const MariaDBServer&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Problem() const { return m_problem; }
    int Port() const { return m_port; }
    const std::string& Folder() const { return m_folder; }
    // Stops the server and starts it again on the same port and data: every session ends, and
    // the ids of the new ones start afresh. False (and Problem()) when it does not answer again.
    bool Restart();
    // Runs statements as root; false (and Problem()) when one fails.
    bool Execute(const std::string& statements);
    // The rows of a statement run as root, each value as the server writes it as text (its
    // text protocol, as the `mariadb` client shows it), nullopt for NULL; none when it fails.
    std::vector<std::vector<std::optional<std::string>>> Query(const std::string& statement);

    static constexpr const char* kUser = "kx";
    static constexpr const char* kPassword = "pa'ss}w{rd";
    static constexpr const char* kDatabase = "kxtest";

    // The running server of the test program (started by its environment).
    static MariaDBServer* Current();

private:
    bool Start();
    // Starts mariadbd on the data folder and waits until it answers.
    bool Launch();
    void Stop();
    void WriteODBCFiles();
    bool SeedSQLite();

    std::string m_folder;
    std::string m_socket;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_ok = false;
    std::string m_problem;
};

// The server's global sql_mode while it lives (connections made meanwhile take it), the server's
// own again however the test ends.
class ServerMode
{
public:
    ServerMode(MariaDBServer& server, const std::string& mode) : m_server(server)
    {
        const auto rows = server.Query("SELECT @@GLOBAL.sql_mode");
        if (!rows.empty() && !rows.front().empty() && rows.front().front())
            m_before = *rows.front().front();
        m_set = server.Execute("SET GLOBAL sql_mode = '" + mode + "';");
    }
    ~ServerMode() { m_server.Execute("SET GLOBAL sql_mode = '" + m_before + "';"); }
    ServerMode(const ServerMode&) = delete;
    ServerMode& operator=(const ServerMode&) = delete;
    bool Set() const { return m_set; }

private:
    MariaDBServer& m_server;
    std::string m_before;
    bool m_set = false;
};

} // namespace kxco::test
