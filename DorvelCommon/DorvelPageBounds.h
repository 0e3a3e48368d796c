// Where a page item stands on its page, for the checks that what the page prints of it is
// whole, and lengths in points as the suite's sentences give them.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"

#include <string>

// The item's path bounds in pasteboard coordinates (as it stands: turned, scaled); empty when it
// cannot be measured.
PMRect PasteboardBounds(const UIDRef& item);

// The pasteboard bounds of the page that the item stands on: the page of its spread that holds
// the centre of the item's bounds, else the page that its bounds overlap most; empty when it
// meets no page (it lies on the pasteboard only) or cannot be measured.
PMRect PageBoundsOfItem(const UIDRef& item);

// Whether `inner` lies inside `outer`, within `tolerance` points at each side (bounds are
// computed values).
bool LiesInside(const PMRect& inner, const PMRect& outer, PMReal tolerance = 0.01);

// A length in points for a sentence: rounded to a tenth, without a trailing ".0" ("509.1",
// "121").
std::string PointsText(PMReal value);
