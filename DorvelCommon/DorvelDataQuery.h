// A base setting's DataQuery in its two forms: as the user wrote it (what the settings dialog
// shows and what the project settings file keeps, notes and line ends), and as a database
// settings string carries it, on one line, read as SQL reads it by the setting's data source.
// The reading is made where the query is used (the settings readers that pack the string, the
// password's choice of the setting a string was made from), never stored.
#pragma once

#include "DorvelSQLText.h"
#include "PMString.h"
#include "WideString.h"

#include <string>
#include <string_view>

// The DataQuery of a record of a project settings file as it was written: each line end, as the
// file holds it (CR, LF, CR LF, or a character reference such as "&#10;" or "&#13;"), one CR, the
// suite's line end (what the settings dialog shows); a TAB (also "&#9;") a TAB; XML entities
// decoded.
std::u16string TypedDataQuery(const WideString& record);

// The text with each line end (CR, LF, CR LF) a line feed, where the servers end a line comment.
std::u16string WithLineFeeds(std::u16string_view text);

// The written DataQuery as the database settings string of a setting of connectionType carries
// it: its line ends and TABs read as blanks, as SQL reads them. A condition or statement (WHERE
// or SELECT its first word) first goes without its line comments, each ending at its line end,
// read as the setting's data source reads them ("mySQL" as MySQL's server; "File", "Custom" and
// any other as the file bases, SQLite's reading with "#"). A server session's sql_mode and an
// ODBC data source's driver are not known here: where the server's readings by sql_mode differ
// (a backslash in a text, "..." a name), or on ODBC MariaDB's reading and SQLite's, the query
// keeps its line ends and notes, so that the connector, which knows them, reads it as the server
// or the driver does; so does a condition or statement on those two whose quoted text or name
// holds a line end or a TAB (a character of its value, not a blank). Any other text is looked for as it was written, its notes with it.
std::u16string CarriedDataQuery(std::u16string_view written, const PMString& connectionType);
// The same as the suite carried it before it read a session's sql_mode: on one line as MySQL's
// server reads it by default wherever the sql_modes' readings differ (a settings string saved
// then, in a document, carries it so).
std::u16string EarlierCarriedDataQuery(std::u16string_view written,
                                       const PMString& connectionType);

// What a DataQuery as a settings string carries it (CarriedDataQuery) is to a setting of
// connectionType: a condition, a statement, a text looked for, or nothing. On ODBC, where the
// driver decides, a text looked for only where MariaDB and SQLite both read it so.
DorvelSQLText::QueryKind CarriedQueryKind(std::u16string_view carried,
                                          const PMString& connectionType);
