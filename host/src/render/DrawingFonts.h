#pragma once
// Fonts as drawers see them (host internal): IPMFont objects that the font manager hands out, and
// their instances at a size, measured with the same unhinted Pango layouts as the graphics port.

#include "IPMFont.h"

#include <pango/pango.h>

namespace kx {

// A font of `family` in `style`, with one reference.
IPMFont* NewPMFont(const PMString& family, const PMString& style);

// A Pango description of the font at `size` points (a size out of range gives 12); the caller
// frees it.
PangoFontDescription* FontDescriptionOf(const IPMFont& font, double size);

} // namespace kx
