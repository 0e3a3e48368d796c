#pragma once
// RsrcSpec: names a resource of a plug-in: its plug-in, type and number. Views (panels, dialogs,
// tree-view rows) have the type kViewRsrcType.

#include "BaseTypes.h"
#include "IDTypes.h"

using RsrcID = int32;
using RsrcType = OSType;
inline constexpr RsrcType kViewRsrcType = MakeOSType("VIEW");

// The user's locale; one locale ("enUS") on this platform.
struct PMLocaleId {
    friend constexpr bool operator==(PMLocaleId, PMLocaleId) = default;
};
struct LocaleSetting {
    static PMLocaleId GetLocale() { return {}; }
};

struct RsrcSpec {
    RsrcSpec(PMLocaleId locale, PluginID pluginID, RsrcType type, RsrcID rsrcID)
        : locale(locale), pluginID(pluginID), type(type), rsrcID(rsrcID)
    {
    }
    RsrcSpec(PluginID pluginID, RsrcType type, RsrcID rsrcID) : RsrcSpec(PMLocaleId{}, pluginID, type, rsrcID) {}

    PMLocaleId locale;
    PluginID pluginID;
    RsrcType type;
    RsrcID rsrcID;
};
