/*
 * Ties the runner boss to its interface and adds the script utilities and argument store to the
 * host's utils boss.
 */
#include "HostIDs.h"
#include "PlugInResources.h"
#include "ScriptStubIDs.h"

namespace
{
constexpr InterfaceEntry kRunnerInterfaces[] = {
    {IID_IKXCOSCRIPTSTUBRUNNER, kKXCOScriptStubRunnerImpl}};
constexpr ClassDescription kClasses[] = {
    {kKXCOScriptStubRunnerBoss, kInvalidClass, kRunnerInterfaces, "kKXCOScriptStubRunnerBoss"},
};
constexpr InterfaceEntry kUtilsAddIns[] = {
    {IID_ISCRIPTUTILS, kKXCOScriptStubUtilsImpl},
    {IID_ISCRIPTARGS, kKXCOScriptStubArgsImpl},
};
constexpr AddInDescription kAddIns[] = {{kUtilsBoss, kUtilsAddIns}};
} // namespace

// A namespace-scope const is local to its file by default; extern lets the plug-in entry link to
// it.
extern const PlugInResources kKXCOScriptStubResources = {
    .pluginID = kKXCOScriptStubPluginID,
    .name = "KXCOScriptStub",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
};
