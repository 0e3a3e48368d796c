#pragma once
// The fonts and the Pango context that composition measures with (host internal).
//
// One font map for the process, at 72 units per inch so that one Pango unit is 1/1024 point,
// with hinting and glyph-position rounding off: the advances are the fonts' own, the same on
// screen, in PDF and in every test. A family that fontconfig does not have falls back to the
// default family, DejaVu Sans; composing never fails for a missing font.

#include <pango/pango.h>

#include <string>
#include <string_view>

namespace kx {

inline constexpr std::string_view kComposeDefaultFamily = "DejaVu Sans";

// The shared context (borrowed; lives until the process ends).
PangoContext* ComposeContext();

// The family to use for `family` (UTF-8): itself when installed (compared without case), else
// the default family.
std::string ComposeResolveFamily(std::string_view family);

// A font description for a family and a style name ("Regular", "Bold", "Italic", "Bold Italic",
// "Oblique", ...; unknown words are ignored) at `points`. The caller frees it
// (pango_font_description_free).
PangoFontDescription* ComposeFontDescription(std::string_view family, std::string_view style, double points);

} // namespace kx
