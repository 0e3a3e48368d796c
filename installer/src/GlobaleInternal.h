// Helpers shared by the engine's source files.
#pragma once

#include "Globale.h"

namespace Globale
{

// An application bundle: ".app" anywhere in the name ("Both.app.exe", but also a document
// such as "Notes.application.pdf"). The folder walkers copy it whole; replaced after a
// question it goes to the Trash.
bool IsApplicationBundle(const std::string& name);
// Deletes an item, a folder with everything inside it.
void RemoveTree(const FolderItem& item);
// Copies source into destination under a temporary hidden name and checks the copy (same
// tree, same sizes); the copy, or nothing (no leftovers, the reason's errno in error).
std::optional<FolderItem> StagedCopy(const FolderItem& source, const FolderItem& destination,
                                     int& error);
// The hidden name under which an item called name is prepared in folder before it takes its
// own name: "." name ".installing", or a short name derived from it when that one would be
// longer than the folder's file system allows.
std::string StagingName(const FolderItem& folder, const std::string& name);
// Logs that action ("install", "delete", "create folder") failed for name with the reason of
// errorCode (an errno value; 0: the copy came out different), and counts it as a failure.
void ReportFailure(const std::string& action, const std::string& name, int errorCode);
// Logs that a link of the package is not installed.
void SkipLink(const std::string& name);
// Logs the line of an item put in place (installed, replaced, kept, a folder created) and
// counts it.
void InPlace(const std::string& line);

} // namespace Globale
