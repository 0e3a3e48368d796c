// The document module's classes: documents, layout objects, page items and commands.

#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "document/StyleModel.h"
#include "objectmodel/HostModules.h"

#include <vector>

namespace kx {

// Describes the document module to the object model through three kinds of table linked by IDs.
// Factories tie an implementation ID to a C++ class, interface entries tie an interface ID to an
// implementation ID, and class descriptions tie a class ID to a parent and its entries. Add-ins
// use the same entries to extend classes that are not described here. The registration object at
// the end passes everything on during static initialisation, together with the function that
// closes all documents. A new implementation therefore needs both a factory in a list and an entry
// in a table before an object can expose it.
void CloseAllDocuments();
// This and the next declaration stand outside the unnamed namespace on purpose: inside it they
// would declare separate local functions without a definition. The signatures must match the
// definitions exactly.
const std::vector<ImplementationFactory>& CommandProcessorFactories();
const std::vector<ImplementationFactory>& PageItemFactories();

namespace {

// The choice of factory matters: MakePersistentFactory is for implementations whose state is
// stored with the document. PageListImpl, DocWorkspaceImpl and SpreadImpl use the plain one, so a
// stored field added to one of them also needs its factory changed here.
const std::vector<ImplementationFactory>& ModelFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<DocumentImpl>(kDocumentImpl),
        MakePersistentFactory<SpreadListImpl>(kSpreadListImpl),
        MakePersistentFactory<MasterSpreadListImpl>(kMasterSpreadListImpl),
        MakeFactory<PageListImpl>(kPageListImpl),
        MakePersistentFactory<LayerListImpl>(kLayerListImpl),
        MakeFactory<DocWorkspaceImpl>(kDocWorkspaceImpl),
        MakePersistentFactory<PageSetupPrefsImpl>(kPageSetupPrefsImpl),
        MakePersistentFactory<HierarchyImpl>(kHierarchyImpl),
        MakePersistentFactory<GeometryImpl>(kGeometryImpl),
        MakePersistentFactory<TransformImpl>(kTransformImpl),
        MakeFactory<SpreadImpl>(kSpreadImpl),
        MakePersistentFactory<MasterSpreadImpl>(kMasterSpreadImpl),
        MakePersistentFactory<MasterPageImpl>(kMasterPageImpl),
        MakePersistentFactory<MarginsImpl>(kMarginsImpl),
        MakePersistentFactory<SpreadLayerImpl>(kSpreadLayerImpl),
        MakePersistentFactory<DocumentLayerImpl>(kDocumentLayerImpl),
        MakePersistentFactory<GuideDataImpl>(kGuideDataImpl),
        MakePersistentFactory<PathGeometryImpl>(kPathGeometryImpl),
    };
    return factories;
}

