#include "KXSQLDesignPlace.h"

#include "IDataBase.h"
#include "IKXSQLDesignItems.h"
#include "IKXSQLPlacedRecord.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <vector>

namespace
{

bool Exists(IDataBase* db, UID uid)
{
    return db != nullptr && uid != kInvalidUID && db->IsValidUID(uid) &&
           db->GetClass(uid) != kInvalidClass;
}

} // namespace

void HandOnPlaceInDesign(const UIDRef& item, const UIDRef& replacement)
{
    IDataBase* db = item.GetDataBase();
    if (db == nullptr || replacement.GetDataBase() != db || item == replacement)
        return;
    InterfacePtr<IKXSQLDesignItems> from(item, UseDefaultIID());
    InterfacePtr<IKXSQLDesignItems> to(replacement, UseDefaultIID());
    if (from == nullptr || to == nullptr)
        return;
    // The record the placement merged the item from, which tells it once its anchored item went.
    if (InterfacePtr<IKXSQLPlacedRecord> placedFrom(item, UseDefaultIID()),
        placedTo(replacement, UseDefaultIID());
        placedFrom != nullptr && placedTo != nullptr && placedFrom->Get())
        placedTo->Set(placedFrom->Get());
    // Beside an anchored item: only where that item lists it (a copy's list names nothing of it).
    if (const UID anchored = from->PlacedWith(); Exists(db, anchored))
        if (InterfacePtr<IKXSQLDesignItems> placement(UIDRef(db, anchored), UseDefaultIID());
            placement != nullptr)
        {
            std::vector<UID> beside = placement->PlacedBeside();
            if (const auto at = std::find(beside.begin(), beside.end(), item.GetUID());
                at != beside.end())
            {
                *at = replacement.GetUID();
                placement->SetPlacedBeside(beside);
                to->SetPlacedWith(anchored);
            }
        }
    // The anchored item itself: the items beside it that name it name the replacement.
    std::vector<UID> named;
    for (const UID uid : from->PlacedBeside())
        if (InterfacePtr<IKXSQLDesignItems> other(
                Exists(db, uid) ? UIDRef(db, uid) : UIDRef(), UseDefaultIID());
            other != nullptr && other->PlacedWith() == item.GetUID())
        {
            other->SetPlacedWith(replacement.GetUID());
            named.push_back(uid);
        }
    if (!named.empty())
        to->SetPlacedBeside(named);
}
