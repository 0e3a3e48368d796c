// An item's place in the placement of an inline design (IKXSQLDesignItems), handed on to the item
// that takes its place: a barcode drawn anew by a merge or through the barcode dialog. Shared
// source: the barcode dialog compiles it too, and reaches the interface on the page items alone
// (nothing happens without the linked-record plug-in).
#pragma once

#include "UIDRef.h"

// `replacement` takes the place of `item` in its design's placement: the anchored item that lists
// `item` lists `replacement` in its stead and is named by it, the items `item` lists (it was
// the anchored one) name `replacement`, and `replacement` keeps the record the placement merged
// `item` from (IKXSQLPlacedRecord.h). Nothing for an item that no placement holds. Each change is
// undone with the command that takes the item's place.
void HandOnPlaceInDesign(const UIDRef& item, const UIDRef& replacement);
