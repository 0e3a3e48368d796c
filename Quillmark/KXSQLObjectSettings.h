// The layout instructions that the palette stores with a page item (its object settings),
// applied by the update passes after each merge: clean-up, fitting, following an earlier item,
// column balancing, the item script and text scaling.
#pragma once

#include "BaseTypes.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDataBase;

// Entries of a pass's shift table: one per item of its list.
inline constexpr int32 kShiftTableSize = 32000;

// Applies the item's object settings. shifts[index] receives how far the item's lower edge
// moved up (or its height when it was deleted); shifts[0..index] are read by followers. The
// follow flag (1 from the merge and given-record passes) enables height fitting and following.
// Only value 18 (the script folder) of the settings string is used.
void ApplyObjectSettings(IDataBase* db, UIDRef item, const WideString& header,
                         const WideString& record, PMReal* shifts, int32 index, int16 follow,
                         PMString settings);
