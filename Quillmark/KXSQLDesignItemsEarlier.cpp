// KXSQLEarlierDesignSets: the items earlier placements of a story's designs left on the page
// (KXSQLDesignItems.h), found and deleted by the placement of the designs anew.
#include "KXSQLDesignItems.h"
#include "KXSQLDesignLeftOvers.h"

#include "DorvelLayoutHandlers.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLDesignItems.h"
#include "IKXSQLMergeDigest.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLMergedValue.h"
#include "KXSQLPlacedRecord.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextItems.h"
#include "Utils.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace
{

constexpr PMReal kSamePlace = 0.01; // points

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

// The stories of the item (a group's members' too): its frame's and the text on its path.
void AddStoriesOf(const UIDRef& item, IPageItemTypeUtils& types, std::vector<ITextModel*>& stories,
                  int depth)
{
    if (depth > kMaximumDesignDepth || !ObjectStillExists(item))
        return;
    if (types.IsGroup(item))
    {
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; group != nullptr && i < group->GetChildCount(); ++i)
            AddStoriesOf(UIDRef(item.GetDataBase(), group->GetChildUID(i)), types, stories,
                         depth + 1);
        return;
    }
    for (ITextModel* story : {types.IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr,
                              hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr})
        if (story != nullptr)
            stories.push_back(story);
}


KXSQLEarlierDesignSets*& InnermostEarlierDesignSets()
{
    static KXSQLEarlierDesignSets* innermost = nullptr;
    return innermost;
}

// Whether the item stands where the design put its item `i` this time (`placed`), or where that
// one stood before the merge fitted it (`imported`).
bool StandsWhereItemIsPut(const UIDRef& item, int32 i, const UIDList& placed,
                          const std::vector<PMPoint>& imported)
{
    const PMPoint at = PlaceOf(item);
    return SamePlace(at, PlaceOf(placed.GetRef(i))) ||
           (std::size_t(i) < imported.size() && SamePlace(at, imported[std::size_t(i)]));
}

// The item that stands as far in number from the item as this placement's anchored item from its
// item `i` (a placement and its merge give their objects their numbers in the same order each
// time: the anchored item of the item's own placement); kInvalidUID when there is no such number.
UID AnchoredAsNumbered(const UIDRef& item, int32 i, const UIDList& placed)
{
    const int64 anchored =
        int64(item.GetUID().Get()) - (int64(placed[i].Get()) - int64(placed[0].Get()));
    return anchored > 0 && anchored <= int64(UINT32_MAX) ? UID(uint32(anchored)) : kInvalidUID;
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
        db->GetClass(item.GetUID()) != db->GetClass(placed[i]) ||
        !StandsWhereItemIsPut(item, i, placed, imported))
        return false;
    // Gone, the item's own placement is no card's any more (its anchored item went with a merge,
    // or the user deleted it); another card's anchored item still stands.
    const UID anchored = AnchoredAsNumbered(item, i, placed);
    if (anchored == kInvalidUID || ObjectStillExists(UIDRef(db, anchored)) ||
        ClaimedByADesign(item))
        return false;
    const std::optional<std::pair<PMString, PMString>> link = LinkOf(item, types);
    return link && linked(*link);
}

// Whether the item, which no placement marks, stands where the design put its item `i` this time
// and is linked as `linked` answers: one the user put in the place of that item (a barcode made
// through the barcode dialog of a version that did not hand its place on), of any kind. An item
// that stands as far in number from an item anchored in a story as the design's item from the
// one it anchors is that placement's (an earlier version's, which kept no list), not the user's.
bool IsPutInPlaceOfDesignItem(const UIDRef& item, int32 i, const UIDList& placed,
                              const std::vector<PMPoint>& imported,
                              const std::function<bool(const std::pair<PMString, PMString>&)>& linked,
                              IPageItemTypeUtils& types)
{
    IDataBase* db = item.GetDataBase();
    if (!ObjectStillExists(item) || placed.Location(item.GetUID()) >= 0 ||
        ClaimedByADesign(item) || !StandsWhereItemIsPut(item, i, placed, imported))
        return false;
    const UIDRef anchored(db, AnchoredAsNumbered(item, i, placed));
    InterfacePtr<IHierarchy> hierarchy(ObjectStillExists(anchored) ? anchored : UIDRef(),
                                       UseDefaultIID());
    if (hierarchy != nullptr && db->GetClass(anchored.GetUID()) == db->GetClass(placed[0]) &&
        db->GetClass(hierarchy->GetParentUID()) == kInlineBoss)
        return false;
    const std::optional<std::pair<PMString, PMString>> link = LinkOf(item, types);
    return link && linked(*link);
}

