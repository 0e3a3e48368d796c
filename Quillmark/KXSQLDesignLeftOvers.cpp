// The items left over from a card's design placements whose block went (KXSQLDesignLeftOvers.h).
#include "KXSQLDesignLeftOvers.h"

#include "DorvelLayoutHandlers.h"
#include "IHierarchy.h"
#include "IKXSQLDesignItems.h"
#include "IKXSQLMergeDigest.h"
#include "KXSQLDesignItems.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextItems.h"

#include <string>
#include <vector>

namespace
{

// The design anchors among the tags the card's last merge left in its frame story.
std::size_t AnchorsOfLastMerge(const KXSQLMergedTags& merged)
{
    std::size_t anchors = 0;
    for (const KXSQLMergedTag& tag : merged.tags)
        if (tag.field.empty() && WideString(tag.value).GetUTF16String() == u"\uFFFC")
            ++anchors;
    return anchors;
}

// The design blocks the story holds (a block whose anchor alone went is placed again by the
// card's next merge, which takes its earlier items away: KXSQLDesignItems.h).
std::size_t DesignBlocksIn(const ITextModel* story)
{
    const std::u16string text = StoryUnits(story);
    std::size_t blocks = 0;
    for (std::size_t at = text.find(u"<KXIM>"); at != std::u16string::npos;
         at = text.find(u"<KXIM>", at + 1))
        ++blocks;
    return blocks;
}

// Whether the item was placed beside an anchored item that no longer exists and no placement
// claims it: not the user's copy of such an item (which carries the anchored item's name too).
bool IsLeftOver(const UIDRef& item)
{
    InterfacePtr<IKXSQLDesignItems> design(item, UseDefaultIID());
    return design != nullptr && design->PlacedWith() != kInvalidUID &&
           design->PlacedBeside().empty() && design->PlacedAsItself() &&
           !ObjectStillExists(UIDRef(item.GetDataBase(), design->PlacedWith()));
}

// Whether a frame's story holds the design blocks of its last merge but anchors fewer items than
// it placed (the user deleted an anchored item, or typed its anchor away): the items placed
// beside it are left over too, its own next merge takes them, and nothing tells them from
// another card's, as design items carry no key. (Those of a frame whose block went are
// left-overs of the same kind as the card's.)
bool LostAnAnchoredItemKeepingItsBlock(const UIDRef& frame)
{
    const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(frame);
    const std::size_t placed = stored ? AnchorsOfLastMerge(stored->frameTags) : 0;
    ITextModel* story = placed > 0 ? GetTextModelFromFrame(frame) : nullptr;
    return story != nullptr && DesignBlocksIn(story) >= placed &&
           ItemsAnchoredIn(story).size() < placed;
}

} // namespace

UIDList LeftOverDesignItems(const UIDRef& card)
{
    UIDList items(card.GetDataBase());
    const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(card);
    const std::size_t placed = stored ? AnchorsOfLastMerge(stored->frameTags) : 0;
    ITextModel* story = placed > 0 && ObjectStillExists(card) ? GetTextModelFromFrame(card)
                                                              : nullptr;
    if (story == nullptr || DesignBlocksIn(story) >= placed)
        return items;
    InterfacePtr<IHierarchy> layer(LayerHoldingFrame(card), UseDefaultIID());
    for (int32 c = 0; layer != nullptr && c < layer->GetChildCount(); ++c)
        if (const UIDRef child(card.GetDataBase(), layer->GetChildUID(c));
            child != card && LostAnAnchoredItemKeepingItsBlock(child))
            return items;
    for (int32 c = 0; layer != nullptr && c < layer->GetChildCount(); ++c)
        if (const UIDRef child(card.GetDataBase(), layer->GetChildUID(c)); IsLeftOver(child))
            items.Append(child.GetUID());
    return items;
}

bool LeftOversShowOtherThan(const UIDList& items, const WideString& header,
                            const WideString& record, const PMString& settings,
                            IPageItemTypeUtils* types)
{
    // The items themselves, and those the designs anchored in them placed (which go with them).
    std::vector<UID> shown(items.begin(), items.end());
    for (int32 i = 0; i < items.Length(); ++i)
        for (const UID uid : ItemsPlacedAtAnyDepth(items.GetRef(i)))
            shown.push_back(uid);
    for (const UID uid : shown)
    {
        const UIDRef item(items.GetDataBase(), uid);
        PMString carried, key, itemSettings, objectSettings, buildOrder, stamp;
        GetKXSQLData(item, carried, key, itemSettings, objectSettings, buildOrder, stamp);
        // Linked as the design's items are: the block's key (none for a block without values).
        if (!itemSettings.empty() &&
            !ItemShowsRecord(item, header, record, key, settings, stamp, stamp, types))
            return true;
    }
    return false;
}

void DeleteLeftOverDesignItems(const UIDList& items)
{
    if (items.IsEmpty())
        return;
    DeleteItemsPlacedByDesignsIn(items);
    UIDList standing(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i)
        if (ObjectStillExists(items.GetRef(i)))
            standing.Append(items[i]);
    if (!standing.IsEmpty())
        DeletePageItems(standing);
}
