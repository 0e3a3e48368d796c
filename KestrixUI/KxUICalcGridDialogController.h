// The grid dialog: from the size of one item, as many columns and rows as fit the margin area of
// the current page, the rest spread evenly as gaps; written into the palette's grid fields and
// drawn as guides.
#pragma once

#include "PMReal.h"

struct ItemGrid
{
    int32 columns = 1;
    int32 rows = 1;
    PMReal horizontalGap = 0.0;
    PMReal verticalGap = 0.0;
};

// Items smaller than this are refused: they would give an unusable flood of guides.
inline constexpr double kMinimumGridItemSize = 1.0;

// True for a size the dialog refuses: above 0 and under kMinimumGridItemSize.
bool IsRefusedGridItemSize(const PMReal& size);

// The grid for items of itemWidth x itemHeight in a usable area. A size at or below 0 (or not a
// number) gives count 1 and gap 0 without dividing; counts below 1 become 1, gaps below 0 become 0.
ItemGrid FitItemGrid(const PMReal& itemWidth, const PMReal& itemHeight, const PMReal& usableWidth,
                     const PMReal& usableHeight);
