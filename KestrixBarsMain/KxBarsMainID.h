// Identifiers of the barcode engine KestrixBarsMain. All lie in the block that starts at
// 0x86F00; other plug-ins are compiled against the class and interface numbers of the remote.
#pragma once

#include "IDTypes.h"

inline constexpr PluginID kKxBarsMainPrefix{0x86F00};
inline constexpr PluginID kKxBarsMainPluginID{0x86F00};

inline constexpr ClassID kKxBarsRemoteBoss{0x86F09};
inline constexpr ClassID kKxBarsLblCmdBoss{0x86F06};
inline constexpr ClassID kKxBarsScriptProviderBoss{0x86F07};

inline constexpr PMIID IID_IKXBARSREMOTE{0x86F00};
inline constexpr PMIID IID_IKXBARSLBLDATA{0x86F02};

inline constexpr ImplementationID kKxBarsRemoteImpl{0x86F01};
inline constexpr ImplementationID kKxBarsLblCmdImpl{0x86F02};
inline constexpr ImplementationID kKxBarsLblDataImpl{0x86F03};
inline constexpr ImplementationID kKxBarsScriptProviderImpl{0x86F04};

// The scripting property of the barcode data string on page items.
inline constexpr ScriptID kKxBarsDataScriptProperty{0x45516461}; // 'EQda'
