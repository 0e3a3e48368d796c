// KXSQLDesignItemsPersist, and the items an inline design placed beside the item it anchored.
#include "KXSQLDesignItems.h"

#include "CPMUnknown.h"
#include "DorvelLayoutHandlers.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKXSQLDesignItems.h"
#include "IPMStream.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "ImplementationFactory.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextItems.h"
#include "Utils.h"

#include <algorithm>
#include <set>

class KXSQLDesignItemsPersist : public CPMUnknown<IKXSQLDesignItems>
{
public:
    using CPMUnknown::CPMUnknown;

    void SetPlacedBeside(const std::vector<UID>& items) override
    {
        if (items == m_beside)
            return;
        PreDirty();
        m_beside = items;
    }
    const std::vector<UID>& PlacedBeside() const override { return m_beside; }
    void SetPlacedWith(UID anchored) override
    {
        const KXSQLDesignItemPlacement placement{
            anchored, anchored != kInvalidUID ? ::GetUID(this) : kInvalidUID};
        InterfacePtr<IKXSQLDesignItemPlacement> noted(this, UseDefaultIID());
        if (anchored == m_with && (noted == nullptr || noted->Get() == placement))
            return;
        PreDirty();
        m_with = anchored;
        if (noted != nullptr)
            noted->Keep(placement);
    }
    UID PlacedWith() const override { return m_with; }
    // Not known where nothing was noted, or it was noted beside another anchored item (an earlier
    // version, which keeps the other stream as it finds it, placed the item with that one since).
    bool PlacedAsItself() const override
    {
        InterfacePtr<IKXSQLDesignItemPlacement> noted(this, UseDefaultIID());
        const KXSQLDesignItemPlacement placement =
            noted != nullptr ? noted->Get() : KXSQLDesignItemPlacement{};
        return placement.with != m_with || placement.placedAs == kInvalidUID ||
               placement.placedAs == ::GetUID(this);
    }

    // Stream: int16 version, the int32 count of the items placed beside, each UID (four bytes),
    // then the UID of the anchored item. Written as version 1, the form every version since the
    // items were kept reads (one that reads more is refused by them as damaged): what a placement
    // notes of the item besides goes in a stream of its own (IKXSQLDesignItemPlacement). Version
    // 2 (written by one version only, which earlier ones refuse) then holds the item's own UID
    // when it was placed, read into that stream. A document saved before the items were kept
    // holds none.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 1;
        stream->XferInt16(version);
        int32 count = int32(m_beside.size());
        stream->XferInt32(count);
        if (stream->IsReading())
            m_beside.assign(std::size_t(std::clamp<int32>(count, 0, kMaxItems)), kInvalidUID);
        for (UID& item : m_beside)
        {
            uint32 value = item.Get();
            stream->XferInt32(value);
            item = UID(value);
        }
        uint32 with = m_with.Get();
        stream->XferInt32(with);
        m_with = UID(with);
        if (!stream->IsReading())
            return;
        uint32 placedAs = kInvalidUID.Get();
        if (version == 2)
            stream->XferInt32(placedAs);
        if (stream->GetStreamState() != kStreamStateGood)
        {
            m_beside.clear();
            m_with = kInvalidUID;
        }
        else if (version == 2)
            if (InterfacePtr<IKXSQLDesignItemPlacement> noted(this, UseDefaultIID());
                noted != nullptr)
                noted->Keep(KXSQLDesignItemPlacement{m_with, UID(placedAs)});
    }

private:
    // A broken document's count is not trusted beyond what any design places.
    static constexpr int32 kMaxItems = 1 << 16;
    std::vector<UID> m_beside;
    UID m_with = kInvalidUID;
};

CREATE_PERSIST_PMINTERFACE(KXSQLDesignItemsPersist, kKXSQLDesignItemsPersistImpl)

namespace
{

// Groups in groups, up to the layer.
constexpr int32 kMaximumClimb = 256;

void AddPlacedBeside(const UIDRef& anchored, std::vector<UID>& out, std::set<UID>& met, int depth);

// The items placed beside the designs anchored in the item's stories (a group's members' too).
void AddPlacedInside(const UIDRef& item, std::vector<UID>& out, std::set<UID>& met, int depth)
{
    if (depth > kMaximumDesignDepth || !met.insert(item.GetUID()).second)
        return;
    Utils<IPageItemTypeUtils> types;
    if (types == nullptr)
        return;
    if (types->IsGroup(item))
    {
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; group != nullptr && i < group->GetChildCount(); ++i)
            AddPlacedInside(UIDRef(item.GetDataBase(), group->GetChildUID(i)), out, met, depth + 1);
        return;
    }
    for (ITextModel* story : {types->IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr,
                              hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr})
        if (story != nullptr)
            for (const UIDRef& anchored : ItemsAnchoredIn(story))
                AddPlacedBeside(anchored, out, met, depth + 1);
}

void AddPlacedBeside(const UIDRef& anchored, std::vector<UID>& out, std::set<UID>& met, int depth)
{
    AddPlacedInside(anchored, out, met, depth);
    for (const UIDRef& item : ItemsPlacedBeside(anchored))
        if (std::find(out.begin(), out.end(), item.GetUID()) == out.end())
        {
            out.push_back(item.GetUID());
            AddPlacedInside(item, out, met, depth + 1);
        }
}

