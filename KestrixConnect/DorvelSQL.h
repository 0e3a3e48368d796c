// The MySQL back end (MariaDB client library). Every operation opens its own connection in
// utf8mb4, runs its statements and closes it again. Values, keys and search terms travel as
// bound parameters; table and field names must be on the server's own lists and are quoted as
// identifiers. A key is compared as text, through the key column's index where the key allows
// (KXCOKeyLookup.h). Status: 0 when the operation did its work, 1 when it failed.
#pragma once

#include "PMString.h"
#include "WideString.h"

int32 fetchDatabaseListSQL(const PMString& host, int32 port, const PMString& user,
                           const PMString& password, WideString& answer);
int32 fetchTableListSQL(const PMString& host, int32 port, const PMString& user,
                        const PMString& password, const PMString& database, WideString& answer);
int32 fetchColumnListSQL(const PMString& host, int32 port, const PMString& user,
                         const PMString& password, const PMString& database,
                         const PMString& table, const PMString& dataQuery, WideString& answer);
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
                              const WideString& wordStyling);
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
