#pragma once
// Every identifier of the host: classes, interfaces, implementations and services.
//
// Identifiers that plug-ins name by number keep the number the plug-ins use (the hierarchy
// interface is 0x2C04 wherever it is asked for). Identifiers that no plug-in names take numbers
// from the host's reserved block starting at kHostReservedPrefix, which no plug-in prefix uses.
// Add new host identifiers here, grouped by space, sorted by number within a group.

#include "IDTypes.h"

inline constexpr std::uint32_t kHostReservedPrefix = 0xFF0000;

// ---- Interfaces ------------------------------------------------------------------------------
inline constexpr PMIID IID_IOBSERVER{0x11A};
inline constexpr PMIID IID_ISUBJECT{0x119};
inline constexpr PMIID IID_IDIALOGMGR{0x11C};
inline constexpr PMIID IID_IK2SERVICEREGISTRY{0x120};
inline constexpr PMIID IID_IUNKNOWN{0x132};              // the base interface: answers the object itself
inline constexpr PMIID IID_IOBJECTMODEL{0x104};
inline constexpr PMIID IID_ILOCALESETTING{0x10D};
inline constexpr PMIID IID_IWINDOW{0x112};
inline constexpr PMIID IID_IDOCUMENTUTILS{0x15F};
inline constexpr PMIID IID_ITEXTMODEL{0x202};
inline constexpr PMIID IID_ITEXTMODELCMDS{0x2FE};
inline constexpr PMIID IID_ILAYERLIST{0x301};
inline constexpr PMIID IID_ISPREADLIST{0x501};
inline constexpr PMIID IID_ISPREAD{0x502};
inline constexpr PMIID IID_IMARGINS{0x513};
inline constexpr PMIID IID_IPAGESETUPPREFS{0x515};
inline constexpr PMIID IID_IPAGELIST{0x52C};
inline constexpr PMIID IID_ICONTROLVIEW{0x601};
inline constexpr PMIID IID_ITEXTCONTROLDATA{0x603};
inline constexpr PMIID IID_IPANELCONTROLDATA{0x607};
inline constexpr PMIID IID_IWIDGETPARENT{0x60B};
inline constexpr PMIID IID_IDIALOGCONTROLLER{0x62A};
inline constexpr PMIID IID_ITRISTATECONTROLDATA{0x62B};
inline constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{0x636};
inline constexpr PMIID IID_ISTRINGLISTCONTROLDATA{0x637};
inline constexpr PMIID IID_ITREEVIEWCONTROLLER{0x66A};
inline constexpr PMIID IID_ITREEVIEWMGR{0x66B};
inline constexpr PMIID IID_IDOCUMENT{0xE02};
inline constexpr PMIID IID_ISYSFILEDATA{0xE03};
inline constexpr PMIID IID_ICOMMAND{0x1001};
inline constexpr PMIID IID_IINTDATA{0x1003};
inline constexpr PMIID IID_IUIDDATA{0x1004};
inline constexpr PMIID IID_IGRAPHICSPORT{0x1605};
inline constexpr PMIID IID_IGEOMETRY{0x16C8};
inline constexpr PMIID IID_IGRAPHICFRAMEDATA{0x16CD};
inline constexpr PMIID IID_ITEXTFRAMEPARENT{0x256};       // first child of a text frame -> IMultiColumnTextFrame
inline constexpr PMIID IID_IHIERARCHY{0x2C04};
inline constexpr PMIID IID_ITRANSFORM{0x2C07};
inline constexpr PMIID IID_IPAGEITEMUTILS{0x2C2F};
inline constexpr PMIID IID_IPAGEITEMTYPEUTILS{0x2C38};
inline constexpr PMIID IID_ITRANSFORMFACADE{0x2C59};
inline constexpr PMIID IID_IGEOMETRYFACADE{0x2C5A};
inline constexpr PMIID IID_IFONTMGR{0x3E01};
inline constexpr PMIID IID_ISCRIPTUTILS{0x7715};
inline constexpr PMIID IID_ISCRIPTARGS{0x7719};
inline constexpr PMIID IID_IMULTICOLUMNTEXTFRAME{0xCA12};
inline constexpr PMIID IID_ISELECTIONUTILS{0x16103};
inline constexpr PMIID IID_IURIUTILS{0x16204};
inline constexpr PMIID IID_IDOCUMENTCOMMANDUTILS{0x16309};
inline constexpr PMIID IID_ILAYOUTUIUTILS{0x1D03E};
// Reserved block: interfaces that plug-ins reach only through the host's own calls.
inline constexpr PMIID IID_ISESSION{kHostReservedPrefix + 0x01};
inline constexpr PMIID IID_IAPPLICATION{kHostReservedPrefix + 0x02};
inline constexpr PMIID IID_IWORKSPACE{kHostReservedPrefix + 0x03};
inline constexpr PMIID IID_IK2SERVICEPROVIDER{kHostReservedPrefix + 0x04};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{kHostReservedPrefix + 0x05};

