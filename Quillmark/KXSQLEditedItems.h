// The linked items that the edits since a refresh pass may have touched: the next pass checks
// those and leaves every other item of the document as that pass found it.
#pragma once

#include "BaseTypes.h"
#include "UIDRef.h"

#include <optional>
#include <vector>

class IDataBase;

struct KXSQLEditedItems
{
    // The items, as a full pass lists them (groups replaced by their members), that an object
    // changed since reaches: the item itself, its frames, its story, the tables and items
    // anchored in it, in UID order.
    std::vector<UID> touched;
    // Every object changed or deleted since: what the last pass remembered of them no longer
    // holds (a deleted linked item, or one taken off its spread, needs no check).
    std::vector<UID> changed;
};

// What the changes of the database after its change stamp `stamp` touched; nothing when a change
// cannot be traced to the items it touches safely (a style, a swatch, the document's settings),
// or the database no longer knows that far back: then every item is to be checked.
std::optional<KXSQLEditedItems> EditedItemsSince(IDataBase* dataBase, uint64 stamp);
