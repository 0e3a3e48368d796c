// Every command the user "kx" sends a private MariaDB server while the log lives (connections,
// statements, their preparation and closing), as the server's general log lists them: what a
// road costs the server, counted by the server itself.
#pragma once

#include "MariaDBServer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kxco::test
{

class MariaDBGeneralLog
{
public:
    explicit MariaDBGeneralLog(MariaDBServer& server) : m_server(server)
    {
        m_on = server.Execute("SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 0;"
                              " TRUNCATE TABLE mysql.general_log; SET GLOBAL general_log = 1;");
    }
    ~MariaDBGeneralLog() { m_server.Execute("SET GLOBAL general_log = 0;"); }
    MariaDBGeneralLog(const MariaDBGeneralLog&) = delete;
    MariaDBGeneralLog& operator=(const MariaDBGeneralLog&) = delete;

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

    // How many of the commands so far are of one of types ("Query", "Execute").
    std::size_t Count(const std::vector<std::string>& types)
    {
        const std::vector<std::string> all = Commands();
        return std::size_t(std::count_if(all.begin(), all.end(),
                                         [&](const std::string& command)
                                         {
                                             return std::any_of(
                                                 types.begin(), types.end(),
                                                 [&](const std::string& type)
                                                 { return command.starts_with(type + ": "); });
                                         }));
    }

    // How many connections made the commands so far.
    std::size_t Connections()
    {
        const auto rows = m_server.Query("SELECT COUNT(DISTINCT thread_id) FROM mysql.general_log "
                                         "WHERE user_host LIKE 'kx[%'");
        return rows.size() == 1 && rows[0].size() == 1 && rows[0][0]
                   ? std::size_t(std::stoul(*rows[0][0]))
                   : 0;
    }

private:
    MariaDBServer& m_server;
    bool m_on = false;
};

} // namespace kxco::test