// Of the unmarked items standing where the design put an item an earlier set lost, the card's
// own: the one alone, else those that show what the new item was merged from (their record's
// value unchanged). Another card's set that lost the same item stands in the same place, linked
// alike, when its design's items carry no key: nothing tells its item from the card's, and the
// user's edit is not taken for it.
std::vector<UID> OwnReplacements(const std::vector<UID>& items, const UIDRef& newItem)
{
    if (items.size() <= 1)
        return items;
    std::vector<UID> own;
    const std::optional<KXSQLMergedValue> merged = StoredMergedValue(newItem);
    for (const UID uid : items)
        if (const std::optional<KXSQLMergedValue> kept =
                StoredMergedValue(UIDRef(newItem.GetDataBase(), uid));
            merged && kept && kept->value == merged->value)
            own.push_back(uid);
    return own.size() == 1 ? own : std::vector<UID>();
}

// The items on the layer that name the same anchored item as one of `earlier`, one that no longer
// exists, and stand where an item of the new placement (`placed`, and those its items' designs
// placed beside) stands or stood: its placement's items go together (a barcode its merge drew
// anew stands elsewhere among the numbers, as an earlier version drew it; a copy of the card
// moved elsewhere keeps its own).
void AddItemsPlacedWithThem(const UIDRef& layer, const UIDList& placed,
                            const std::vector<PMPoint>& imported, UIDList& earlier)
{
    IDataBase* db = layer.GetDataBase();
    std::set<UID> gone;
    for (int32 i = 0; i < earlier.Length(); ++i)
        if (InterfacePtr<IKXSQLDesignItems> design(earlier.GetRef(i), UseDefaultIID());
            design != nullptr && design->PlacedWith() != kInvalidUID &&
            !ObjectStillExists(UIDRef(db, design->PlacedWith())))
            gone.insert(design->PlacedWith());
    InterfacePtr<IHierarchy> onLayer(gone.empty() ? UIDRef() : layer, UseDefaultIID());
    if (onLayer == nullptr)
        return;
    std::vector<UID> tree = ItemsPlacedAtAnyDepth(placed.GetRef(0));
    tree.insert(tree.end(), placed.begin(), placed.end());
    std::vector<PMPoint> places = imported;
    for (const UID uid : tree)
        places.push_back(PlaceOf(UIDRef(db, uid)));
    for (int32 c = 0; c < onLayer->GetChildCount(); ++c)
    {
        const UID uid = onLayer->GetChildUID(c);
        InterfacePtr<IKXSQLDesignItems> design(UIDRef(db, uid), UseDefaultIID());
        if (design == nullptr || gone.count(design->PlacedWith()) == 0 ||
            earlier.Location(uid) >= 0 || std::find(tree.begin(), tree.end(), uid) != tree.end())
            continue;
        const PMPoint at = PlaceOf(UIDRef(db, uid));
        if (std::any_of(places.begin(), places.end(),
                        [&at](const PMPoint& place) { return SamePlace(at, place); }))
            earlier.Append(uid);
    }
}

