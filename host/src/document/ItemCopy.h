#pragma once
// Copying trees of page items within their document, for the copy and duplicate commands.

#include "IDataBase.h"

#include <map>
#include <vector>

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
// The same for several trees copied together: the fix-ups see all of them at once (frames of one
// text thread stay threaded among their copies). The copies in the order of `items`; empty
// when one of them cannot be copied.
std::vector<UID> CopyItemTrees(IDataBase* dataBase, const std::vector<UID>& items, CopyMap* copies = nullptr);

} // namespace kx
