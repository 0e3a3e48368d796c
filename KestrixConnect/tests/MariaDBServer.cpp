/*
 * Runs a private MariaDB server for the tests out of a random temporary folder, with an SQLite
 * database and ODBC settings beside it. The constructor installs a data folder, launches the
 * server, seeds it, then writes the ODBC files and seeds SQLite; a failed step leaves m_ok false
 * and its reason in m_problem. Start does the one-time installation and picks the port, while
 * Launch only starts the process and waits for an answer, so Restart can reuse it on the same
 * data. Execute and Query each open and close their own root connection over the Unix socket, so
 * no session state passes between calls.
 */
#include "MariaDBServer.h"

#include <mysql.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kxco::test
{

namespace
{
MariaDBServer* current = nullptr;

int FreePort()
{
    // The port in the zeroed address is 0, which makes the kernel pick a free one; getsockname
    // then reads it back. The socket is closed because mariadbd has to bind the port itself.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log)
{
    // These pointers borrow the strings in arguments, which have to live until posix_spawnp
    // returns; the list must end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is opened first and standard error then duplicated from it, so the order
    // matters. Appending lets the installer, the server and each restart share one log without
    // wiping what came before.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawnp looks the program up in PATH and returns an error number on failure, which
    // becomes -1 here.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The seed: UTF-8 text with a 4-byte character, CR, LF and TAB inside values, NULLs,
// apostrophes, a grouping column with the runs A, A, B, A, and a text key.
constexpr const char* kSeed = R"SQL(
CREATE DATABASE kxtest CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
USE kxtest;
CREATE TABLE products (ID INT PRIMARY KEY, Name VARCHAR(200), Grp VARCHAR(10), Notes TEXT NULL);
INSERT INTO products VALUES
 (0, 'Zero', 'Z', 'none'),
 (1, 'Pen 😀', 'A', CONCAT('cr', CHAR(13), 'lf', CHAR(10), 'tab', CHAR(9), 'end')),
 (2, 'Cup''s', 'A', NULL),
 (3, 'Ink', 'B', 'x'),
 (4, 'Pad', 'A', 'y');
CREATE TABLE codes (Code VARCHAR(40) PRIMARY KEY, Label TEXT);
INSERT INTO codes VALUES ('a''b', 'apostrophe'), ('x;y', 'semicolon'), ('100%', 'percent'),
 ('back\\slash', 'backslash'), ('q"uote', 'quote'), ('😀', 'emoji'), ('plain', 'plain');
CREATE TABLE wide (ID INT PRIMARY KEY, Body MEDIUMTEXT);
INSERT INTO wide VALUES (1, REPEAT('0123456789', 600));
)SQL";

} // namespace

MariaDBServer* MariaDBServer::Current()
{
    return current;
}

MariaDBServer::MariaDBServer()
{
    std::random_device seed;
    m_folder = (std::filesystem::temp_directory_path() /
                ("kxco-mariadb-" + std::to_string(seed()) + std::to_string(seed())))
                   .string();
    std::filesystem::create_directories(m_folder + "/data");
    m_socket = m_folder + "/mariadb.sock";
    m_ok = Start();
    if (m_ok)
    {
        // Comes after Start, which chooses the port written into odbc.ini.
        WriteODBCFiles();
        m_ok = SeedSQLite();
    }
    // Set even when the start failed, so a non-null Current() does not mean a running server:
    // callers still have to ask whether it is ok.
    current = this;
}

MariaDBServer::~MariaDBServer()
{
    current = nullptr;
    // The server has to be gone before its folder is removed, or it could still be writing there.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

namespace
{
// The end of a log, for a failure message: the folder holding it is removed with the server.
std::string LogTail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the last 2000 bytes: a log of 2500 loses its first 500. A log that cannot be opened
    // gives an empty text.
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}
} // namespace

bool MariaDBServer::Start()
{
    // The MariaDB server refuses to run as root unless told so with --user=root, as happens in
    // containers.
    const bool root = geteuid() == 0;
    const std::string log = m_folder + "/server.log";
    // A temporary folder of its own: servers started side by side by other test programs
    // otherwise share /tmp, where their temporary table names can collide.
    const std::string temporary = m_folder + "/tmp";
    std::error_code made;
    std::filesystem::create_directories(temporary, made);
    // The "normal" method gives root an empty password, which the probe in Launch, Execute and
    // Query log in with whatever system user runs the tests.
    std::vector<std::string> install = {"mariadb-install-db", "--no-defaults",
                                        "--auth-root-authentication-method=normal",
                                        "--skip-test-db", "--datadir=" + m_folder + "/data",
                                        "--tmpdir=" + temporary};
    if (root)
        install.push_back("--user=root");
    const pid_t installer = Spawn(install, log);
    int status = 0;
    // The exit code means something only if the process ended by itself, so WIFEXITED is asked
    // before WEXITSTATUS.
    if (installer < 0 || waitpid(installer, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
    {
        m_problem = "mariadb-install-db failed:\n" + LogTail(log);
        return false;
    }
    // Chosen once and kept in m_port, so a restarted server answers where odbc.ini says.
    m_port = FreePort();
    if (!Launch())
        return false;
    const std::string user = std::string("'") + kUser + "'@'%'";
    // One batch that stops at its first error, so a bad seed also leaves the user uncreated. The
    // doubled apostrophe in the password is SQL's escape for a single one.
    return Execute(std::string(kSeed) + "CREATE USER " + user + " IDENTIFIED BY 'pa''ss}w{rd';" +
                   "GRANT ALL ON *.* TO " + user + ";");
}

void MariaDBServer::Stop()
{
    // Lets Stop be called twice or after a failed spawn. It also matters for kill: a pid of -1
    // would signal every process this user may signal, and 0 the whole process group.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Waits until the shutdown is complete, so that Launch can take the same data folder, socket
    // and port again, and reaps the child.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

bool MariaDBServer::Restart()
{
    Stop();
    m_ok = Launch();
    // A session made in the second its server started cannot be told from another program's
    // after a restart within that second, and the suite never ends one: the tests' sessions after
    // a restart are made once that second has passed, as a user's would be.
    for (int attempt = 0; m_ok && attempt < 300; ++attempt)
    {
        // Sleeps 20 ms between at most 300 looks, about 6 seconds. A failed query gives no rows
        // and counts as "not yet"; running out of looks leaves m_ok true.
        const auto rows = Query("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                                " WHERE VARIABLE_NAME = 'UPTIME'");
        if (rows.size() == 1 && rows.front().size() == 1 &&
            std::stol(rows.front().front().value_or("0")) >= 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_ok;
}

bool MariaDBServer::Launch()
{
    const bool root = geteuid() == 0;
    const std::string log = m_folder + "/server.log";
    const std::string temporary = m_folder + "/tmp";
    std::vector<std::string> server = {"mariadbd", "--no-defaults", "--datadir=" + m_folder + "/data",
                                       "--socket=" + m_socket, "--port=" + std::to_string(m_port),
                                       "--bind-address=127.0.0.1", "--skip-log-bin",
                                       "--innodb-buffer-pool-size=16M", "--pid-file=" + m_folder + "/pid",
                                       "--tmpdir=" + temporary};
    if (root)
        server.push_back("--user=root");
    m_pid = Spawn(server, log);
    if (m_pid < 0)
    {
        m_problem = "mariadbd could not be started";
        return false;
    }
    // Up to 300 tries 100 ms apart, about 30 seconds of waiting. Each try uses a fresh handle,
    // closed whether or not it connected. After a timeout m_pid stays set, so Stop still ends the
    // process.
    for (int attempt = 0; attempt < 300; ++attempt)
    {
        MYSQL* probe = mysql_init(nullptr);
        if (mysql_real_connect(probe, nullptr, "root", "", nullptr, 0, m_socket.c_str(), 0))
        {
            mysql_close(probe);
            return true;
        }
        mysql_close(probe);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_problem = "mariadbd did not answer:\n" + LogTail(log);
    return false;
}

bool MariaDBServer::Execute(const std::string& statements)
{
    MYSQL* connection = mysql_init(nullptr);
    mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Without CLIENT_MULTI_STATEMENTS the server would reject text holding several statements
    // separated by semicolons.
    bool ok = mysql_real_connect(connection, nullptr, "root", "", nullptr, 0, m_socket.c_str(),
                                 CLIENT_MULTI_STATEMENTS) != nullptr &&
              mysql_query(connection, statements.c_str()) == 0;
    // Every statement's result has to be fetched before the next one is reached, and an error in a
    // later statement shows only here. mysql_next_result gives 0 for another result, -1 for no
    // more and a positive number for an error.
    while (ok)
    {
        if (MYSQL_RES* result = mysql_store_result(connection))
            mysql_free_result(result);
        const int next = mysql_next_result(connection);
        if (next == -1)
            break;
        ok = next == 0;
    }
    // The message belongs to the connection, so it is copied before the close.
    if (!ok)
        m_problem = mysql_error(connection);
    mysql_close(connection);
    return ok;
}

std::vector<std::vector<std::optional<std::string>>>
MariaDBServer::Query(const std::string& statement)
{
    // A failed connection or statement returns no rows, just like an empty result, and leaves
    // m_problem untouched.
    std::vector<std::vector<std::optional<std::string>>> rows;
    MYSQL* connection = mysql_init(nullptr);
    mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    MYSQL_RES* result = nullptr;
    if (mysql_real_connect(connection, nullptr, "root", "", kDatabase, 0, m_socket.c_str(), 0) &&
        mysql_query(connection, statement.c_str()) == 0 &&
        (result = mysql_store_result(connection)) != nullptr)
        while (MYSQL_ROW values = mysql_fetch_row(result))
        {
            // The lengths keep values with NUL bytes whole. SQL NULL arrives as a null pointer and
            // becomes nullopt, distinct from an empty string.
            const unsigned long* lengths = mysql_fetch_lengths(result);
            auto& row = rows.emplace_back();
            for (unsigned int c = 0; c < mysql_num_fields(result); ++c)
                row.push_back(values[c]
                                  ? std::optional<std::string>(std::string(values[c], lengths[c]))
                                  : std::nullopt);
        }
    if (result != nullptr)
        mysql_free_result(result);
    mysql_close(connection);
    return rows;
}

void MariaDBServer::WriteODBCFiles()
{
    std::ofstream(m_folder + "/odbcinst.ini")
        << "[MariaDB]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n\n"
        << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream(m_folder + "/odbc.ini")
        << "[kxmaria]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << m_port
        << "\nDatabase=kxtest\n\n[kxsqlite]\nDriver=SQLite3\nDatabase=" << m_folder
        << "/test.db\n\n[kxnotadb]\nDriver=SQLite3\nDatabase=" << m_folder
        << "/notadb.db\n\n[kxmissing]\nDriver=SQLite3\nDatabase=" << m_folder << "/missing.db\n";
    // A file that is no database, long enough for SQLite to look at its header.
    std::ofstream(m_folder + "/notadb.db")
        << "ID\tName\nKX001\tPencil, a text file and no database\n";
    // Changes this process's own environment, where unixODBC looks for the folder of odbcinst.ini
    // and the path of odbc.ini, so it has to happen before the first ODBC connection.
    setenv("ODBCSYSINI", m_folder.c_str(), 1);
    setenv("ODBCINI", (m_folder + "/odbc.ini").c_str(), 1);
}

bool MariaDBServer::SeedSQLite()
{
    sqlite3* db = nullptr;
    if (sqlite3_open((m_folder + "/test.db").c_str(), &db) != SQLITE_OK)
    {
        m_problem = "sqlite3_open failed";
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return false;
    }
    char* error = nullptr;
    // Holds the same products and codes as the MariaDB seed, so tests can expect equal records.
    // SQLite has no backslash escapes: C++ turns the two backslashes into the one stored, while
    // MariaDB's raw text keeps both and its SQL parser makes them one. The wide body is 6000
    // characters in both, though of different digits.
    const int result = sqlite3_exec(
        db,
        "CREATE TABLE products (ID INTEGER PRIMARY KEY, Name TEXT, Grp TEXT, Notes TEXT);"
        "INSERT INTO products VALUES (0, 'Zero', 'Z', 'none'), (1, 'Pen \xF0\x9F\x98\x80', 'A', "
        "'cr' || char(13) || 'lf' || char(10) || 'tab' || char(9) || 'end'), (2, 'Cup''s', 'A', NULL),"
        " (3, 'Ink', 'B', 'x'), (4, 'Pad', 'A', 'y');"
        "CREATE TABLE codes (Code TEXT PRIMARY KEY, Label TEXT);"
        "INSERT INTO codes VALUES ('a''b', 'apostrophe'), ('x;y', 'semicolon'), ('100%', 'percent'),"
        " ('back\\slash', 'backslash'), ('q\"uote', 'quote'), ('\xF0\x9F\x98\x80', 'emoji'),"
        " ('plain', 'plain');"
        "CREATE TABLE wide (ID INTEGER PRIMARY KEY, Body TEXT);"
        "INSERT INTO wide VALUES (1, printf('%.6000c', '7'));",
        nullptr, nullptr, &error);
    // The message may be null even on failure, hence the fallback; it is copied into m_problem
    // before sqlite3_free releases it.
    if (result != SQLITE_OK)
        m_problem = error ? error : "sqlite3_exec failed";
    sqlite3_free(error);
    sqlite3_close(db);
    return result == SQLITE_OK;
}

} // namespace kxco::test
