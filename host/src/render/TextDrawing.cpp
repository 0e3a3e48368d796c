/*
 * Draws a text frame's composed lines in black and then its tables. The context is first moved
 * from pasteboard coordinates into the frame's inner space and on to the top left corner of its
 * box, so the composer's line positions are used as they are.
 */
#include "render/TextDrawing.h"

#include "IGeometry.h"
#include "InterfacePtr.h"
#include "render/TableDrawing.h"
#include "text/ComposeLines.h"
#include "text/TextFrameModel.h"

#include <pango/pangocairo.h>

namespace kx {

void DrawFrameText(cairo_t* cairo, const UIDRef& frame)
{
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    // A frame that holds tables but no lines is still drawn.
    if (composed == nullptr || geometry == nullptr || (composed->lines.empty() && composed->tables.empty()))
        return;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    const PMRect bounds = geometry->GetPathBoundingBox();
    cairo_save(cairo);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, toPasteboard.A(), toPasteboard.B(), toPasteboard.C(), toPasteboard.D(),
        toPasteboard.Tx(), toPasteboard.Ty());
    cairo_transform(cairo, &matrix);
    // Lines stand in the frame's inner space from the top left corner of its path's box.
    cairo_translate(cairo, bounds.Left(), bounds.Top());
    cairo_set_source_rgb(cairo, 0, 0, 0);
    for (const ComposedLine& line : composed->lines) {
        if (line.layout == nullptr)
            continue;
        cairo_move_to(cairo, line.originX, line.baseline);
        pango_cairo_show_layout_line(cairo, line.PangoLine());
    }
    // The path is not part of what cairo_save keeps, so the last current point would otherwise
    // outlive the restore.
    cairo_new_path(cairo);
    DrawComposedTables(cairo, *composed);
    cairo_restore(cairo);
}

} // namespace kx
