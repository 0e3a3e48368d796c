#pragma once
// Tables in text (host internal): what other text units need of a table object.

#include "UIDRef.h"

namespace kx {

// Makes the table object belong to `story` (within a command); false when it is no table.
bool SetTableStory(const UIDRef& table, UID story);

} // namespace kx
