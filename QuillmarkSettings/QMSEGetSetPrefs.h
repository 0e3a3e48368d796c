// The settings dialog's model beyond the shared settings globals (KXSQLSharedPrefs.h), and the
// writers of the project settings files "Dorvel Kestrix Prefs.xml" (the suite) and "Dorvel
// Connect Prefs.xml" (the product "Quillmark"):
//
//   <?xml>
//   <SelectedBase>name</SelectedBase>
//   <SyncPrefs>kTrue|kFalse</SyncPrefs>
//   <BaseSettings>            one record per base setting: BaseSettingName, then 23 values
//   <BaseSettingName>A</BaseSettingName>
//   ...
//   </BaseSettings>
//
// UTF-8 with a byte-order mark, lines ended by CR, values written with the five XML entities
// and read back decoded. While the Quillmark file's SyncPrefs is "kTrue", Quillmark reads and
// writes the suite's records. Files are replaced whole and readable by their owner only.
#pragma once

#include "KXSQLSharedPrefs.h"
#include "PMString.h"

extern PMString SelectedSettings; // the base setting being edited
extern bool SyncPrefs;            // the sync flag of the product's file
extern PMString PrefsForPlugIn;   // the product of the open dialog: selects the file
extern PMString NewBaseName;      // the name typed in the new-setting dialog

// The head entries of the setting drop-down, each followed by CR.
extern const char* const kSettingListHead;
// True for the empty name and the head entries, which name no setting.
bool IsNoSettingName(const PMString& name);

// Stores the settings globals as the record `name` ("Default" when empty) of the product's
// file, in place of every record of that name or appended, makes it the selected setting and
// keeps the file's sync value. SettingsList becomes the bare head. kFalse when the file could
// not be written (it is then unchanged).
bool16 SavePrefs(PMString product, PMString name);
// Removes every record `name` from the file of PrefsForPlugIn and clears the selected name;
// the sync line stays. kFalse when the file could not be written.
bool16 DeletePrefsSetting(PMString name);
// For "Quillmark": rewrites "Dorvel Connect Prefs.xml" with the sync value, keeping its selected
// name and records; other products: nothing. kFalse when the file could not be written.
bool16 ChangeSyncPrefs(PMString product, bool sync);

