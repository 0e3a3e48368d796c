// The linked items that the edits since a refresh pass may have touched: the next pass checks
// those and leaves every other item of the document as that pass found it.
#pragma once

#include "BaseTypes.h"
#include "UIDRef.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class IDataBase;
class KXSQLCurrentItems;
struct KXSQLFileIdentity;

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
// the database no longer knows that far back, or more than maxChanges objects changed (following
// them would cost more than checking every item): then every item is to be checked.
std::optional<KXSQLEditedItems> EditedItemsSince(IDataBase* dataBase, uint64 stamp,
                                                 std::size_t maxChanges = SIZE_MAX);

// The linked items the edits touched are checked again: they and every other object changed
// (deleted, taken off its spread) are forgotten until the pass finds them current.
void ForgetEditedItems(KXSQLCurrentItems& databaseItems, const KXSQLEditedItems& edited);
// Appends the touched items that the list does not hold yet.
void AppendEditedItems(UIDList& items, const KXSQLEditedItems& edited);
// Adds the files an item checked again read that the pass that found it current did not.
void AddNewFiles(std::vector<KXSQLFileIdentity>& files, std::vector<KXSQLFileIdentity>& read);
