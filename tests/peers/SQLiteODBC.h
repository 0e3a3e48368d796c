// ODBC data sources without a server: SQLite databases named in a private odbc.ini beside a
// private odbcinst.ini (SQLite's ODBC driver), both in a folder of the test, with ODBCSYSINI and
// ODBCINI pointing there. unixODBC reads its configuration once a process: write it before the
// process's first connection, which keeps it for the life of the process (the driver manager's
// libraries stay loaded, so that the leak checker sees it held). Links with sqlite3 and libdl.
#pragma once

#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kx::test
{

// Data sources by name, each reading the SQLite database file given with it.
inline void
WriteSQLiteODBCConfig(const std::filesystem::path& folder,
                      const std::vector<std::pair<std::string, std::filesystem::path>>& sources)
{
    std::ofstream(folder / "odbcinst.ini")
        << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream ini(folder / "odbc.ini");
    for (const auto& [name, database] : sources)
        ini << "[" << name << "]\nDriver=SQLite3\nDatabase=" << database.string() << "\n\n";
    ini.close();
    setenv("ODBCSYSINI", folder.string().c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").string().c_str(), 1);
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

// Runs statements on the SQLite database at path (made when missing); the error, empty when
// they all ran.
inline std::string RunSQLite(const std::filesystem::path& path, const std::string& statements)
{
    sqlite3* db = nullptr;
    std::string problem;
    if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK)
        problem = db != nullptr ? sqlite3_errmsg(db) : "sqlite3_open failed";
    char* error = nullptr;
    if (problem.empty() &&
        sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        problem = error != nullptr ? error : "sqlite3_exec failed";
    sqlite3_free(error);
    sqlite3_close(db);
    return problem;
}

} // namespace kx::test
