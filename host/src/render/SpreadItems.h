#pragma once
// What a page shows (host internal), shared by the renderer and the SWF writer: the page items of a
// spread, and the master items a page takes over.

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

} // namespace kx
