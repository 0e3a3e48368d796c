#include "HostIDs.h"
#include "PlugInResources.h"
#include "ScriptStubIDs.h"

namespace
{
constexpr InterfaceEntry kRunnerInterfaces[] = {{IID_ISCRIPTSTUBRUNNER, kScriptStubRunnerImpl}};
constexpr ClassDescription kClasses[] = {
    {kScriptStubRunnerBoss, kInvalidClass, kRunnerInterfaces, "kScriptStubRunnerBoss"},
};
constexpr InterfaceEntry kUtilsAddIns[] = {
    {IID_ISCRIPTUTILS, kScriptStubUtilsImpl},
    {IID_ISCRIPTARGS, kScriptStubArgsImpl},
};
constexpr AddInDescription kAddIns[] = {{kUtilsBoss, kUtilsAddIns}};
} // namespace

extern const PlugInResources kScriptStubResources = {
    .pluginID = kScriptStubPluginID,
    .name = "ScriptStub",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
};
