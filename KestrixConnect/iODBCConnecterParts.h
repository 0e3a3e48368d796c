// Internal: what the files of the ODBC operations (iODBCConnecter.h) share: the record fetch
// that the operations and a refresh pass's session make, and the reading of a refusal.
#pragma once

#include "iODBCConnection.h"

#include "PMString.h"
#include "WideString.h"

#include <optional>
#include <string>
#include <vector>

namespace KXCOODBC
{

inline constexpr const char* kNotConnected = "Unable to connect to the data source!";

// Opens the connection or shows why not.
bool Open(const Connection& connection);

// " WHERE " and the condition that finds key in the column id, with its parameters.
std::u16string KeyMatch(Connection& connection, const std::vector<std::u16string>& columns,
                        const std::vector<ColumnKind>& kinds, const std::u16string& id,
                        const PMString& key, std::vector<std::u16string>& params);

// How many bits the column named name holds where it is a BIT column (Connection::Columns'
// bitWidths), else 0.
unsigned BitWidthOf(const std::vector<std::u16string>& columns,
                    const std::vector<unsigned>& bitWidths, const std::u16string& name);

// The columns' names, one a line (CR).
WideString HeaderText(const std::vector<std::u16string>& columns);

// A table's columns as the record fetch needs them; nullopt names when it is not there.
struct TableColumns
{
    std::optional<std::vector<std::u16string>> names;
    std::vector<ColumnKind> kinds;
};

TableColumns ColumnsOf(Connection& connection, const PMString& table);

// The record of key (with its group's records where groupField groups), as
// fetchSpecificRecordODBC answers it, over connection.
int32 SpecificRecordOn(Connection& connection, const PMString& table,
                       const TableColumns& tableColumns, const PMString& idField,
                       const PMString& key, const PMString& groupField,
                       const PMString& groupContents, const WideString& wordStyling,
                       WideString& out);

// What a refused UPDATE means, by the driver's first diagnostic ("SQLSTATE 23000: ..."): a
// value the table refuses (integrity or data classes), a lock held past the driver's wait, or
// a data source that takes no writes (rights, a read-only database).
int32 RefusalOf(const std::string& diagnostic);

} // namespace KXCOODBC
