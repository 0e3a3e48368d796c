// IKXSQLDesignItems: the items an inline design ("<KXIM>") placed beside the one it anchored in
// the story. A design of several items anchors its first; the others stand on the page. Every
// page item carries the interface (KXSQLDesignItemsPersist, saved with the document): the
// anchored item lists the others, and each of them names the anchored item, so that the merge
// that puts a new design in place of the old takes the old one's items away too
// (KXSQLDesignItems.h). Undone with the merge that set it.
//
// IKXSQLDesignItemPlacement: what the placement noted of each of those items beside the anchored
// item's name (KXSQLDesignItemPlacementPersist, a stream of its own, which earlier versions keep as
// they find it while the other holds the form they read).
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"
#include "UIDRef.h"

#include <vector>

class IKXSQLDesignItems : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLDESIGNITEMS;

    // On the item a design anchored: the items its placement put on the page beside it.
    virtual void SetPlacedBeside(const std::vector<UID>& items) = 0;
    virtual const std::vector<UID>& PlacedBeside() const = 0;
    // On each of those: the anchored item; kInvalidUID for any other item.
    virtual void SetPlacedWith(UID anchored) = 0;
    virtual UID PlacedWith() const = 0;
    // Whether the item is the one its placement put there, not the user's copy of it (a copy
    // carries the anchored item's name too); true where not known (saved before it was kept, or
    // placed again by a version that does not keep it: IKXSQLDesignItemPlacement).
    virtual bool PlacedAsItself() const = 0;
};

// The anchored item a placement noted an item beside, and the item's own UID then, which a copy
// of the item carries unchanged.
struct KXSQLDesignItemPlacement
{
    UID with = kInvalidUID;
    UID placedAs = kInvalidUID;

    bool operator==(const KXSQLDesignItemPlacement&) const = default;
};

class IKXSQLDesignItemPlacement : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLDESIGNITEMPLACEMENT;

    // Changes it without dirtying the item: IKXSQLDesignItems, its only caller, does.
    virtual void Keep(const KXSQLDesignItemPlacement& placement) = 0;
    virtual KXSQLDesignItemPlacement Get() const = 0;
};
