#include "HostIDs.h"
#include "KxMainID.h"
#include "PlugInResources.h"

namespace
{

constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IKXMAINREMOTE, kKxMainRemoteImpl}};
// The command carries the label it copies in a label data of its own.
constexpr InterfaceEntry kLblCmdInterfaces[] = {
    {IID_ICOMMAND, kKestrixLblCmdImpl},
    {IID_IKESTRIXLBLDATA, kKestrixLblDataImpl},
};
constexpr InterfaceEntry kAdornmentInterfaces[] = {
    {IID_IADORNMENTSHAPE, kKestrixLblAdornmentImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKxMainRemoteBoss, kInvalidClass, kRemoteInterfaces, "kKxMainRemoteBoss"},
    {kKestrixLblCmdBoss, kCommandBoss, kLblCmdInterfaces, "kKestrixLblCmdBoss"},
    {kKestrixLblAdornmentBoss, kInvalidClass, kAdornmentInterfaces, "kKestrixLblAdornmentBoss"},
};

// Every page item can carry a build label; every document workspace the tag flags.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IKESTRIXLBLDATA, kKestrixLblDataImpl}};
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IKXMAINPREFS, kKxMainPrefsImpl}};
constexpr AddInDescription kAddIns[] = {
    {kPageItemBoss, kPageItemAddIns},
    {kDocWorkspaceBoss, kWorkspaceAddIns},
};

} // namespace

extern const PlugInResources kKxMainResources = {
    .pluginID = kKxMainPluginID,
    .name = "KestrixMain",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
};
