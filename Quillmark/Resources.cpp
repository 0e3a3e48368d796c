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
constexpr InterfaceEntry kDataTagInterfaces[] = {
    {IID_IKXSQLDATATAGTEXTATTR, kKXSQLDataTagTextAttrImpl},
    {IID_IATTRREPORT, kKXSQLDataTagReportImpl},
};
constexpr InterfaceEntry kTagDisplayedCmdInterfaces[] = {
    {IID_ICOMMAND, kKXSQLSetTagDisplayedCmdImpl}};
constexpr InterfaceEntry kTagHilitedCmdInterfaces[] = {{IID_ICOMMAND, kKXSQLSetTagHilitedCmdImpl}};
constexpr InterfaceEntry kTagAdornmentInterfaces[] = {
    {IID_ITEXTADORNMENT, kKXSQLDataTagTextAdornmentImpl}};
constexpr InterfaceEntry kLblAdornmentInterfaces[] = {
    {IID_IADORNMENTSHAPE, kKXSQLLblAdornmentImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKXSQLScriptProviderBoss, kInvalidClass, kScriptProviderInterfaces, "kKXSQLScriptProviderBoss"},
    {kKXSQLSetDataCmdBoss, kCommandBoss, kSetDataCmdInterfaces, "kKXSQLSetDataCmdBoss"},
    {kKXSQLRemoteBoss, kInvalidClass, kRemoteInterfaces, "kKXSQLRemoteBoss"},
    {kKXSQLStartupShutdownBoss, kInvalidClass, kStartupInterfaces, "kKXSQLStartupShutdownBoss"},
    {kKXSQLDataTagTextAttrBoss, kInvalidClass, kDataTagInterfaces, "kKXSQLDataTagTextAttrBoss"},
    {kKXSQLSetTagDisplayedCmdBoss, kCommandBoss, kTagDisplayedCmdInterfaces,
     "kKXSQLSetTagDisplayedCmdBoss"},
    {kKXSQLSetTagHilitedCmdBoss, kCommandBoss, kTagHilitedCmdInterfaces,
     "kKXSQLSetTagHilitedCmdBoss"},
    {kKXSQLDataTagTextAdornmentBoss, kInvalidClass, kTagAdornmentInterfaces,
     "kKXSQLDataTagTextAdornmentBoss"},
    {kKXSQLLblAdornmentBoss, kInvalidClass, kLblAdornmentInterfaces, "kKXSQLLblAdornmentBoss"},
};

// Every page item carries its data string, the digest of its last merge (and that digest in this
// version's form, apart from the form earlier versions read), the items an inline
// design placed beside it (and what its placement noted of it, apart from the form earlier
// versions read), the record a design's placement merged it from and the value its last merge
// gave a barcode or picture; the session carries the refresh task.
constexpr InterfaceEntry kPageItemAddIns[] = {
    {IID_IKXSQLDATA, kKXSQLDataPersistImpl},
    {IID_IKXSQLMERGEDIGEST, kKXSQLMergeDigestPersistImpl},
    {IID_IKXSQLDESIGNITEMS, kKXSQLDesignItemsPersistImpl},
    {IID_IKXSQLMERGEDVALUE, kKXSQLMergedValuePersistImpl},
    {IID_IKXSQLMERGEDIGESTOFTHISFORM, kKXSQLMergeDigestOfThisFormPersistImpl},
    {IID_IKXSQLDESIGNITEMPLACEMENT, kKXSQLDesignItemPlacementPersistImpl},
    {IID_IKXSQLPLACEDRECORD, kKXSQLPlacedRecordPersistImpl}};
constexpr InterfaceEntry kSessionAddIns[] = {{IID_IKXSQLIDLETASK, kKXSQLIdleTaskImpl}};
// The data-tag service on the utilities object; the tag switches on every document workspace.
constexpr InterfaceEntry kUtilsAddIns[] = {{IID_IKXSQLFACADE, kKXSQLFacadeImpl}};
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IKXSQLPREFS, kKXSQLPrefsImpl}};
constexpr AddInDescription kAddIns[] = {
    {kPageItemBoss, kPageItemAddIns},
    {kSessionBoss, kSessionAddIns},
    {kUtilsBoss, kUtilsAddIns},
    {kDocWorkspaceBoss, kWorkspaceAddIns},
};

// property, script name, provider class, object class
constexpr ScriptPropertyDescription kScriptProperties[] = {
    {kKXSQLDataScriptProperty, "kxsqlData", kKXSQLScriptProviderBoss, kPageItemBoss},
    {kKXSQLNotReadScriptProperty, "kxsqlNotRead", kKXSQLScriptProviderBoss, kPageItemBoss, true},
    {kKXSQLWrittenBackScriptProperty, "kxsqlWrittenBack", kKXSQLScriptProviderBoss, kPageItemBoss,
     true},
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
