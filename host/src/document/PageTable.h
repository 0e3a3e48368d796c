#pragma once
// The pages of a document in order, counted once per state of its spreads: composing the frames
// of a long document or numbering its pages asks for them once per frame or page, and walking
// every spread each time made such work grow with the square of the pages.

#include "IDataBase.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kx {

struct PageTable {
    std::vector<UID> spreads; // the document's spreads
    std::vector<UID> pages; // the document's pages, spread after spread
    std::unordered_map<UID, int32> pagesBefore; // of each spread of the document
    std::unordered_map<UID, int32> pageIndex;   // of each page, from 0
};

// The table of the database's document as it stands (empty for a database without spreads).
// Counted again only when the database's LayoutStamp has changed, and then only from the first
// spread that changed.
std::shared_ptr<const PageTable> PageTableOf(IDataBase* dataBase);

} // namespace kx