// Documents: the database, layout, page items, graphic attributes, styles and commands.
inline constexpr PMIID IID_IPERSISTUIDDATA{0x133};         // a swatch UID held by an attribute object
inline constexpr PMIID IID_ISTRINGDATA{0x14C};
inline constexpr PMIID IID_IMASTERSPREADLIST{0x1401};
inline constexpr PMIID IID_IMASTERSPREAD{0x1402};
inline constexpr PMIID IID_IMASTERPAGE{0x1407};
inline constexpr PMIID IID_IBOOLDATA{0x1002};
inline constexpr PMIID IID_IREALDATA{0x1006};
inline constexpr PMIID IID_IAPPLYATTRLISTDATA{0x1018};
inline constexpr PMIID IID_ICOLORDATA{0x1F01};
inline constexpr PMIID IID_ISWATCHLIST{0x1F02};
inline constexpr PMIID IID_ISTYLEGROUPMANAGER{0x2201};
inline constexpr PMIID IID_IDOCUMENTLAYER{0x302};
inline constexpr PMIID IID_INEWPAGECMDDATA{0x504};
inline constexpr PMIID IID_ISPREADLAYER{0x50A};
inline constexpr PMIID IID_INEWSPREADCMDDATA{0x516};
inline constexpr PMIID IID_IAPPLYMASTERCMDDATA{0x533};
inline constexpr PMIID IID_IGUIDEDATA{0x3301};
inline constexpr PMIID IID_INEWGUIDECMDDATA{0x3302};
inline constexpr PMIID IID_IGRAPHICSTYLEDESCRIPTOR{0x6E02};
inline constexpr PMIID IID_ITABLESTYLEGROUPMANAGER{0xB668};
inline constexpr PMIID IID_IGRAPHICATTRIBUTEUTILS{0x16D9};
inline constexpr PMIID IID_ISWATCHUTILS{0x16108};
inline constexpr PMIID IID_IOBJECTSTYLEINFO{0x1B904};
inline constexpr PMIID IID_IAPPLIEDOBJECTSTYLE{0x1B908};
inline constexpr PMIID IID_IOBJECTSTYLESUTILS{0x1B90C};
inline constexpr PMIID IID_IOBJECTSTYLEGROUPMANAGER{0x1B924};
inline constexpr PMIID IID_IPATHGEOMETRY{kHostReservedPrefix + 0x100};
inline constexpr PMIID IID_ICOMMANDSEQUENCE{kHostReservedPrefix + 0x101};
inline constexpr PMIID IID_IDOCUMENTLIST{kHostReservedPrefix + 0x102};
inline constexpr PMIID IID_ILAYOUTCONTROLDATA{kHostReservedPrefix + 0x103};
inline constexpr PMIID IID_IDOCUMENTCOMMANDS{kHostReservedPrefix + 0x104};
inline constexpr PMIID IID_IDOCFILEHANDLER{kHostReservedPrefix + 0x105};
inline constexpr PMIID IID_ISWATCHDATA{kHostReservedPrefix + 0x106};
inline constexpr PMIID IID_IGRAPHICATTRIBUTES{kHostReservedPrefix + 0x107};
inline constexpr PMIID IID_ITABLESTYLEINFO{kHostReservedPrefix + 0x108};
inline constexpr PMIID IID_IPAGESETUPPREFSDATA{kHostReservedPrefix + 0x109};