// How many design blocks ("<KXIM") the text holds before `at`.
int32 DesignBlocksBefore(const std::u16string& text, int32 at)
{
    int32 blocks = 0;
    for (std::size_t block = text.find(u"<KXIM");
         block != std::u16string::npos && block < std::size_t(std::max<int32>(at, 0));
         block = text.find(u"<KXIM", block + 1))
        ++blocks;
    return blocks;
}

// The items that an earlier placement of the design anchored as `earlier` put beside its items,
// at any depth, and that the restore left (their anchored item went before it, with the frame
// that held it): each standing as far in number from `earlier` as one of the new placement's
// items from `anchored` (a placement and its merge, its designs' placements with it, number their
// objects in the same order each time), where that one stands, of its kind, claimed by no design
// and linked as it is or as `linked` answers.
std::vector<UID> NumberedAlike(UID earlier, const UIDRef& anchored,
                               const std::function<bool(const std::pair<PMString, PMString>&)>& linked,
                               IPageItemTypeUtils& types)
{
    IDataBase* db = anchored.GetDataBase();
    const std::vector<UID> placed = ItemsPlacedAtAnyDepth(anchored);
    std::vector<UID> found;
    for (const UID uid : placed)
    {
        const int64 number =
            int64(earlier.Get()) + (int64(uid.Get()) - int64(anchored.GetUID().Get()));
        if (number <= 0 || number > int64(UINT32_MAX))
            continue;
        const UIDRef item(db, UID(uint32(number)));
        if (!ObjectStillExists(item) ||
            std::find(placed.begin(), placed.end(), item.GetUID()) != placed.end() ||
            db->GetClass(item.GetUID()) != db->GetClass(uid) ||
            !SamePlace(PlaceOf(item), PlaceOf(UIDRef(db, uid))) || ClaimedByADesign(item))
            continue;
        const std::optional<std::pair<PMString, PMString>> link = LinkOf(item, types);
        if (link && (link == LinkOf(UIDRef(db, uid), types) || linked(*link)))
            found.push_back(item.GetUID());
    }
    return found;
}

} // namespace

KXSQLEarlierDesignSets::KXSQLEarlierDesignSets(ITextModel* story)
    : m_outer(InnermostEarlierDesignSets())
{
    InnermostEarlierDesignSets() = this;
    m_story = story;
    Note(story, 0, false);
    // The link of the earlier sets' items: the story's item's before this merge, which may link
    // it otherwise (a record given and linked, a file base chosen for the run).
    if (LooksForEarlierSets())
    {
        PMString carried, settings, objectSettings, buildOrder, stamp;
        GetKXSQLData(FirstFramePageItem(story), carried, m_earlierKey, settings, objectSettings,
                     buildOrder, stamp);
        m_earlierSettings = WithoutStoredPassword(settings);
    }
    const UIDRef layer =
        m_lostItems.empty() ? UIDRef() : LayerHoldingFrame(FirstFramePageItem(story));
    if (InterfacePtr<IHierarchy> onLayer(layer, UseDefaultIID()); onLayer != nullptr)
    {
        for (int32 c = 0; c < onLayer->GetChildCount(); ++c)
        {
            const UIDRef item(layer.GetDataBase(), onLayer->GetChildUID(c));
            InterfacePtr<IKXSQLDesignItems> design(item, UseDefaultIID());
            if (design != nullptr && design->PlacedWith() == kInvalidUID &&
                design->PlacedBeside().empty())
                m_unmarkedBefore.push_back(item.GetUID());
        }
        std::sort(m_unmarkedBefore.begin(), m_unmarkedBefore.end());
    }
}

bool KXSQLEarlierDesignSets::StoodUnmarked(UID item) const
{
    return std::binary_search(m_unmarkedBefore.begin(), m_unmarkedBefore.end(), item);
}

