// The items an inline design placed beside the item it anchored (IKXSQLDesignItems): noted by
// the placement, taken away by the restore that removes the design with its anchor, so that each
// merge of a story leaves the items of one placement per design block, as a fresh build does.
#pragma once

#include "UIDRef.h"

#include <vector>

class ITextModel;

// Notes on the anchored item the others of the placed items that still exist, and on each of
// them the anchored item (a design of one item notes none).
void KeepItemsPlacedBeside(const UIDRef& anchored, const UIDList& placed);

// The items that the placement of the design anchored as `anchored` put beside it and that still
// name it (a list read from a snippet or a copy names items of another document or placement:
// they are not taken).
std::vector<UIDRef> ItemsPlacedBeside(const UIDRef& anchored);

// Deletes the items that the placements of the design anchored at `at` in the story put beside
// it, and those of the designs anchored in its items' stories, to any depth (they go with
// them); nothing when no design is anchored there.
void DeleteItemsPlacedBeside(ITextModel* story, int32 at);

// Deletes the items that the inline designs of the items' stories (to any depth) placed beside
// their anchors, and those that the placement of an item that is itself an anchored design put
// beside it: the items go, and what their designs placed goes with them. The items themselves
// stay, for the caller.
void DeleteItemsPlacedByDesignsIn(const UIDList& items);
