// The items an inline design placed beside the item it anchored (IKXSQLDesignItems): noted by
// the placement, taken away by the restore that removes the design with its anchor, so that each
// merge of a story leaves the items of one placement per design block, as a fresh build does.
#pragma once

#include "BaseTypes.h"
#include "PMPoint.h"
#include "PMString.h"
#include "UIDRef.h"

#include <cstddef>
#include <vector>

class ITextModel;

// Notes on the anchored item the others of the placed items that still exist, and on each of
// them the anchored item (a design of one item notes none).
void KeepItemsPlacedBeside(const UIDRef& anchored, const UIDList& placed);

// The items that the placement of the design anchored as `anchored` put beside it and that still
// name it (a list read from a snippet or a copy names items of another document or placement:
// they are not taken). `places`, when given, receives the place of each in the placement's list,
// the items gone since counted: each placement of a design lists its items in the same order.
std::vector<UIDRef> ItemsPlacedBeside(const UIDRef& anchored,
                                      std::vector<std::size_t>* places = nullptr);

// Deletes the items that the placements of the design anchored at `at` in the story put beside
// it, and those of the designs anchored in its items' stories, to any depth (they go with
// them); nothing when no design is anchored there.
void DeleteItemsPlacedBeside(ITextModel* story, int32 at);

// Deletes the items that the inline designs of the items' stories (to any depth) placed beside
// their anchors, and those that the placement of an item that is itself an anchored design put
// beside it: the items go, and what their designs placed goes with them. The items themselves
// stay, for the caller.
void DeleteItemsPlacedByDesignsIn(const UIDList& items);

// A design's items placed before they were kept with their anchored item (a document saved by
// an earlier version, which placed another set at every merge), or whose anchored item the user
// deleted, found while a story is restored and merged again (an instance lives over both; they
// nest, the innermost is asked): before the restore it notes the story's design anchors whose
// item lists nothing placed beside it, and whether a design block's anchor is missing in a story
// merged before, or an item a design's anchored item lists is gone (the user deleted it, or put
// another in its place: a barcode through the barcode dialog of a version that did not hand the
// item's place on), in the story and in the stories of its designs' items, anchored or beside,
// to any depth (they go with them); the placement of the story's designs then deletes the
// earlier sets. Nothing is looked for in a story that notes none, so a card of today looks at no
// other item.
class KXSQLEarlierDesignSets
{
public:
    explicit KXSQLEarlierDesignSets(ITextModel* story);
    ~KXSQLEarlierDesignSets();
    KXSQLEarlierDesignSets(const KXSQLEarlierDesignSets&) = delete;
    KXSQLEarlierDesignSets& operator=(const KXSQLEarlierDesignSets&) = delete;

    // Called by the placement of a design (in the story or in the items of its designs), anchored
    // at `at` in `story`: deletes the earlier sets noted, those items that no design claims,
    // linked as the design's items are (the key of the block's values, empty for a block without
    // any, and the settings) or with the settings the story's item had before the merge (which a
    // record given and linked, or a file base chosen for the run, changes):
    // - of the anchors the restore removed and, where an anchor was missing, any on `layer`: each
    //   standing where the design put its item of the same kind this time (`placed`, the design's
    //   top-level items as they now stand, its first anchored; `imported`, where each stood
    //   before the merge fitted it) and whose own placement's anchored item no longer exists
    //   (found as far from the item as this placement's anchored item stands from its item
    //   there: a placement and its merge number their objects in the same order each time);
    // - where an item of a design beside an anchored one went (deleted, or its anchor typed away
    //   with it), for the design anchored in the story itself: those its earlier placement left
    //   at any depth, each as far in number from the earlier anchored item as the new item of
    //   its kind standing in its place from the new one;
    // - where a listed item was gone: an item of any kind that no placement marks standing where
    //   the design put that item (the one the user put in its place), the one alone or the one
    //   that shows what the new item was merged from.
    // The items that name the same gone anchored item as one of them go with them, and so do
    // those that the designs anchored in them placed. Answers how many items went (those beside
    // them not counted).
    static int32 DeleteFor(const UIDRef& layer, const ITextModel* story, int32 at,
                           const UIDList& placed, const std::vector<PMPoint>& imported,
                           const PMString& key, const PMString& settings);

    // Whether the story noted any: only then does the placement of its designs look.
    bool LooksForEarlierSets() const
    {
        return m_anchorMissing || m_besideLost || !m_removedAnchors.empty();
    }

private:
    // An item an anchored item listed that is gone: how far its number stood from the anchored
    // item's, and its place in the list (the design's item `index`, the anchored one being 0).
    struct LostItem
    {
        int64 offset;
        int32 index;
    };

    // A design anchored in the story itself: the number of design blocks before it, and the
    // item it anchored.
    struct RootAnchor
    {
        int32 block;
        UID anchored;
    };

    void Note(ITextModel* story, int depth, bool beside);
    void NoteLostItems(const UIDRef& anchored);
    bool WasLost(const UIDList& placed, int32 i) const;
    bool StoodUnmarked(UID item) const;

    KXSQLEarlierDesignSets* m_outer;
    const ITextModel* m_story = nullptr;
    std::vector<RootAnchor> m_rootAnchors;
    std::vector<UID> m_removedAnchors; // the story's, naming no items placed beside them
    std::vector<LostItem> m_lostItems;
    // Where an item was lost: the items on the story's layer that no placement marked before the
    // merge (sorted), of which the one the user put in its place is; never an item this merge
    // places.
    std::vector<UID> m_unmarkedBefore;
    bool m_anchorMissing = false;
    // An item a design placed beside its anchored item went, or an item of its designs'
    // placements: the story's designs look for what their earlier placements left by number.
    bool m_besideLost = false;
    // The key and settings (without password) of the story's item before the merge, read when
    // the story noted any.
    PMString m_earlierKey, m_earlierSettings;
};

// Where the item stands: the top left corner of its path's bounds in its parent's coordinates.
PMPoint PlaceOf(const UIDRef& item);
// Where each of the items stands, in list order.
std::vector<PMPoint> PlacesOf(const UIDList& items);

// The items that the placement of the design anchored as `anchored` put beside it, and those that
// the designs anchored in the stories of its items placed beside theirs, to any depth.
std::vector<UID> ItemsPlacedAtAnyDepth(const UIDRef& anchored);

// Designs in the items of designs: a broken document ends the descent here.
inline constexpr int kMaximumDesignDepth = 32;
