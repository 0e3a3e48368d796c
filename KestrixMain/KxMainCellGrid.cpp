/*
 * Records which cells of a page are taken, turns blocks of cells into boxes and gives leftover
 * cells to advertisement spaces. Cell indexes run along the fill direction, row after row or, when
 * columnWise is set, column after column, so marks set in one direction must be read in the same
 * one. Reset has to size the grid before marks can be stored, and Clear frees the cells without
 * changing the size. AnalyzeForAd then overwrites the free cells with kCellAd and takes each
 * space's box from CalcBounds.
 */
#include "KxMainCellGrid.h"

#include "DorvelFilenameHandlers.h"

namespace
{

PMString Number(PMReal value)
{
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    return text;
}

} // namespace

bool CellGrid::Reset(int32 rows, int32 columns)
{
    // Emptied before the check, so a refused size leaves no cells of the previous grid behind.
    m_cells.clear();
    m_rows = 0;
    m_columns = 0;
    // The product is taken in 64 bits because 100000 x 100000 would overflow int32; past this
    // limit the int32 product below is exact.
    if (rows < 1 || columns < 1 || int64(rows) * columns > kMaxGridCells)
        return false;
    m_rows = rows;
    m_columns = columns;
    // A 3 x 4 grid gets 13 cells: indexes 0 to 11 are the page, 12 is the spare.
    m_cells.assign(static_cast<std::size_t>(rows * columns + 1), kCellFree);
    return true;
}

void CellGrid::Clear()
{
    std::fill(m_cells.begin(), m_cells.end(), kCellFree);
}

int32 CellGrid::At(int32 index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_cells.size()
               ? m_cells[static_cast<std::size_t>(index)]
               : kCellFree;
}

void CellGrid::Set(int32 index, int32 value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_cells.size())
        m_cells[static_cast<std::size_t>(index)] = value;
}

void CalcBounds(int32 row, int32 column, int32 rowsTall, int32 columnsWide, PMReal cellHeight,
                PMReal cellWidth, PMReal columnGap, PMReal rowGap, PMReal& top, PMReal& left,
                PMReal& bottom, PMReal& right)
{
    // Gaps lie between cells only. Row 2, two rows tall, height 50, gap 5: top 55, bottom 55 + 100
    // + 5 = 160.
    top = PMReal(row - 1) * (cellHeight + rowGap);
    bottom = top + PMReal(rowsTall) * cellHeight + PMReal(rowsTall - 1) * rowGap;
    left = PMReal(column - 1) * (cellWidth + columnGap);
    right = left + PMReal(columnsWide) * cellWidth + PMReal(columnsWide - 1) * columnGap;
}

void CalcHorisontalBounds(int32 column, int32 row, int32 rowsTall, int32 columnsWide,
                          PMReal cellHeight, PMReal cellWidth, PMReal columnGap, PMReal rowGap,
                          PMReal& top, PMReal& left, PMReal& bottom, PMReal& right)
{
    CalcBounds(row, column, rowsTall, columnsWide, cellHeight, cellWidth, columnGap, rowGap, top,
               left, bottom, right);
}

void AnalyzeForAd(CellGrid& grid, bool columnWise, const PMString& folder, const PMString& name,
                  const PMString& extension, PMString& pageLines, PMReal cellHeight,
                  PMReal cellWidth, PMReal columnGap, PMReal rowGap)
{
    const int32 lines = columnWise ? grid.Columns() : grid.Rows();
    const int32 length = columnWise ? grid.Rows() : grid.Columns();
    for (int32 line = 1; line <= lines; ++line)
    {
        int32 position = 1;
        while (position <= length)
        {
            const int32 first = (line - 1) * length + position - 1;
            if (grid.At(first) != kCellFree)
            {
                ++position;
                continue;
            }
            int32 run = 0;
            // The length test ends a run at its line's end, since the next index already belongs
            // to the next line.
            while (position + run <= length && grid.At(first + run) == kCellFree)
                grid.Set(first + run++, kCellAd);
            PMReal top = 0, left = 0, bottom = 0, right = 0;
            if (columnWise)
                CalcBounds(position, line, run, 1, cellHeight, cellWidth, columnGap, rowGap, top,
                           left, bottom, right);
            else
                CalcBounds(line, position, 1, run, cellHeight, cellWidth, columnGap, rowGap, top,
                           left, bottom, right);
            PMString cells = folder + name + "-";
            cells.AppendNumber(run);
            const PMString space = WithImageExtension(cells, extension);
            pageLines += "Ad-" + space + "\t" + Number(left) + "\t" + Number(top) + "\t" +
                         Number(right - left) + "\t" + Number(bottom - top) + "\t\r";
            // The cell after the run is taken or past the line, so it is skipped too.
            position += run + 1;
        }
    }
}
