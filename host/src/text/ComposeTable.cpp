/*
 * Breaks tables into rows that fit frame columns and tells the composer which text a table change
 * touches. A table's cells are laid out once per column width into a cached grid whose coordinates
 * start at the row's corner; placing copies the rows that fit and shifts them to their place in
 * the frame. The flow remembers the current table and its next body row between calls, so a table
 * can go on in the next column, and that state can be restored from a frame that is kept. The
 * remaining functions compare the tables of two inputs and adjust frames that are reused.
 */
#include "text/ComposeTable.h"

#include <algorithm>

namespace kx {

namespace {

// A row fits when it ends this close below the column's bottom (as lines do).
constexpr double kFitTolerance = 0.001;

// Lays out the text of one cell in `width` points from `top` down, like frame text; answers
// the bottom of its last line.
double ComposeCell(const std::u16string& cellText, const ComposeCharStyle& charStyle, const ComposeParaStyle& paraStyle,
    double left, double top, double width, int32 column, std::vector<ComposedLine>& lines)
{
    ComposeStory cell;
    // The added paragraph end gives even an empty cell one character, so the loop below runs at
    // least once.
    cell.text = cellText + kComposeParagraphEnd;
    const int32 length = static_cast<int32>(cell.text.size());
    cell.charRuns.push_back({0, length, charStyle});
    cell.paraRuns.push_back({0, length, paraStyle});
    const ComposeText text(cell);
    double y = top;
    for (int32 position = 0; position < length;) {
        const ComposeParagraphLines paragraph = LayOutParagraph(text, position, width);
        const int32 before = position;
        for (const ComposeLineInfo& info : paragraph.lines) {
            double leading = 0, inlineHeight = 0;
            text.LineMeasures(info.textStart, info.textStart + info.span, leading, inlineHeight);
            ComposedLine line;
            line.textStart = info.textStart;
            line.span = info.span;
            line.column = column;
            line.top = y;
            line.height = leading;
            // A descent larger than the leading would put the baseline above the line's top; the
            // clamp keeps it at the top.
            line.baseline = y + std::max(leading - info.descent, 0.0);
            line.columnLeft = left;
            line.columnWidth = width;
            line.originX = left + info.logicalX;
            line.width = info.width;
            line.layout = paragraph.layout;
            line.layoutLine = info.layoutLine;
            lines.push_back(std::move(line));
            y += leading;
            position += info.span;
        }
        // A paragraph that yields no characters would repeat forever at the same position, so the
        // cell ends here.
        if (position == before)
            break;
    }
    return y;
}

// Compares a copy with the index made equal, so whatever ComposeTable's equality covers counts,
// except where the table stands.
bool SameApartFromIndex(const ComposeTable& a, const ComposeTable& b)
{
    ComposeTable moved = b;
    moved.index = a.index;
    return a == moved;
}

} // namespace

const ComposeTable* ComposeTableFlow::TableAt(int32 position) const
{
    if (position < 0 || position >= m_text.Length() ||
        m_text.story->text[static_cast<std::size_t>(position)] != kComposeTableAnchor)
        return nullptr;
    const auto& tables = m_text.story->tables;
    // The binary search needs the story's tables sorted by ascending index. An anchor character
    // without a table entry gives nullptr.
    const auto it = std::lower_bound(tables.begin(), tables.end(), position,
        [](const ComposeTable& table, int32 index) { return table.index < index; });
    return it != tables.end() && it->index == position ? &*it : nullptr;
}

// Must run before Place, which starts a table at its first body row unless the anchor matches.
// Only the frame's last table is looked at.
void ComposeTableFlow::Resume(const ComposedFrame& frame)
{
    if (!frame.tables.empty() && !frame.tables.back().finished) {
        m_anchor = frame.tables.back().index;
        m_nextRow = frame.tables.back().nextRow;
    }
}

const ComposeTableFlow::Grid& ComposeTableFlow::GridOf(const ComposeTable& table, double width)
{
    const auto found = m_grids.find(table.index);
    // One grid is kept per anchor; another width replaces it. The next row stays valid across
    // widths because tables break only between rows.
    if (found != m_grids.end() && found->second.width == width)
        return found->second;
    Grid grid;
    grid.width = width;
    const std::size_t columns = table.rows.empty() ? 0 : table.rows.front().size();
    double x = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        // The table's own widths count only when there is one for each cell of the first row.
        // Otherwise a width of 300 with three columns gives 100 each, at lefts 0, 100 and 200.
        const double columnWidth = table.columnWidths.size() == columns ? std::max(table.columnWidths[c], 0.0)
                                                                        : width / static_cast<double>(columns);
        grid.columnLefts.push_back(x);
        grid.columnWidths.push_back(columnWidth);
        x += columnWidth;
    }
    const ComposeCharStyle& charStyle = m_text.chars.At(table.index);
    const ComposeParaStyle& paraStyle = m_text.paras.At(table.index);
    for (const auto& cells : table.rows) {
        Row row;
        for (std::size_t c = 0; c < columns && c < cells.size(); ++c) {
            ComposedTableCell cell;
            cell.column = static_cast<int32>(c);
            cell.left = grid.columnLefts[c];
            cell.width = grid.columnWidths[c];
            const double textWidth = std::max(cell.width - table.insetLeft - table.insetRight, 1.0);
            // Layout starts at the top inset, so the returned bottom already includes it and only
            // the bottom inset is added.
            const double bottom = ComposeCell(cells[c], charStyle, paraStyle, table.insetLeft, table.insetTop, textWidth,
                cell.column, cell.lines);
            row.height = std::max(row.height, bottom + table.insetBottom);
            row.cells.push_back(std::move(cell));
        }
        grid.rows.push_back(std::move(row));
    }
    return m_grids[table.index] = std::move(grid);
}

