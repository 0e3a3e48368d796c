// The items an inline design placed beside its anchored item whose design block went from the
// card's story with the anchor (typed over, the whole text retyped, deleted with its anchor):
// no merge of the card places that design again, so none would take them away, and they printed
// the record's values of the day the block went for good. They go when they no longer show the
// card's record (a value they read changed) and at the card's next merge; while they show it,
// the page stays as the user left it (a pass makes no undo step for them).
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IPageItemTypeUtils;

// The items left over from the placements the card's last merge made whose design block its frame
// story no longer holds (its last merge's tags, kept with its merge digest, count more design
// anchors than the story holds blocks): those on the card's layer that name an anchored item that
// no longer exists and that no placement claims, but the user's copies of them. Which card placed
// such an item is not kept: while another frame on the layer holds its design blocks but anchors
// fewer items than its last merge placed (its anchored frame deleted), its left-overs cannot be
// told from the card's, and none are named (those of another card whose block went are named).
// Empty too when no block went, or the card's digest keeps no tags (stored by a version before
// they were kept).
UIDList LeftOverDesignItems(const UIDRef& card);

// Whether any of the items shows other values than the record's (a merge of the record would
// change it).
bool LeftOversShowOtherThan(const UIDList& items, const WideString& header,
                            const WideString& record, const PMString& settings,
                            IPageItemTypeUtils* types);

// Deletes the items, and what the designs anchored in them placed.
void DeleteLeftOverDesignItems(const UIDList& items);
