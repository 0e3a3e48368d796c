// Clean-up of merged items: short paragraphs and frames left empty by a merge.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"

// Deletes the paragraphs of the frame's story no longer than maximum characters (the story's
// final character always stays).
void DeleteEmptyLines(UIDRef frame, int32 maximum);
// Deletes a frame that holds nothing (an inline one with its anchor, in one step); true when
// deleted.
bool DeleteEmptyBox(UIDRef item);
// Deletes one page item by the host's delete command.
ErrorCode DeletePageItem(UIDRef item);
// The host's name of the class, else the name of a well-known class, else "unknown(0x..)".
PMString GetClassIDName(const ClassID& classID);
