// Identifiers of the catalogue build engine KestrixMain. All lie in the block that starts at
// 0x7C200; other plug-ins are compiled against the remote's class and interface numbers and the
// label data's interface number.
#pragma once

#include "IDTypes.h"

inline constexpr PluginID kKxMainPrefix{0x7C200};
inline constexpr PluginID kKxMainPluginID{0x7C200};

inline constexpr PMIID IID_IKESTRIXLBLDATA{0x7C202};
inline constexpr PMIID IID_IKXMAINREMOTE{0x7C203};
inline constexpr PMIID IID_IKXMAINPREFS{0x7C204};

inline constexpr ImplementationID kKestrixLblDataImpl{0x7C206};
inline constexpr ImplementationID kKestrixLblCmdImpl{0x7C207};
inline constexpr ImplementationID kKestrixLblAdornmentImpl{0x7C208};
inline constexpr ImplementationID kKxMainRemoteImpl{0x7C209};
inline constexpr ImplementationID kKxMainPrefsImpl{0x7C213};

inline constexpr ClassID kKestrixLblCmdBoss{0x7C20A};
inline constexpr ClassID kKestrixLblAdornmentBoss{0x7C20B};
inline constexpr ClassID kKxMainRemoteBoss{0x7C20C};
