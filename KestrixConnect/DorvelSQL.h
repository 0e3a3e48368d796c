// The MySQL back end (MariaDB client library). Every operation opens its own connection in
// utf8mb4, runs its statements and closes it again. Values, keys and search terms travel as
// bound parameters; table and field names must be on the server's own lists and are quoted as
// identifiers. A key is compared as text, through the key column's index where the key allows
// (KXCOKeyLookup.h). Status: 0 when the operation did its work, 1 when it failed.
#pragma once

#include "IKXCORemote.h"
#include "KXCOFieldWrite.h"
#include "PMString.h"
#include "WideString.h"

#include <memory>
#include <vector>

// How a server error bears on writes: one by which the server refuses this connection every
// write (no right to update, a read-only server or table), a lock wait run out, a connection lost.
bool RefusesEveryWrite(unsigned int error);
// What a server error refusing a write refuses: every write (kKXCOWriteRefused), the field to
// this account (kKXCOFieldRefused), or the value (kKXCOValueRefused).
int32 RefusalOfWrite(unsigned int error);
bool IsLockWait(unsigned int error);
bool IsConnectionLost(unsigned int error);

int32 fetchDatabaseListSQL(const PMString& host, int32 port, const PMString& user,
                           const PMString& password, WideString& answer);
int32 fetchTableListSQL(const PMString& host, int32 port, const PMString& user,
                        const PMString& password, const PMString& database, WideString& answer);
// failure, when given, receives why the data could not be read (as the base check tells it), in
// place of the alert of the server's error; so do the grouped loop's.
int32 fetchColumnListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database, const PMString& table,
                         const PMString& dataQuery, WideString& answer,
                         PMString* failure = nullptr);
int32 fetchRecordListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database,
                         const PMString& table, const PMString& listField,
                         const PMString& idField, const PMString& search,
                         const PMString& groupField, WideString& answer);
int32 fetchSpecificRecordSQL(const PMString& host, int32 port, const PMString& user,
                             const PMString& password, const PMString& database,
                             const PMString& table, const PMString& idField, const PMString& key,
                             const PMString& groupField, const PMString& groupContents,
                             const WideString& wordStyling, WideString& answer);
int32 fetchRecordLoopSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database,
                         const PMString& table, WideString& answer, const PMString& loopClause);
int32 fetchRecordGroupLoopSQL(const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, WideString& answer, const PMString& query,
                              const PMString& groupField, const PMString& groupContents,
                              const WideString& wordStyling, PMString* failure = nullptr);
// The write of updateBaseFieldWithInfoSQL, shown nowhere: what it came to (KXCOFieldWrite.h).
// A statement the server refuses for the user's rights or a read-only server or table refuses
// every write; a refused value (a constraint, a length) only itself.
KXCOWriteResult WriteFieldSQL(const WideString& value, const PMString& field, const PMString& key,
                              const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, const PMString& idField);
// The edits of IKXCORemote::UpdateRecordFields on one connection: each field is read and compared
// with the value its edit was made from, and written by an update whose condition holds that
// value (byte for byte), so that a value another session commits meanwhile is never written over;
// each edit's outcome and reason are set. A lock is waited for once (KXCOLockWait.h).
void UpdateFieldsSQL(const PMString& host, int32 port, const PMString& user,
                     const PMString& password, const PMString& database, const PMString& table,
                     const PMString& idField, std::vector<KXCOFieldEdit>& edits);
// alertWhenNotConnected: whether an unreachable server shows "NOT CONNECTED TO BASE". Other
// connection types than "mySQL" also end here, with no server of their own: they fail quietly.
int32 updateBaseFieldWithInfoSQL(const WideString& value, const PMString& field,
                                 const PMString& key, const PMString& host, int32 port,
                                 const PMString& user, const PMString& password,
                                 const PMString& database, const PMString& table,
                                 const PMString& idField, bool alertWhenNotConnected = true);
int32 ConnectWithInfoSQL(const WideString& statement, const PMString& host, int32 port,
                         const PMString& user, const PMString& password,
                         const PMString& database, const PMString& unused);
// Empty when the table's fields can be read; otherwise one sentence naming the cause the client
// library reports (server not reachable, access denied, no password, unknown database or table).
// queryRefusal, when given, receives over the same connection why the server refuses the
// statement a data query of the table makes (a "WHERE ..." condition or a "SELECT ..."
// statement, prepared, not run): the rest of a sentence that begins "The DataQuery "Q" of ...",
// "is refused by the MySQL server at H:P (error 1064, SQLSTATE 42000: ...)."; empty for a query
// of another kind or one the server takes.
PMString WhyBaseUnreadableSQL(const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, const PMString& query = PMString(),
                              PMString* queryRefusal = nullptr, bool* locked = nullptr);

// A worker thread's use of the client library: prepared once on the main thread before any
// worker uses it, started on the worker before its first connection, ended there when done.
void PrepareSQLClientForThreads();
void StartSQLClientThread();
void EndSQLClientThread();

// The record fetches of one refresh pass over one MySQL database: one connection, opened when
// the session is made and closed with it; each table's fields are read once. A connection that
// could not be opened, or that the server dropped, is not opened again: every later fetch then
// fails as a fetch without server does (status 1, nothing shown). Answers as the functions above.
class SQLRecordSession
{
public:
    SQLRecordSession(const PMString& host, int32 port, const PMString& user,
                     const PMString& password, const PMString& database);
    ~SQLRecordSession();
    SQLRecordSession(const SQLRecordSession&) = delete;
    SQLRecordSession& operator=(const SQLRecordSession&) = delete;

    bool IsOpen() const;
    // The server's or the client's words for the last statement that failed (or the connection).
    std::string LastError() const;
    // Why the connection could not be made (DorvelSQL::WhyNotConnected); empty when it was.
    PMString WhyNotConnected() const;
    // WhyBaseUnreadableSQL for table, over the session's connection; a lock is waited for as
    // the session's reads wait for it.
    PMString WhyUnreadable(const PMString& table, bool* locked);
    // UpdateFieldsSQL's edits, over the session's connection.
    void UpdateFields(const PMString& table, const PMString& idField,
                      std::vector<KXCOFieldEdit>& edits);
    int32 ColumnList(const PMString& table, const PMString& dataQuery, WideString& answer);
    int32 SpecificRecord(const PMString& table, const PMString& idField, const PMString& key,
                         const PMString& groupField, const PMString& groupContents,
                         const WideString& wordStyling, WideString& answer);
    // answers[i] = the record text of keys[i], found with the same condition as
    // SpecificRecord, up to 100 keys a statement.
    int32 SpecificRecords(const PMString& table, const PMString& idField,
                          const std::vector<PMString>& keys, const PMString& groupField,
                          const PMString& groupContents, const WideString& wordStyling,
                          std::vector<WideString>& answers);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
