/*
 * Describes the plug-in to its host as constant tables: one class without a parent, whose
 * interface entry pairs an interface ID with its implementation ID.
 */
#include "HostIDs.h"
#include "KxIOID.h"
#include "PlugInResources.h"

namespace
{
constexpr InterfaceEntry kInputOutputInterfaces[] = {{IID_IKXIOINPUTOUTPUT, kKxIOInputOutputImpl}};
// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKxIOInputOutputBoss, kInvalidClass, kInputOutputInterfaces, "kKxIOInputOutputBoss"},
};
} // namespace

// A const at namespace scope is internal by default; extern makes it visible outside.
extern const PlugInResources kKxIOResources = {
    .pluginID = kKxIOPluginID,
    .name = "KestrixIO",
    .version = "1.0",
    .classes = kClasses,
};
