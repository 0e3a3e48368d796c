#include "HostIDs.h"
#include "KXSQLID.h"
#include "PlugInResources.h"

namespace
{

constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_ISCRIPTPROVIDER, kKXSQLScriptProviderImpl}};
constexpr InterfaceEntry kSetDataCmdInterfaces[] = {
    {IID_ICOMMAND, kKXSQLSetDataCmdImpl},
    {IID_IKXSQLDATA, kKXSQLDataImpl},
};
constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IKXSQLREMOTE, kKXSQLRemoteImpl}};
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kKXSQLStartupShutdownImpl},
};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKXSQLScriptProviderBoss, kInvalidClass, kScriptProviderInterfaces, "kKXSQLScriptProviderBoss"},
    {kKXSQLSetDataCmdBoss, kCommandBoss, kSetDataCmdInterfaces, "kKXSQLSetDataCmdBoss"},
    {kKXSQLRemoteBoss, kInvalidClass, kRemoteInterfaces, "kKXSQLRemoteBoss"},
    {kKXSQLStartupShutdownBoss, kInvalidClass, kStartupInterfaces, "kKXSQLStartupShutdownBoss"},
};

// Every page item carries its data string; the session carries the refresh task.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IKXSQLDATA, kKXSQLDataPersistImpl}};
constexpr InterfaceEntry kSessionAddIns[] = {{IID_IKXSQLIDLETASK, kKXSQLIdleTaskImpl}};
constexpr AddInDescription kAddIns[] = {
    {kPageItemBoss, kPageItemAddIns},
    {kSessionBoss, kSessionAddIns},
};

// property, script name, provider class, object class
constexpr ScriptPropertyDescription kScriptProperties[] = {
    {kKXSQLDataScriptProperty, "kxsqlData", kKXSQLScriptProviderBoss, kPageItemBoss},
};

} // namespace

extern const PlugInResources kKXSQLResources = {
    .pluginID = kKXSQLPluginID,
    .name = "Quillmark",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .scriptProperties = kScriptProperties,
};
