// Which page sizes and margins the document output sets: one check for the operation and for
// its callers that say why before they ask (a script's method). Header-only.
#pragma once

#include "PMReal.h"
#include "PMString.h"

#include <cmath>

namespace kxio
{

inline PMString Points(PMReal value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}

// The sides of a page the suite's PDF can hold: ISO 32000-1, Annex C, gives 3 to 14,400 units
// (points at the default user unit) as a page's architectural limits; readers refuse or clip
// larger pages.
inline constexpr double kMinPageSide = 3;
inline constexpr double kMaxPageSide = 14400;

// Why a page cannot have this size; empty when it can (each side from kMinPageSide to
// kMaxPageSide points).
inline PMString PageSizeProblem(PMReal width, PMReal height)
{
    const auto usable = [](PMReal side)
    { return std::isfinite(side) && side >= kMinPageSide && side <= kMaxPageSide; };
    if (usable(width) && usable(height))
        return PMString();
    return PMString("a page's width and height must be numbers from 3 to 14400 pt (") +
           Points(width) + " x " + Points(height) + " pt given)";
}

// Why these margins cannot be set on a page of this size; empty when they can (each finite and
// 0 or more, leaving some of the page's width and height between them).
inline PMString MarginsProblem(PMReal left, PMReal top, PMReal right, PMReal bottom, PMReal width,
                               PMReal height)
{
    bool usable = PageSizeProblem(width, height).empty();
    for (PMReal margin : {left, top, right, bottom})
        usable = usable && std::isfinite(margin) && margin >= 0;
    if (usable && left + right < width && top + bottom < height)
        return PMString();
    return PMString("the margins (top ") + Points(top) + ", left " + Points(left) + ", bottom " +
           Points(bottom) + ", right " + Points(right) +
           " pt) must be 0 or more and leave room on a page of " + Points(width) + " x " +
           Points(height) + " pt";
}

} // namespace kxio
