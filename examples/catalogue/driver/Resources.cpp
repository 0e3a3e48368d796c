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

constexpr ScriptParameterDescription kBuildParameters[] = {
    {kBaseSettingParameter, "baseSetting"},
    {kDesignParameter, "design"},
    {kRowsParameter, "rows"},
    {kColumnsParameter, "columns"},
    {kFileBaseParameter, "fileBase"},
};
constexpr ScriptParameterDescription kCheckParameters[] = {
    {kBaseSettingParameter, "baseSetting"},
    {kDesignParameter, "design"},
    {kFileBaseParameter, "fileBase"},
};
constexpr ScriptParameterDescription kExportParameters[] = {{kPathParameter, "path"}};
// method, script name, provider class, object class, parameters
constexpr ScriptMethodDescription kScriptMethods[] = {
    {kBuildCatalogueMethod, "buildCatalogue", kCatalogueScriptProviderBoss, kDocBoss,
     kBuildParameters},
    {kCheckCatalogueMethod, "checkCatalogue", kCatalogueScriptProviderBoss, kDocBoss,
     kCheckParameters},
    {kExportCatalogueMethod, "exportCatalogue", kCatalogueScriptProviderBoss, kDocBoss,
     kExportParameters},
};

} // namespace

extern const PlugInResources kCatalogueDriverResources = {
    .pluginID = kCatalogueDriverPluginID,
    .name = "CatalogueDriver",
    .version = "1.0",
    .classes = kClasses,
    .scriptProperties = kScriptProperties,
    .scriptMethods = kScriptMethods,
};
