// Identifiers of the connector plug-in KestrixConnect (prefix 0xEED00, shared with the
// linked-record plug-in; the connector's own numbers start at 0xEEDA0).
#pragma once

#include "IDTypes.h"

inline constexpr PluginID kKXCOPluginID{0xEEDA0};

inline constexpr ClassID kKXCORemoteBoss{0xEEDAE};
inline constexpr PMIID IID_IKXCOREMOTE{0xEEDAE};
inline constexpr ImplementationID kKXCORemoteImpl{0xEEDAE};

inline constexpr ClassID kKXCORecordSessionBoss{0xEEDA1};
inline constexpr PMIID IID_IKXCORECORDSESSION{0xEEDA1};
inline constexpr ImplementationID kKXCORecordSessionImpl{0xEEDA1};

inline constexpr ClassID kKXCOBaseCheckBoss{0xEEDA2};
inline constexpr PMIID IID_IKXCOBASECHECK{0xEEDA2};
inline constexpr ImplementationID kKXCOBaseCheckImpl{0xEEDA2};

inline constexpr ClassID kKXCOWorkerRecordSessionBoss{0xEEDA3};
inline constexpr ImplementationID kKXCOWorkerRecordSessionImpl{0xEEDA3};

inline constexpr ClassID kKXCOWaitScopeBoss{0xEEDA4};
inline constexpr PMIID IID_IKXCOWAITSCOPE{0xEEDA4};
inline constexpr ImplementationID kKXCOWaitScopeImpl{0xEEDA4};
