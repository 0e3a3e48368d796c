#pragma once
// RsrcSpec: names a resource of a plug-in: its plug-in, type and number. Views (panels, dialogs,
// tree-view rows) have the type kViewRsrcType.

#include "BaseTypes.h"
#include "IDTypes.h"

using RsrcID = int32;
using RsrcType = OSType;
inline constexpr RsrcType kViewRsrcType = MakeOSType("VIEW");

class PMLocaleId; // LocaleSetting.h

// Resources do not differ by locale on this platform: the locale is accepted and not kept.
struct RsrcSpec
{
    RsrcSpec(const PMLocaleId&, PluginID pluginID, RsrcType type, RsrcID rsrcID)
        : RsrcSpec(pluginID, type, rsrcID)
    {
    }
    RsrcSpec(PluginID pluginID, RsrcType type, RsrcID rsrcID)
        : pluginID(pluginID), type(type), rsrcID(rsrcID)
    {
    }

    PluginID pluginID;
    RsrcType type;
    RsrcID rsrcID;
};
