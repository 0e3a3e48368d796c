// The record session of a refresh pass over one MySQL database (DorvelSQL.h): one connection,
// each table's fields read once, and keys fetched in batches.
#include "DorvelSQL.h"
#include "DorvelSQLRecords.h"
#include "DorvelSQLResults.h"
#include "DorvelSQLStatements.h"

#include "DorvelUniCode.h"
#include "KXCOFieldWrite.h"
#include "KXCOKeyLookup.h"
#include "KXCOLockWait.h"
#include "KXCOSearch.h"
#include "KXCOStyledRecords.h"
#include "KXCOWorkerThread.h"

#include <mysqld_error.h>

#include <algorithm>
#include <map>

using namespace DorvelSQL;
using namespace KXCOSearch;

struct SQLRecordSession::State
{
    Connection connection;
    bool lost = false;
    PMString whyNotConnected;
    std::map<std::string, TableFields> fields; // by table name, read once
    // On the main thread a lock another session holds is waited for once a session, in tries
    // of a second, shown and ended by a cancel or the script's limit (KXCOLockWait.h); a worker
    // thread's session waits the connection's 10 s a read.
    std::unique_ptr<KXCOLockWait> wait;

    State(const PMString& host, int32 port, const PMString& user, const PMString& password,
          const PMString& database)
        : connection(host, port, user, password, &database, kFoundRows), host(host), port(port),
          user(user), password(password), database(database)
    {
        lost = !connection.IsOpen();
        if (lost)
            whyNotConnected =
                DorvelSQL::WhyNotConnected(connection, host, port, user, password, database);
        else if (!KXCOOnWorkerThread() && connection.Run(kSecondLockWait, {}, nullptr))
            wait = std::make_unique<KXCOLockWait>(PMString(
                "Waiting for a lock on the MySQL server at " + host.GetUTF8String() + ":" +
                std::to_string(port)));
    }

    // The last error; a lock whose wait was cancelled (by the person or the script's limit) is
    // told so, not as the server's time-out alone.
    std::string LastError() const
    {
        std::string error = KXCOLockWords(connection.LastError());
        if (wait != nullptr && wait->Cancelled() &&
            (IsLockWait(connection.LastErrorNumber()) || IsLockWait(connection.ErrorNumber())))
            error += "; " + wait->Words();
        return error;
    }

    // Whether a read that failed met a lock and is to be tried again.
    bool TryAgain()
    {
        // A statement that ran into the deadline ends the wait: the source is not asked again.
        return wait != nullptr && !connection.RanIntoDeadline() &&
               (connection.ErrorNumber() == ER_LOCK_WAIT_TIMEOUT ||
                connection.LastErrorNumber() == ER_LOCK_WAIT_TIMEOUT) &&
               wait->TryAgain();
    }
    PMString host;
    int32 port;
    PMString user, password, database;

    const TableFields& Fields(const std::string& table)
    {
        auto found = fields.find(table);
        if (found == fields.end())
        {
            TableFields read = FieldsOf(connection, table);
            while (read.names.empty() && TryAgain())
                read = FieldsOf(connection, table);
            found = fields.emplace(table, std::move(read)).first;
        }
        return found->second;
    }

    // Whether the last statement ran into the deadline, which ends the session's use of the
    // server.
    bool LostToDeadline()
    {
        if (!connection.RanIntoDeadline())
            return false;
        lost = true;
        whyNotConnected =
            PMString("The MySQL server at " + host.GetUTF8String() + ":" + std::to_string(port) +
                     " did not answer (" + KXCOLockWords(connection.LastError()) + ").");
        return true;
    }

