// Moving placed items: the placement helpers that the snippet import, the object settings and
// the build engine (through IKXSQLRemote) use. Note the order: the vertical value comes first.
#pragma once

#include "PMReal.h"
#include "UIDRef.h"

// Moves the items so that the top-left corner of their combined bounds (pasteboard) lands at
// (left, top). One undoable command; nothing for an empty list.
void MoveItemsTo(UIDList items, PMReal top, PMReal left);
// Moves the items by horizontal across and vertical down. One undoable command.
void MoveItemsBy(UIDList items, PMReal vertical, PMReal horizontal);
