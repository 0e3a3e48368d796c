// Identifiers of the document input and output plug-in KestrixIO. The boss, the interface and
// the implementation carry the same number; the callers create the service by it.
#pragma once

#include "IDTypes.h"

inline constexpr PluginID kKxIOPluginID{0x7C26D};

inline constexpr ClassID kKxIOInputOutputBoss{0x7C26D};
inline constexpr PMIID IID_IKXIOINPUTOUTPUT{0x7C26D};
inline constexpr ImplementationID kKxIOInputOutputImpl{0x7C26D};
