// Clean-up of merged items: short paragraphs and frames left empty by a merge.
#pragma once

#include "BaseTypes.h"
#include "UIDRef.h"

// Deletes the paragraphs of the frame's story no longer than maximum characters.
void DeleteEmptyLines(UIDRef frame, int32 maximum);
// Deletes a frame that holds nothing (an inline one with its anchor); true when deleted.
bool DeleteEmptyBox(UIDRef item);
