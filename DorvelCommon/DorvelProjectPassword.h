// Passwords of data connections come from the user's own project settings, not from documents:
// the suite stores database settings strings with an empty password (value 4), and every place
// that connects fills it here from the preference files of the preference folder
// ("Dorvel Kestrix Prefs.xml", then "Dorvel Connect Prefs.xml").
//
// The settings that can lend a connection their password are those with the same connection
// type and, for "mySQL", the same server, port, user and database, for "ODBC" the same data
// source and user, and a password. Of these, one whose other values all match the settings
// string (the setting it was made from) comes before one that matches only the connection, and
// then the setting selected in its file (the palette's) before the others; the first of the
// best lends its password.
#pragma once

#include "PMString.h"

#include <vector>

// The setting that lends a connection its password.
struct ProjectPassword
{
    PMString password; // empty when no setting of the connection holds one
    PMString setting;  // the name of the base setting it comes from
    // Other settings of the same connection that hold another password, each named once.
    std::vector<PMString> others;
};

// The password for a database settings string whose value 4 is empty.
ProjectPassword ChooseProjectPassword(const PMString& settings);
// The password of a connection known only by its values (a write-back, a statement): the
// selected setting of the connection, else the first.
PMString ProjectSettingsPassword(const PMString& connectionType, const PMString& server, int32 port,
                                 const PMString& user, const PMString& database,
                                 const PMString& odbcSource);
// settings (a database settings string) with an empty value 4 filled by ChooseProjectPassword;
// a stored password and a string of fewer values stay as they are. chosen, when given, receives
// the choice (empty when nothing was looked up).
PMString FillPasswordFromProjectSettings(const PMString& settings,
                                         ProjectPassword* chosen = nullptr);

// why, a sentence that tells a base a connection could not read (the connector's base check),
// and where it tells a login the server or the driver refused for its password (access denied
// for the user by the MySQL server, no password given, ODBC's SQLSTATE 28000) of a "mySQL" or
// "ODBC" connection made with settings, the sentence naming the base setting whose password it
// was: "... The password is that of the base setting "S"."; named is the setting whose own
// password settings carries (value 4 not empty), else the one ChooseProjectPassword lends it.
PMString WithPasswordLender(const PMString& why, const PMString& settings,
                            const PMString& named = PMString());
