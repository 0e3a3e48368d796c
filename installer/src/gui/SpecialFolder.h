// The user's special folders on Linux and the folder of the running program.
//
// Applications: the folder that holds the host application's folder, i.e. the folder in which
//   `pagehost` keeps its "Plug-Ins" folder (found beside this program or on PATH).
// Documents: the XDG documents folder. Preferences: the XDG configuration folder.
// Trash: the freedesktop trash ($XDG_DATA_HOME/Trash).
// Tests point them at a temporary folder with SetHome() and the Set...() overrides.
#pragma once

#include "gui/FolderItem.h"

#include <optional>
#include <string>

namespace gui::SpecialFolder
{

std::optional<FolderItem> Applications();
std::optional<FolderItem> Documents();
std::optional<FolderItem> Preferences();
std::optional<FolderItem> Trash();
// The folder that holds the running program.
std::optional<FolderItem> ProgramFolder();

// Makes every user folder derive from home (Documents = home/"Documents", Preferences =
// home/".config", Trash = home/".local/share/Trash"), ignoring the environment.
void SetHome(const std::string& home);
void SetApplications(std::optional<FolderItem> folder);
void SetProgramFolder(std::optional<FolderItem> folder);
// Back to the environment's folders.
void ResetOverrides();

// Moves an item into the freedesktop trash (files/ and info/ with its .trashinfo record).
// Returns 0 or an errno value.
int MoveToTrash(const FolderItem& item);

} // namespace gui::SpecialFolder