// The story's design anchors naming no items (and those in the stories of the items of their
// placements, which the restore removes with them), the items their lists lost, and whether a
// design block lacks its anchor. `beside`: the story is that of an item placed beside an anchored
// one, or of an item in such an item's placements.
void KXSQLEarlierDesignSets::Note(ITextModel* story, int depth, bool beside)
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
    const std::u16string text = StoryRange(story, 0, story->TotalLength() - 1);
    for (std::size_t i = 0; i < anchored.size(); ++i)
    {
        int32 count = 0;
        const InterfacePtr<IKXSQLDataTagTextAttr> tag = tagAt(at[i], &count);
        if (tag == nullptr || !tag->GetField().empty())
            continue;
        designAnchors.push_back(at[i]);
        if (depth == 0)
            m_rootAnchors.push_back({DesignBlocksBefore(text, at[i]), anchored[i].GetUID()});
        // One that lists its items takes them with it when the restore removes it.
        const std::vector<UIDRef> placedBeside = ItemsPlacedBeside(anchored[i]);
        if (placedBeside.empty())
            m_removedAnchors.push_back(anchored[i].GetUID());
        NoteLostItems(anchored[i]);
        // The designs anchored in the stories of its placement's items, the one anchored here
        // and those beside it, go with them.
        std::vector<ITextModel*> stories;
        AddStoriesOf(anchored[i], *types, stories, 0);
        for (ITextModel* inner : stories)
            Note(inner, depth + 1, beside);
        stories.clear();
        for (const UIDRef& item : placedBeside)
            AddStoriesOf(item, *types, stories, 0);
        for (ITextModel* inner : stories)
            Note(inner, depth + 1, true);
    }
    // A design's block ("<KXIM>", which stays in the story) follows its anchor: one without
    // (the user deleted the anchored item, or typed its anchor away) left the items placed
    // beside it, once a merge placed the design.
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
    // Beside an anchored item, the block's earlier items are found by their numbers (DeleteFor).
    if (beside)
        m_besideLost = true;
    else
        m_anchorMissing = m_anchorMissing || merged;
}

// The items the anchored item lists that are gone: the user deleted them, or put another in the
// place of one (a barcode through the barcode dialog, which did not hand its place on before).
void KXSQLEarlierDesignSets::NoteLostItems(const UIDRef& anchored)
{
    InterfacePtr<IKXSQLDesignItems> design(anchored, UseDefaultIID());
    if (design == nullptr)
        return;
    const std::vector<UID>& listed = design->PlacedBeside();
    for (std::size_t j = 0; j < listed.size(); ++j)
        if (!ObjectStillExists(UIDRef(anchored.GetDataBase(), listed[j])))
        {
            m_lostItems.push_back(
                {int64(listed[j].Get()) - int64(anchored.GetUID().Get()), int32(j) + 1});
            m_besideLost = true;
        }
}

// Whether the design's item `i` of this placement is one an earlier placement's list lost: as far
// from the anchored item in number, or at the same place of the list.
bool KXSQLEarlierDesignSets::WasLost(const UIDList& placed, int32 i) const
{
    const int64 offset = int64(placed[i].Get()) - int64(placed[0].Get());
    return std::any_of(m_lostItems.begin(), m_lostItems.end(), [&](const LostItem& lost)
                       { return lost.offset == offset || lost.index == i; });
}

KXSQLEarlierDesignSets::~KXSQLEarlierDesignSets()
{
    InnermostEarlierDesignSets() = m_outer;
}

