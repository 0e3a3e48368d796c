// Which scripts named in data (documents, settings strings) may run: only those inside a
// script folder ("ScriptPath") of a named setting in the user's own project settings files,
// "Dorvel Kestrix Prefs.xml" and "Dorvel Connect Prefs.xml" in the preference folder. Every
// plug-in that runs a script named in data asks here first.
#pragma once

#include "PMString.h"


// kTrue when scriptPath names a file inside one of the script folders of the settings files
// in prefFolder (after resolving "..", "." and symbolic links); folder settings are read with
// their XML entities decoded ("R&amp;D" names the folder "R&D"). An empty or relative path, or
// an empty folder setting, is never trusted.
bool16 IsTrustedScript(const PMString& scriptPath, const PMString& prefFolder);
// The same with the suite's preference folder.
bool16 IsTrustedScript(const PMString& scriptPath);
// The suite's preference folder (PrefLocation), ending with "/".
PMString TrustedScriptsPrefFolder();
