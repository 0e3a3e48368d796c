// The palette's helpers on the project settings file: the Projects menu list and the rewrite
// of the selected setting. Compiled by the plug-ins that show the settings (with
// KXSQLSharedPrefs and KXSQLSharedUtils of the linked-record plug-in).
#pragma once

#include "PMString.h"

// Rewrites the product's file (no sync redirect) with "SelectedBase" and "SyncPrefs" and every
// "BaseSettings" record byte for byte. The file is replaced whole (temporary file, then
// rename) and readable by its owner only. kFalse when it could not be written.
bool16 ChangeSelectedSettingsToPrefs(PMString product, PMString selected, bool sync);
// list = "Project Settings..", CR, "-", CR, then the sorted names of the base settings.
void CreateSettingsList(PMString& list, PMString product);