int32 KXSQLEarlierDesignSets::DeleteFor(const UIDRef& layer, const ITextModel* story, int32 at,
                                        const UIDList& placed, const std::vector<PMPoint>& imported,
                                        const PMString& key, const PMString& settings)
{
    KXSQLEarlierDesignSets* sets = InnermostEarlierDesignSets();
    IDataBase* db = layer.GetDataBase();
    Utils<IPageItemTypeUtils> types;
    // A design of one item places nothing beside the anchored one (its designs may).
    if (sets == nullptr || db == nullptr || types == nullptr || placed.IsEmpty() ||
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
    // For each design item an earlier set lost, the unmarked items standing in its place.
    std::map<int32, std::vector<UID>> putInPlace;
    const auto consider = [&](const UIDRef& item, bool earlierSet)
    {
        for (int32 i = 1; i < placed.Length(); ++i)
        {
            if (earlierSet &&
                IsEarlierDesignItem(item, i, placed, imported, linkedAsTheStory, *types))
            {
                if (earlier.Location(item.GetUID()) < 0)
                    earlier.Append(item.GetUID());
                return;
            }
            if (sets->WasLost(placed, i) && sets->StoodUnmarked(item.GetUID()) &&
                IsPutInPlaceOfDesignItem(item, i, placed, imported, linkedAsTheStory, *types))
            {
                putInPlace[i].push_back(item.GetUID());
                return;
            }
        }
    };
    for (const UID anchored : sets->m_removedAnchors)
        for (int32 i = 1; i < placed.Length(); ++i)
        {
            const int64 uid =
                int64(anchored.Get()) + (int64(placed[i].Get()) - int64(placed[0].Get()));
            if (uid > 0 && uid <= int64(UINT32_MAX))
                consider(UIDRef(db, UID(uint32(uid))), true);
        }
    // The anchored item the user deleted named nothing, nor does an item put in a lost item's
    // place: any item on the layer may be its.
    if (InterfacePtr<IHierarchy> onLayer(layer, UseDefaultIID());
        (sets->m_anchorMissing || !sets->m_lostItems.empty()) && onLayer != nullptr)
        for (int32 c = 0; c < onLayer->GetChildCount(); ++c)
            consider(UIDRef(db, onLayer->GetChildUID(c)), sets->m_anchorMissing);
    // The story's own design, placed whole (its items' designs too): where one of its items
    // beside the anchored one, or an item of their designs, went, the earlier placement's items
    // left beside them are numbered as the new ones.
    if (story != nullptr && story == sets->m_story && sets->m_besideLost)
        for (const RootAnchor& root : sets->m_rootAnchors)
            if (root.block == DesignBlocksBefore(StoryRange(story, 0, at), at))
                for (const UID uid : NumberedAlike(root.anchored, placed.GetRef(0),
                                                   linkedAsTheStory, *types))
                    if (earlier.Location(uid) < 0)
                        earlier.Append(uid);
    for (const auto& [i, items] : putInPlace)
        for (const UID uid : OwnReplacements(items, placed.GetRef(i)))
            if (earlier.Location(uid) < 0)
                earlier.Append(uid);
    AddItemsPlacedWithThem(layer, placed, imported, earlier);
    // An item placed from the record of another card on the layer is that card's, left over
    // where its design's anchored item went (KXSQLDesignLeftOvers.h): it follows that record.
    if (!earlier.IsEmpty())
    {
        const KXSQLEarlierDesignSets* outermost = sets;
        while (outermost->m_outer != nullptr)
            outermost = outermost->m_outer;
        const UIDRef card = FirstFramePageItem(outermost->m_story);
        std::set<std::u16string> others;
        for (const UID uid : CardsOnLayer(layer))
            if (uid != card.GetUID())
            {
                PMString carried, itemKey, itemSettings, objectSettings, buildOrder, stamp;
                GetKXSQLData(UIDRef(db, uid), carried, itemKey, itemSettings, objectSettings,
                             buildOrder, stamp);
                if (itemKey != KXSQLPlacementRecord::KeyOfPlacement())
                    others.insert(itemKey.GetUTF16String());
            }
        for (int32 i = earlier.Length() - 1; i >= 0; --i)
            if (const std::optional<KXSQLPlacedRecord> placedFrom =
                    StoredPlacedRecord(earlier.GetRef(i));
                placedFrom && others.count(placedFrom->key.GetUTF16String()) > 0)
                earlier.Remove(i);
    }
    if (!earlier.IsEmpty())
    {
        // A design anchored in one of them placed its items beside it: they go with it.
        DeleteItemsPlacedByDesignsIn(earlier);
        DeletePageItems(earlier);
    }
    return earlier.Length();
}
