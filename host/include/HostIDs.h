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
inline constexpr PMIID IID_IBOOLEANCONTROLDATA{0x602};
inline constexpr PMIID IID_ITEXTCONTROLDATA{0x603};
inline constexpr PMIID IID_IPANELCONTROLDATA{0x607};
inline constexpr PMIID IID_IWIDGETPARENT{0x60B};
inline constexpr PMIID IID_IDIALOGCONTROLLER{0x62A};
inline constexpr PMIID IID_ITRISTATECONTROLDATA{0x62B};
inline constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{0x636};
inline constexpr PMIID IID_ISTRINGLISTCONTROLDATA{0x637};
inline constexpr PMIID IID_ITREEVIEWCONTROLLER{0x66A};
inline constexpr PMIID IID_ITREEVIEWMGR{0x66B};
inline constexpr PMIID IID_ITREEVIEWWIDGETMGR{0x672};
inline constexpr PMIID IID_IPALETTEPANELUTILS{0x682};
inline constexpr PMIID IID_IDOCUMENT{0xE02};
inline constexpr PMIID IID_ISYSFILEDATA{0xE03};
inline constexpr PMIID IID_ICOMMAND{0x1001};
inline constexpr PMIID IID_ISTRINGLISTDATA{0x102B};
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
inline constexpr PMIID IID_IACTIONCOMPONENT{0xD201};
inline constexpr PMIID IID_IMENUMANAGER{0xD204};
inline constexpr PMIID IID_IACTIONIDTOUIDDATA{0xD209};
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
// User interface (host/src/ui).
inline constexpr PMIID IID_IACTIVECONTEXT{kHostReservedPrefix + 0x100};
inline constexpr PMIID IID_IACTIONMANAGER{kHostReservedPrefix + 0x101};
inline constexpr PMIID IID_IDYNAMICMENU{kHostReservedPrefix + 0x102};
inline constexpr PMIID IID_IDIALOG{kHostReservedPrefix + 0x103};
inline constexpr PMIID IID_IPANELMGR{kHostReservedPrefix + 0x104};
inline constexpr PMIID IID_ITEXTVALUE{kHostReservedPrefix + 0x105};
inline constexpr PMIID IID_ITREEVIEWHIERARCHYADAPTER{kHostReservedPrefix + 0x106};
inline constexpr PMIID IID_IWIDGETHOST{kHostReservedPrefix + 0x107};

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
// Widgets: plug-ins name them as parents of their own widget classes.
inline constexpr ClassID kBaseWidgetBoss{kHostReservedPrefix + 0x100};      // a control view with a subject
inline constexpr ClassID kGenericPanelWidgetBoss{kHostReservedPrefix + 0x101};
inline constexpr ClassID kPalettePanelWidgetBoss{kHostReservedPrefix + 0x102};
inline constexpr ClassID kDialogBoss{kHostReservedPrefix + 0x103};
inline constexpr ClassID kStaticTextWidgetBoss{kHostReservedPrefix + 0x104};
inline constexpr ClassID kTextEditBoxWidgetBoss{kHostReservedPrefix + 0x105};
inline constexpr ClassID kRealEditBoxWidgetBoss{kHostReservedPrefix + 0x106};
inline constexpr ClassID kButtonWidgetBoss{kHostReservedPrefix + 0x107};
inline constexpr ClassID kCheckBoxWidgetBoss{kHostReservedPrefix + 0x108};
inline constexpr ClassID kRadioButtonWidgetBoss{kHostReservedPrefix + 0x109};
inline constexpr ClassID kIconButtonWidgetBoss{kHostReservedPrefix + 0x10A};  // tri-state, shows a resource icon
inline constexpr ClassID kDropDownListWidgetBoss{kHostReservedPrefix + 0x10B};
inline constexpr ClassID kTreeViewWidgetBoss{kHostReservedPrefix + 0x10C};
inline constexpr ClassID kTwoStateButtonWidgetBoss{kHostReservedPrefix + 0x10D}; // boolean on/off
inline constexpr ClassID kActiveContextBoss{kHostReservedPrefix + 0x10E};
// Change messages of widgets (the change argument of IObserver::Update).
inline constexpr ClassID kTrueStateMessage{0x768};
inline constexpr ClassID kFalseStateMessage{0x769};
inline constexpr ClassID kListSelectionChangedMessage{0x76B};
inline constexpr ClassID kTextChangeStateMessage{kHostReservedPrefix + 0x180};
inline constexpr ClassID kPopupChangeStateMessage{kHostReservedPrefix + 0x181};
inline constexpr ClassID kListDataChangedMessage{kHostReservedPrefix + 0x182};

