/*
 * Draws the glyphs of text on a path one cluster at a time, in the page item's inner space. Each
 * cluster is moved to its place, turned to its angle and shown from its line's shaped run.
 */
#include "render/TextDrawingOnPath.h"

#include "IGeometry.h"
#include "InterfacePtr.h"
#include "render/SpreadItems.h"
#include "text/ComposeOnPath.h"

#include <pango/pangocairo.h>

namespace kx {

void DrawTextOnPath(cairo_t* cairo, const UIDRef& item)
{
    const std::vector<PathGlyph> glyphs = GlyphsOnPathOf(item);
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (glyphs.empty() || geometry == nullptr)
        return;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    // A matrix without an inverse would put the cairo context into an error state, and everything
    // drawn after it would be lost.
    if (!Invertible(toPasteboard))
        return;
    cairo_save(cairo);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, toPasteboard.A(), toPasteboard.B(), toPasteboard.C(), toPasteboard.D(),
        toPasteboard.Tx(), toPasteboard.Ty());
    cairo_transform(cairo, &matrix);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    for (const PathGlyph& glyph : glyphs) {
        if (glyph.run == nullptr || glyph.glyphCount <= 0)
            continue;
        // The cluster's glyphs, borrowed from the line's shaped run.
        PangoGlyphString cluster{};
        // The string points into the run's arrays, so it is not freed here.
        cluster.num_glyphs = glyph.glyphCount;
        cluster.glyphs = glyph.run->glyphs->glyphs + glyph.firstGlyph;
        cluster.log_clusters = glyph.run->glyphs->log_clusters + glyph.firstGlyph;
        // Saved for each cluster, or the moves and turns would add up along the path.
        cairo_save(cairo);
        cairo_translate(cairo, glyph.x, glyph.y);
        cairo_rotate(cairo, glyph.angle);
        cairo_move_to(cairo, 0, -static_cast<double>(glyph.run->y_offset) / PANGO_SCALE);
        pango_cairo_show_glyph_string(cairo, glyph.run->item->analysis.font, &cluster);
        cairo_restore(cairo);
    }
    cairo_new_path(cairo);
    cairo_restore(cairo);
}

} // namespace kx
