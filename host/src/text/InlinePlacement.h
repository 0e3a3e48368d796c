#pragma once
// Where composition puts the page items anchored in text (host internal).
//
// An inline object (kInlineBoss) has no parent in the hierarchy; its place on the pasteboard
// comes from the composition of its story. The anchored item's box in the inline's inner space
// (its path bounding box through its own matrix, as composition measured it) stands with its
// bottom on the baseline of the anchor's line and its left edge at the anchor character, in
// the frame that shows the anchor, and moves with the text. Nothing of this is stored: the
// matrix is derived from the current composition whenever it is asked for, so undo, saved
// files and copies carry exactly what they carried before.

#include "IDataBase.h"
#include "PMMatrix.h"
#include "UIDRef.h"

#include <optional>
#include <vector>

namespace kx {

// The matrix from the inner space of the inline object `inlineObject` to the pasteboard; nothing
// when it is no inline object or no frame shows its anchor (overset text, a story without
// frames). Answers from a cache that holds while the database does not change.
std::optional<PMMatrix> InlineToPasteboardMatrix(IDataBase* dataBase, UID inlineObject);

// The items anchored at the inline objects that the text frame `frame` (its spline item or its
// multi-column item) shows, in text order.
std::vector<UIDRef> AnchoredItemsShownIn(const UIDRef& frame);

// true when `item` lies in an inline object (is an anchored item or inside one) whose anchor no
// frame shows: such an item is not drawn.
bool IsAnchoredOutOfSight(const UIDRef& item);

} // namespace kx
