// Geometry of the front layout view's current page for the palette's grid.
#pragma once

#include "PMReal.h"

// The current page's four margins and its height and width, in points. Leaves all six as they
// were when there is no front document, layout view, current page, page geometry or margins.
void GetPageSizeNew(PMReal& top, PMReal& bottom, PMReal& left, PMReal& right, PMReal& height,
                    PMReal& width);
