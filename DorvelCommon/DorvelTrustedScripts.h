// Which scripts named in data (documents, settings strings) may run: only those inside a
// script folder ("ScriptPath") of a named setting in the user's own project settings files,
// "Dorvel Kestrix Prefs.xml" and "Dorvel Connect Prefs.xml" in the preference folder. Every
// plug-in that runs a script named in data asks here first.
#pragma once

#include "PMString.h"

#include <string>
#include <vector>

// kTrue when scriptPath names a file inside one of the script folders of the settings files
// in prefFolder (after resolving "..", "." and symbolic links); folder settings are read with
// their XML entities decoded ("R&amp;D" names the folder "R&D"). An empty or relative path, or
// an empty folder setting, is never trusted. The folders of a settings file are kept, resolved,
// until the file changes (DorvelFileVersion.h): a folder whose symbolic link is turned elsewhere
// counts by its old target until then.
bool16 IsTrustedScript(const PMString& scriptPath, const PMString& prefFolder);
// The same with the suite's preference folder.
bool16 IsTrustedScript(const PMString& scriptPath);
// The trusted script folders of the suite's settings files, resolved, each ending with "/".
std::vector<std::string> TrustedScriptFolders();
// The suite's preference folder (PrefLocation), ending with "/".
PMString TrustedScriptsPrefFolder();

// The script file that a build's pre- or post-script path names: an absolute path as it stands;
// another in the script folder ("ScriptPath", by FileOfFolderAndName), or, without a script
// folder, in the current folder. A relative result is made absolute from the current folder.
PMString ScriptFileOfSetting(const PMString& scriptFolder, const PMString& path);
// Why a build does not run its pre- or post-script (role "pre-script" or "post-script"), whose
// path part (the setting without "(arguments)") is path: empty when the script runs, else a
// sentence naming the script and the file looked at, e.g. "the pre-script \"pre.jsx\" was not
// run: it is not found at \"/scripts/pre.jsx\"", or "... it is not in a trusted script folder
// (...)", or "... the host has no script runner for its kind".
std::string ScriptNotRunReason(const char* role, const PMString& scriptFolder,
                               const PMString& path);
// Why the script file, a path as it stands, does not run: the reason of ScriptNotRunReason
// ("it is not found at ...", "... is not in a trusted script folder (...)", "the host has no
// script runner for ..."), empty when it runs. A relative path is never trusted.
std::string ScriptFileNotRunReason(const PMString& file);
