#pragma once
// A stand-in for the host's scripting that only DorvelCommon's tests load: script utilities
// whose runner "runs" a ".jsx" file by the command written in it, and an argument store.

#include "IPMUnknown.h"

#include <cstdint>

inline constexpr std::uint32_t kScriptStubPrefix = 0xF1D00;
inline constexpr PluginID kScriptStubPluginID{kScriptStubPrefix};
inline constexpr ClassID kScriptStubRunnerBoss{kScriptStubPrefix + 1};
inline constexpr PMIID IID_ISCRIPTSTUBRUNNER{kScriptStubPrefix + 1};
inline constexpr ImplementationID kScriptStubUtilsImpl{kScriptStubPrefix + 1};
inline constexpr ImplementationID kScriptStubArgsImpl{kScriptStubPrefix + 2};
inline constexpr ImplementationID kScriptStubRunnerImpl{kScriptStubPrefix + 3};
