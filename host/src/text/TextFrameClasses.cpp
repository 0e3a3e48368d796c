// Classes and add-ins of text frames and composition.

#include "objectmodel/HostModules.h"
#include "text/TextFrameColumns.h"

namespace kx {

namespace {

// Tells the host which implementations make up the classes of text frames, text on a path and
// their commands. Interface tables pair an interface ID with an implementation ID; the class table
// uses them to define new classes, the add-in table to extend existing ones with further
// interfaces. The function gathers the factories behind those implementation IDs into one vector.
// A registration object at the end passes factories, classes and add-ins to the host during static
// initialization, so no other code here has to be called.
std::vector<ImplementationFactory> TextFrameClassesFactories()
{
    std::vector<ImplementationFactory> all;
    // The list holds pointers because an initializer list cannot hold references; the functions
    // return references, so the addresses are of the lists themselves and not of temporaries.
    for (const auto* list : {&TextFrameColumnFactories(), &TextFrameListFactories(), &TextFrameCommandFactories(), &TextOnPathFactories()})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Lists just what the class adds to its parent, kCommandBoss.
constexpr InterfaceEntry kTextLinkCmdInterfaces[] = {{IID_ICOMMAND, kTextLinkCmdImpl}};
constexpr InterfaceEntry kTextUnlinkCmdInterfaces[] = {{IID_ICOMMAND, kTextUnlinkCmdImpl}};
// One implementation serves both the options and the frame parent, so the command carries its
// arguments in a single kind of data object.
constexpr InterfaceEntry kFrameOptionsCmdInterfaces[] = {
    {IID_ICOMMAND, kFrameOptionsCmdImpl},
    {IID_ITEXTFRAMEOPTIONSDATA, kTextFrameOptionsDataImpl},
    {IID_ITEXTFRAMEPARENT, kTextFrameOptionsDataImpl},
};
constexpr InterfaceEntry kAddTextOnPathCmdInterfaces[] = {{IID_ICOMMAND, kAddTextOnPathCmdImpl}};
// A one-line frame of its own story, along its main item's path.
constexpr InterfaceEntry kTextOnPathObjectInterfaces[] = {
    {IID_IMULTICOLUMNTEXTFRAME, kMultiColumnTextFrameImpl},
    {IID_ITEXTFRAMECOLUMN, kTextFrameColumnImpl},
    {IID_ITOPFRAMEDATA, kTOPFrameDataImpl},
    {IID_ITOPFRAMEMARK, kTOPFrameDataImpl},
};
constexpr InterfaceEntry kInsetFrameCmdInterfaces[] = {
    {IID_ICOMMAND, kInsetFrameCmdImpl}, {IID_IRECTCMDDATA, kRectCmdDataImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kTextFrameClassesClasses[] = {
    {kTextLinkCmdBoss, kCommandBoss, kTextLinkCmdInterfaces, "kTextLinkCmdBoss"},
    {kTextUnlinkCmdBoss, kCommandBoss, kTextUnlinkCmdInterfaces, "kTextUnlinkCmdBoss"},
    {kFrameOptionsCmdBoss, kCommandBoss, kFrameOptionsCmdInterfaces, "kFrameOptionsCmdBoss"},
    {kInsetFrameCmdBoss, kCommandBoss, kInsetFrameCmdInterfaces, "kInsetFrameCmdBoss"},
    {kAddTextOnPathCmdBoss, kCommandBoss, kAddTextOnPathCmdInterfaces, "kAddTextOnPathCmdBoss"},
    {kTOPFrameItemBoss, kInvalidClass, kTextOnPathObjectInterfaces, "kTOPFrameItemBoss"},
};

// The frame list belongs to the story, not to a frame: a frame reaches its thread by asking the
// story's UID for IID_IFRAMELIST.
constexpr InterfaceEntry kStoryAddIns[] = {
    {IID_IFRAMELIST, kFrameListImpl},
    {IID_IFRAMELISTCOMPOSER, kFrameListComposerImpl},
    {IID_ICOMPOSITIONSTATE, kCompositionStateImpl},
    {IID_IWAXSTRAND, kWaxStrandImpl},
};
// These implementations query one another on the same item, for instance the options ask for
// ITextInset. Removing an entry therefore breaks its neighbours too.
constexpr InterfaceEntry kMultiColumnAddIns[] = {
    {IID_ITEXTFRAMECOLUMN, kTextFrameColumnImpl},
    {IID_ITEXTCOLUMNSIZER, kTextColumnSizerImpl},
    {IID_ITEXTINSET, kTextInsetImpl},
    {IID_ITEXTFRAMEOPTIONSDATA, kTextFrameOptionsImpl},
};
// IID_ITEXTINSET is answered here by a forwarder to the multi-column item, where kTextInsetImpl
// stores the value.
constexpr InterfaceEntry kSplineAddIns[] = {
    {IID_ITEXTINSET, kFrameTextInsetImpl},
    {IID_ITEXTONPATH, kTextOnPathImpl},
};

constexpr AddInDescription kTextFrameClassesAddIns[] = {
    {kTextStoryBoss, kStoryAddIns},
    {kMultiColumnItemBoss, kMultiColumnAddIns},
    {kSplineItemBoss, kSplineAddIns},
};

// Must stay above the registration. Objects in one source file are initialized in order of
// definition, so the other way round the registration would use a vector not yet constructed.
const std::vector<ImplementationFactory> kTextFrameClassesFactories = TextFrameClassesFactories();
const HostModuleRegistration textFrameClassesRegistration{{kTextFrameClassesFactories, kTextFrameClassesClasses, kTextFrameClassesAddIns}};

} // namespace

} // namespace kx
