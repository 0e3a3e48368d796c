#pragma once
// Stacking order of page items.

#include "UIDRef.h"

class Arranger {
public:
    // Sorts the list back to front: the item drawn first (rearmost) comes first. Items are ordered
    // by their spread (in the document's spread order, master spreads first), their layer, and
    // their place in the hierarchy (a group's members follow the items behind the group and come
    // before those in front of it). Entries without a place in a spread keep their order at the end.
    static void SortItemsBackToFront(UIDList* items);
};
