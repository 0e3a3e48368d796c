#pragma once
// Tables in text (host internal): what other text units need of a table object.

#include "UIDRef.h"
#include "text/StoryModel.h"

#include <vector>

namespace kx {

// Makes the table object belong to `story` (within a command); false when it is no table.
bool SetTableStory(const UIDRef& table, UID story);
// The character runs of a cell's text (relative to the cell); nil for a plain cell or no table.
const std::vector<CharRun>* CellRunsOf(const UIDRef& table, int32 row, int32 column);

} // namespace kx
