// The host's real number: a double, with the host's conversion helpers.
#pragma once

#include "BaseTypes.h"

#include <cmath>

using PMReal = double;

inline constexpr double ToDouble(PMReal value)
{
    return value;
}

// Nearest int32, halves away from zero; NaN gives 0, out-of-range values saturate.
inline int32 ToInt32(PMReal value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= double(kMaxInt32))
        return kMaxInt32;
    if (rounded <= double(kMinInt32))
        return kMinInt32;
    return int32(rounded);
}

// Nearest whole number, halves away from zero.
inline PMReal Round(PMReal value)
{
    return std::round(value);
}

// True when the two values differ by no more than tolerance.
inline bool PMRealEqual(PMReal a, PMReal b, PMReal tolerance)
{
    return std::fabs(a - b) <= tolerance;
}
