/*
 * Draws table text first and the cell rules over it, in black, both straight from the composed
 * positions. Each table's cells form one path stroked once, so the rule weight can differ between
 * tables, and the caller's cairo state is saved and restored around it all.
 */
#include "render/TableDrawing.h"

#include <pango/pangocairo.h>

namespace kx {

void DrawComposedTables(cairo_t* cairo, const ComposedFrame& frame)
{
    if (frame.tables.empty())
        return;
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    for (const ComposedTable& table : frame.tables)
        for (const ComposedTableRow& row : table.rows)
            for (const ComposedTableCell& cell : row.cells)
                for (const ComposedLine& line : cell.lines) {
                    if (line.layout == nullptr)
                        continue;
                    cairo_move_to(cairo, line.originX, line.baseline);
                    pango_cairo_show_layout_line(cairo, line.PangoLine());
                }
    // Showing text leaves a current point behind; clearing it starts the rules on an empty path.
    cairo_new_path(cairo);
    for (const ComposedTable& table : frame.tables) {
        cairo_set_line_width(cairo, table.strokeWeight > 0 ? table.strokeWeight : kDefaultTableRuleWeight);
        for (const ComposedTableRow& row : table.rows)
            for (const ComposedTableCell& cell : row.cells)
                cairo_rectangle(cairo, cell.left, row.top, cell.width, row.height);
        cairo_stroke(cairo);
    }
    cairo_restore(cairo);
}

} // namespace kx
