// The upload job of a confirmed upload dialog: the job ticket and page-info text, the design
// placed once more as preview, the snippet copy carrying the job data (and the preview), and
// the delivery to the job server (Http) or into the shared workspace (File); then the settings.
#pragma once

#include "KxULSettingsFile.h"
#include "PMString.h"

class IPanelControlData;

// Runs the job with the dialog's values. Silent when there is no front document or its page
// cannot be measured; a refused input or a failed step shows one alert.
void ApplyUpload(IPanelControlData* panel);

// True when the text is a path of folder names below a folder: no empty, "." or ".." component.
bool IsPlainFolderPath(const PMString& path);
// True when a "/"-separated part of the text is "." or "..".
bool HasParentOrSelfPart(const PMString& path);
// Whether the client group and the sub-folder of the settings can name the job's folder: in
// File mode plain folder names below the workspace ("/" is no sub-folder), in Http mode names
// without a "." or ".." part.
bool IsAllowedClientGroup(const UploadSettings& settings);
bool IsAllowedSubFolder(const UploadSettings& settings);
// Empty when both are allowed; else the sentence that refuses them.
PMString JobFolderNamesProblem(const UploadSettings& settings);
// Empty when the workspace folder of File mode is an existing folder; else the sentence that
// names it (none set, not there, no folder).
PMString WorkspaceFolderProblem(const PMString& folder);
// True when the text names a file directly in a folder: not empty, no "/", not "." or "..".
bool IsBareFileName(const PMString& name);
// The Http jobs folder of a group: "GROUPS/" + group + "/Jobs" + "/" or "/" + sub-folder.
PMString HttpJobsFolder(const PMString& clientGroup, const PMString& subFolder);
// The File jobs folder of a group: workspace + group + "/Jobs" and, unless the sub-folder is
// "/", "/" + sub-folder.
PMString FileJobsFolder(const PMString& workspace, const PMString& clientGroup,
                        const PMString& subFolder);