// False means either that nothing was placed, with `top` and `frame` untouched, or that body rows
// remain after a placed piece.
bool ComposeTableFlow::Place(const ComposeTable& table, int32 column, double left, double width, double& top,
    double bottom, ComposedFrame& frame)
{
    const int32 total = static_cast<int32>(table.rows.size());
    if (total == 0)
        return true;
    if (width <= 0)
        return false;
    const Grid& grid = GridOf(table, width);
    const int32 header = std::clamp(table.headerRows, 0, total);
    // Header rows take precedence: with 3 rows, 2 header and 2 footer rows, the footer shrinks to
    // 1 and no body is left.
    const int32 footer = std::clamp(table.footerRows, 0, total - header);
    const int32 bodyEnd = total - footer;
    if (m_anchor != table.index) {
        m_anchor = table.index;
        m_nextRow = header;
    }
    const auto heightOf = [&](int32 row) { return grid.rows[static_cast<std::size_t>(row)].height; };
    double used = 0;
    // Header and footer heights are reserved first, since both repeat in each piece. With 20 and
    // 10 reserved, a room of 100 takes two body rows of 30 (90 used); a third would need 120.
    for (int32 r = 0; r < header; ++r)
        used += heightOf(r);
    for (int32 r = bodyEnd; r < total; ++r)
        used += heightOf(r);
    const double room = bottom - top + kFitTolerance;
    int32 last = m_nextRow;
    while (last < bodyEnd && used + heightOf(last) <= room)
        used += heightOf(last++);
    // A piece with only header and footer is refused while body rows wait, but accepted when the
    // table has no body rows left.
    if (used > room || (last == m_nextRow && last < bodyEnd))
        return false;

    ComposedTable piece;
    piece.index = table.index;
    piece.column = column;
    piece.left = left;
    piece.top = top;
    piece.height = used;
    piece.strokeWeight = table.strokeWeight;
    for (double columnWidth : grid.columnWidths)
        piece.width += columnWidth;
    double y = top;
    const auto addRow = [&](int32 r) {
        ComposedTableRow row;
        row.row = r;
        row.top = y;
        row.height = heightOf(r);
        row.cells = grid.rows[static_cast<std::size_t>(r)].cells;
        for (ComposedTableCell& cell : row.cells) {
            // The cell must move first: its lines are then shifted by the cell's final left edge.
            cell.left += left;
            for (ComposedLine& line : cell.lines) {
                line.column = column;
                line.top += y;
                line.baseline += y;
                line.columnLeft += cell.left;
                line.originX += cell.left;
            }
        }
        y += row.height;
        piece.rows.push_back(std::move(row));
    };
    for (int32 r = 0; r < header; ++r)
        addRow(r);
    for (int32 r = m_nextRow; r < last; ++r)
        addRow(r);
    for (int32 r = bodyEnd; r < total; ++r)
        addRow(r);
    piece.nextRow = m_nextRow = last;
    piece.finished = last == bodyEnd;
    top += used;
    frame.tables.push_back(std::move(piece));
    return last == bodyEnd;
}

void LimitDamageByTables(const ComposeStory& now, const ComposeStory& before, int32& changed, int32& tail)
{
    std::size_t same = 0;
    while (same < now.tables.size() && same < before.tables.size() && now.tables[same] == before.tables[same])
        ++same;
    // Tables before the first difference keep their lines. If those at 10 match and those at 50
    // differ, the change starts at 50 or earlier.
    if (same < now.tables.size())
        changed = std::min(changed, now.tables[same].index);
    if (same < before.tables.size())
        changed = std::min(changed, before.tables[same].index);

    const int32 newLength = static_cast<int32>(now.text.size()), oldLength = static_cast<int32>(before.text.size());
    auto a = now.tables.rbegin(), b = before.tables.rbegin();
    // Going backwards, tables pair up by distance from the end of the text, so an edit before them
    // does not make them differ.
    for (; a != now.tables.rend() && b != before.tables.rend(); ++a, ++b)
        if (newLength - a->index != oldLength - b->index || !SameApartFromIndex(*a, *b))
            break;
    // The equal tail may only begin after the differing anchor: in 100 characters with the anchor
    // at 40, at most 59 remain.
    if (a != now.tables.rend())
        tail = std::min(tail, newLength - a->index - 1);
    if (b != before.tables.rend())
        tail = std::min(tail, oldLength - b->index - 1);
}

void ShiftTables(ComposedFrame& frame, int32 delta)
{
    // Only the anchor counts in story characters; the cells' lines count from the start of their
    // own cell's text and stay as they are.
    for (ComposedTable& table : frame.tables)
        table.index += delta;
}

bool HasTableInColumn(const ComposedFrame& frame, int32 column)
{
    return std::any_of(frame.tables.begin(), frame.tables.end(),
        [column](const ComposedTable& table) { return table.column == column; });
}

} // namespace kx
