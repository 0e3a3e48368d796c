#pragma once
// Tables in composed text (host internal): a table stands between the lines before and after
// its anchor character and is composed as rows of cells inside its frame column.
//
// Column widths come from the table when it has them, else the column's width is divided
// evenly. Each cell's text is laid out like frame text (ComposeParagraph) in the cell's width
// less its left and right insets; a row is as high as its tallest cell plus the top and bottom
// insets. Every column the table continues in starts with the header rows and ends with the
// footer rows; body rows that do not fit move on to the next column or frame, and a table whose
// next body row fits in no column stays unshown with the rest of the story (overset).

#include "text/ComposeLines.h"
#include "text/ComposeParagraph.h"

#include <map>

namespace kx {

// The rows of the tables of one composition pass, in the order the pass reaches them.
class ComposeTableFlow {
public:
    explicit ComposeTableFlow(const ComposeText& text) : m_text(text) {}

    // The table anchored at `position`; nil when none.
    const ComposeTable* TableAt(int32 position) const;
    // Continues a table that the kept frame `frame` left unfinished.
    void Resume(const ComposedFrame& frame);
    // Places rows of `table` in column `column` (left edge, width) of `frame` from `top` down to
    // `bottom`, moving `top` below them. True when the table's last body row is placed.
    bool Place(const ComposeTable& table, int32 column, double left, double width, double& top, double bottom,
        ComposedFrame& frame);

private:
    struct Row {
        double height = 0;
        std::vector<ComposedTableCell> cells; // lines relative to the row's top left corner
    };
    struct Grid {
        double width = 0; // of the frame column the grid was made for
        std::vector<double> columnLefts, columnWidths; // relative to the table's left edge
        std::vector<Row> rows;
    };
    const Grid& GridOf(const ComposeTable& table, double width);

    const ComposeText& m_text;
    std::map<int32, Grid> m_grids; // by anchor index
    int32 m_anchor = -1;
    int32 m_nextRow = 0;
};

// Tables that differ between two inputs move the first changed index down and shorten the equal
// tail (the composer's damage search).
void LimitDamageByTables(const ComposeStory& now, const ComposeStory& before, int32& changed, int32& tail);

// Moves the tables of a frame taken over from an earlier pass by `delta` characters.
void ShiftTables(ComposedFrame& frame, int32 delta);

// True when column `column` of `frame` holds part of a table.
bool HasTableInColumn(const ComposedFrame& frame, int32 column);

} // namespace kx
