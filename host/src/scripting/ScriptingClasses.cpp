/*
 * Enters the scripting module into the class registry in one call. The tables pair interface IDs
 * with implementation IDs; the function hands over the factories first, then two new classes, then
 * the tables that extend classes defined elsewhere. Everything is registered under kHostPluginID.
 */
#include "scripting/ScriptingClasses.h"

#include "HostIDs.h"
#include "PlugInResources.h"
#include "objectmodel/ClassRegistry.h"

namespace kx {

namespace {

// These tables have static storage, so a registry entry that keeps referring to one stays valid
// after the registering function returns.
constexpr InterfaceEntry kScriptingClassesUtilsAddIns[] = {
    {IID_ISCRIPTUTILS, kScriptUtilsImpl},
    {IID_ISCRIPTARGS, kScriptArgsImpl},
    {IID_ISCRIPTERRORUTILS, kScriptErrorUtilsImpl},
    {IID_ISNIPPETEXPORT, kSnippetExportImpl},
    {IID_ISNIPPETIMPORT, kSnippetImportImpl},
};
constexpr InterfaceEntry kElementAddIns[] = {{IID_IDOMELEMENT, kDOMElementImpl}};
constexpr InterfaceEntry kSnippetImportCmdInterfaces[] = {
    {IID_ICOMMAND, kSnippetImportCmdImpl}, {IID_ISNIPPETIMPORTCMDDATA, kSnippetImportCmdDataImpl}};
constexpr InterfaceEntry kScriptObjectAddIns[] = {{IID_ISCRIPT, kScriptImpl}};
constexpr InterfaceEntry kRunnerInterfaces[] = {{IID_ISCRIPTRUNNER, kJavaScriptRunnerImpl}};

} // namespace

void RegisterScriptingClasses()
{
    ClassRegistry& registry = TheClassRegistry();
    registry.AddFactory(ScriptArgsFactory(), kHostPluginID);
    registry.AddFactory(ScriptUtilsFactory(), kHostPluginID);
    registry.AddFactory(JavaScriptRunnerFactory(), kHostPluginID);
    registry.AddFactory(ScriptObjectFactory(), kHostPluginID);
    registry.AddFactory(ScriptErrorUtilsFactory(), kHostPluginID);
    for (const ImplementationFactory& factory : SnippetFactories())
        registry.AddFactory(factory, kHostPluginID);
    // The command is entered with kCommandBoss and a table of two interfaces, the command itself
    // and its data; the runner below has kInvalidClass in that place.
    registry.AddClass({kSnippetImportCmdBoss, kCommandBoss, kSnippetImportCmdInterfaces, "kSnippetImportCmdBoss"},
        kHostPluginID);
    registry.AddClass({kJavaScriptRunnerBoss, kInvalidClass, kRunnerInterfaces, "kJavaScriptRunnerBoss"}, kHostPluginID);
    registry.AddAddIn({kUtilsBoss, kScriptingClassesUtilsAddIns}, kHostPluginID);
    registry.AddAddIn({kPageItemBoss, kScriptObjectAddIns}, kHostPluginID);
    // Documents are script objects too: the properties and methods plug-ins declare on them.
    registry.AddAddIn({kDocBoss, kScriptObjectAddIns}, kHostPluginID);
    // The four classes share one table and so the same element implementation. The document class
    // thereby receives two separate add-ins, the script object above and the element here.
    for (ClassID elementClass : {kDocBoss, kSpreadBoss, kSpreadLayerBoss, kGroupItemBoss})
        registry.AddAddIn({elementClass, kElementAddIns}, kHostPluginID);
}

} // namespace kx
