#pragma once
// The document module's implementation lists (one per source file) and the layout helpers that
// commands and documents share.

#include "IDataBase.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "PMRect.h"

#include <vector>

class IDocument;

namespace kx {

const std::vector<ImplementationFactory>& DataFactories();
const std::vector<ImplementationFactory>& LayoutFactories();
const std::vector<ImplementationFactory>& StyleFactories();
const std::vector<ImplementationFactory>& CommandFactories();
const std::vector<ImplementationFactory>& DocumentFactories();

// Whether a command is being processed (its Do or DoNotify runs), not only a sequence open.
bool CommandIsRunning();

// The document object of a database, with a reference; nil for nil.
IDocument* QueryDocument(IDataBase* dataBase);
// The document workspace of a database.
UIDRef WorkspaceOf(IDataBase* dataBase);

// Creates a new page under the spread's pages layer at `position` (-1 appends), sized and with
// margins from the page set-up preference. Within a command.
UID AddPage(const UIDRef& spread, int32 position);
// Creates a new spread (or master spread) with `pages` pages at `position` (-1 appends) in the
// document's spread list (or master list), with one spread layer per document layer.
UID AddSpread(IDataBase* dataBase, int32 position, int32 pages, bool master);
// Appends to the spread a new spread layer of `documentLayer` (kInvalidUID: the pages layer).
UID NewSpreadLayer(IDataBase* dataBase, const UIDRef& spread, UID documentLayer);
// Places the pages of every spread side by side and the spreads one under another.
void LayoutSpreads(IDataBase* dataBase);
// Adds `child` under `parent` at `index` (-1 appends).
void AttachChild(const UIDRef& parent, UID child, int32 index = -1);
// Removes `item` and its descendants from the document.
void DeleteItemTree(const UIDRef& item);
// Runs in DeleteItemTree before the tree (the item and its descendants) is deleted, within the
// same command: another module lets go of what only the tree used (the story of a deleted text
// frame, for one).
using DeleteFixup = void (*)(IDataBase* dataBase, const UIDList& tree);
void AddDeleteFixup(DeleteFixup fixup);
// The box around every point of the paths; the empty box for none.
PMRect BoundsOf(const std::vector<std::vector<PMPoint>>& paths);

} // namespace kx
