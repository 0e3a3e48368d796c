/*
 * Makes Pango layouts whose metrics and outlines are not fitted to a pixel grid.
 */
#include "render/TextLayout.h"

namespace kx {

void UseUnhintedMetrics(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    // Pango has taken its own copy.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoLayout* NewTextLayout(cairo_t* cairo, const PangoFontDescription* font, const char* utf8)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    UseUnhintedMetrics(pango_layout_get_context(layout));
    // The layout must be told that its context changed, or it could go on using what it worked out
    // with the old options.
    pango_layout_context_changed(layout);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8, -1);
    return layout;
}

} // namespace kx
