#include "render/TextDrawingOnPath.h"

#include "IGeometry.h"
#include "ITextOnPath.h"
#include "InterfacePtr.h"
#include "render/SpreadItems.h"
#include "render/TextAdornments.h"
#include "text/ComposeOnPath.h"
#include "text/TextFrameModel.h"

#include <pango/pangocairo.h>

#include <optional>

namespace kx {

void DrawTextOnPath(cairo_t* cairo, const UIDRef& item, bool forScreen)
{
    const std::vector<PathGlyph> glyphs = GlyphsOnPathOf(item);
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (glyphs.empty() || geometry == nullptr)
        return;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    if (!Invertible(toPasteboard))
        return;
    cairo_save(cairo);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, toPasteboard.A(), toPasteboard.B(), toPasteboard.C(), toPasteboard.D(),
        toPasteboard.Tx(), toPasteboard.Ty());
    cairo_transform(cairo, &matrix);
    // Adornments draw in the item's inner space too: their glyph matrices set each box on the path.
    std::optional<FrameTextAdornments> adornments;
    InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
    const UIDRef textOnPath(item.GetDataBase(), onPath != nullptr ? onPath->GetTextOnPathUID() : kInvalidUID);
    const ComposedFrame* composed = ComposedFrameOf(textOnPath);
    if (forScreen && composed != nullptr)
        adornments.emplace(textOnPath, *composed);
    if (adornments)
        adornments->Draw(cairo, FrameTextAdornments::Pass::kBehindText);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    for (const PathGlyph& glyph : glyphs) {
        if (glyph.run == nullptr || glyph.glyphCount <= 0)
            continue;
        // The cluster's glyphs, borrowed from the line's shaped run.
        PangoGlyphString cluster{};
        cluster.num_glyphs = glyph.glyphCount;
        cluster.glyphs = glyph.run->glyphs->glyphs + glyph.firstGlyph;
        cluster.log_clusters = glyph.run->glyphs->log_clusters + glyph.firstGlyph;
        cairo_save(cairo);
        cairo_translate(cairo, glyph.x, glyph.y);
        cairo_rotate(cairo, glyph.angle);
        cairo_move_to(cairo, 0, -static_cast<double>(glyph.run->y_offset) / PANGO_SCALE);
        pango_cairo_show_glyph_string(cairo, glyph.run->item->analysis.font, &cluster);
        cairo_restore(cairo);
    }
    cairo_new_path(cairo);
    if (adornments)
        adornments->Draw(cairo, FrameTextAdornments::Pass::kOverText);
    cairo_restore(cairo);
}

} // namespace kx
