// Page items around a story: the item that shows a story's first frame, and the document
// and workspace preferences of a story's database.
#pragma once

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

#include <string>
#include <string_view>

class IKXSQLPrefs;
class ITextModel;

// The page item that holds the story's first frame (the text frame, or the item whose path
// carries the text); a nil reference when the story is not shown.
UIDRef FirstFramePageItem(const ITextModel* story);
// The first frame of the story (its multi-column item or text-on-path object); nil when none.
UIDRef FirstFrameOfStory(const ITextModel* story);
// The tag switches of the document that the database belongs to; nil when it has none.
InterfacePtr<IKXSQLPrefs> DocumentTagPrefs(IDataBase* dataBase);

// The story's whole text, its closing character included, as UTF-16 units (positions in it are
// story positions).
std::u16string StoryUnits(const ITextModel* story);
// Whether `what` stands in text at position.
bool UnitsAt(const std::u16string& text, int32 position, const std::u16string& what);

// Reads of the story where it stands, for a pass that reads and edits it from front to back:
// the story keeps its text in one piece with a gap at its last edit, so such a pass reads each
// unit at a constant cost and needs no copy of its own to keep in step with its edits.
// The UTF-16 unit at position (0 outside the story).
char16_t StoryUnitAt(const ITextModel* story, int32 position);
// Whether `what` stands in the story at position.
bool StoryHolds(const ITextModel* story, int32 position, std::u16string_view what);
// The units of [position, position + length), clipped to the story.
std::u16string StoryRange(const ITextModel* story, int32 position, int32 length);
