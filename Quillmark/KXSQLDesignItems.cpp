// KXSQLDesignItemsPersist, and the items an inline design placed beside the item it anchored.
#include "KXSQLDesignItems.h"

#include "CPMUnknown.h"
#include "DorvelLayoutHandlers.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IHierarchy.h"
#include "IKXSQLDesignItems.h"
#include "IKXSQLMergeDigest.h"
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
#include <functional>
#include <optional>
#include <set>
#include <utility>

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
        if (anchored == m_with)
            return;
        PreDirty();
        m_with = anchored;
    }
    UID PlacedWith() const override { return m_with; }

    // Stream: int16 1, the int32 count of the items placed beside, each UID (four bytes), then
    // the UID of the anchored item. A document saved before the items were kept holds none.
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
        if (stream->IsReading() && stream->GetStreamState() != kStreamStateGood)
        {
            m_beside.clear();
            m_with = kInvalidUID;
        }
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

// Designs in the items of designs: a broken document ends the descent here.
constexpr int kMaximumDesignDepth = 32;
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

std::vector<UIDRef> ItemsPlacedBeside(const UIDRef& anchored)
{
    std::vector<UIDRef> items;
    InterfacePtr<IKXSQLDesignItems> design(ObjectStillExists(anchored) ? anchored : UIDRef(),
                                           UseDefaultIID());
    if (design == nullptr)
        return items;
    for (const UID uid : design->PlacedBeside())
    {
        const UIDRef item(anchored.GetDataBase(), uid);
        if (!ObjectStillExists(item) || uid == anchored.GetUID())
            continue;
        InterfacePtr<IKXSQLDesignItems> other(item, UseDefaultIID());
        if (other != nullptr && other->PlacedWith() == anchored.GetUID())
            items.push_back(item);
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

namespace
{

constexpr PMReal kSamePlace = 0.01; // points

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

bool SamePlace(const PMPoint& a, const PMPoint& b)
{
    return PMRealEqual(a.X(), b.X(), kSamePlace) && PMRealEqual(a.Y(), b.Y(), kSamePlace);
}

// The key and settings (without password) the item is linked to: its own, or a group's first
// linked member's; nullopt for an item linked to nothing.
std::optional<std::pair<PMString, PMString>> LinkOf(const UIDRef& item, IPageItemTypeUtils& types,
                                                    int depth = 0)
{
    PMString carried, itemKey, itemSettings, objectSettings, buildOrder, stamp;
    GetKXSQLData(item, carried, itemKey, itemSettings, objectSettings, buildOrder, stamp);
    if (!itemSettings.empty())
        return std::pair(itemKey, WithoutStoredPassword(itemSettings));
    InterfacePtr<IHierarchy> group(types.IsGroup(item) ? item : UIDRef(), UseDefaultIID());
    for (int32 i = 0; group != nullptr && depth < kMaximumDesignDepth && i < group->GetChildCount(); ++i)
        if (auto member =
                LinkOf(UIDRef(item.GetDataBase(), group->GetChildUID(i)), types, depth + 1))
            return member;
    return std::nullopt;
}

// Whether a design's placement claims the item: an anchored item that exists lists it, or it
// lists items of its own.
bool ClaimedByADesign(const UIDRef& item)
{
    InterfacePtr<IKXSQLDesignItems> design(item, UseDefaultIID());
    if (design == nullptr)
        return false;
    return !design->PlacedBeside().empty() || IsPlacedBesideAnchoredDesign(item);
}

} // namespace

std::vector<PMPoint> PlacesOf(const UIDList& items)
{
    std::vector<PMPoint> places;
    for (int32 i = 0; i < items.Length(); ++i)
        places.push_back(PlaceOf(items.GetRef(i)));
    return places;
}

namespace
{

KXSQLEarlierDesignSets*& InnermostEarlierDesignSets()
{
    static KXSQLEarlierDesignSets* innermost = nullptr;
    return innermost;
}

// Whether the item is one the design placed as its item `i` in an earlier placement that no
// card holds any more (KXSQLEarlierDesignSets::DeleteFor), linked as `linked` answers.
bool IsEarlierDesignItem(const UIDRef& item, int32 i, const UIDList& placed,
                         const std::vector<PMPoint>& imported,
                         const std::function<bool(const std::pair<PMString, PMString>&)>& linked,
                         IPageItemTypeUtils& types)
{
    IDataBase* db = item.GetDataBase();
    if (!ObjectStillExists(item) || placed.Location(item.GetUID()) >= 0 ||
        db->GetClass(item.GetUID()) != db->GetClass(placed[i]))
        return false;
    const PMPoint at = PlaceOf(item);
    if (!SamePlace(at, PlaceOf(placed.GetRef(i))) &&
        !(std::size_t(i) < imported.size() && SamePlace(at, imported[std::size_t(i)])))
        return false;
    // A placement (with its merge) gives its objects their numbers in the same order each time:
    // the item it anchored stands as far from this one as this placement's anchored item stands
    // from its item here. Gone, that placement is no card's any more (its anchored item went
    // with a merge, or the user deleted it); another card's anchored item still stands.
    const int64 anchored =
        int64(item.GetUID().Get()) - (int64(placed[i].Get()) - int64(placed[0].Get()));
    if (anchored <= 0 || anchored > int64(UINT32_MAX) ||
        ObjectStillExists(UIDRef(db, UID(uint32(anchored)))) || ClaimedByADesign(item))
        return false;
    const std::optional<std::pair<PMString, PMString>> link = LinkOf(item, types);
    return link && linked(*link);
}

} // namespace

KXSQLEarlierDesignSets::KXSQLEarlierDesignSets(ITextModel* story)
    : m_outer(InnermostEarlierDesignSets())
{
    InnermostEarlierDesignSets() = this;
    Note(story, 0);
    // The link of the earlier sets' items: the story's item's before this merge, which may link
    // it otherwise (a record given and linked, a file base chosen for the run).
    if (LooksForEarlierSets())
    {
        PMString carried, settings, objectSettings, buildOrder, stamp;
        GetKXSQLData(FirstFramePageItem(story), carried, m_earlierKey, settings, objectSettings,
                     buildOrder, stamp);
        m_earlierSettings = WithoutStoredPassword(settings);
    }
}

// The story's design anchors naming no items (and those in the stories of the items anchored
// there, which the restore removes with them), and whether a design block lacks its anchor.
void KXSQLEarlierDesignSets::Note(ITextModel* story, int depth)
{
    IDataBase* db = story != nullptr ? ::GetDataBase(story) : nullptr;
    InterfacePtr<IAttributeStrand> strand(db != nullptr
                                              ? static_cast<IAttributeStrand*>(story->QueryStrand(
                                                    kCharAttrStrandBoss, IID_IATTRIBUTESTRAND))
                                              : nullptr);
    Utils<IPageItemTypeUtils> types;
    if (strand == nullptr || types == nullptr || depth > kMaximumDesignDepth)
        return;
    const auto tagAt = [&strand](int32 at, int32* count)
    {
        const AttributeBossList* overrides = strand->GetLocalOverrides(at, count);
        return InterfacePtr<IKXSQLDataTagTextAttr>(
            overrides != nullptr && overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss)
                ? static_cast<IKXSQLDataTagTextAttr*>(overrides->QueryByClassID(
                      kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR))
                : nullptr);
    };
    // The design anchors: an item anchored at a character whose tag has no Field.
    std::vector<int32> at;
    const std::vector<UIDRef> anchored = ItemsAnchoredIn(story, &at);
    std::vector<int32> designAnchors;
    for (std::size_t i = 0; i < anchored.size(); ++i)
    {
        int32 count = 0;
        const InterfacePtr<IKXSQLDataTagTextAttr> tag = tagAt(at[i], &count);
        if (tag == nullptr || !tag->GetField().empty())
            continue;
        designAnchors.push_back(at[i]);
        // One that lists its items takes them with it when the restore removes it.
        if (ItemsPlacedBeside(anchored[i]).empty())
            m_removedAnchors.push_back(anchored[i].GetUID());
        if (types->IsTextFrame(anchored[i]))
            Note(GetTextModelFromFrame(anchored[i]), depth + 1);
    }
    // A design's block ("<KXIM>", which stays in the story) follows its anchor: one without
    // (the user deleted the anchored item, or typed its anchor away) left the items placed
    // beside it, once a merge placed the design.
    const std::u16string text = StoryRange(story, 0, story->TotalLength() - 1);
    bool blockWithoutAnchor = false;
    for (std::size_t block = text.find(u"<KXIM");
         !blockWithoutAnchor && block != std::u16string::npos;
         block = text.find(u"<KXIM", block + 1))
        blockWithoutAnchor = std::find(designAnchors.begin(), designAnchors.end(),
                                       int32(block) - 1) == designAnchors.end();
    if (!blockWithoutAnchor)
        return;
    // Merged before: the story of a design's item (its placement merged it), one that carries a
    // tag, or one whose item kept the digest of a merge (its design's anchor may have been the
    // only tag it had). A story never merged has its blocks without anchors.
    bool merged = depth > 0;
    for (int32 p = 0, end = story->TotalLength() - 1; p < end && !merged;)
    {
        int32 count = 0;
        merged = tagAt(p, &count) != nullptr;
        p += std::max<int32>(count, 1);
    }
    if (!merged)
    {
        InterfacePtr<IKXSQLMergeDigest> digest(FirstFramePageItem(story), UseDefaultIID());
        merged = digest != nullptr && digest->Get().has_value();
    }
    m_anchorMissing = m_anchorMissing || merged;
}

KXSQLEarlierDesignSets::~KXSQLEarlierDesignSets()
{
    InnermostEarlierDesignSets() = m_outer;
}

int32 KXSQLEarlierDesignSets::DeleteFor(const UIDRef& layer,
                                        const UIDList& placed, const std::vector<PMPoint>& imported,
                                        const PMString& key, const PMString& settings)
{
    KXSQLEarlierDesignSets* sets = InnermostEarlierDesignSets();
    IDataBase* db = layer.GetDataBase();
    Utils<IPageItemTypeUtils> types;
    // A design of one item places nothing beside the anchored one.
    if (sets == nullptr || db == nullptr || types == nullptr || placed.Length() < 2 ||
        !sets->LooksForEarlierSets())
        return 0;
    // Linked as this placement's items are (the key of the block's values and the merge's
    // settings), or as the story was before this merge: with its settings, and its key or the
    // block's.
    const PMString linked = WithoutStoredPassword(settings);
    const auto linkedAsTheStory = [&](const std::pair<PMString, PMString>& link)
    {
        const auto& [itemKey, itemSettings] = link;
        return (itemKey == key && itemSettings == linked) ||
               (!sets->m_earlierSettings.empty() && itemSettings == sets->m_earlierSettings &&
                (itemKey == key || itemKey == sets->m_earlierKey));
    };
    UIDList earlier(db);
    const auto consider = [&](const UIDRef& item)
    {
        for (int32 i = 1; i < placed.Length(); ++i)
            if (IsEarlierDesignItem(item, i, placed, imported, linkedAsTheStory, *types) &&
                earlier.Location(item.GetUID()) < 0)
            {
                earlier.Append(item.GetUID());
                return;
            }
    };
    for (const UID anchored : sets->m_removedAnchors)
        for (int32 i = 1; i < placed.Length(); ++i)
        {
            const int64 uid =
                int64(anchored.Get()) + (int64(placed[i].Get()) - int64(placed[0].Get()));
            if (uid > 0 && uid <= int64(UINT32_MAX))
                consider(UIDRef(db, UID(uint32(uid))));
        }
    // The anchored item the user deleted named nothing: any item on the layer may be its.
    if (InterfacePtr<IHierarchy> onLayer(layer, UseDefaultIID());
        sets->m_anchorMissing && onLayer != nullptr)
        for (int32 c = 0; c < onLayer->GetChildCount(); ++c)
            consider(UIDRef(db, onLayer->GetChildUID(c)));
    if (!earlier.IsEmpty())
        DeletePageItems(earlier);
    return earlier.Length();
}
