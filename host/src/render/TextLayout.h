#pragma once
// Pango layouts for cairo drawing with unhinted metrics and outlines, so that text is laid out
// the same on raster and vector surfaces (host internal).

#include <cairo.h>
#include <pango/pangocairo.h>

namespace kx {

// Sets unhinted font options on a Pango context made for cairo.
void UseUnhintedMetrics(PangoContext* context);

// A new layout of `utf8` in `font` for drawing on `cairo`; the caller unrefs it.
PangoLayout* NewTextLayout(cairo_t* cairo, const PangoFontDescription* font, const char* utf8);

} // namespace kx