    // A failed statement on a connection the server dropped, that ran into the deadline, or
    // that met a lock held past the wait ends the session's fetches; one that ran into the
    // deadline or met the lock is told as a connection that failed, so that the pass does not
    // ask the server again (nor wait for the lock once more a key).
    int32 Checked(int32 status, const std::string& table)
    {
        if (status == 0 || lost)
            return status;
        if (LostToDeadline())
            return status;
        if (IsLockWait(connection.LastErrorNumber()) || IsLockWait(connection.ErrorNumber()))
        {
            lost = true;
            whyNotConnected = TableNotRead(host, port, table, LastError());
        }
        else if (connection.Handle() == nullptr || mysql_ping(connection.Handle()) != 0)
            lost = true;
        return status;
    }
};

SQLRecordSession::SQLRecordSession(const PMString& host, int32 port, const PMString& user,
                                   const PMString& password, const PMString& database)
    : m_state(std::make_unique<State>(host, port, user, password, database))
{
}

SQLRecordSession::~SQLRecordSession() = default;

bool SQLRecordSession::IsOpen() const
{
    return !m_state->lost;
}

std::string SQLRecordSession::LastError() const
{
    return m_state->LastError();
}

PMString SQLRecordSession::WhyNotConnected() const
{
    return m_state->whyNotConnected;
}

PMString SQLRecordSession::WhyUnreadable(const PMString& table, bool* locked)
{
    State& state = *m_state;
    // A session without its connection tells why it has none; one the server dropped is
    // checked as the base check checks, over a connection of its own.
    if (state.lost || state.database.empty() || table.empty())
        return !state.whyNotConnected.empty()
                   ? state.whyNotConnected
                   : WhyBaseUnreadableSQL(state.host, state.port, state.user, state.password,
                                          state.database, table, PMString(), nullptr, locked);
    const Login login{state.host, state.port, state.user, state.password, state.database};
    PMString why;
    bool lockedNow = false;
    do
        why = WhyTableUnreadableOn(state.connection, login, table, PMString(), nullptr, &lockedNow);
    while (lockedNow && state.TryAgain());
    if (locked != nullptr)
        *locked = lockedNow;
    if (!why.empty() && state.connection.Left())
    {
        state.lost = true;
        state.whyNotConnected = why;
    }
    return why;
}

void SQLRecordSession::UpdateFields(const PMString& table, const PMString& idField,
                                    std::vector<KXCOFieldEdit>& edits)
{
    State& state = *m_state;
    if (state.lost && !state.whyNotConnected.empty())
        return TellTheRest(edits, 0, kKXCONotReached, state.whyNotConnected);
    if (state.lost || state.wait == nullptr)
        // Dropped by the server, or a worker's session, which waits no lock as a write does.
        return UpdateFieldsSQL(state.host, state.port, state.user, state.password, state.database,
                               table, idField, edits);
    UpdateFieldsOn(state.connection,
                   {state.host, state.port, state.user, state.password, state.database}, table,
                   idField, edits);
    if (!state.LostToDeadline() &&
        (state.connection.Left() || state.connection.Handle() == nullptr))
        state.lost = true;
}

int32 SQLRecordSession::ColumnList(const PMString& table, const PMString& dataQuery,
                                   WideString& answer)
{
    if (table.CharCount() < 2 || m_state->lost)
        return 1;
    int32 status = 0;
    do
        status = ColumnListOn(m_state->connection, table, dataQuery, answer);
    while (status != 0 && m_state->TryAgain());
    return m_state->Checked(status, table.GetUTF8String());
}

int32 SQLRecordSession::SpecificRecord(const PMString& table, const PMString& idField,
                                       const PMString& key, const PMString& groupField,
                                       const PMString& groupContents, const WideString& wordStyling,
                                       WideString& answer)
{
    if (m_state->lost)
        return 1;
    const std::string tableName = table.GetUTF8String();
    int32 status = 0;
    do
        status = SpecificRecordOn(m_state->connection, tableName, m_state->Fields(tableName),
                                  idField, key, groupField, groupContents, wordStyling, answer);
    while (status != 0 && m_state->TryAgain());
    return m_state->Checked(status, tableName);
}

