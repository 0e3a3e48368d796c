// A refresh pass's record fetches over one ODBC connection (ODBCRecordSession): its columns
// read once per table, a lock waited for once, and the checks that end the session's fetches.
#include "iODBCConnecter.h"

#include "IKXCORemote.h"
#include "KXCOFieldWrite.h"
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

    PMString user, password;

    State(const PMString& user, const PMString& password, const PMString& dataSource, bool quiet)
        : connection(user, password, dataSource,
                     quiet ? Connection::Diagnosis::Kept : Connection::Diagnosis::Written),
          dataSource(dataSource), user(user), password(password)
    {
        open = quiet ? connection.IsOpen() : Open(connection);
        if (!open)
            whyNotConnected = NotConnectedSentence(dataSource, connection);
        else if (!KXCOOnWorkerThread() && connection.Driver() == DriverKind::kMariaDB &&
                 connection.Run(kSecondLockWait, {}, nullptr))
            wait = std::make_unique<KXCOLockWait>(PMString("Waiting for a lock on the ODBC data source \"") +
                                                  dataSource + "\"");
    }

    // Whether the last statement ran into the deadline, which ends the session's use of the
    // data source.
    bool LostToDeadline()
    {
        if (!open || !connection.RanIntoDeadline())
            return false;
        open = false;
        whyNotConnected =
            PMString("The ODBC data source \"" + dataSource.GetUTF8String() +
                     "\" did not answer (" + KXCOLockWords(connection.LastDiagnostic()) + ").");
        return true;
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
        if (LostToDeadline())
            return status;
        if (open && status != 0 && RefusalOf(connection.LastDiagnostic()) == kKXCORecordLocked)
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
                                     const PMString& dataSource, bool quiet)
    : m_state(std::make_unique<State>(user, password, dataSource, quiet))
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

PMString ODBCRecordSession::WhyUnreadable(const PMString& table, bool* locked)
{
    State& state = *m_state;
    if (locked != nullptr)
        *locked = false;
    // A session without its connection tells why it has none; one whose connection was lost
    // under a write, and a table not named, are checked as the base check checks them.
    if ((!state.open && state.whyNotConnected.empty()) || table.empty())
        return WhyBaseUnreadableODBC(state.user, state.password, state.dataSource, table,
                                     PMString(), nullptr, locked);
    if (!state.open)
    {
        if (!IsDataSourceName(state.dataSource.GetUTF16String()))
            return WhyBaseUnreadableODBC(state.user, state.password, state.dataSource, table);
        if (locked != nullptr)
            *locked = HeldByLock(state.connection.LastDiagnostic());
        return state.whyNotConnected;
    }
    // The columns a fetch and a write read once, a lock waited for as a fetch waits.
    if (state.Columns(table).names)
        return PMString();
    if (locked != nullptr)
        *locked = HeldByLock(state.connection.LastDiagnostic());
    const PMString why = TableNotReadSentence(state.dataSource, table, state.connection);
    if (!state.LostToDeadline() && state.connection.AnswerLost())
        state.open = false;
    return why;
}

void ODBCRecordSession::UpdateFields(const PMString& table, const PMString& idField,
                                     std::vector<KXCOFieldEdit>& edits)
{
    State& state = *m_state;
    if (!state.open && !state.whyNotConnected.empty())
        return TellTheRest(edits, 0, kKXCONotReached, state.whyNotConnected);
    // Lost under a write, or a MariaDB session that waits no lock as a write does.
    if (!state.open || (state.connection.Driver() == DriverKind::kMariaDB && state.wait == nullptr))
        return UpdateFieldsODBC(state.user, state.password, state.dataSource, table, idField,
                                edits);
    UpdateFieldsOn(state.connection, {state.user, state.password, state.dataSource}, table, idField,
                   edits, &state.Columns(table));
    if (!state.LostToDeadline() && state.connection.AnswerLost())
        state.open = false;
}
