// The walk of the objects anchored in a merged story: each anchored page item follows the
// record merged into the story.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <functional>
#include <vector>

class IDocument;
class ITextModel;

// Hands each item anchored in the story to its updater: an inline text frame gets the record
// merged (and is walked in turn), a barcode is rebuilt and anchored at its anchor's current
// place in one undoable step, a group is updated member by member, any other item goes to the
// image updater and then runs its item script. `frame` is the frame whose story is walked; a
// rebuilt barcode is made on its layer before it is anchored. Markers, tables, deleted and
// empty inline objects are passed over.
void GetInlineGraphics(IDocument* document, UIDRef frame, ITextModel* story,
                       const WideString& header, const WideString& record, PMString key,
                       PMString settings, bool relink, PMString mode, bool flag, PMString text);

// True when a walk of the story with the record would change nothing: every anchored barcode
// shows the record's digits, every anchored image frame's update would leave it as it is (it
// shows the record's file, is linked to another record or names a missing file it keeps),
// every anchored text frame's story passes `storyShowsRecord` (the caller's test of a merged
// story, which looks at that story's own anchored items in turn) and every anchored group's
// members pass the same tests.
bool InlineItemsShowRecord(ITextModel* story, const WideString& header, const WideString& record,
                           const PMString& key, const PMString& settings,
                           const std::function<bool(ITextModel*)>& storyShowsRecord);

// The page items anchored in the story, in story order; deleted and empty inline objects left
// out. at, when given, receives the text index of each one's anchor character.
std::vector<UIDRef> ItemsAnchoredIn(ITextModel* story, std::vector<int32>* at = nullptr);

// The layer that holds the frame (a text frame holds no page items of its own); for a frame
// anchored in text, the layer of the frame whose story anchors it. The empty reference when
// there is none.
UIDRef LayerHoldingFrame(const UIDRef& frame);
