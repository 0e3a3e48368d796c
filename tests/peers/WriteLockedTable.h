// A session of a MariaDB server that holds a table write-locked while it lives: every other
// session's statement on the table waits for it (a server that logs in and does not answer).
#pragma once

#include <mysql.h>

#include <string>

namespace kx::test
{

class WriteLockedTable
{
public:
    WriteLockedTable(int port, const char* user, const char* password, const char* database,
                     const std::string& table)
    {
        m_session = mysql_init(nullptr);
        m_locked = m_session != nullptr &&
                   mysql_real_connect(m_session, "127.0.0.1", user, password, database,
                                      unsigned(port), nullptr, 0) != nullptr &&
                   mysql_query(m_session, ("LOCK TABLES " + table + " WRITE").c_str()) == 0;
    }
    ~WriteLockedTable() { mysql_close(m_session); }
    WriteLockedTable(const WriteLockedTable&) = delete;
    WriteLockedTable& operator=(const WriteLockedTable&) = delete;

    // Whether the lock is held.
    bool Locked() const { return m_locked; }

private:
    MYSQL* m_session = nullptr;
    bool m_locked = false;
};

} // namespace kx::test
