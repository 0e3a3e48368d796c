/*
 * Describes the TestScripting plug-in: its classes, an idle task added to the session, and the
 * properties and methods that scripts can use. Every property and method row names
 * kTestScriptProviderBoss as its provider, so a single class answers them all. A row also names
 * the class of object it applies to, which is why testClass has one row for page items and another
 * for documents.
 */
#include "HostIDs.h"
#include "PlugInResources.h"
#include "TestScriptingIDs.h"

namespace {

constexpr InterfaceEntry kProviderInterfaces[] = {{IID_ISCRIPTPROVIDER, kTestScriptProviderImpl}};
// Only the addition is listed, as kTestScriptItemBoss has kPageItemBoss for its parent.
constexpr InterfaceEntry kItemInterfaces[] = {{IID_ITESTSCRIPTDATA, kTestScriptDataImpl}};
// This class has no parent, so it lists its script interface itself beside the data.
constexpr InterfaceEntry kPlainInterfaces[] = {
    {IID_ISCRIPT, kScriptImpl},
    {IID_ITESTSCRIPTDATA, kTestScriptDataImpl},
};
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kTestStartupImpl},
};
// TestStartup looks the task up on the session by this interface ID; without this row it finds
// none and installs nothing.
constexpr InterfaceEntry kSessionAddIns[] = {{IID_ITESTIDLETASK, kTestIdleTaskImpl}};
constexpr AddInDescription kAddIns[] = {{kSessionBoss, kSessionAddIns}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kTestScriptProviderBoss, kInvalidClass, kProviderInterfaces, "kTestScriptProviderBoss"},
    {kTestScriptItemBoss, kPageItemBoss, kItemInterfaces, "kTestScriptItemBoss"},
    {kTestPlainBoss, kInvalidClass, kPlainInterfaces, "kTestPlainBoss"},
    {kTestStartupBoss, kInvalidClass, kStartupInterfaces, "kTestStartupBoss"},
};

// property, script name, provider class, object class
constexpr ScriptPropertyDescription kScriptProperties[] = {
    {kTestDataProperty, "testData", kTestScriptProviderBoss, kPageItemBoss},
    {kTestClassProperty, "testClass", kTestScriptProviderBoss, kPageItemBoss, true},
    {kTestClassProperty, "testClass", kTestScriptProviderBoss, kDocBoss, true},
};

// Shared by appendData and repeatText, so a change here alters both methods.
constexpr ScriptParameterDescription kAppendParameters[] = {
    {kTestTextParameter, "text"},
    {kTestTimesParameter, "times"},
};
// method, script name, provider class, object class, parameters
constexpr ScriptMethodDescription kScriptMethods[] = {
    {kTestAppendMethod, "appendData", kTestScriptProviderBoss, kPageItemBoss, kAppendParameters},
    {kTestRepeatMethod, "repeatText", kTestScriptProviderBoss, kDocBoss, kAppendParameters},
};

} // namespace

extern const PlugInResources kTestScriptingResources = {
    .pluginID = kTestScriptingPluginID,
    .name = "TestScripting",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .scriptProperties = kScriptProperties,
    .scriptMethods = kScriptMethods,
};