// Deletes the items of the list that stand inside no other item of it nor of `kept` (an
// item inside one goes with it).
void DeleteOutermost(IDataBase* db, const std::vector<UID>& placed, const std::vector<UID>& kept)
{
    UIDList gone(db);
    for (const UID uid : placed)
    {
        bool inside = false;
        InterfacePtr<IHierarchy> item(db, uid, UseDefaultIID());
        int32 climbed = 0; // a broken hierarchy ends the climb
        for (UID parent = item != nullptr ? item->GetParentUID() : kInvalidUID;
             parent != kInvalidUID && !inside && ++climbed <= kMaximumClimb;)
        {
            inside = std::find(placed.begin(), placed.end(), parent) != placed.end() ||
                     std::find(kept.begin(), kept.end(), parent) != kept.end();
            InterfacePtr<IHierarchy> up(db, parent, UseDefaultIID());
            parent = up != nullptr && db->GetClass(parent) != kSpreadLayerBoss ? up->GetParentUID()
                                                                               : kInvalidUID;
        }
        if (!inside)
            gone.Append(uid);
    }
    if (!gone.IsEmpty())
        DeletePageItems(gone);
}

} // namespace

void KeepItemsPlacedBeside(const UIDRef& anchored, const UIDList& placed)
{
    InterfacePtr<IKXSQLDesignItems> design(anchored, UseDefaultIID());
    if (design == nullptr)
        return;
    std::vector<UID> beside;
    for (int32 i = 0; i < placed.Length(); ++i)
    {
        const UIDRef item = placed.GetRef(i);
        if (item.GetUID() == anchored.GetUID() || !ObjectStillExists(item))
            continue;
        if (InterfacePtr<IKXSQLDesignItems> other(item, UseDefaultIID()); other != nullptr)
        {
            other->SetPlacedWith(anchored.GetUID());
            beside.push_back(item.GetUID());
        }
    }
    // Also where a copied item brought a list of its own: it names no item of this placement.
    design->SetPlacedBeside(beside);
}

std::vector<UIDRef> ItemsPlacedBeside(const UIDRef& anchored, std::vector<std::size_t>* places)
{
    std::vector<UIDRef> items;
    if (places != nullptr)
        places->clear();
    InterfacePtr<IKXSQLDesignItems> design(ObjectStillExists(anchored) ? anchored : UIDRef(),
                                           UseDefaultIID());
    if (design == nullptr)
        return items;
    const std::vector<UID>& listed = design->PlacedBeside();
    for (std::size_t place = 0; place < listed.size(); ++place)
    {
        const UIDRef item(anchored.GetDataBase(), listed[place]);
        if (!ObjectStillExists(item) || item.GetUID() == anchored.GetUID())
            continue;
        InterfacePtr<IKXSQLDesignItems> other(item, UseDefaultIID());
        if (other == nullptr || other->PlacedWith() != anchored.GetUID())
            continue;
        items.push_back(item);
        if (places != nullptr)
            places->push_back(place);
    }
    return items;
}

void DeleteItemsPlacedBeside(ITextModel* story, int32 at)
{
    IDataBase* db = story != nullptr ? ::GetDataBase(story) : nullptr;
    InterfacePtr<IOwnedItemStrand> owned(db != nullptr
                                             ? static_cast<IOwnedItemStrand*>(story->QueryStrand(
                                                   kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND))
                                             : nullptr);
    if (owned == nullptr)
        return;
    OwnedItemDataList entries;
    owned->CollectOwnedItems(at, 1, &entries);
    std::vector<UID> placed;
    std::set<UID> met;
    for (const OwnedItemData& entry : entries)
    {
        if (entry.fClassID != kInlineBoss || entry.fAt != at)
            continue;
        InterfacePtr<IHierarchy> inlineObject(db, entry.fUID, UseDefaultIID());
        if (inlineObject != nullptr && inlineObject->GetChildCount() > 0)
            AddPlacedBeside(UIDRef(db, inlineObject->GetChildUID(0)), placed, met, 0);
    }
    DeleteOutermost(db, placed, {});
}

void DeleteItemsPlacedByDesignsIn(const UIDList& items)
{
    IDataBase* db = items.GetDataBase();
    if (db == nullptr)
        return;
    std::vector<UID> placed;
    std::set<UID> met;
    for (int32 i = 0; i < items.Length(); ++i)
        if (ObjectStillExists(items.GetRef(i)))
            AddPlacedBeside(items.GetRef(i), placed, met, 0);
    // The items themselves, and what they hold, are the caller's to delete.
    const std::vector<UID> own(items.begin(), items.end());
    std::erase_if(placed,
                  [&own](UID uid) { return std::find(own.begin(), own.end(), uid) != own.end(); });
    DeleteOutermost(db, placed, own);
}

// Where the item stands: the top left corner of its path's bounds in its parent's coordinates.
PMPoint PlaceOf(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    if (geometry == nullptr)
        return PMPoint(0, 0);
    const PMRect bounds = transform != nullptr
                              ? geometry->GetPathBoundingBox(transform->GetInnerToParentMatrix())
                              : geometry->GetPathBoundingBox();
    return PMPoint(bounds.Left(), bounds.Top());
}

std::vector<PMPoint> PlacesOf(const UIDList& items)
{
    std::vector<PMPoint> places;
    for (int32 i = 0; i < items.Length(); ++i)
        places.push_back(PlaceOf(items.GetRef(i)));
    return places;
}


std::vector<UID> ItemsPlacedAtAnyDepth(const UIDRef& anchored)
{
    std::vector<UID> placed;
    std::set<UID> met;
    AddPlacedBeside(anchored, placed, met, 0);
    return placed;
}
