/*
 * Describes the TestCaller plug-in: a single class without a parent that offers ITestClient, and
 * no add-ins or strings.
 */
#include "PlugInResources.h"
#include "TestInterfaces.h"

namespace
{

constexpr InterfaceEntry kClientInterfaces[] = {{IID_ITESTCLIENT, kTestClientImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kTestClientBoss, kInvalidClass, kClientInterfaces, "kTestClientBoss"},
};

} // namespace

extern const PlugInResources kTestCallerResources = {
    .pluginID = kTestCallerPluginID,
    .name = "TestCaller",
    .version = "1.0",
    .classes = kClasses,
};
