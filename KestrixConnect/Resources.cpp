/*
 * Describes the plug-in to the host in constant tables: each boss class, none with a parent, is
 * tied to one interface and its implementation, and kKXCOResources hands the class table over with
 * the plug-in's ID.
 */
#include "HostIDs.h"
#include "KXCOID.h"
#include "PlugInResources.h"

namespace
{
constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IKXCOREMOTE, kKXCORemoteImpl}};
constexpr InterfaceEntry kRecordSessionInterfaces[] = {
    {IID_IKXCORECORDSESSION, kKXCORecordSessionImpl}};
// The same interface ID as the entry above with another implementation: the boss class chosen
// decides which one a caller gets.
constexpr InterfaceEntry kWorkerRecordSessionInterfaces[] = {
    {IID_IKXCORECORDSESSION, kKXCOWorkerRecordSessionImpl}};
constexpr InterfaceEntry kBaseCheckInterfaces[] = {{IID_IKXCOBASECHECK, kKXCOBaseCheckImpl}};
constexpr InterfaceEntry kWaitScopeInterfaces[] = {{IID_IKXCOWAITSCOPE, kKXCOWaitScopeImpl}};
// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKXCORemoteBoss, kInvalidClass, kRemoteInterfaces, "kKXCORemoteBoss"},
    {kKXCORecordSessionBoss, kInvalidClass, kRecordSessionInterfaces, "kKXCORecordSessionBoss"},
    {kKXCOBaseCheckBoss, kInvalidClass, kBaseCheckInterfaces, "kKXCOBaseCheckBoss"},
    {kKXCOWorkerRecordSessionBoss, kInvalidClass, kWorkerRecordSessionInterfaces,
     "kKXCOWorkerRecordSessionBoss"},
    {kKXCOWaitScopeBoss, kInvalidClass, kWaitScopeInterfaces, "kKXCOWaitScopeBoss"},
};
} // namespace

// A const at namespace scope is local to its file by default; extern lets other files link to it.
extern const PlugInResources kKXCOResources = {
    .pluginID = kKXCOPluginID,
    .name = "KestrixConnect",
    .version = "1.0",
    .classes = kClasses,
};
