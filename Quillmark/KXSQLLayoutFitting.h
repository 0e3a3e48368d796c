// Layout-fitting helpers of the update engine that the build engine compiles in: scaling placed
// items about a point and threading one text frame into another.
#pragma once

#include "PMReal.h"
#include "UIDRef.h"

class IDataBase;
class ITextModel;
class WideString;

// Resizes every item of the list (groups replaced by their members) to the given percentages of
// its own width and height, each item by itself about (left, top) in pasteboard coordinates; text
// keeps its point size and strokes their weight, a graphic frame's content is fitted again as it
// sat. One undoable step; a refused resize leaves every item as it was. 100 and 100, an empty
// list, or a percentage that is not a finite number above 0 change nothing.
void ScaleObjectsBounds(UIDList items, PMReal horizontalPercent, PMReal verticalPercent,
                        PMReal top, PMReal left);
// Links the text frame `from` to the frame `to` by the host's text-link command, so that from's
// story continues in to. A target holding one character loses it; a target holding more is not
// threaded onto. One undoable step; kFailure (nothing changed) when nothing was linked.
ErrorCode TextLinkCmd(IDataBase* dataBase, UID from, UID to);
// True when the item is a text frame whose story runs past it (false for other items).
bool HasPageItemTextFrameOversetText(UIDRef item, IDataBase* dataBase);
// Inserts the text at the story's text index by a text-model command.
void InsertTextAt(ITextModel* story, int32 position, const WideString& text);
