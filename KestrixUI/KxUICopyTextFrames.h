// Moving the text frames of the active layer to the layer after it: on every spread of the front
// document, the active layer's text frames on the spread's first page are copied into the next
// layer and then deleted, all in one command sequence (one undo step). Nothing is deleted unless
// its copy succeeded; a failure anywhere rolls the whole move back.
#pragma once

#include "IDragDropController.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

// The palette's button. With the active layer last, the alert "Please Create a New Layer to Move
// Text Frames to!" and nothing moves.
void CopyTextFramesToNextLayer();
// Copies items into the layer after layerPosition on spread spreadIndex (from 0). kSuccess for an
// empty list; kFailure when that layer, spread or the copy is missing or fails.
ErrorCode CopyFrames(const UIDList& items, const UIDRef& document, int32 layerPosition,
                     int32 spreadIndex);
// The host's copy command of items to target (a spread layer).
ErrorCode ProcessCopyCmd(const UIDList& items, const UIDRef& target,
                         InterfacePtr<IDataExchangeHandler>& handler);
// Deletes each item with a delete command of its own; stops at the first failure.
ErrorCode ProcessDeleteCmd(const UIDList& items);
