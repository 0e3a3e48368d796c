// The connection settings of the project settings file and the database settings string built
// from them. Each plug-in that compiles this source has its own copy of the settings globals.
//
// The file is "Dorvel Connect Prefs.xml" for the product "Quillmark" and "Dorvel Kestrix
// Prefs.xml" for every other product, in the preference folder; while the Quillmark file's
// "SyncPrefs" is "kTrue", the readers take the suite's file instead.
#pragma once

#include "PMString.h"

#include <string>

#include <span>

extern PMString IPNumber;
extern PMString PortNumber;
extern int32 IPPort;
extern PMString UserName;
extern PMString UserPassword;
extern PMString BaseName;
extern PMString BaseTable;
extern PMString BaseListField;
extern PMString BaseIDField;
extern PMString BaseDateField;
extern PMString DesignPath;
extern PMString ImagePath;
extern PMString ImageExtention;
extern PMString SelectedConnection;
extern PMString ODBCBase;
extern PMString FileBase;
extern PMString WordStylingFile;
extern PMString InDesignTemplatePath;
extern PMString GroupUsingListField;
extern PMString GroupContens;
extern PMString DataQuery;
extern PMString ScriptPath;
extern PMString PreScriptFile;
extern PMString PostScriptFile;
// One key of a base-setting record and the global that holds its value.
struct BaseSettingKey
{
    const char* tag;
    PMString* global;
};
// The 23 value keys of a record in the order the files hold them (after "BaseSettingName").
std::span<const BaseSettingKey> BaseSettingKeys();

// The names of all base settings of the last GetPrefSettings, each followed by CR.
extern PMString SettingsList;

// The path of the product's preference file (no sync redirect).
PMString PrefsFileOfProduct(const PMString& product);

// selected = "SelectedBase" and sync = "SyncPrefs" of the product's file; with sync on, the
// Quillmark product takes the selected name from the suite's file.
void GetSelectedSetting(PMString product, PMString& selected, bool& sync);
// Fills the globals from the base setting named name (the last record of that name wins;
// none: the globals stay) and rebuilds SettingsList.
void GetPrefSettings(PMString name, PMString product);
// The loaded setting's DataQuery (which DataQuery holds as written, notes and line ends) as its
// database settings string carries it: read as SQL reads it by the setting's data source, on one
// line (CarriedDataQuery, DorvelDataQuery.h).
PMString CarriedQuery();
// The database settings string of the loaded setting, from the globals, with value 4
// (password) empty: connections take the password from the project settings.
void CreateDBInfo(PMString& output);
// The same with the loaded setting's own password for a "mySQL" or "ODBC" connection: for a
// connection made at once with the setting shown (the settings dialog's lists), never stored.
void CreateConnectionDBInfo(PMString& output);
// Whether the loaded setting's connection type ("mySQL", "ODBC") is connected with its password,
// which CreateConnectionDBInfo then packs; no other type's string ever carries it.
bool ConnectsWithPassword();

// Longest value of a base setting that is used: its values are names, paths, a query and a
// template, and every linked item carries them in its database settings string.
inline constexpr int32 kMaxSettingValueCharacters = 32768;
// The first key of the loaded setting whose value is longer than kMaxSettingValueCharacters;
// nullptr when none is. The one check of that limit: the build refuses such a setting and the
// settings dialog does not store it.
const BaseSettingKey* OverlongSettingValue();
// Empty when every value of the loaded setting has at most kMaxSettingValueCharacters
// characters and none that a database settings string carries holds a ";" (which ends a value
// there: the rest of it would be read as the next value; the password is carried only where
// ConnectsWithPassword); else the end of a sentence about the setting that names the first such
// value and the string it would cut ("its ImagePath has 10000002 characters, more than the 32768
// a value may have", "its DataQuery holds a \";\", which ends a value in the database settings
// string that its linked items carry: ...").
PMString SettingValueProblem();
// The words after a value's name that say why a ";" in it is refused and what to do: " holds a
// \";\", which ends a value in the database settings string that its linked items carry (or its
// connections are made with, for the password): write it without the \";\"".
std::string SemicolonRefusal(bool password);
