#pragma once
// Copying trees of page items within their document, for the copy and duplicate commands.

#include "IDataBase.h"

#include <map>

namespace kx {

// Each object of a copied tree and its copy.
using CopyMap = std::map<UID, UID>;

// Runs after a tree was copied, within the same command: another module gives the copies what
// they must not share with the originals (a copied text frame's story, for one).
using CopyFixup = void (*)(IDataBase* dataBase, const CopyMap& copies);
void AddCopyFixup(CopyFixup fixup);

// Copies `item` with its descendants and all their persistent data, also the data of plug-ins
// that are not loaded. The copy has no parent; references to shared objects (swatches, styles)
// stay as they are. Within a command. kInvalidUID when an object cannot be copied.
UID CopyItemTree(IDataBase* dataBase, UID item, CopyMap* copies = nullptr);

} // namespace kx
