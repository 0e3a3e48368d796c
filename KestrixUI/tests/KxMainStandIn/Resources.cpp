/*
 * Describes the plug-in to the host: one class, the remote boss, whose remote interface leads to
 * the implementation registered in KxMainStandIn.cpp.
 */
#include "HostIDs.h"
#include "IKxMainRemote.h"
#include "PlugInResources.h"

namespace
{
constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IKXMAINREMOTE, ImplementationID{0x7C209}}};
constexpr ClassDescription kClasses[] = {
    {kKxMainRemoteBoss, kInvalidClass, kRemoteInterfaces, "kKxMainRemoteBoss"},
};
} // namespace

// A const object is private to its file by default; extern lets the entry file refer to it.
extern const PlugInResources kKxMainStandInResources = {
    .pluginID = PluginID{0x7C200},
    .name = "KxMainStandIn",
    .version = "1.0",
    .classes = kClasses,
};
