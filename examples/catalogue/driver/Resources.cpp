/*
 * Describes to the host what the plug-in adds to scripting: one class carrying the script
 * provider, and the property and methods that documents gain through it. The tables refer to one
 * another, parameters from methods and the class from both, and the structure at the end gathers
 * them for the entry point. A script name is turned into an ID here, and CatalogueScriptProvider
 * compares that ID, so a new method needs a row here and a branch there.
 */
#include "CatalogueDriverID.h"
#include "HostIDs.h"
#include "PlugInResources.h"

namespace
{

constexpr InterfaceEntry kProviderInterfaces[] = {
    {IID_ISCRIPTPROVIDER, kCatalogueScriptProviderImpl}};
// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kCatalogueScriptProviderBoss, kInvalidClass, kProviderInterfaces,
     "kCatalogueScriptProviderBoss"},
};

// property, script name, provider class, object class, read-only
constexpr ScriptPropertyDescription kScriptProperties[] = {
    {kUndoStepCountProperty, "undoStepCount", kCatalogueScriptProviderBoss, kDocBoss, true},
};

constexpr auto kPath = ScriptParameterKind::Path;
constexpr auto kName = ScriptParameterKind::Name;
// parameter, script name[, kind]
constexpr ScriptParameterDescription kBuildParameters[] = {
    {kBaseSettingParameter, "baseSetting", kName},
    {kDesignParameter, "design", kPath},
    {kRowsParameter, "rows"},
    {kColumnsParameter, "columns"},
    {kFileBaseParameter, "fileBase", kPath},
    {kPdfParameter, "pdf", kPath},
};
// Shares its IDs with the build's table, which lets ReadBase serve both methods.
constexpr ScriptParameterDescription kCheckParameters[] = {
    {kBaseSettingParameter, "baseSetting", kName},
    {kDesignParameter, "design", kPath},
    {kFileBaseParameter, "fileBase", kPath},
};
constexpr ScriptParameterDescription kExportParameters[] = {{kPathParameter, "path", kPath}};
// The table does not mark the margins as optional; PageSizeMethod decides that when it reads them.
constexpr ScriptParameterDescription kPageSizeParameters[] = {
    {kWidthParameter, "width"}, {kHeightParameter, "height"}, {kTopParameter, "top"},
    {kLeftParameter, "left"},   {kBottomParameter, "bottom"}, {kRightParameter, "right"},
};
// method, script name, provider class, object class, parameters
constexpr ScriptMethodDescription kScriptMethods[] = {
    {kBuildCatalogueMethod, "buildCatalogue", kCatalogueScriptProviderBoss, kDocBoss,
     kBuildParameters},
    {kCheckCatalogueMethod, "checkCatalogue", kCatalogueScriptProviderBoss, kDocBoss,
     kCheckParameters},
    {kExportCatalogueMethod, "exportCatalogue", kCatalogueScriptProviderBoss, kDocBoss,
     kExportParameters},
    {kSetPageSizeMethod, "setPageSize", kCatalogueScriptProviderBoss, kDocBoss,
     kPageSizeParameters},
};

} // namespace

// The extern is needed: a const object at namespace scope is otherwise private to its file, and
// the entry file could not link to it.
extern const PlugInResources kCatalogueDriverResources = {
    .pluginID = kCatalogueDriverPluginID,
    .name = "CatalogueDriver",
    .version = "1.0",
    .classes = kClasses,
    .scriptProperties = kScriptProperties,
    .scriptMethods = kScriptMethods,
};
