// A refresh pass's record fetches over one ODBC connection (ODBCRecordSession): its columns
// read once per table, a lock waited for once, and the checks that end the session's fetches.
#include "iODBCConnecter.h"

#include "IKXCORemote.h"
#include "KXCOLockWait.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnecterParts.h"
#include "iODBCConnection.h"

#include <map>
#include <memory>
#include <string>

using namespace KXCOODBC;

struct ODBCRecordSession::State
{
    Connection connection;
    bool open = false;
    PMString whyNotConnected;
    std::map<std::u16string, TableColumns> columns; // by table name, read once

    // On the main thread a MariaDB server's lock is waited for once a session, in tries of a
    // second, shown and ended by a cancel or the script's limit (KXCOLockWait.h).
    std::unique_ptr<KXCOLockWait> wait;
    PMString dataSource;

    State(const PMString& user, const PMString& password, const PMString& dataSource)
        : connection(user, password, dataSource), dataSource(dataSource)
    {
        open = Open(connection);
        if (!open)
            whyNotConnected = NotConnectedSentence(dataSource, connection);
        else if (!KXCOOnWorkerThread() && connection.Driver() == DriverKind::kMariaDB &&
                 connection.Run(u"SET SESSION lock_wait_timeout = 1, innodb_lock_wait_timeout = 1",
                                {}, nullptr))
            wait = std::make_unique<KXCOLockWait>(PMString("Waiting for a lock on the ODBC data source \"") +
                                                  dataSource + "\"");
    }

    // Whether a read that failed met a lock and is to be tried again.
    bool TryAgain()
    {
        // A statement that ran into the deadline ends the wait: the source is not asked again.
        return wait != nullptr && !connection.RanIntoDeadline() &&
               RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked && wait->TryAgain();
    }

    // A statement that ran into the deadline, or that met a lock held past the wait, ends the
    // session's fetches, told as a connection that failed, so that the pass does not ask the
    // data source again (nor check the base, a second wait for the lock).
    int32 Checked(int32 status, const PMString& table)
    {
        if (open && connection.RanIntoDeadline())
        {
            open = false;
            whyNotConnected =
                PMString("The ODBC data source \"" + dataSource.GetUTF8String() +
                         "\" did not answer (" + KXCOLockWords(connection.LastDiagnostic()) + ").");
        }
        else if (open && status != 0 && RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked)
        {
            open = false;
            whyNotConnected = TableNotReadSentence(dataSource, table, connection);
        }
        return status;
    }

    const TableColumns& Columns(const PMString& table)
    {
        auto found = columns.find(table.GetUTF16String());
        if (found == columns.end())
        {
            TableColumns read = ColumnsOf(connection, table);
            while (!read.names && TryAgain())
            {
                connection.ForgetDiagnostic();
                read = ColumnsOf(connection, table);
            }
            found = columns.emplace(table.GetUTF16String(), std::move(read)).first;
        }
        return found->second;
    }
};

ODBCRecordSession::ODBCRecordSession(const PMString& user, const PMString& password,
                                     const PMString& dataSource)
    : m_state(std::make_unique<State>(user, password, dataSource))
{
}

ODBCRecordSession::~ODBCRecordSession() = default;

PMString ODBCRecordSession::WhyNotConnected() const
{
    return m_state->whyNotConnected;
}

int32 ODBCRecordSession::ColumnList(const PMString& table, WideString& out)
{
    if (!m_state->open)
        return 1;
    const TableColumns& columns = m_state->Columns(table);
    if (!columns.names)
        return m_state->Checked(1, table);
    out = HeaderText(*columns.names);
    return 0;
}

std::string ODBCRecordSession::LastError() const
{
    return KXCOLockWords(m_state->connection.LastDiagnostic());
}

int32 ODBCRecordSession::SpecificRecord(const PMString& table, const PMString& idField,
                                        const PMString& key, const PMString& groupField,
                                        const PMString& groupContents,
                                        const WideString& wordStyling, WideString& out)
{
    if (!m_state->open)
    {
        out.clear();
        return 1;
    }
    const auto fetch = [&]
    {
        return SpecificRecordOn(m_state->connection, table, m_state->Columns(table), idField, key,
                                groupField, groupContents, wordStyling, out);
    };
    int32 status = fetch();
    while (status != 0 && m_state->TryAgain())
    {
        m_state->connection.ForgetDiagnostic();
        status = fetch();
    }
    return m_state->Checked(status, table);
}
