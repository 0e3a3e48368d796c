/*
 * Turns a swatch's stored components into RGB, choosing the colour space by their number alone.
 */
#include "render/ItemPaint.h"

#include "ISwatchList.h"
#include "InterfacePtr.h"

#include <cmath>
#include <vector>

namespace kx {

std::optional<RGBColour> SwatchColour(IDataBase* dataBase, UID swatch)
{
    if (dataBase == nullptr || swatch == kInvalidUID)
        return std::nullopt;
    InterfacePtr<ISwatchData> data(dataBase, swatch, UseDefaultIID());
    if (data == nullptr)
        return std::nullopt;
    const std::vector<PMReal> c = data->GetComponents();
    // Clamps to 0 to 1; NaN and infinity become 0.
    auto unit = [](PMReal v) { return std::isfinite(v) ? std::fmin(1.0, std::fmax(0.0, v)) : 0.0; };
    switch (c.size()) {
    case 1:
        return RGBColour{unit(c[0]), unit(c[0]), unit(c[0])};
    case 3:
        return RGBColour{unit(c[0]), unit(c[1]), unit(c[2])};
    case 4: { // process colour: cyan, magenta, yellow, black
        // Black scales what the other inks leave: cyan 0.5 with black 0.2 gives red 0.5 * 0.8 =
        // 0.4.
        const double k = 1 - unit(c[3]);
        return RGBColour{(1 - unit(c[0])) * k, (1 - unit(c[1])) * k, (1 - unit(c[2])) * k};
    }
    default:
        return std::nullopt;
    }
}

} // namespace kx
