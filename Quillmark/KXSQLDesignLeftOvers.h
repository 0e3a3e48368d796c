// The items an inline design placed beside its anchored item once that item went while the
// design's block went from the card's story with the user's typing (the whole text retyped, typed
// over from the anchor, the anchor and block deleted): no merge of the card places that design
// again, so none would take them away. Each keeps the record its placement merged it from
// (IKXSQLPlacedRecord.h): such a left-over stays as the user left it while the values it reads are
// that record's, and goes, with what it holds, at the first pass that finds one of them another;
// the refresh looks at it as at a linked item of that record (after the card of that record, an
// edit of it, an undo, a change of its record, the document opened), whatever card stands beside
// it.
#pragma once

#include "IKXSQLPlacedRecord.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

class IPageItemTypeUtils;

// The left-over the item is part of: the item itself, or the group of its design holding it
// (below its layer, through the user's groups too), placed beside an anchored item that no longer
// exists or that a left-over holds (a design placed in a left-over frame), as itself (not the
// user's copy of it). nullopt for any other item.
std::optional<UIDRef> LeftOverHolding(const UIDRef& item);

// The record the left-over's placement merged it from: the item's own, else the left-over's (the
// design's group keeps one for its members); nullopt for one an earlier version placed.
std::optional<KXSQLPlacedRecord> PlacedRecordOfLeftOver(const UIDRef& item, const UIDRef& leftOver);

// The key of that record for an item of a left-over; empty for any other item.
PMString LeftOverKeyOf(const UIDRef& item);
// The settings of the left-over's first linked item.
PMString SettingsOfLeftOver(const UIDRef& leftOver);

// Whether the left-over, with what it holds (a group's members, the items anchored in its
// stories), reads values other than the record's (a merge of the record would show another
// value). fieldsRead receives the fields it reads, each once.
bool LeftOverShowsOtherThan(const UIDRef& leftOver, const WideString& header,
                            const WideString& record, std::vector<WideString>& fieldsRead);

// Deletes the items with what they hold; what the designs anchored in them placed beside their
// anchored items is left over on its own, and goes once it shows another value than its record's.
void DeleteLeftOverDesignItems(const UIDList& items);

// The linked text frames on the layer, in its groups too (not in a left-over design's group).
std::vector<UID> CardsOnLayer(const UIDRef& layer);

// The left-overs of the document that follow the record their placement merged them from (those
// the pass looks at after the card of their record), wherever they stand: for the pass after an
// edit that deleted an object, which may have been the anchored item of their design (typed away
// while they stood on another spread or layer than the card, the card deleted whole).
std::vector<UID> LeftOversFollowingTheirRecord(IDataBase* db);

// The items of the designs placed in the card's stories (anchored, beside the anchored ones, to
// any depth) that an earlier version placed, keeping no record: found as the card shows the record
// (its merge digest equal), each keeps that record from now on, without a change of the document:
// the fields it names, and for one whose item script may have replaced its fields with their
// values, those the card's digest reads apart (its designs' items' among them).
void SettlePlacedRecordsOfDesigns(const UIDRef& card, const WideString& header,
                                  const WideString& record, const PMString& key,
                                  IPageItemTypeUtils& types);

// The left-overs of a pass, found by the layer of a card it looks at (each layer looked through
// once): those of the card's record, looked at after it, and those an earlier version placed,
// which keep no record.
class KXSQLLeftOversOfPass
{
public:
    // The left-overs on the card's layer placed from the record of the key.
    std::vector<UID> PlacedFrom(const UIDRef& card, const PMString& key);
    // Tries the left-overs on the card's layer that an earlier version placed with the card's
    // record: each notes the records it shows.
    void TryEarlier(const UIDRef& card, const WideString& header, const WideString& record,
                    const PMString& key, IPageItemTypeUtils& types);
    // Once every card on its layer was tried in the pass, an earlier version's left-over that
    // shows one record keeps it from now on (without a change of the document); one that shows
    // none of theirs goes (it reads a value no record of its layer's cards gives); one that shows
    // several stays as it is. Answers whether any went.
    bool SettleEarlier();

private:
    struct Layer
    {
        std::vector<UID> placedFrom;      // left-overs keeping a record
        std::vector<PMString> placedKeys; // by the same place: that record's key
        std::vector<UID> earlier;         // left-overs placed by an earlier version
        std::set<UID> cards;              // the linked text frames on the layer, once it holds
                                          // an earlier one
        std::set<UID> tried;              // those tried in the pass
        // For each earlier left-over, by the key of each record it shows: what each of its items
        // keeps then.
        std::map<UID, std::map<std::u16string, std::vector<std::pair<UID, KXSQLPlacedRecord>>>>
            shows;
    };
    Layer* LayerOf(const UIDRef& card);

    IDataBase* m_dataBase = nullptr;
    std::map<UID, Layer> m_layers;
};
