// Build-order numbers of page items (value 5 of their data strings), and where an item stands
// in the application: the numbers of its document, spread, page and item.
#pragma once

#include "BaseTypes.h"
#include "UIDRef.h"

// Ungroups the list, sorts it back to front and numbers its items from 1 into value 5 of their
// data strings. On return the list holds exactly the numbered items.
void InsertBuildOrderInfo(UIDList& items);
// Empties value 5 of the data string of every item (group members included).
void RemoveBuildOrderInfo(UIDList items);
// Makes child the first child of parent, by command.
void AddToHierarchy(UIDRef const& parent, UIDRef const& child);
// The item's document (in the application's list), spread, page (within the spread) and item
// (on the page, back to front, groups by their members) numbers, each from 0. A number that
// cannot be found keeps its value.
void GetDocSpreadPageItem(int32& document, int32& spread, int32& page, int32& item,
                          UIDRef pageItem);
