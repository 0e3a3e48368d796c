// Internal: the MySQL back end's reads on an open connection that both the one-operation
// functions (DorvelSQL.h) and the record session of a refresh pass run.
#pragma once

#include "DorvelSQLConnection.h"
#include "WideString.h"

namespace DorvelSQL
{
// The header text of table, or of the columns of the setting's own query (dataQuery, when it
// is a whole statement). 1, with the server's error shown, when neither can be read; failure,
// when given, receives the error's words instead of the alert.
int32 ColumnListOn(Connection& connection, const PMString& table, const PMString& dataQuery,
                   WideString& answer, std::string* failure = nullptr);

// The record text of the record whose key field idField holds key (and, with a grouping field,
// the group's block). An unknown table or key field, or a failed statement, still gives the
// answer of a record without values, but status 1 tells the caller that nothing was looked up.
int32 SpecificRecordOn(Connection& connection, const std::string& tableName,
                       const TableFields& fields, const PMString& idField, const PMString& key,
                       const PMString& groupField, const PMString& groupContents,
                       const WideString& wordStyling, WideString& answer);
} // namespace DorvelSQL
