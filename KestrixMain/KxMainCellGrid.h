// The cell grid of the catalogue calculation: the occupancy of the page being filled, the box of
// a block of cells, and advertisement spaces in the cells a finished page leaves free.
#pragma once

#include "PMReal.h"
#include "PMString.h"

#include <vector>

// Cell values: free, taken in the item's own line, taken in a following line, advertisement.
inline constexpr int32 kCellFree = 0;
inline constexpr int32 kCellItem = 1;
inline constexpr int32 kCellItemSpan = 2;
inline constexpr int32 kCellAd = 4;

// The grid of the page being filled: rows x columns cells and one spare, sized from the style.
class CellGrid
{
public:
    // False (and an empty grid) when rows or columns are below 1 or the grid would be too big.
    bool Reset(int32 rows, int32 columns);
    void Clear();
    int32 Rows() const { return m_rows; }
    int32 Columns() const { return m_columns; }
    // Index from 0, as the fill order computes it; free outside the grid.
    int32 At(int32 index) const;
    void Set(int32 index, int32 value);

private:
    int32 m_rows = 0;
    int32 m_columns = 0;
    std::vector<int32> m_cells;
};

// Cells a calc style may ask for.
inline constexpr int32 kMaxGridCells = 31999;

// The box (from the margin box's top left) of the block whose top-left cell is (row, column),
// both from 1; the column gap comes before the row gap.
void CalcBounds(int32 row, int32 column, int32 rowsTall, int32 columnsWide, PMReal cellHeight,
                PMReal cellWidth, PMReal columnGap, PMReal rowGap, PMReal& top, PMReal& left,
                PMReal& bottom, PMReal& right);
// The same box with the column first.
void CalcHorisontalBounds(int32 column, int32 row, int32 rowsTall, int32 columnsWide,
                          PMReal cellHeight, PMReal cellWidth, PMReal columnGap, PMReal rowGap,
                          PMReal& top, PMReal& left, PMReal& bottom, PMReal& right);
// Turns every free run of cells along the fill direction into an advertisement space and
// appends its item line ("Ad-" folder name "-" cells ["." extension]) to pageLines.
void AnalyzeForAd(CellGrid& grid, bool columnWise, const PMString& folder, const PMString& name,
                  const PMString& extension, PMString& pageLines, PMReal cellHeight,
                  PMReal cellWidth, PMReal columnGap, PMReal rowGap);
