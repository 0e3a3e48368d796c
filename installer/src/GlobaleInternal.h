// Helpers shared by the engine's source files.
#pragma once

#include "Globale.h"

namespace Globale
{

// An application bundle: a name ending in ".app".
bool IsApplicationBundle(const std::string& name);
// Deletes an item, a folder with everything inside it.
void RemoveTree(const FolderItem& item);
// Copies source into destination under a temporary hidden name and checks the copy (same
// tree, same sizes); the copy, or nothing (and no leftovers) when it failed.
std::optional<FolderItem> StagedCopy(const FolderItem& source, const FolderItem& destination);

} // namespace Globale
