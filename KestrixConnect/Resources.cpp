#include "HostIDs.h"
#include "KXCOID.h"
#include "PlugInResources.h"

namespace
{
constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IKXCOREMOTE, kKXCORemoteImpl}};
// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKXCORemoteBoss, kInvalidClass, kRemoteInterfaces, "kKXCORemoteBoss"},
};
} // namespace

extern const PlugInResources kKXCOResources = {
    .pluginID = kKXCOPluginID,
    .name = "KestrixConnect",
    .version = "1.0",
    .classes = kClasses,
};
