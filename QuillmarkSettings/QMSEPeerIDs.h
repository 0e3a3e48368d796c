// Other plug-ins' classes that the settings dialog only tests for. Kept apart from QMSEID.h,
// which the palette plug-in includes (through IQMSERemote.h) beside its own identifiers.
#pragma once

#include "IDTypes.h"

inline constexpr ClassID kKxUIMainBoss{0xAFE1A};
inline constexpr PMIID IID_IKXUIMAIN{0xAFE04};
inline constexpr ClassID kKXPaletteRedrawBoss{0xEED60};
inline constexpr PMIID IID_IKXPALETTEREDRAW{0xEED52};
