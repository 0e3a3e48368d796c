#pragma once
// What a page shows (host internal), shared by the renderer and the SWF writer: the page items of a
// spread, and the master items a page takes over.

#include "PMMatrix.h"
#include "PMRect.h"
#include "UIDRef.h"

#include <vector>

namespace kx {

// The page items on the spread's layers (all but its pages layer), back to front; guides left out.
std::vector<UIDRef> SpreadItems(const UIDRef& spread);

// The master spread of a page and the bounds (pasteboard) of the master page at the page's position,
// whose items are shown moved onto the page.
struct PageMaster {
    UIDRef spread; // nil when the page shows no master items
    PMRect page;
};
PageMaster MasterOfPage(const UIDRef& page);

// How an item is drawn: not at all (guides, the columns of text frames), as a placed image, as a
// path (with its text or placed content), or as its children (groups).
enum class ItemKind { kNone, kImage, kPath, kChildren };
ItemKind ItemKindOf(const UIDRef& item);

// false for a matrix that squashes an item flat (or is not finite): such an item paints nothing.
bool Invertible(const PMMatrix& m);

} // namespace kx