// ---- Classes ---------------------------------------------------------------------------------
inline constexpr ClassID kInlineBoss{0x262};
inline constexpr ClassID kSplineItemBoss{0x6201};
inline constexpr ClassID kTableFrameBoss{0xB651};
inline constexpr ClassID kIndexPageEntryBoss{0x13006};
inline constexpr ClassID kHyperlinkTextDestinationMarkerBoss{0x1353C};
inline constexpr ClassID kPushButtonItemBoss{0x1450C};
// Reserved block.
inline constexpr ClassID kSessionBoss{kHostReservedPrefix + 0x01};
inline constexpr ClassID kAppBoss{kHostReservedPrefix + 0x02};
inline constexpr ClassID kWorkspaceBoss{kHostReservedPrefix + 0x03};
inline constexpr ClassID kUtilsBoss{kHostReservedPrefix + 0x04};
inline constexpr ClassID kPageItemBoss{kHostReservedPrefix + 0x05};   // parent of every page item

// Documents.
inline constexpr ClassID kDeletePageItemCmdBoss{0xF02};
inline constexpr ClassID kDeleteCmdBoss{0xF03};
inline constexpr ClassID kNewSpreadCmdBoss{0x505};
inline constexpr ClassID kNewPageCmdBoss{0x508};
inline constexpr ClassID kApplyMasterSpreadCmdBoss{0x140D};
inline constexpr ClassID kNewGuideCmdBoss{0x3303};
inline constexpr ClassID kNewColorCmdBoss{0x1F03};
inline constexpr ClassID kAddSwatchesCmdBoss{0x1F1A};
inline constexpr ClassID kStrokeRenderingAttrBoss{0x6E64};
inline constexpr ClassID kFillRenderingAttrBoss{0x6E68};
inline constexpr ClassID kGfxApplyAttrOverrideCmdBoss{0x6E3F};
inline constexpr ClassID kFitFrameToContentCmdBoss{0x2C29};
// Reserved block.
inline constexpr ClassID kDocBoss{kHostReservedPrefix + 0x100};
inline constexpr ClassID kDocWorkspaceBoss{kHostReservedPrefix + 0x101};
inline constexpr ClassID kSpreadBoss{kHostReservedPrefix + 0x102};
inline constexpr ClassID kMasterPagesBoss{kHostReservedPrefix + 0x103};
inline constexpr ClassID kPageBoss{kHostReservedPrefix + 0x104};
inline constexpr ClassID kSpreadLayerBoss{kHostReservedPrefix + 0x105};
inline constexpr ClassID kDocumentLayerBoss{kHostReservedPrefix + 0x106};
inline constexpr ClassID kGuideItemBoss{kHostReservedPrefix + 0x107};
inline constexpr ClassID kLayoutWidgetBoss{kHostReservedPrefix + 0x108};
inline constexpr ClassID kCommandSequenceBoss{kHostReservedPrefix + 0x109};
inline constexpr ClassID kSwatchBoss{kHostReservedPrefix + 0x10A};
inline constexpr ClassID kObjectStyleBoss{kHostReservedPrefix + 0x10B};
inline constexpr ClassID kTableStyleBoss{kHostReservedPrefix + 0x10C};
inline constexpr ClassID kStrokeWeightCmdBoss{kHostReservedPrefix + 0x10D};
inline constexpr ClassID kApplyObjectStyleCmdBoss{kHostReservedPrefix + 0x10E};
inline constexpr ClassID kCreateObjectStyleCmdBoss{kHostReservedPrefix + 0x10F};
inline constexpr ClassID kNewSplineItemCmdBoss{kHostReservedPrefix + 0x110};
inline constexpr ClassID kNewLayerCmdBoss{kHostReservedPrefix + 0x111};
inline constexpr ClassID kSetVerticalJustificationCmdBoss{kHostReservedPrefix + 0x112};
inline constexpr ClassID kDocumentChangeProtocolChange{kHostReservedPrefix + 0x113};