// ---- Implementations (all in the reserved block) ---------------------------------------------
inline constexpr ImplementationID kSessionImpl{kHostReservedPrefix + 0x01};
inline constexpr ImplementationID kK2ServiceRegistryImpl{kHostReservedPrefix + 0x02};
inline constexpr ImplementationID kApplicationImpl{kHostReservedPrefix + 0x03};
inline constexpr ImplementationID kWorkspaceImpl{kHostReservedPrefix + 0x04};
// User interface (host/src/ui).
inline constexpr ImplementationID kCSubjectImpl{kHostReservedPrefix + 0x100};
inline constexpr ImplementationID kCControlViewImpl{kHostReservedPrefix + 0x101};
inline constexpr ImplementationID kCPanelControlDataImpl{kHostReservedPrefix + 0x102};
inline constexpr ImplementationID kCWidgetParentImpl{kHostReservedPrefix + 0x103};
inline constexpr ImplementationID kCTextControlDataImpl{kHostReservedPrefix + 0x104};
inline constexpr ImplementationID kCTextValueImpl{kHostReservedPrefix + 0x105};
inline constexpr ImplementationID kCTriStateControlDataImpl{kHostReservedPrefix + 0x106};
inline constexpr ImplementationID kCBooleanControlDataImpl{kHostReservedPrefix + 0x107};
inline constexpr ImplementationID kCStringListControlDataImpl{kHostReservedPrefix + 0x108};
inline constexpr ImplementationID kCDropDownListControllerImpl{kHostReservedPrefix + 0x109};
inline constexpr ImplementationID kCDropDownTextImpl{kHostReservedPrefix + 0x10A};
inline constexpr ImplementationID kCStringListDataImpl{kHostReservedPrefix + 0x10B};
inline constexpr ImplementationID kCTreeViewMgrImpl{kHostReservedPrefix + 0x10C};
inline constexpr ImplementationID kCTreeViewControllerImpl{kHostReservedPrefix + 0x10D};
inline constexpr ImplementationID kCDialogImpl{kHostReservedPrefix + 0x10E};
inline constexpr ImplementationID kDialogMgrImpl{kHostReservedPrefix + 0x10F};
inline constexpr ImplementationID kActionManagerImpl{kHostReservedPrefix + 0x110};
inline constexpr ImplementationID kMenuManagerImpl{kHostReservedPrefix + 0x111};
inline constexpr ImplementationID kPanelMgrImpl{kHostReservedPrefix + 0x112};
inline constexpr ImplementationID kPalettePanelUtilsImpl{kHostReservedPrefix + 0x113};
inline constexpr ImplementationID kActionIDToUIDDataImpl{kHostReservedPrefix + 0x114};
inline constexpr ImplementationID kActiveContextImpl{kHostReservedPrefix + 0x115};
inline constexpr ImplementationID kCDialogObserverImpl{kHostReservedPrefix + 0x116};
inline constexpr ImplementationID kCTreeViewWidgetMgrImpl{kHostReservedPrefix + 0x117};
inline constexpr ImplementationID kCRadioButtonControlDataImpl{kHostReservedPrefix + 0x118};
inline constexpr ImplementationID kCTreeViewAdapterImpl{kHostReservedPrefix + 0x119};

// ---- Services --------------------------------------------------------------------------------
inline constexpr ServiceID kImportProviderService{0x7301};
inline constexpr ServiceID kImportManagerService{0x7303};
inline constexpr ServiceID kOpenFileService{0x7304};
inline constexpr ServiceID kStartupShutdownService{kHostReservedPrefix + 0x01};

// ---- Widgets -------------------------------------------------------------------------------
inline constexpr WidgetID kOKButtonWidgetID{0x602};
inline constexpr WidgetID kCancelButton_WidgetID{0x603};

// ---- Plug-ins --------------------------------------------------------------------------------
inline constexpr PluginID kHostPluginID{kHostReservedPrefix};
