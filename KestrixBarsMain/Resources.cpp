/*
 * Describes the plug-in to the host in constant tables: its classes with the implementation behind
 * each interface, the interface added to page items, its strings and its script property. The
 * tables refer to one another by ID, so the property's provider class has to stand in kClasses as
 * well. kKxBarsMainResources gathers them for the host.
 */
#include "HostIDs.h"
#include "KxBarsMainID.h"
#include "PlugInResources.h"

namespace
{

constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IKXBARSREMOTE, kKxBarsRemoteImpl}};
// The command carries the same data interface, with the same implementation, that kPageItemAddIns
// puts on page items.
constexpr InterfaceEntry kLblCmdInterfaces[] = {
    {IID_ICOMMAND, kKxBarsLblCmdImpl},
    {IID_IKXBARSLBLDATA, kKxBarsLblDataImpl},
};
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_ISCRIPTPROVIDER, kKxBarsScriptProviderImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKxBarsRemoteBoss, kInvalidClass, kRemoteInterfaces, "kKxBarsRemoteBoss"},
    {kKxBarsLblCmdBoss, kCommandBoss, kLblCmdInterfaces, "kKxBarsLblCmdBoss"},
    {kKxBarsScriptProviderBoss, kInvalidClass, kScriptProviderInterfaces,
     "kKxBarsScriptProviderBoss"},
};

// Every page item can become a barcode and carries its barcode data.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IKXBARSLBLDATA, kKxBarsLblDataImpl}};
constexpr AddInDescription kAddIns[] = {{kPageItemBoss, kPageItemAddIns}};

constexpr StringEntry kEnglishStrings[] = {
    {"kKxBarsLblLabelCommandFailedErrorKey", "The barcode data could not be stored on the item."},
};
constexpr StringTable kStringTables[] = {{"enUS", kEnglishStrings}};

// property, script name, provider class, object class
constexpr ScriptPropertyDescription kScriptProperties[] = {
    {kKxBarsDataScriptProperty, "kxBarsData", kKxBarsScriptProviderBoss, kPageItemBoss},
};

} // namespace

// A const object at namespace scope has internal linkage by default; without `extern` other source
// files could not link to it.
extern const PlugInResources kKxBarsMainResources = {
    .pluginID = kKxBarsMainPluginID,
    .name = "KestrixBarsMain",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .stringTables = kStringTables,
    .scriptProperties = kScriptProperties,
};
