#pragma once
// Objects that snippets refer to but do not carry: the document's structure (spreads, layers,
// pages, the document itself) and the workspace's named objects (swatches, styles), which a
// snippet names so that the target document's object of the same name takes the reference.

#include "PMString.h"
#include "UIDRef.h"

namespace kx {

// Whether objects of this class stay in their document when items referring to them are taken
// into a snippet.
bool IsSharedSnippetClass(ClassID classID);

// The name under which the target document finds the shared object `ref`; empty when its kind
// has no name.
PMString SharedObjectName(const UIDRef& ref);

// The object of class `classID` named `name` in the document of `dataBase`; kInvalidUID when
// there is none.
UID FindSharedObject(IDataBase* dataBase, ClassID classID, const PMString& name);

// Puts an imported object into the document's list of its kind (a story into the story list);
// nothing for other kinds. Within a command.
void AdoptSharedListing(IDataBase* dataBase, UID uid, ClassID classID);

} // namespace kx
