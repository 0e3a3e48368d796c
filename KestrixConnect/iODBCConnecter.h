// The ODBC back end (unixODBC, wide-character calls). Every operation opens its own connection
// to a data source name, runs its statement and closes it. Values, keys and search terms are
// bound parameters; table and field names must be on the data source's own lists and are
// quoted with the driver's identifier quote. Values are read whole, as UTF-16.
// Status: 0 when the operation did its work, 1 when it failed. Driver diagnostics go to
// standard error.
#pragma once

#include "DorvelSQLText.h"
#include "IKXCORemote.h"
#include "KXCOFieldWrite.h"
#include "PMString.h"
#include "WideString.h"

#include <memory>
#include <optional>

int32 fetchTableListODBC(const PMString& user, const PMString& password,
                         const PMString& dataSource, WideString& out);
// failure, when given, receives why the data could not be read (as the base check tells it), in
// place of the alert of a connection not made; so do the grouped loop's.
int32 fetchColumnListODBC(const PMString& user, const PMString& password,
                          const PMString& dataSource, const PMString& table, WideString& out,
                          PMString* failure = nullptr);
int32 fetchRecordListODBC(const PMString& user, const PMString& password,
                          const PMString& dataSource, const PMString& table,
                          const PMString& listField, const PMString& idField,
                          const PMString& search, const PMString& groupField, WideString& out);
int32 fetchSpecificRecordODBC(const PMString& user, const PMString& password,
                              const PMString& dataSource, const PMString& table,
                              const PMString& idField, const PMString& key,
                              const PMString& groupField, const PMString& groupContents,
                              const WideString& wordStyling, WideString& out);
int32 fetchRecordGroupLoopODBC(const PMString& user, const PMString& password,
                               const PMString& dataSource, const PMString& table, WideString& out,
                               const PMString& search, const PMString& groupField,
                               const PMString& groupContents, const WideString& wordStyling,
                               PMString* failure = nullptr);
// Not offered for ODBC: always 1, out untouched.
int32 fetchRecordLoopODBC(const PMString& user, const PMString& password,
                          const PMString& dataSource, const PMString& table, WideString& out,
                          const PMString& search);
// The write of updateBaseFieldWithInfoODBC, shown nowhere (its diagnostics kept, or written to
// standard error as the operations write them): what it came to (KXCOFieldWrite.h).
KXCOWriteResult WriteFieldODBC(const WideString& value, const PMString& field, const PMString& key,
                               const PMString& user, const PMString& password,
                               const PMString& dataSource, const PMString& table,
                               const PMString& idField, bool diagnosticsToStandardError);
// The edits of IKXCORemote::UpdateRecordFields over one connection, each read, compared with the
// value it was made from and written by an update whose condition holds that value exactly (as
// UpdateFieldsSQL, DorvelSQL.h); diagnostics kept, not written. A MariaDB server's lock is waited
// for once (KXCOLockWait.h), a SQLite database's for the driver's time.
void UpdateFieldsODBC(const PMString& user, const PMString& password, const PMString& dataSource,
                      const PMString& table, const PMString& idField,
                      std::vector<KXCOFieldEdit>& edits);
int32 updateBaseFieldWithInfoODBC(const WideString& value, const PMString& field,
                                  const PMString& key, const PMString& user,
                                  const PMString& password, const PMString& dataSource,
                                  const PMString& table, const PMString& idField);

// Why the table of an ODBC data source cannot be read, as one sentence naming the data source
// and the table with the driver's first diagnostic ("Cannot connect to the ODBC data source
// "shop" (SQLSTATE IM002: ...)."); empty when its columns can be read. queryRefusal, when given,
// receives over the same connection why the driver refuses the statement a data query of the
// table makes (a "WHERE ..." condition or a "SELECT ..." statement, prepared, not run): the rest
// of a sentence that begins "The DataQuery "Q" of ...", "is refused by the ODBC data source "D"
// (SQLSTATE 42000: ...)."; empty for a query of another kind or one the driver takes. Shows no
// alert and writes nothing to standard error. locked, when given, tells whether the cause is a
// lock another session held longer than the read waits (a table locked for writing, a SQLite
// database another connection holds).
PMString WhyBaseUnreadableODBC(const PMString& user, const PMString& password,
                               const PMString& dataSource, const PMString& table,
                               const PMString& query = PMString(), PMString* queryRefusal = nullptr,
                               bool* locked = nullptr);

namespace KXCOODBC
{
// Whether a driver's diagnostic ("SQLSTATE HY000: ...") tells of a lock held past the wait.
bool HeldByLock(const std::string& diagnostic);
// How the driver of the data source reads a search text (Connection::SQLDialect), over a
// connection of its own that shows nothing; nullopt when it cannot be made.
std::optional<DorvelSQLText::Dialect> DriverDialect(const PMString& user, const PMString& password,
                                                    const PMString& dataSource);
} // namespace KXCOODBC

// The record fetches of one refresh pass over one data source: one connection, opened when the
// session is made (or "not connected" shown once) and closed with it; each table's columns are
// read once. Answers as fetchColumnListODBC and fetchSpecificRecordODBC. A write-back's session
// also checks its table and writes its edits over that connection.
class ODBCRecordSession
{
public:
    // quiet: a connection not made is shown nowhere and the driver's diagnostics are kept, not
    // written (a write-back's session, whose check tells them).
    ODBCRecordSession(const PMString& user, const PMString& password, const PMString& dataSource,
                      bool quiet = false);
    ~ODBCRecordSession();
    ODBCRecordSession(const ODBCRecordSession&) = delete;
    ODBCRecordSession& operator=(const ODBCRecordSession&) = delete;

    // Why the connection could not be made, as WhyBaseUnreadableODBC tells it; empty when it was.
    PMString WhyNotConnected() const;
    int32 ColumnList(const PMString& table, WideString& out);
    int32 SpecificRecord(const PMString& table, const PMString& idField, const PMString& key,
                         const PMString& groupField, const PMString& groupContents,
                         const WideString& wordStyling, WideString& out);
    // The driver's first diagnostic of the last failure.
    std::string LastError() const;
    // WhyBaseUnreadableODBC of table over the session's connection; a lock is waited for as a
    // fetch waits. A session whose connection was lost under a write checks over a connection of
    // its own.
    PMString WhyUnreadable(const PMString& table, bool* locked);
    // UpdateFieldsODBC over the session's connection (or one of its own, as WhyUnreadable).
    void UpdateFields(const PMString& table, const PMString& idField,
                      std::vector<KXCOFieldEdit>& edits);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
