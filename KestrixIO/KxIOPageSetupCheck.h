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

// Why a page cannot have this size; empty when it can (finite, above 0).
inline PMString PageSizeProblem(PMReal width, PMReal height)
{
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)
        return PMString();
    return PMString("a page's width and height must be numbers above 0 (") + Points(width) + " x " +
           Points(height) + " pt given)";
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