// ---- Implementations (all in the reserved block) ---------------------------------------------
inline constexpr ImplementationID kSessionImpl{kHostReservedPrefix + 0x01};
inline constexpr ImplementationID kK2ServiceRegistryImpl{kHostReservedPrefix + 0x02};
inline constexpr ImplementationID kApplicationImpl{kHostReservedPrefix + 0x03};
inline constexpr ImplementationID kWorkspaceImpl{kHostReservedPrefix + 0x04};

// Documents (subjects serve every module).
inline constexpr ImplementationID kSubjectImpl{kHostReservedPrefix + 0x100};
inline constexpr ImplementationID kIntDataImpl{kHostReservedPrefix + 0x101};
inline constexpr ImplementationID kBoolDataImpl{kHostReservedPrefix + 0x102};
inline constexpr ImplementationID kRealDataImpl{kHostReservedPrefix + 0x103};
inline constexpr ImplementationID kStringDataImpl{kHostReservedPrefix + 0x104};
inline constexpr ImplementationID kUIDDataImpl{kHostReservedPrefix + 0x105};
inline constexpr ImplementationID kNewSpreadCmdDataImpl{kHostReservedPrefix + 0x106};
inline constexpr ImplementationID kNewPageCmdDataImpl{kHostReservedPrefix + 0x107};
inline constexpr ImplementationID kApplyMasterCmdDataImpl{kHostReservedPrefix + 0x108};
inline constexpr ImplementationID kNewGuideCmdDataImpl{kHostReservedPrefix + 0x109};
inline constexpr ImplementationID kColorDataImpl{kHostReservedPrefix + 0x10A};
inline constexpr ImplementationID kPersistUIDDataImpl{kHostReservedPrefix + 0x10B};
inline constexpr ImplementationID kApplyAttrListDataImpl{kHostReservedPrefix + 0x10C};
inline constexpr ImplementationID kDocumentImpl{kHostReservedPrefix + 0x10D};
inline constexpr ImplementationID kSpreadListImpl{kHostReservedPrefix + 0x10E};
inline constexpr ImplementationID kMasterSpreadListImpl{kHostReservedPrefix + 0x10F};
inline constexpr ImplementationID kPageListImpl{kHostReservedPrefix + 0x110};
inline constexpr ImplementationID kLayerListImpl{kHostReservedPrefix + 0x111};
inline constexpr ImplementationID kDocWorkspaceImpl{kHostReservedPrefix + 0x112};
inline constexpr ImplementationID kPageSetupPrefsImpl{kHostReservedPrefix + 0x113};
inline constexpr ImplementationID kSwatchListImpl{kHostReservedPrefix + 0x114};
inline constexpr ImplementationID kObjectStyleManagerImpl{kHostReservedPrefix + 0x115};
inline constexpr ImplementationID kTableStyleManagerImpl{kHostReservedPrefix + 0x116};
inline constexpr ImplementationID kHierarchyImpl{kHostReservedPrefix + 0x117};
inline constexpr ImplementationID kGeometryImpl{kHostReservedPrefix + 0x118};
inline constexpr ImplementationID kTransformImpl{kHostReservedPrefix + 0x119};
inline constexpr ImplementationID kSpreadImpl{kHostReservedPrefix + 0x11A};
inline constexpr ImplementationID kMasterSpreadImpl{kHostReservedPrefix + 0x11B};
inline constexpr ImplementationID kMasterPageImpl{kHostReservedPrefix + 0x11C};
inline constexpr ImplementationID kMarginsImpl{kHostReservedPrefix + 0x11D};
inline constexpr ImplementationID kSpreadLayerImpl{kHostReservedPrefix + 0x11E};
inline constexpr ImplementationID kDocumentLayerImpl{kHostReservedPrefix + 0x11F};
inline constexpr ImplementationID kGuideDataImpl{kHostReservedPrefix + 0x120};
inline constexpr ImplementationID kSwatchDataImpl{kHostReservedPrefix + 0x121};
inline constexpr ImplementationID kObjectStyleInfoImpl{kHostReservedPrefix + 0x122};
inline constexpr ImplementationID kAppliedObjectStyleImpl{kHostReservedPrefix + 0x123};
inline constexpr ImplementationID kGraphicStyleDescriptorImpl{kHostReservedPrefix + 0x124};
inline constexpr ImplementationID kPathGeometryImpl{kHostReservedPrefix + 0x125};
inline constexpr ImplementationID kCommandSequenceImpl{kHostReservedPrefix + 0x126};
inline constexpr ImplementationID kNewSpreadCmdImpl{kHostReservedPrefix + 0x127};
inline constexpr ImplementationID kNewPageCmdImpl{kHostReservedPrefix + 0x128};
inline constexpr ImplementationID kApplyMasterCmdImpl{kHostReservedPrefix + 0x129};
inline constexpr ImplementationID kNewGuideCmdImpl{kHostReservedPrefix + 0x12A};
inline constexpr ImplementationID kDeleteCmdImpl{kHostReservedPrefix + 0x12B};
inline constexpr ImplementationID kNewColorCmdImpl{kHostReservedPrefix + 0x12C};
inline constexpr ImplementationID kAddSwatchesCmdImpl{kHostReservedPrefix + 0x12D};
inline constexpr ImplementationID kApplyAttrCmdImpl{kHostReservedPrefix + 0x12E};
inline constexpr ImplementationID kStrokeWeightCmdImpl{kHostReservedPrefix + 0x12F};
inline constexpr ImplementationID kApplyObjectStyleCmdImpl{kHostReservedPrefix + 0x130};
inline constexpr ImplementationID kCreateObjectStyleCmdImpl{kHostReservedPrefix + 0x131};
inline constexpr ImplementationID kNewSplineItemCmdImpl{kHostReservedPrefix + 0x132};
inline constexpr ImplementationID kFitFrameToContentCmdImpl{kHostReservedPrefix + 0x133};
inline constexpr ImplementationID kDocumentListImpl{kHostReservedPrefix + 0x134};
inline constexpr ImplementationID kDocumentCommandsImpl{kHostReservedPrefix + 0x135};
inline constexpr ImplementationID kDocFileHandlerImpl{kHostReservedPrefix + 0x136};
inline constexpr ImplementationID kDocumentUtilsImpl{kHostReservedPrefix + 0x137};
inline constexpr ImplementationID kLayoutUIUtilsImpl{kHostReservedPrefix + 0x138};
inline constexpr ImplementationID kLayoutControlDataImpl{kHostReservedPrefix + 0x139};
inline constexpr ImplementationID kPageItemTypeUtilsImpl{kHostReservedPrefix + 0x13A};
inline constexpr ImplementationID kGraphicAttributeUtilsImpl{kHostReservedPrefix + 0x13B};
inline constexpr ImplementationID kSwatchUtilsImpl{kHostReservedPrefix + 0x13C};
inline constexpr ImplementationID kObjectStylesUtilsImpl{kHostReservedPrefix + 0x13D};
inline constexpr ImplementationID kGraphicFrameDataImpl{kHostReservedPrefix + 0x13E};

// ---- Services --------------------------------------------------------------------------------
inline constexpr ServiceID kImportProviderService{0x7301};
inline constexpr ServiceID kImportManagerService{0x7303};
inline constexpr ServiceID kOpenFileService{0x7304};
inline constexpr ServiceID kStartupShutdownService{kHostReservedPrefix + 0x01};

// ---- Widgets -------------------------------------------------------------------------------
inline constexpr WidgetID kOKButtonWidgetID{0x602};

// ---- Plug-ins --------------------------------------------------------------------------------
inline constexpr PluginID kHostPluginID{kHostReservedPrefix};