// Joins the lists of the module's source files into one, since the registration takes a single
// list.
std::vector<ImplementationFactory> AllFactories()
{
    std::vector<ImplementationFactory> all;
    // Pointers are used because an initializer list cannot hold references, and they avoid copying
    // whole vectors. A file with a new factory list has to be named here, or its implementations
    // stay unknown to the object model.
    for (const auto* list : {&ModelFactories(), &DataFactories(), &CommandFactories(), &DocumentFactories(),
             &CommandProcessorFactories(), &StyleFactories(), &PageItemFactories()})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

const std::vector<ImplementationFactory>& DocumentClassesFactories()
{
    // Joined once, then kept for the rest of the program, so the returned reference stays valid
    // for whoever holds it.
    static const std::vector<ImplementationFactory> factories = AllFactories();
    return factories;
}

// The subject entry is what Command::DoNotify asks the document for; without it, finished commands
// would notify nobody and still succeed.
constexpr InterfaceEntry kDocInterfaces[] = {
    {IID_IDOCUMENT, kDocumentImpl},
    {IID_ISPREADLIST, kSpreadListImpl},
    {IID_IMASTERSPREADLIST, kMasterSpreadListImpl},
    {IID_IPAGELIST, kPageListImpl},
    {IID_ILAYERLIST, kLayerListImpl},
    {IID_ISUBJECT, kDocumentSubjectImpl},
};
// Swatches, styles and page setup hang on the workspace object, not on kDocBoss, so code has to go
// from the document to its workspace to reach them.
constexpr InterfaceEntry kDocWorkspaceInterfaces[] = {
    {IID_IWORKSPACE, kDocWorkspaceImpl},
    {IID_IPAGESETUPPREFS, kPageSetupPrefsImpl},
    {IID_ISWATCHLIST, kSwatchListImpl},
    {IID_IOBJECTSTYLEGROUPMANAGER, kObjectStyleManagerImpl},
    {IID_ITABLESTYLEMANAGER, kTableStyleManagerImpl},
};
constexpr InterfaceEntry kSwatchInterfaces[] = {{IID_ISWATCHDATA, kSwatchDataImpl}};
// Shared by object styles and table styles; an entry added here appears on both.
constexpr InterfaceEntry kStyleInterfaces[] = {{IID_IOBJECTSTYLEINFO, kObjectStyleInfoImpl}};
// Fill and stroke attributes have the same single interface and differ only in their class. That
// is why ApplyAttrListData records the class beside the swatch UID.
constexpr InterfaceEntry kAttributeInterfaces[] = {{IID_IPERSISTUIDDATA, kPersistUIDDataImpl}};
// Inherited by every command class below through kCommandBoss, so they all carry an integer and a
// UID parameter without listing them. ICommand is left out here, as there is no common
// implementation: each command class must add its own.
constexpr InterfaceEntry kCommandInterfaces[] = {{IID_IINTDATA, kIntDataImpl}, {IID_IUIDDATA, kUIDDataImpl}};
// Beyond the inherited data, the new colour's name travels in the string data, and its space and
// components in the colour data.
constexpr InterfaceEntry kNewColorCmdInterfaces[] = {{IID_ICOMMAND, kNewColorCmdImpl},
    {IID_ISTRINGDATA, kStringDataImpl}, {IID_ICOLORDATA, kColorDataImpl}};
constexpr InterfaceEntry kAddSwatchCmdInterfaces[] = {{IID_ICOMMAND, kAddSwatchesCmdImpl}};
// Several attributes can be applied by one command, since the list data holds any number of class
// and swatch pairs.
constexpr InterfaceEntry kApplyAttributeCmdInterfaces[] = {
    {IID_ICOMMAND, kApplyAttrCmdImpl}, {IID_IATTRIBUTELISTDATA, kApplyAttrListDataImpl}};
constexpr InterfaceEntry kStrokeWeightCmdInterfaces[] = {{IID_ICOMMAND, kStrokeWeightCmdImpl}, {IID_IREALDATA, kRealDataImpl}};
constexpr InterfaceEntry kApplyObjectStyleCmdInterfaces[] = {{IID_ICOMMAND, kApplyObjectStyleCmdImpl}};
constexpr InterfaceEntry kCreateObjectStyleCmdInterfaces[] = {
    {IID_ICOMMAND, kCreateObjectStyleCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}};
// A spread has a place in the hierarchy and a transform but no geometry entry, unlike a page.
constexpr InterfaceEntry kSpreadInterfaces[] = {
    {IID_ISPREAD, kSpreadImpl},
    {IID_IHIERARCHY, kHierarchyImpl},
    {IID_ITRANSFORM, kTransformImpl},
};
// Only the addition is listed, because kMasterPagesBoss has kSpreadBoss as its parent. A master
// therefore also answers to ISpread, IHierarchy and ITransform; code that must tell the two apart
// has to ask for IMasterSpread.
constexpr InterfaceEntry kMasterInterfaces[] = {{IID_IMASTERSPREAD, kMasterSpreadImpl}};
constexpr InterfaceEntry kPageInterfaces[] = {
    {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},
    {IID_ITRANSFORM, kTransformImpl},
    {IID_IMARGINS, kMarginsImpl},
    {IID_IMASTERPAGE, kMasterPageImpl},
};
// The per-spread layer takes part in the hierarchy; the document layer below has no hierarchy
// entry and so cannot be found by walking the tree.
constexpr InterfaceEntry kSpreadLayerInterfaces[] = {
    {IID_IHIERARCHY, kHierarchyImpl},
    {IID_ISPREADLAYER, kSpreadLayerImpl},
};
constexpr InterfaceEntry kDocumentLayerInterfaces[] = {{IID_IDOCUMENTLAYER, kDocumentLayerImpl}};
// The parent is kPageItemBoss, so a guide also gets the hierarchy, geometry and transform entries
// that the add-in below puts on page items.
constexpr InterfaceEntry kGuideInterfaces[] = {{IID_IGUIDEDATA, kGuideDataImpl}};
// Used by an add-in, not by a class description: kPageItemBoss is extended here. Guides and groups
// inherit these entries, and kGroupItemBoss has nothing else, so removing one affects them as
// well.
constexpr InterfaceEntry kPageItemInterfaces[] = {
    {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},
    {IID_ITRANSFORM, kTransformImpl},
    {IID_IGRAPHICATTRIBUTES, kGraphicStyleDescriptorImpl},
    {IID_IAPPLIEDOBJECTSTYLE, kAppliedObjectStyleImpl},
};
constexpr InterfaceEntry kSplineInterfaces[] = {
    {IID_IPATHGEOMETRY, kPathGeometryImpl},
    {IID_IGRAPHICFRAMEDATA, kGraphicFrameDataImpl},
};
// This class has no parent, so it repeats the three layout entries instead of inheriting them from
// page items. It gets no graphic attributes or applied object style. One implementation ID serves
// two interface IDs, so its class must implement both interfaces.
constexpr InterfaceEntry kMultiColumnInterfaces[] = {
    {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},
    {IID_ITRANSFORM, kTransformImpl},
    {IID_IMULTICOLUMNTEXTFRAME, kMultiColumnTextFrameImpl},
    {IID_ITEXTFRAMEPARENT, kMultiColumnTextFrameImpl},
};
constexpr InterfaceEntry kNewSplineItemCmdInterfaces[] = {
    {IID_ICOMMAND, kNewSplineItemCmdImpl}, {IID_INEWPAGEITEMCMDDATA, kNewPageItemCmdDataImpl}};
constexpr InterfaceEntry kGroupCmdInterfaces[] = {{IID_ICOMMAND, kGroupCmdImpl}, {IID_IGROUPCMDDATA, kGroupCmdDataImpl}};
constexpr InterfaceEntry kUngroupCmdInterfaces[] = {{IID_ICOMMAND, kUngroupCmdImpl}};
constexpr InterfaceEntry kTransformCmdInterfaces[] = {
    {IID_ICOMMAND, kTransformCmdImpl}, {IID_ITRANSFORMCMDDATA, kTransformCmdDataImpl}};
constexpr InterfaceEntry kMoveToSpreadCmdInterfaces[] = {{IID_ICOMMAND, kMoveToSpreadCmdImpl}};
// The flag is not part of the common command data, hence the extra entry for IBoolData.
constexpr InterfaceEntry kMakeCompoundPathCmdInterfaces[] = {
    {IID_ICOMMAND, kMakeCompoundPathCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}};
constexpr InterfaceEntry kFitFrameCmdInterfaces[] = {{IID_ICOMMAND, kFitFrameToContentCmdImpl}};
constexpr InterfaceEntry kVerticalJustificationCmdInterfaces[] = {{IID_ICOMMAND, kSetVerticalJustificationCmdImpl}};
constexpr InterfaceEntry kLayoutWidgetInterfaces[] = {{IID_ILAYOUTCONTROLDATA, kLayoutControlDataImpl}};
// CmdUtils::BeginCommandSequence creates this class and asks for ICommandSequence; without the
// entry it returns null and opens no sequence.
constexpr InterfaceEntry kSequenceInterfaces[] = {{IID_ICOMMANDSEQUENCE, kCommandSequenceImpl}};
constexpr InterfaceEntry kNewSpreadCmdInterfaces[] = {
    {IID_ICOMMAND, kNewSpreadCmdImpl}, {IID_INEWSPREADCMDDATA, kNewSpreadCmdDataImpl}};
constexpr InterfaceEntry kNewPageCmdInterfaces[] = {
    {IID_ICOMMAND, kNewPageCmdImpl}, {IID_INEWPAGECMDDATA, kNewPageCmdDataImpl}};
constexpr InterfaceEntry kApplyMasterCmdInterfaces[] = {
    {IID_ICOMMAND, kApplyMasterCmdImpl}, {IID_IAPPLYMASTERCMDDATA, kApplyMasterCmdDataImpl}};
constexpr InterfaceEntry kNewGuideCmdInterfaces[] = {
    {IID_ICOMMAND, kNewGuideCmdImpl}, {IID_INEWGUIDECMDDATA, kNewGuideCmdDataImpl}};
// Serves both kDeleteCmdBoss and kDeletePageItemCmdBoss. They run the same implementation, yet
// observers can tell them apart, because DoNotify passes the command's class with the change.
constexpr InterfaceEntry kDeleteCmdInterfaces[] = {{IID_ICOMMAND, kDeleteCmdImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kDocumentClassesClasses[] = {
    {kDocBoss, kInvalidClass, kDocInterfaces, "kDocBoss"},
    {kDocWorkspaceBoss, kInvalidClass, kDocWorkspaceInterfaces, "kDocWorkspaceBoss"},
    {kSpreadBoss, kInvalidClass, kSpreadInterfaces, "kSpreadBoss"},
    {kMasterPagesBoss, kSpreadBoss, kMasterInterfaces, "kMasterPagesBoss"},
    {kPageBoss, kInvalidClass, kPageInterfaces, "kPageBoss"},
    {kSpreadLayerBoss, kInvalidClass, kSpreadLayerInterfaces, "kSpreadLayerBoss"},
    {kDocumentLayerBoss, kInvalidClass, kDocumentLayerInterfaces, "kDocumentLayerBoss"},
    {kGuideItemBoss, kPageItemBoss, kGuideInterfaces, "kGuideItemBoss"},
    {kLayoutWidgetBoss, kInvalidClass, kLayoutWidgetInterfaces, "kLayoutWidgetBoss"},
    {kCommandSequenceBoss, kInvalidClass, kSequenceInterfaces, "kCommandSequenceBoss"},
    {kNewSpreadCmdBoss, kCommandBoss, kNewSpreadCmdInterfaces, "kNewSpreadCmdBoss"},
    {kNewPageCmdBoss, kCommandBoss, kNewPageCmdInterfaces, "kNewPageCmdBoss"},
    {kApplyMasterSpreadCmdBoss, kCommandBoss, kApplyMasterCmdInterfaces, "kApplyMasterSpreadCmdBoss"},
    {kNewGuideCmdBoss, kCommandBoss, kNewGuideCmdInterfaces, "kNewGuideCmdBoss"},
    {kDeleteCmdBoss, kCommandBoss, kDeleteCmdInterfaces, "kDeleteCmdBoss"},
    {kDeletePageItemCmdBoss, kCommandBoss, kDeleteCmdInterfaces, "kDeletePageItemCmdBoss"},
    {kCommandBoss, kInvalidClass, kCommandInterfaces, "kCommandBoss"},
    {kMultiColumnItemBoss, kInvalidClass, kMultiColumnInterfaces, "kMultiColumnItemBoss"},
    {kGroupItemBoss, kPageItemBoss, {}, "kGroupItemBoss"},
    {kNewSplineItemCmdBoss, kCommandBoss, kNewSplineItemCmdInterfaces, "kNewSplineItemCmdBoss"},
    {kGroupCmdBoss, kCommandBoss, kGroupCmdInterfaces, "kGroupCmdBoss"},
    {kUngroupCmdBoss, kCommandBoss, kUngroupCmdInterfaces, "kUngroupCmdBoss"},
    {kTransformPageItemsCmdBoss, kCommandBoss, kTransformCmdInterfaces, "kTransformPageItemsCmdBoss"},
    {kMoveToSpreadCmdBoss, kCommandBoss, kMoveToSpreadCmdInterfaces, "kMoveToSpreadCmdBoss"},
    {kMakeCompoundPathCmdBoss, kCommandBoss, kMakeCompoundPathCmdInterfaces, "kMakeCompoundPathCmdBoss"},
    {kFitFrameToContentCmdBoss, kCommandBoss, kFitFrameCmdInterfaces, "kFitFrameToContentCmdBoss"},
    {kSetVerticalJustificationCmdBoss, kCommandBoss, kVerticalJustificationCmdInterfaces,
        "kSetVerticalJustificationCmdBoss"},
    {kSwatchBoss, kInvalidClass, kSwatchInterfaces, "kSwatchBoss"},
    {kObjectStyleBoss, kInvalidClass, kStyleInterfaces, "kObjectStyleBoss"},
    {kTableStyleBoss, kInvalidClass, kStyleInterfaces, "kTableStyleBoss"},
    {kFillAttributeBoss, kInvalidClass, kAttributeInterfaces, "kFillAttributeBoss"},
    {kStrokeAttributeBoss, kInvalidClass, kAttributeInterfaces, "kStrokeAttributeBoss"},
    {kNewColorCmdBoss, kCommandBoss, kNewColorCmdInterfaces, "kNewColorCmdBoss"},
    {kAddSwatchCmdBoss, kCommandBoss, kAddSwatchCmdInterfaces, "kAddSwatchCmdBoss"},
    {kApplyAttributeCmdBoss, kCommandBoss, kApplyAttributeCmdInterfaces, "kApplyAttributeCmdBoss"},
    {kStrokeWeightCmdBoss, kCommandBoss, kStrokeWeightCmdInterfaces, "kStrokeWeightCmdBoss"},
    {kApplyObjectStyleCmdBoss, kCommandBoss, kApplyObjectStyleCmdInterfaces, "kApplyObjectStyleCmdBoss"},
    {kCreateObjectStyleCmdBoss, kCommandBoss, kCreateObjectStyleCmdInterfaces, "kCreateObjectStyleCmdBoss"},
};

constexpr InterfaceEntry kAppAddIns[] = {{IID_IDOCUMENTLIST, kDocumentListImpl}};
// Gives the shared utilities object the module's stateless-looking entry points by interface ID; a
// new one needs an entry here as well as its factory.
constexpr InterfaceEntry kDocumentClassesUtilsAddIns[] = {
    {IID_IDOCUMENTCOMMANDUTILS, kDocumentCommandsImpl},
    {IID_IDOCUMENTUTILS, kDocumentUtilsImpl},
    {IID_IDOCFILEHANDLER, kDocFileHandlerImpl},
    {IID_ILAYOUTUIUTILS, kLayoutUIUtilsImpl},
    {IID_IPAGEITEMTYPEUTILS, kPageItemTypeUtilsImpl},
    {IID_IGRAPHICATTRIBUTEUTILS, kGraphicAttributeUtilsImpl},
    {IID_ISWATCHUTILS, kSwatchUtilsImpl},
    {IID_IOBJECTSTYLEUTILS, kObjectStylesUtilsImpl},
    {IID_IPATHUTILS, kPathUtilsImpl},
    {IID_IGEOMETRYFACADE, kGeometryFacadeImpl},
};
// These three are also on kUtilsBoss with the same implementation IDs, so callers may come from
// either object. Replace an implementation in both tables, or the two routes will behave
// differently.
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IDOCUMENTUTILS, kDocumentUtilsImpl},
    {IID_IDOCFILEHANDLER, kDocFileHandlerImpl},
    {IID_IDOCUMENTCOMMANDUTILS, kDocumentCommandsImpl},
};

// None of these five classes is in the class table above; their entries are merged into classes
// described elsewhere. Putting one in both tables would describe it twice.
constexpr AddInDescription kDocumentClassesAddIns[] = {
    {kAppBoss, kAppAddIns},
    {kUtilsBoss, kDocumentClassesUtilsAddIns},
    {kSessionBoss, kSessionAddIns},
    {kPageItemBoss, kPageItemInterfaces},
    {kSplineItemBoss, kSplineInterfaces},
};

// Its constructor runs during static initialisation, in no fixed order relative to other files.
// That works because the tables are constexpr, ready before any constructor runs, and the factory
// lists are built on first call. CloseAllDocuments is only handed over as a pointer here, not
// called.
const HostModuleRegistration documentClassesRegistration{{DocumentClassesFactories(), kDocumentClassesClasses, kDocumentClassesAddIns, &CloseAllDocuments}};

} // namespace

} // namespace kx
