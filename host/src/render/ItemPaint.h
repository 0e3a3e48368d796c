#pragma once
// How a page item is painted (host internal): the colours of its swatches, shared by the cairo
// renderer and the SWF writer.

#include "IDataBase.h"

#include <optional>

namespace kx {

struct RGBColour {
    double red, green, blue;
};

// The colour of a swatch as RGB from 0 to 1; none for "None", a missing swatch or an unknown
// colour space. Grey (1 component), RGB (3) and process colours (4: cyan, magenta, yellow, black)
// are read.
std::optional<RGBColour> SwatchColour(IDataBase* dataBase, UID swatch);

} // namespace kx
