// Page items around a story: the item that shows a story's first frame, and the document
// and workspace preferences of a story's database.
#pragma once

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

#include <string>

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
