// The roads of the statement-time tests to the private MariaDB server (the MySQL client library
// and MariaDB's ODBC driver) as a build reads its data, and the server's count of the statements
// its sessions still run.
#pragma once

#include "DorvelSQL.h"
#include "MariaDBServer.h"
#include "WideString.h"
#include "iODBCConnecter.h"

#include <mysql.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kxco::test
{

inline std::chrono::milliseconds Elapsed(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// How many statements of the server's sessions hold text now. Looks at the process list (this
// count's own and another count's that has just answered hold text too) are not counted.
inline int RunningStatements(int port, const std::string& text)
{
    MYSQL* db = mysql_init(nullptr);
    int count = -1;
    const std::string sql = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                            "'%" +
                            text +
                            "%' AND INFO NOT LIKE '%information_schema.PROCESSLIST%'"
                            " AND ID <> CONNECTION_ID()";
    if (mysql_real_connect(db, "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                           MariaDBServer::kDatabase, unsigned(port), nullptr, 0) != nullptr &&
        mysql_query(db, sql.c_str()) == 0)
        if (MYSQL_RES* result = mysql_store_result(db))
        {
            if (MYSQL_ROW row = mysql_fetch_row(result))
                count = std::stoi(row[0]);
            mysql_free_result(result);
        }
    mysql_close(db);
    return count;
}

// The same count once the server has had until `until` to end them: a KILL QUERY is answered at
// once, and the killed session leaves the process list when it next looks at its flag.
inline int StatementsRunningAt(int port, const std::string& text,
                               std::chrono::steady_clock::time_point until)
{
    for (;;)
    {
        const int count = RunningStatements(port, text);
        if (count == 0 || std::chrono::steady_clock::now() >= until)
            return count;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The grouped loop of table on each road (search: the setting's own statement, its search words
// or nothing), to the server at port, MariaDB's driver through the data source dataSource.
struct LoopRoad
{
    const char* road;
    std::function<int32(WideString& answer, PMString* failure)> read;
};

inline std::vector<LoopRoad> GroupLoopRoads(const std::string& dataSource, int port,
                                            const std::string& table, const std::string& search)
{
    return {
        {"ODBC, MariaDB's driver",
         [=](WideString& answer, PMString* failure)
         {
             return fetchRecordGroupLoopODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                             PMString(dataSource), PMString(table), answer,
                                             PMString(search), "", "", WideString(), failure);
         }},
        {"MySQL, the client library",
         [=](WideString& answer, PMString* failure)
         {
             return fetchRecordGroupLoopSQL("127.0.0.1", port, MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            PMString(table), answer, PMString(search), "", "",
                                            WideString(), failure);
         }},
    };
}

// The two roads to the test server as a build reads its data: the grouped loop of a statement of
// the setting's own, and the column list of the table.
struct ReadRoad
{
    const char* name;
    std::function<int32(const std::string& query, WideString& answer, PMString* failure)> loop;
    std::function<int32(WideString& answer)> columns;
};

inline const ReadRoad kReadRoads[] = {
    {"ODBC, MariaDB's driver",
     [](const std::string& query, WideString& answer, PMString* failure)
     {
         return fetchRecordGroupLoopODBC(MariaDBServer::kUser, MariaDBServer::kPassword, "kxmaria",
                                         "products", answer, PMString(query), "", "", WideString(),
                                         failure);
     },
     [](WideString& answer)
     {
         return fetchColumnListODBC(MariaDBServer::kUser, MariaDBServer::kPassword, "kxmaria",
                                    "products", answer);
     }},
    {"MySQL, the client library",
     [](const std::string& query, WideString& answer, PMString* failure)
     {
         return fetchRecordGroupLoopSQL("127.0.0.1", MariaDBServer::Current()->Port(),
                                        MariaDBServer::kUser, MariaDBServer::kPassword,
                                        MariaDBServer::kDatabase, "products", answer,
                                        PMString(query), "", "", WideString(), failure);
     },
     [](WideString& answer)
     {
         return fetchColumnListSQL("127.0.0.1", MariaDBServer::Current()->Port(),
                                   MariaDBServer::kUser, MariaDBServer::kPassword,
                                   MariaDBServer::kDatabase, "products", "", answer);
     }},
};

} // namespace kxco::test
