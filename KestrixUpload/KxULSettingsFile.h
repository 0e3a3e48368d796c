// The upload settings file "Dorvel Upload Prefs.xml" in the preference folder: an XML
// declaration line and one "<Key>value</Key>" line per setting, single-byte (Windows-1252) text,
// lines ended by CR, values written with the five XML entities and decoded when read. The file
// holds the job server password, so only its owner may read it.
#pragma once

#include "PMString.h"

struct UploadSettings
{
    PMString workspaceFile;    // WorkspaceFile
    PMString workspaceHttp;    // WorkspaceHttp
    PMString workspacePort;    // WorkspacePort
    PMString connectType;      // ConnectType: "File" or "Http"
    PMString clientGroup;      // ClientGroup
    PMString subFolder;        // SubFolder: "/" for none
    PMString userName;         // UserName
    PMString userPassword;     // UserPassword
    bool fullPreview = false;  // CheckCreateFullPreview
    bool sendTemplate = false; // CheckSendInDesignTemplate
};

// PrefLocation() + "Dorvel Upload Prefs.xml".
PMString UploadSettingsPath();
// The settings of the file; empty values and both flags off for a missing or damaged file.
UploadSettings ReadUploadSettings(const PMString& path);
// The file's text.
PMString UploadSettingsText(const UploadSettings& settings);
// The key of the first setting holding a character that Windows-1252 cannot carry; empty when
// every value can be stored.
PMString FirstUnstorableSetting(const UploadSettings& settings);
// Replaces the file (temporary file and rename, owner-only from the start). False, with the
// reason, when a value cannot be stored or the file cannot be written; the old file then stays.
bool SaveUploadSettings(const PMString& path, const UploadSettings& settings, PMString& reason);
// True when every character of the text has a Windows-1252 byte.
bool FitsSingleByteText(const PMString& text);
