// Passwords of data connections come from the user's own project settings, not from documents:
// the suite stores database settings strings with an empty password (value 4), and every place
// that connects fills it here from the preference files of the preference folder
// ("Dorvel Kestrix Prefs.xml", then "Dorvel Connect Prefs.xml").
#pragma once

#include "PMString.h"

// The password of the first project setting with the same connection type and, for "mySQL",
// the same server, port, user and database, for "ODBC" the same data source and user; empty
// when none matches or the type needs no password.
PMString ProjectSettingsPassword(const PMString& connectionType, const PMString& server,
                                 int32 port, const PMString& user, const PMString& database,
                                 const PMString& odbcSource);
// settings (a database settings string) with an empty value 4 filled by
// ProjectSettingsPassword; a stored password and a string of fewer values stay as they are.
PMString FillPasswordFromProjectSettings(const PMString& settings);
