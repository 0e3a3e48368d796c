#pragma once
// A stand-in for the host's scripting that only the connector's tests load: script utilities
// whose runner "runs" a ".jsx" file by what is written in it, and an argument store.

#include "IPMUnknown.h"

#include <cstdint>

inline constexpr std::uint32_t kKXCOScriptStubPrefix = 0xF1E00;
inline constexpr PluginID kKXCOScriptStubPluginID{kKXCOScriptStubPrefix};
inline constexpr ClassID kKXCOScriptStubRunnerBoss{kKXCOScriptStubPrefix + 1};
inline constexpr PMIID IID_IKXCOSCRIPTSTUBRUNNER{kKXCOScriptStubPrefix + 1};
inline constexpr ImplementationID kKXCOScriptStubUtilsImpl{kKXCOScriptStubPrefix + 1};
inline constexpr ImplementationID kKXCOScriptStubArgsImpl{kKXCOScriptStubPrefix + 2};
inline constexpr ImplementationID kKXCOScriptStubRunnerImpl{kKXCOScriptStubPrefix + 3};
