// The update's word on the linked items it cannot link to a record, and on the records it gives
// no card. The update refreshes each item from the settings stored in it: items whose settings
// name a key field (DataID) their data lacks, or that hold no record key, find no record
// whatever the data holds (the frames an inline design placed beside the one it anchored hold
// none of their own: the card's merge fills them from the card's record); records that joined the
// data since the build have no item to show them; a script base's lines after the last record end
// of its data are no records at all. They are told once after the update, in one alert with a line
// per base (and on standard error): the items named by the pages they stand on, the records by
// their keys (in the alert only while they differ from those its last update of the document
// named).
#pragma once

#include "PMString.h"
#include "UIDRef.h"

#include <cstddef>
#include <string>
#include <vector>

class IDocument;

namespace kxmain
{

// The first line of each part of the alert; a line per cause follows, each after a CR.
inline constexpr const char* kUpdateReportHead =
    "The update could not link these items to a record:";
inline constexpr const char* kLeftUnreadReportHead =
    "The update read these bases' data up to their last record end only:";
inline constexpr const char* kNoCardReportHead =
    "The update keeps the cards the document holds; these records of the data have none (a "
    "build places them):";

struct UpdateReport
{
    // One line per cause: a DataID field the data lacks, items without a key, keys whose record
    // the data no longer holds.
    std::vector<std::string> unlinked;
    // Each base's linked items that hold no record key, and where their line goes in `unlinked`:
    // named after the update (NameItemsWithoutKey).
    struct ItemsWithoutKey
    {
        std::size_t line;
        std::vector<UID> items;
    };
    std::vector<ItemsWithoutKey> withoutKey;
    // One line per base: how many records of its data no item holds, and the first keys.
    std::vector<std::string> withoutCard;
    // One line per base whose data holds lines that are no record by its line rule
    // (DataLeftUnread), told every time.
    std::vector<std::string> leftUnread;
    // The person (or the script's limit) cancelled a read of the data in its word styling: the
    // update does not go on.
    bool cancelled = false;
    // The linked items the update went over (a record key and the settings of a data source),
    // and whether it changed any of them (the refresh pass made its undo step).
    int32 linkedItems = 0;
    bool changed = true;
    // Every base of the linked items gave its field names (one that could not be read is told by
    // the refresh, and its items are not known to be up to date).
    bool everyBaseRead = true;
};

// The name of the undo step of a refresh pass that changed an item (Quillmark's).
inline constexpr const char* kUpdatePassStepName = "Update Linked Items";
// The document's undo stack as an update finds it: whether the update made a step is told by
// comparing it after (UpdateMadeUndoStep).
struct UndoMark
{
    int32 steps = 0;
    PMString lastStep;
};
UndoMark UndoMarkOf(IDocument* document);
// False when the document's undo stack is as `before` left it; true when a step was added, and
// when that cannot be told (a full stack whose last step was a refresh pass before too).
bool UpdateMadeUndoStep(IDocument* document, const UndoMark& before);
// How many of the items are linked as the update reads them: a record key and the settings of
// a data source.
int32 CountLinkedItems(const UIDList& items);

// What the update will tell of items (the linked items it goes over, groups replaced by their
// members), their settings with each file base replaced by fileBase when fileBaseChosen, as the
// update takes them (the records asked in one record session, the data of each base read as a
// build reads it); the items without a record key are noted, to be named after the update
// (NameItemsWithoutKey). Empty when every item can be linked and every record has a card, or a base
// cannot be read at all (which the base check tells); cancelled, and nothing else, when a read
// of the data was cancelled.
UpdateReport CheckUpdate(IDocument* document, const UIDList& items, bool fileBaseChosen,
                         const PMString& fileBase);
// After the update: adds to the report the line of each base's items that hold no record key, of
// those that still stand, leaving out those a design placed beside the item it anchored (the
// card's merge fills them from the card's record). The update may have taken some away: the
// card whose anchored design the user deleted takes, when it merges again, what that placement
// left.
void NameItemsWithoutKey(UpdateReport& report, IDocument* document);
// Tells the report of an update of document: one alert (each part's head and its lines after a
// CR) and standard error, a line each. The records without a card are left out of the alert when
// the last update of the same document named the same ones. With nothing else to tell, an update
// that changed nothing and read every base says why: the document holds no linked item, or its
// linked items are up to date.
void TellUpdateReport(const UpdateReport& report, const IDocument* document);

} // namespace kxmain