int32 SQLRecordSession::SpecificRecords(const PMString& table, const PMString& idField,
                                        const std::vector<PMString>& keys,
                                        const PMString& groupField, const PMString& groupContents,
                                        const WideString& wordStyling,
                                        std::vector<WideString>& answers)
{
    answers.assign(keys.size(), WideString());
    if (m_state->lost)
        return 1;
    const std::string tableName = table.GetUTF8String(), id = idField.GetUTF8String();
    const TableFields& fields = m_state->Fields(tableName);
    int32 status = 0;
    // A grouped record or an unknown key field takes the single fetch, which answers those.
    if (IsGroupingField(groupField) || !Contains(fields.names, id))
    {
        for (std::size_t k = 0; k < keys.size() && !m_state->lost; ++k)
            status |= SpecificRecord(table, idField, keys[k], groupField, groupContents,
                                     wordStyling, answers[k]);
        return m_state->lost ? 1 : status;
    }
    int groupColumn = -1;
    const WideString header = HeaderOf(fields.names, groupField, wordStyling, groupColumn);
    const ColumnKind kind = KindOfField(fields.names, fields.kinds, id);
    const std::string quotedTable = QuoteTable(tableName), column = "kx_t." + Quote(id);
    const bool joinable = JoinableField(fields, id);
    KXCOStyledRecords styling(wordStyling, header);
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement)
    {
        // The number in front of every row tells whose row it is. The keys go in joins against
        // a table of the keys, which the server plans once: those whose condition uses the
        // column's index in one, those compared as text alone (one read of the table) in
        // another. A key that would use the index of a field that compares differently with
        // a column of keys keeps its own condition.
        const std::size_t end = std::min(keys.size(), first + kKeysPerStatement);
        BatchStatement byIndex, byText, alone;
        for (std::size_t k = first; k < end; ++k)
        {
            const std::string key = keys[k].GetUTF8String(), number = std::to_string(k - first);
            const bool compares = KXCOKeyLookup::ComparesColumn(kind, key);
            if (!compares || joinable)
            {
                AddJoinedKey(compares ? byIndex : byText, number, key);
                continue;
            }
            AddKeyAlone(alone, quotedTable, id, kind, number, key);
        }
        MakeJoin(byIndex, quotedTable,
                 KXCOKeyLookup::ConditionAgainst(column, kind, true, "kx_n.k"));
        MakeJoin(byText, quotedTable,
                 KXCOKeyLookup::ConditionAgainst(column, kind, false, "kx_n.k"));
        std::vector<std::u16string> records(end - first);
        bool failed = false;
        for (const BatchStatement* statement : {&byIndex, &byText, &alone})
        {
            if (statement->sql.empty())
                continue;
            Rows rows;
            if (!m_state->connection.Run(statement->sql, statement->params, &rows))
            {
                status = m_state->Checked(1, tableName);
                if (m_state->lost)
                    return 1;
                failed = true;
                continue;
            }
            for (Row& row : rows.rows)
            {
                const std::size_t at =
                    row.empty() ? records.size() : std::size_t(std::stoul(row[0].value_or("0")));
                if (at >= records.size())
                    continue;
                row.erase(row.begin());
                records[at] += RowText(row, kCR);
            }
        }
        if (failed)
            continue;
        for (std::size_t k = first; k < end; ++k)
        {
            WideString text(std::move(records[k - first]));
            styling.Apply(text);
            if (styling.Stopped())
            {
                // A stopped read answers no record.
                std::fill(answers.begin(), answers.end(), WideString());
                return 1;
            }
            answers[k] = std::move(text);
        }
    }
    return status;
}

void PrepareSQLClientForThreads()
{
    mysql_library_init(0, nullptr, nullptr);
}

void StartSQLClientThread()
{
    mysql_thread_init();
}

void EndSQLClientThread()
{
    mysql_thread_end();
}
