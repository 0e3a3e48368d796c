// Globale: the installer's engine. Program-wide properties and the operations of an install
// run: the run itself, the package processors, the copy and replace policy, the folder walkers,
// the status line, the error alert and the page texts. Everything runs on the main thread.
#pragma once

#include "gui/FolderItem.h"

#include <optional>
#include <string>
#include <vector>

namespace Globale
{

using gui::FolderItem;

// Path delimiter written into installed preference files (set at start-up).
inline std::string Delimiter;
// Host application folder's name inside Applications; replaces "Adobe_Software".
inline std::string IDversion;
// Product name; replaces "Dorvel_Software".
inline std::string DorvelSoftware;
inline std::string MovieURL;
inline std::optional<FolderItem> InDesignFolder;
inline std::optional<FolderItem> DorvelDocsFolder;
inline std::optional<FolderItem> PreferenceFolder;
// Every status line so far, each followed by CR LF; never cleared.
inline std::string StatusLog;

// Items of the current run that could not be installed, each as its quoted name, ": " and the
// reason. A run with failures goes on, but does not end as done.
inline std::vector<std::string> Failures;
// Items of the current run that are in place: installed, replaced or kept as they were, and
// folders created.
inline int ItemsInPlace = 0;

// The run must end.
inline bool stop = false;
// The run ends because the user pressed "Stop" at a replace question, asked about this item:
// the run's end says what was not installed.
inline bool StoppedByUser = false;
inline std::string StoppedAt;
// Keep every further existing item without a question.
inline bool KeepAll = false;
// Replace every further existing item without a question.
inline bool ErstatAlle = false;
// The latest question was answered "Replace" (false: "Keep").
inline bool erstat = false;

// Install run (wizard's install button). Its outcome is `stop`: false when the package was
// processed to its end; then `Failures` lists what could not be installed, and
// `InstalledNothing` tells a run that skipped every item.
void Installer();
// The run went to its end without a failure, but put no item in place.
bool InstalledNothing();
// Modal folder chooser; nothing when cancelled.
std::optional<FolderItem> ChooseFolder(const std::string& title, const std::string& promptExisting,
                                       const std::string& promptMissing,
                                       const std::optional<FolderItem>& defaultFolder);

// Package processors; each gets its folder of the package.
void ProcessDorvelDocs(const FolderItem& folder);
void ProcessInstructions(const FolderItem& folder);
void ProcessPlugins(const FolderItem& folder);
void ProcessPreferences(const FolderItem& folder);

// Puts source into the folder destination under its own name, keeping or replacing an
// existing item by the policy flags and asking the user when no standing answer applies. A
// link is never followed nor installed: it is skipped with a status line.
void CopyFiles(const FolderItem& source, const FolderItem& destination);
// The replace question; the answer is left in the policy flags.
void ShowReplace(const std::string& message, const std::string& explanation);

// Copies the contents of source into the existing folder destination.
void CreateFolderHiearchy(const FolderItem& source, const FolderItem& destination);
// Recreates the folder source inside parent and copies its contents into it.
void IsFolder(const FolderItem& source, const FolderItem& parent);
// Deletes everything inside folder; the folder itself stays.
void DeleteFilesFromFolder(const FolderItem& folder);

// One status line to the wizard's text area and to StatusLog.
void Status(const std::string& line);
// Modal error alert with a caution icon and one button "Close".
void ShowError(const std::string& message, const std::string& explanation);
// "Dorvel_Software" by DorvelSoftware, then "Adobe_Software" by IDversion, ignoring case.
std::string ReplacePlaceholders(const std::string& text);
// Shows the page text of that file of "Installer Files"/"Read Me" in the wizard's text area;
// false (nothing changes) when the file does not exist.
bool PageText(const std::string& fileName);

// "Installer Files" beside the program, and a file of its "Read Me" folder.
std::optional<FolderItem> InstallerFiles();
std::optional<FolderItem> ReadMeFile(const std::string& fileName);
// Name of the installation log of the current day.
std::string LogFileName();

// Quoted name: the item's name between double quotation marks.
std::string Quoted(const std::string& name);

} // namespace Globale
