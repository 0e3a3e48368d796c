/*
 * Gives the host and its plug-ins one table of compile-time numbers: CreateObject is asked for an
 * object by a ClassID and a PMIID, and an ImplementationID names the code behind an interface. The
 * kinds are separate lists, so one number may stand in several of them with unrelated meanings,
 * while within one kind it may name only one thing. Reserved numbers are sums of
 * kHostReservedPrefix and an offset, shared out in sub-blocks by subject. The constants are
 * compiled into whatever includes them, so a changed value means rebuilding host and plug-ins
 * together. One subject's identifiers are spread over several groups, so check a new number
 * against the whole table.
 */
#pragma once
// Every identifier of the host: interfaces, classes (commands, attributes, messages),
// implementations, services, widgets and plug-ins.
//
// Identifiers that plug-ins name by number keep the number the plug-ins use (the hierarchy
// interface is 0x2C04 wherever it is asked for). Identifiers that no plug-in names take numbers
// from the host's reserved block starting at kHostReservedPrefix, which no plug-in prefix uses.
// Add new host identifiers here, in their group, sorted by number.

#include "IDTypes.h"

// Reserved identifiers are this value plus an offset: kHostReservedPrefix + 0x700 is 0xFF0700. The
// low 16 bits are zero, so an offset up to 0xFFFF stays inside the block and can be read straight
// off the sum. Changing the prefix moves every identifier written as a sum and leaves the plain
// numbers, such as 0x2C04, where they are.
inline constexpr std::uint32_t kHostReservedPrefix = 0xFF0000;

// Identifier spaces, as IObjectModel names them.
inline constexpr std::uint32_t kClassIDSpace = 0x101;

// ---- Interfaces ------------------------------------------------------------------------------
// Base, session, object model.
inline constexpr PMIID IID_IOBJECTMODEL{0x104};
inline constexpr PMIID IID_ILOCALESETTING{0x10D};
inline constexpr PMIID IID_IWINDOW{0x112};
// Subject and observer are the two ends of change notification. A subject broadcasts a change
// named by a ClassID from the message groups below, under a protocol named by a PMIID such as
// IID_IDOCUMENT, and the observer gets the change in IObserver::Update. Message identifiers are
// therefore ClassIDs although no object is made from them.
inline constexpr PMIID IID_ISUBJECT{0x119};
inline constexpr PMIID IID_IOBSERVER{0x11A};
inline constexpr PMIID IID_IDIALOGMGR{0x11C};
inline constexpr PMIID IID_IK2SERVICEREGISTRY{0x120};
// For callers that want an object but no particular interface yet: CreateObject returns a plain
// IPMUnknown pointer, which is what this identifier asks for.
inline constexpr PMIID IID_IUNKNOWN{0x132}; // the base interface: answers the object itself
inline constexpr PMIID IID_IDOCUMENTUTILS{0x15F};
inline constexpr PMIID IID_ICLASSIDDATA{0x16C};
inline constexpr PMIID IID_ILAYOUTTARGET{0x17F};
// The interface that the Command base class implements. The row 0x1001 to 0x1006 is split over two
// groups: 0x1002 (IID_IBOOLDATA) and 0x1006 (IID_IREALDATA) stand further down among the
// documents' interfaces, so look there too before giving out a number near this one.
inline constexpr PMIID IID_ICOMMAND{0x1001};
// One integer whose meaning belongs to the command that carries it. For kSetPagesPerSpreadCmdBoss
// it is 1 for single pages or 2 for facing pages, so the value cannot be read without knowing the
// class.
inline constexpr PMIID IID_IINTDATA{0x1003};
inline constexpr PMIID IID_IUIDDATA{0x1004};
inline constexpr PMIID IID_ILAYOUTCMDDATA{0x1005};
inline constexpr PMIID IID_IRANGEDATA{0x1015};
inline constexpr PMIID IID_IATTRIBUTELISTDATA{0x1018};
inline constexpr PMIID IID_ISTRINGLISTDATA{0x102B};
inline constexpr PMIID IID_IWORKSPACE{0x2201};
// Text.
inline constexpr PMIID IID_ITEXTMODEL{0x202};
// The composer has a number that plug-ins use, while the frame list it is named after,
// IID_IFRAMELIST, sits in the reserved block at offset 0x8F0. Plug-in code can name the first by
// number but has no number of its own for the second.
inline constexpr PMIID IID_IFRAMELISTCOMPOSER{0x241};
inline constexpr PMIID IID_IINLINEDATA{0x254}; // story and text index of an inline object
// On a text frame's first child: leads to its IMultiColumnTextFrame.
inline constexpr PMIID IID_ITEXTFRAMEPARENT{0x256};
// A text target object answers this and also IID_IPARASTARTTARGET (0x28E), which sets the
// paragraph start. The two are separate identifiers, so code that holds one interface has to query
// for the other.
inline constexpr PMIID IID_ITEXTTARGET{0x27E};
inline constexpr PMIID IID_ITEXTUTILS{0x28A};
inline constexpr PMIID IID_ITEXTATTRUTILS{0x28D};
inline constexpr PMIID IID_ITEXTMODELCMDS{0x2FE};
inline constexpr PMIID IID_IFONTMGR{0x3E01};
inline constexpr PMIID IID_IDOCFONTMGR{0x3E04};
inline constexpr PMIID IID_ITEXTONPATH{0xB301};
// On a text-on-path object (the frame of its story): tells it apart from a text frame's columns.
inline constexpr PMIID IID_ITOPFRAMEMARK{0xB302};
// Text on a path uses several numbers of the row 0xB3xx, with the frame object's class at 0xB318.
// The object's way to its story is not in this row: it is IID_ITEXTMODELFROMTOP, 0xCA13.
inline constexpr PMIID IID_IPATHTEXT{0xB308};
inline constexpr PMIID IID_ITOPFRAMEDATA{0xB30B};
inline constexpr PMIID IID_ITABLEMODEL{0xB606};
inline constexpr PMIID IID_ITABLEUTILS{0xB624};
inline constexpr PMIID IID_ITABLECOMMANDS{0xB63B};
inline constexpr PMIID IID_ITABLESTYLEMANAGER{0xB668};
// Paragraph and character styles differ only in the last digit, 0xCA0C and 0xCA0D, and both are
// PMIIDs. The type does not catch a swap, and the wrong one asks for the other kind of style.
inline constexpr PMIID IID_IPARASTYLES{0xCA0C};
inline constexpr PMIID IID_ICHARSTYLES{0xCA0D};
// The frame as a whole, reached from its first child through IID_ITEXTFRAMEPARENT. The next
// number, 0xCA13, is a single column of the story's thread, so an error of one here goes from the
// frame to its part.
inline constexpr PMIID IID_IMULTICOLUMNTEXTFRAME{0xCA12};
// Documents, layout, page items.
inline constexpr PMIID IID_ILAYERLIST{0x301};
inline constexpr PMIID IID_ISPREADLAYER{0x303};
inline constexpr PMIID IID_IGROUPCMDDATA{0x401};
// The list of spreads is 0x501 and one spread is 0x502. As ClassIDs the same numbers mean other
// things: 0x501 is kSpreadBoss and 0x502 is kSetPageSizeCmdBoss. A bare number in a log needs its
// kind beside it before it can be looked up here.
inline constexpr PMIID IID_ISPREADLIST{0x501};
inline constexpr PMIID IID_ISPREAD{0x502};
// A data interface, put on a command to hold its arguments: the caller fills it before the command
// is processed and the command reads it in Do. The names ending in CMDDATA follow this pattern,
// each with its own number, so that a command can carry several of them.
inline constexpr PMIID IID_INEWPAGECMDDATA{0x504};
inline constexpr PMIID IID_IPAGESIZECMDDATA{0x50E};
inline constexpr PMIID IID_IMARGINCMDDATA{0x510};
inline constexpr PMIID IID_IMARGINS{0x513};
inline constexpr PMIID IID_IPAGESETUPPREFS{0x515};
inline constexpr PMIID IID_INEWSPREADCMDDATA{0x516};
inline constexpr PMIID IID_IMARGINPREFSCMDDATA{0x51F};
inline constexpr PMIID IID_IPAGELIST{0x52C};
inline constexpr PMIID IID_IAPPLYMASTERCMDDATA{0x533};
// Serves in two ways: as the interface of a document, and as the protocol under which
// Command::DoNotify by default tells the observers of the item list's document. An observer
// attached under another protocol is not addressed by that default.
inline constexpr PMIID IID_IDOCUMENT{0xE02};
inline constexpr PMIID IID_ISYSFILEDATA{0xE03};
inline constexpr PMIID IID_IUIFLAGDATA{0xE20};
inline constexpr PMIID IID_ICOPYCMDDATA{0xF01};
// The list is 0x1401, a single master spread 0x1402, and the interface of a page that has a master
// 0x1407. All three are PMIIDs, so mixing up list and member shows only when the query runs.
inline constexpr PMIID IID_IMASTERSPREADLIST{0x1401};
inline constexpr PMIID IID_IMASTERSPREAD{0x1402};
inline constexpr PMIID IID_IMASTERPAGE{0x1407};
// Names the port that GraphicsData hands to a drawing call. That pointer is borrowed for the
// length of the call, so a drawer that queries it by this identifier must not keep the plain
// pointer afterwards.
inline constexpr PMIID IID_IGRAPHICSPORT{0x1605};
inline constexpr PMIID IID_IGEOMETRY{0x16C8};
inline constexpr PMIID IID_IGRAPHICFRAMEDATA{0x16CD};
inline constexpr PMIID IID_IGRAPHICATTRIBUTEUTILS{0x16D9};
inline constexpr PMIID IID_ICOLORDATA{0x1F01};
inline constexpr PMIID IID_ISWATCHLIST{0x1F02};
inline constexpr PMIID IID_IPLACEMENTDATA{0x2C02};
inline constexpr PMIID IID_IHIERARCHY{0x2C04};
inline constexpr PMIID IID_ITRANSFORM{0x2C07};
inline constexpr PMIID IID_INEWPAGEITEMCMDDATA{0x2C0C};
inline constexpr PMIID IID_IHIERARCHYCMDDATA{0x2C12};
inline constexpr PMIID IID_ITRANSFORMCMDDATA{0x2C28};
inline constexpr PMIID IID_IPAGEITEMUTILS{0x2C2F};
// Neighbouring numbers in this row belong to unrelated helpers: 0x2C38 answers questions of type,
// 0x2C39 (IID_IPATHUTILS) works with paths, and 0x2C3B (IID_ILAYOUTUTILS) is declared far below in
// the drag and drop group.
inline constexpr PMIID IID_IPAGEITEMTYPEUTILS{0x2C38};
inline constexpr PMIID IID_IPATHUTILS{0x2C39};
inline constexpr PMIID IID_ITRANSFORMFACADE{0x2C59};
inline constexpr PMIID IID_IGEOMETRYFACADE{0x2C5A};
inline constexpr PMIID IID_INEWGUIDECMDDATA{0x3302};
inline constexpr PMIID IID_IRECTCMDDATA{0x370C};
inline constexpr PMIID IID_IGRAPHICATTRIBUTES{0x6E02};
// The link interfaces share the row 0x8Cxx but not its order of use: resource 0x8C3C, manager
// 0x8C41, link 0x8C42, utilities 0x8C4D. Their implementations follow one another in the reserved
// block from offset 0x404 to 0x407.
inline constexpr PMIID IID_ILINKRESOURCE{0x8C3C};
inline constexpr PMIID IID_ILINKMANAGER{0x8C41};
inline constexpr PMIID IID_ILINK{0x8C42};
inline constexpr PMIID IID_ILINKUTILS{0x8C4D};
inline constexpr PMIID IID_IHYPERLINKMARKERDATA{0x13503};
inline constexpr PMIID IID_IOUTLINEUTILS{0x13B02};
inline constexpr PMIID IID_ISELECTIONUTILS{0x16103};
inline constexpr PMIID IID_ISWATCHUTILS{0x16108};
inline constexpr PMIID IID_IURIUTILS{0x16204};
inline constexpr PMIID IID_IDOCUMENTCOMMANDUTILS{0x16309};
// Export and import of snippets are one digit apart, 0x19502 and 0x19503. Import needs an object
// to work under, and that object is recognised by answering IID_IDOMELEMENT.
inline constexpr PMIID IID_ISNIPPETEXPORT{0x19502};
inline constexpr PMIID IID_ISNIPPETIMPORT{0x19503};
inline constexpr PMIID IID_IDOMELEMENT{0x1B402}; // an object that snippets are imported under
inline constexpr PMIID IID_IOBJECTSTYLEINFO{0x1B904};
inline constexpr PMIID IID_IAPPLIEDOBJECTSTYLE{0x1B908};
inline constexpr PMIID IID_IOBJECTSTYLEUTILS{0x1B90C};
inline constexpr PMIID IID_IOBJECTSTYLEGROUPMANAGER{0x1B924};
// Import, export, print.
inline constexpr PMIID IID_IPRINTCMDDATA{0xA01};
// The export kinds are numbered in separate rows: EPS beside printing at 0xAxx, PDF at 0x25xx, SWF
// at 0x205xx. A new output interface goes in the row of its kind, not after the last line of this
// group.
inline constexpr PMIID IID_IEPSEXPORTCMDDATA{0xA08};
inline constexpr PMIID IID_IPRINTDATA{0xA15};
inline constexpr PMIID IID_IPRINTOBJECT{0xA1F};
inline constexpr PMIID IID_IPDFEXPORTPREFS{0x2507};
inline constexpr PMIID IID_IPDFEXPORTSTYLELIST{0x2513};
// The same number, 0x7301, is also kImportProviderService. The service identifier is what
// providers are looked up by, and the interface identifier is what the provider found is then
// asked for, so the two have to be passed in their own places.
inline constexpr PMIID IID_IIMPORTPROVIDER{0x7301};
inline constexpr PMIID IID_IPLACEGUN{0x7302};
inline constexpr PMIID IID_IIMPORTMANAGER{0x7303};
inline constexpr PMIID IID_IIMPORTCMDDATA{0x7307};
inline constexpr PMIID IID_IOPENFILECMDDATA{0x730B};
inline constexpr PMIID IID_IIMPORTPREVIEW{0x730E};
inline constexpr PMIID IID_IPRINTSTYLELIST{0xBD01};
inline constexpr PMIID IID_IOUTPUTPAGES{0x16318};
// As a PMIID, 0x20504 is the SWF preferences; as a ClassID it is kSWFExportCmdBoss. The command's
// data interface is 0x20506, so do not derive one of these from another by its number.
inline constexpr PMIID IID_ISWFEXPORTPREFS{0x20504};
inline constexpr PMIID IID_ISWFEXPORTCMDDATA{0x20506};
inline constexpr PMIID IID_IPREFLIGHTFACADE{0x13A3D};
// Scripting.
inline constexpr PMIID IID_ISCRIPTERRORUTILS{0x770C};
inline constexpr PMIID IID_ISCRIPTUTILS{0x7715};
inline constexpr PMIID IID_ISCRIPTARGS{0x7719};
// User interface.
inline constexpr PMIID IID_ICONTROLVIEW{0x601};
// 0x602 and the 0x603 below are also the WidgetIDs of the OK and Cancel buttons. A widget
// identifier finds the button, and the interface identifier then asks it for its value.
inline constexpr PMIID IID_IBOOLEANCONTROLDATA{0x602};
inline constexpr PMIID IID_ITEXTCONTROLDATA{0x603};
inline constexpr PMIID IID_IPANELCONTROLDATA{0x607};
inline constexpr PMIID IID_IWIDGETPARENT{0x60B};
inline constexpr PMIID IID_IDIALOGCONTROLLER{0x62A};
// A tri-state control has its own interface beside the boolean one (0x602). kIconButtonWidgetBoss
// is noted below as tri-state and kTwoStateButtonWidgetBoss as boolean, so code that handles both
// kinds of button has to choose the interface by the class.
inline constexpr PMIID IID_ITRISTATECONTROLDATA{0x62B};
inline constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{0x636};
inline constexpr PMIID IID_ISTRINGLISTCONTROLDATA{0x637};
inline constexpr PMIID IID_ITREEVIEWCONTROLLER{0x66A};
inline constexpr PMIID IID_ITREEVIEWMGR{0x66B};
inline constexpr PMIID IID_ITREEVIEWWIDGETMGR{0x672};
inline constexpr PMIID IID_IPALETTEPANELUTILS{0x682};
// ISaveFileDialog::kDefaultIID is this value, so
// CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss) asks for it with no second argument.
// ISelectFolderDialog is tied to the next identifier, 0xE13, in the same way.
inline constexpr PMIID IID_ISAVEFILEDIALOG{0xE0E};
inline constexpr PMIID IID_ISELECTFOLDERDIALOG{0xE13};
inline constexpr PMIID IID_IINTERFACECOLORS{0x2203};
inline constexpr PMIID IID_ICURSORMGR{0x7501};
inline constexpr PMIID IID_IACTIONCOMPONENT{0xD201};
inline constexpr PMIID IID_IMENUMGR{0xD204};
inline constexpr PMIID IID_IACTIONIDTOUIDDATA{0xD209};
inline constexpr PMIID IID_ILAYOUTCONTROLDATA{0x1D00C};
inline constexpr PMIID IID_ILAYOUTUIUTILS{0x1D03E};
// Reserved block: interfaces that plug-ins reach only through the host's own calls.
inline constexpr PMIID IID_ISESSION{kHostReservedPrefix + 0x01};
// 0xFF0002, a number that also stands as kAppBoss among the classes and kK2ServiceRegistryImpl
// among the implementations. Each kind counts its reserved offsets on its own, so equal offsets
// say nothing about which parts belong together.
inline constexpr PMIID IID_IAPPLICATION{kHostReservedPrefix + 0x02};
// Goes on the same class as the interface that does the service's work. A start-up class, for
// instance, carries this interface through kStartupShutdownProviderImpl and its own
// IStartupShutdownService beside it; without the provider the class answers no service identifier.
inline constexpr PMIID IID_IK2SERVICEPROVIDER{kHostReservedPrefix + 0x04};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{kHostReservedPrefix + 0x05};
// Scripting and idle tasks: the reserved sub-block 0x700.
inline constexpr PMIID IID_ISCRIPTRUNNER{kHostReservedPrefix + 0x700};
// The task and its manager are neighbours, 0xFF0701 and 0xFF0702. A task is what a plug-in
// implements and the manager is the host's. No idle task runs while a responder is called back
// during the host's work on a document.
inline constexpr PMIID IID_IIDLETASK{kHostReservedPrefix + 0x701};
inline constexpr PMIID IID_IIDLETASKMGR{kHostReservedPrefix + 0x702};
inline constexpr PMIID IID_ISCRIPT{kHostReservedPrefix + 0x703};
inline constexpr PMIID IID_ISCRIPTPROVIDER{kHostReservedPrefix + 0x704};
// Snippets: the reserved sub-block 0x780.
inline constexpr PMIID IID_ISNIPPETIMPORTCMDDATA{kHostReservedPrefix + 0x780};
// User interface (host/src/ui).
inline constexpr PMIID IID_IACTIVECONTEXT{kHostReservedPrefix + 0x100};
inline constexpr PMIID IID_IACTIONMANAGER{kHostReservedPrefix + 0x101};
inline constexpr PMIID IID_IDYNAMICMENU{kHostReservedPrefix + 0x102};
inline constexpr PMIID IID_IDIALOG{kHostReservedPrefix + 0x103};
inline constexpr PMIID IID_IPANELMGR{kHostReservedPrefix + 0x104};
inline constexpr PMIID IID_ITEXTVALUE{kHostReservedPrefix + 0x105};
inline constexpr PMIID IID_ITREEVIEWHIERARCHYADAPTER{kHostReservedPrefix + 0x106};
inline constexpr PMIID IID_IFONTFAMILY{kHostReservedPrefix + 0x107};
// Selection, drag and drop (host/src/ui, block 0x1A0).
inline constexpr PMIID IID_ISELECTIONMANAGER{kHostReservedPrefix + 0x1A0};
// Source, target and controller take the offsets 0x1A1, 0x1A2 and 0x1A3. The group is mixed: the
// data exchange handler (0x7505), the scrap data (0xF03) and the layout utilities (0x2C3B) keep
// the plain numbers that plug-ins use, so they must not be moved into the block to make it
// regular.
inline constexpr PMIID IID_IDRAGDROPSOURCE{kHostReservedPrefix + 0x1A1};
inline constexpr PMIID IID_IDRAGDROPTARGET{kHostReservedPrefix + 0x1A2};
inline constexpr PMIID IID_IDRAGDROPCONTROLLER{kHostReservedPrefix + 0x1A3};
inline constexpr PMIID IID_IDATAEXCHANGEHANDLER{0x7505};
inline constexpr PMIID IID_IDRAGDROPTARGETFLAVORHELPER{kHostReservedPrefix + 0x1A5};
// As a PMIID, 0xF03 is the scrap data; as a ClassID it is kDeletePageItemCmdBoss. Both concern
// page items, so a number found without its kind is easily taken for the wrong one.
inline constexpr PMIID IID_IPAGEITEMSCRAPDATA{0xF03};
inline constexpr PMIID IID_ILAYOUTUTILS{0x2C3B};

// Documents: the database, layout, page items, graphic attributes, styles and commands.
inline constexpr PMIID IID_IPERSISTUIDDATA{0x133};         // a swatch UID held by an attribute object
inline constexpr PMIID IID_ISTRINGDATA{0x14C};
inline constexpr PMIID IID_IBOOLDATA{0x1002};
inline constexpr PMIID IID_IREALDATA{0x1006};
inline constexpr PMIID IID_IDOCUMENTLAYER{0x302};
inline constexpr PMIID IID_IGUIDEDATA{0x3301};
inline constexpr PMIID IID_IPATHGEOMETRY{kHostReservedPrefix + 0x300};
inline constexpr PMIID IID_ICOMMANDSEQUENCE{kHostReservedPrefix + 0x301};
inline constexpr PMIID IID_IDOCUMENTLIST{kHostReservedPrefix + 0x302};
// Names the handler whose CanClose answers kFalse while a DocumentInUse of the document lives or,
// save for a marked script run, while a command or sequence is processed. Code that closes a
// document through this interface must reckon with that answer.
inline constexpr PMIID IID_IDOCFILEHANDLER{kHostReservedPrefix + 0x305};
inline constexpr PMIID IID_ISWATCHDATA{kHostReservedPrefix + 0x306};
inline constexpr PMIID IID_ITABLESTYLEINFO{kHostReservedPrefix + 0x308};
inline constexpr PMIID IID_IPAGESETUPPREFSDATA{kHostReservedPrefix + 0x309};
// Transforms, placed images, fitting and buttons (reserved sub-block 0x400..0x43F).
inline constexpr PMIID IID_IRESIZEITEMSCMDDATA{kHostReservedPrefix + 0x400};
inline constexpr PMIID IID_IIMAGEATTRIBUTES{kHostReservedPrefix + 0x401};
inline constexpr PMIID IID_IFRAMECONTENTFACADE{kHostReservedPrefix + 0x402};
inline constexpr PMIID IID_IBUTTONTEXTS{kHostReservedPrefix + 0x403};
inline constexpr PMIID IID_INEWBUTTONCMDDATA{kHostReservedPrefix + 0x404};
// A plain plug-in number amid reserved ones, as are the two button state identifiers below. The
// import interfaces have 0x7301 to 0x7303, 0x7307, 0x7309, 0x730B and 0x730E, spread over this
// group and the import group above.
inline constexpr PMIID IID_IIMPORTDEFAULTS{0x7309};
// The list of a button's states is 0x15601 and one state 0x15607, while the class of a state
// object is 0x1561B. The push button itself is numbered in another row, 0x1450C, close to
// IID_IBUTTONTEXTUTILS.
inline constexpr PMIID IID_IBUTTONSTATELIST{0x15601};
inline constexpr PMIID IID_IBUTTONSTATE{0x15607};
inline constexpr PMIID IID_IBUTTONTEXTUTILS{0x14534};

// Rendering and output (host/src/render): the reserved sub-block 0xA00.
inline constexpr PMIID IID_ISHAPE{kHostReservedPrefix + 0xA00};
inline constexpr PMIID IID_IADORNMENTSHAPE{kHostReservedPrefix + 0xA01};
inline constexpr PMIID IID_IPAGEITEMADORNMENTLIST{kHostReservedPrefix + 0xA02};
inline constexpr PMIID IID_IPATHFILLRULE{kHostReservedPrefix + 0xA03};

// ---- Classes ---------------------------------------------------------------------------------
// Text.
inline constexpr ClassID kTextStoryBoss{0x201};
// As a ClassID, 0x235 is the character attribute strand; as a PMIID it is IID_ITEXTATTRLISTDATA.
// The paragraph strand follows at 0x236, so an error of one takes character runs for paragraph
// runs.
inline constexpr ClassID kCharAttrStrandBoss{0x235};
inline constexpr ClassID kParaAttrStrandBoss{0x236};
inline constexpr ClassID kTextTargetBoss{0x2C0};
// From here to kTextAttrAlignmentBoss each class is one kind of text attribute. The class tells
// which attribute it is, and the value is read through an interface chosen by the value's type:
// point size, kerning and leading all answer IID_ITEXTATTRREALNUMBER. Comparing interfaces
// therefore cannot tell two attributes apart; compare the ClassID.
inline constexpr ClassID kTextAttrFontStyleBoss{0x1B02};
inline constexpr ClassID kTextAttrPointSizeBoss{0x1B03};
inline constexpr ClassID kTextAttrKerningBoss{0x1B0B};
inline constexpr ClassID kTextAttrLeadingBoss{0x1B1B};
inline constexpr ClassID kTextAttrUnderlineBoss{0x1B2A};
// Holds the UID of a font group, read through IID_ITEXTATTRUID, not the family's name. A UID
// belongs to one database, so the value cannot be carried to another document as it is. The style
// within the family is a name and belongs to kTextAttrFontStyleBoss.
inline constexpr ClassID kTextAttrFontFamilyBoss{0x1B2B};
inline constexpr ClassID kTextAttrPositionBoss{0x1B3C};
inline constexpr ClassID kTextAttrAlignmentBoss{0x1B7E};
inline constexpr ClassID kTOPFrameItemBoss{0xB318};
inline constexpr ClassID kTableModelBoss{0xB608};
inline constexpr ClassID kTableFrameBoss{0xB651};
// The content of a table cell and the area it is laid out in are two classes, 0xB666 and 0xB667.
// They are one apart and both ClassIDs, so the type does not catch a swap.
inline constexpr ClassID kTextCellContentBoss{0xB666};
inline constexpr ClassID kTextCellParcelBoss{0xB667};
// Documents, layout, page items.
inline constexpr ClassID kFrameItemBoss{0x227};
inline constexpr ClassID kFrameListBoss{0x228};
inline constexpr ClassID kInlineBoss{0x262};
inline constexpr ClassID kSpreadLayerBoss{0x301};
inline constexpr ClassID kSpreadBoss{0x501};
// The page item keeps a plug-in number, but the command that makes one, kNewSplineItemCmdBoss, is
// in the reserved block at offset 0x310. The lower digits are no guide from one to the other.
inline constexpr ClassID kSplineItemBoss{0x6201};
inline constexpr ClassID kFillAttributeBoss{0x6E68};
inline constexpr ClassID kStrokeAttributeBoss{0x6E64};
inline constexpr ClassID kIndexPageEntryBoss{0x13006};
inline constexpr ClassID kHyperlinkTextDestinationMarkerBoss{0x1353C};
inline constexpr ClassID kPushButtonItemBoss{0x1450C};
// Commands.
inline constexpr ClassID kChangeToInlineCmdBoss{0x20A};
// Creating a character style has a number that plug-ins use, while creating a paragraph style,
// kCreateParaStyleCmdBoss, is a reserved class at offset 0x82D. Code that handles both kinds has
// to look in two groups.
inline constexpr ClassID kCreateCharStyleCmdBoss{0x20D};
// Joins frames into a thread. The opposite command, kTextUnlinkCmdBoss, stands far below in the
// composition block at offset 0x900.
inline constexpr ClassID kTextLinkCmdBoss{0x213};
// The command takes its arguments through more than one interface: IID_ICREATEFRAMEDATA gives the
// new story and IID_ITEXTCOLUMNDATA the columns and gutter. The wanted values go in before it is
// processed.
inline constexpr ClassID kCreateTextFrameCmdBoss{0x264};
inline constexpr ClassID kFrameOptionsCmdBoss{0x267};
// Ungrouping is 0x404 and grouping 0x405, the reverse of the order in which they are used. A swap
// compiles, as both are ClassIDs, and does the opposite of what was meant.
inline constexpr ClassID kUngroupCmdBoss{0x404};
inline constexpr ClassID kGroupCmdBoss{0x405};
inline constexpr ClassID kSetPageSizeCmdBoss{0x502};
inline constexpr ClassID kNewSpreadCmdBoss{0x505};
inline constexpr ClassID kNewPageCmdBoss{0x508};
inline constexpr ClassID kSetSpreadCmdBoss{0x50B};
inline constexpr ClassID kSetPageMarginsCmdBoss{0x50C};
inline constexpr ClassID kSetMarginPrefsCmdBoss{0x51C};
inline constexpr ClassID kMoveToSpreadCmdBoss{0x541};
inline constexpr ClassID kEPSExportCmdBoss{0xA0F};
inline constexpr ClassID kPrintDataBoss{0xA26};
inline constexpr ClassID kPrintCmdBoss{0xA40};
inline constexpr ClassID kPrintObjectBoss{0xA41};
inline constexpr ClassID kPrintSetupCmdBoss{0xA42};
inline constexpr ClassID kOpenFileCmdBoss{0xE05};
inline constexpr ClassID kSaveFileDialogBoss{0xE12};
inline constexpr ClassID kSelectFolderDialogBoss{0xE1C};
// Deletion and copying are close together: 0xF02 and 0xF03 delete, 0xF04 copies and 0xF0C
// duplicates. One step too far turns a copy into a deletion without any complaint from the
// compiler.
inline constexpr ClassID kDeleteCmdBoss{0xF02};
inline constexpr ClassID kDeletePageItemCmdBoss{0xF03};
inline constexpr ClassID kCopyCmdBoss{0xF04};
inline constexpr ClassID kDuplicateCmdBoss{0xF0C};
inline constexpr ClassID kApplyMasterSpreadCmdBoss{0x140D};
inline constexpr ClassID kNewColorCmdBoss{0x1F03};
inline constexpr ClassID kAddSwatchCmdBoss{0x1F1A};
// Writes to the file the command is given unless a stream is supplied through
// IID_IOUTPUTSTREAMDATA, which then takes the PDF instead. A caller that wants the bytes in memory
// sets that stream before processing the command.
inline constexpr ClassID kPDFExportCmdBoss{0x2505};
inline constexpr ClassID kAddToHierarchyCmdBoss{0x2C19};
inline constexpr ClassID kRemoveFromHierarchyCmdBoss{0x2C1A};
inline constexpr ClassID kFitFrameToContentCmdBoss{0x2C29};
// Adding and removing an adornment are 0x2C3B and 0x2C3C. As a PMIID, 0x2C3B is IID_ILAYOUTUTILS,
// which has nothing to do with this command.
inline constexpr ClassID kAddPageItemAdornmentCmdBoss{0x2C3B};
inline constexpr ClassID kRemovePageItemAdornmentCmdBoss{0x2C3C};
inline constexpr ClassID kTransformPageItemsCmdBoss{0x2C44};
inline constexpr ClassID kNewGuideCmdBoss{0x3303};
inline constexpr ClassID kInsetFrameCmdBoss{0x370E};
inline constexpr ClassID kMakeCompoundPathCmdBoss{0x621D};
inline constexpr ClassID kApplyAttributeCmdBoss{0x6E3F};
// Reads a file and places it in one command. Clearing what is loaded for placing is a different
// command, kClearPlaceGunCmdBoss at 0x7306, listed among the image classes below.
inline constexpr ClassID kImportAndPlaceCmdBoss{0x7312};
inline constexpr ClassID kOpenLayoutWindowCmdBoss{0x1D01C};
inline constexpr ClassID kSWFExportCmdBoss{0x20504};
// Messages (changes that subjects broadcast).
inline constexpr ClassID kTrueStateMessage{0x768};
// List selection has a message of its own, apart from the true (0x768) and false (0x769) state
// messages. An observer compares the change it is given with these ClassIDs, so a widget that
// sends a different one goes unnoticed by it.
inline constexpr ClassID kListSelectionChangedMessage{0x76B};
// Reserved block.
inline constexpr ClassID kSessionBoss{kHostReservedPrefix + 0x01};
inline constexpr ClassID kAppBoss{kHostReservedPrefix + 0x02};
inline constexpr ClassID kWorkspaceBoss{kHostReservedPrefix + 0x03};
inline constexpr ClassID kUtilsBoss{kHostReservedPrefix + 0x04};
// Because page item classes have this one as parent, an interface added here reaches all of them,
// and a change to it affects frames, images, groups and buttons alike.
inline constexpr ClassID kPageItemBoss{kHostReservedPrefix + 0x05}; // parent of every page item
inline constexpr ClassID kJavaScriptRunnerBoss{kHostReservedPrefix + 0x700};
inline constexpr ClassID kSnippetImportCmdBoss{kHostReservedPrefix + 0x780};
// Widgets: plug-ins name them as parents of their own widget classes.
inline constexpr ClassID kBaseWidgetBoss{kHostReservedPrefix + 0x100};      // a control view with a subject
// Widget classes are meant as parents: a plug-in's own widget class names one of these and takes
// over its interfaces. Changing a number breaks every plug-in class that names it, not only the
// objects the host makes itself.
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
// A button that stays on or off and holds a boolean, unlike kIconButtonWidgetBoss, whose state has
// three values. An observer of either gets a state message as the change.
inline constexpr ClassID kTwoStateButtonWidgetBoss{kHostReservedPrefix + 0x10D}; // boolean on/off
inline constexpr ClassID kActiveContextBoss{kHostReservedPrefix + 0x10E};
// A drop-down list whose text may also be typed: a text that is no entry is its text.
inline constexpr ClassID kEditableDropDownWidgetBoss{kHostReservedPrefix + 0x120};
// Change messages of widgets (the change argument of IObserver::Update).
inline constexpr ClassID kFalseStateMessage{0x769};
// Sent as the change argument, so the value has to be unique among the ClassIDs as a whole, not
// only among messages. Offsets from 0x180 keep these apart from the widget classes, which start at
// 0x100.
inline constexpr ClassID kTextChangeStateMessage{kHostReservedPrefix + 0x180};
inline constexpr ClassID kPopupChangeStateMessage{kHostReservedPrefix + 0x181};
inline constexpr ClassID kListDataChangedMessage{kHostReservedPrefix + 0x182};
// Selection, drag and drop (block 0x1A0).
inline constexpr ClassID kAbstractSelectionBoss{kHostReservedPrefix + 0x1A0}; // the active selection: abstract suites
// The abstract selection (offset 0x1A0) is what callers address, and the concrete ones, page items
// here and a text range next, do the work. A suite for both kinds of selection therefore needs a
// part on each concrete class.
inline constexpr ClassID kLayoutSelectionBoss{kHostReservedPrefix + 0x1A1};   // concrete: page items
inline constexpr ClassID kTextSelectionBoss{kHostReservedPrefix + 0x1A2};     // concrete: a text range
inline constexpr ClassID kDragDropControllerBoss{kHostReservedPrefix + 0x1A3};
inline constexpr ClassID kPageItemDataExchangeHandlerBoss{0xF01};
// A change of what is selected and a change of the selected things' attributes are two messages,
// 0x1A5 and 0x1A6. An observer that shows attribute values has to handle both, since either can
// alter what it should show.
inline constexpr ClassID kSelectionChangedMessage{kHostReservedPrefix + 0x1A5};
inline constexpr ClassID kSelectionAttributeChangedMessage{kHostReservedPrefix + 0x1A6};

// Documents (reserved block).
inline constexpr ClassID kCommandBoss{kHostReservedPrefix + 0x3FF};   // parent of host commands: integer and UID data;
// The number is 0xFF0300, the start of the documents' sub-block. The implementation at the same
// offset is kDocumentSubjectImpl, while the document's own is kDocumentImpl at 0x30D.
inline constexpr ClassID kDocBoss{kHostReservedPrefix + 0x300};
inline constexpr ClassID kMultiColumnItemBoss{kHostReservedPrefix + 0x314};
inline constexpr ClassID kGroupItemBoss{kHostReservedPrefix + 0x315};
inline constexpr ClassID kDocWorkspaceBoss{kHostReservedPrefix + 0x301};
inline constexpr ClassID kMasterPagesBoss{kHostReservedPrefix + 0x303};
inline constexpr ClassID kPageBoss{kHostReservedPrefix + 0x304};
inline constexpr ClassID kDocumentLayerBoss{kHostReservedPrefix + 0x306};
inline constexpr ClassID kGuideItemBoss{kHostReservedPrefix + 0x307};
inline constexpr ClassID kLayoutWidgetBoss{kHostReservedPrefix + 0x308};
// An object that brackets several commands into one undo step. While a sequence is open the host
// counts as working on a document, so DocumentInUse::HostIsWorking is true and closing is refused,
// save for a marked script run.
inline constexpr ClassID kCommandSequenceBoss{kHostReservedPrefix + 0x309};
inline constexpr ClassID kSwatchBoss{kHostReservedPrefix + 0x30A};
inline constexpr ClassID kObjectStyleBoss{kHostReservedPrefix + 0x30B};
inline constexpr ClassID kTableStyleBoss{kHostReservedPrefix + 0x30C};
inline constexpr ClassID kStrokeWeightCmdBoss{kHostReservedPrefix + 0x30D};
inline constexpr ClassID kApplyObjectStyleCmdBoss{kHostReservedPrefix + 0x30E};
inline constexpr ClassID kCreateObjectStyleCmdBoss{kHostReservedPrefix + 0x30F};
inline constexpr ClassID kNewSplineItemCmdBoss{kHostReservedPrefix + 0x310};
inline constexpr ClassID kNewLayerCmdBoss{kHostReservedPrefix + 0x311};
inline constexpr ClassID kSetVerticalJustificationCmdBoss{kHostReservedPrefix + 0x312};
// Transforms, placed images, fitting and buttons (reserved sub-block 0x400..0x43F).
inline constexpr ClassID kImageItemBoss{kHostReservedPrefix + 0x400};
inline constexpr ClassID kImportManagerBoss{kHostReservedPrefix + 0x401};
inline constexpr ClassID kResizeItemsCmdBoss{kHostReservedPrefix + 0x402};
// Four fitting commands follow one another: fit content in proportion (0x403), fill the frame
// (0x404), fit content to the frame (0x405) and centre (0x406). They act on the content; fitting
// the frame to the content is kFitFrameToContentCmdBoss, with the plug-in number 0x2C29.
inline constexpr ClassID kFitContentPropCmdBoss{kHostReservedPrefix + 0x403};
inline constexpr ClassID kFillFrameWithContentCmdBoss{kHostReservedPrefix + 0x404};
inline constexpr ClassID kFitContentToFrameCmdBoss{kHostReservedPrefix + 0x405};
inline constexpr ClassID kCenterContentInFrameCmdBoss{kHostReservedPrefix + 0x406};
inline constexpr ClassID kNewButtonCmdBoss{kHostReservedPrefix + 0x407};
inline constexpr ClassID kClearPlaceGunCmdBoss{0x7306};
inline constexpr ClassID kButtonStateBoss{0x1561B};
inline constexpr ClassID kPNGImportProviderBoss{kHostReservedPrefix + 0x408};
// There is one provider class for each image format, so the ClassID tells the formats apart. The
// implementations keep the same pairing: provider at 0x41B for PNG and 0x41C for JPEG, preview at
// 0x41E and 0x41F.
inline constexpr ClassID kJPEGImportProviderBoss{kHostReservedPrefix + 0x409};
inline constexpr ClassID kSnippetImportProviderBoss{kHostReservedPrefix + 0x4E0};

// ---- Implementations (all in the reserved block) ---------------------------------------------
inline constexpr ImplementationID kSessionImpl{kHostReservedPrefix + 0x01};
// Implementation numbers are used where code is bound to an interface, as in
// CREATE_PMINTERFACE(MyDataCmd, kMyDataCmdImpl). Two bindings of one number would name different
// code by the same identifier, so each needs its own.
inline constexpr ImplementationID kK2ServiceRegistryImpl{kHostReservedPrefix + 0x02};
inline constexpr ImplementationID kApplicationImpl{kHostReservedPrefix + 0x03};
inline constexpr ImplementationID kWorkspaceImpl{kHostReservedPrefix + 0x04};
inline constexpr ImplementationID kObjectModelImpl{kHostReservedPrefix + 0x05};
inline constexpr ImplementationID kScriptUtilsImpl{kHostReservedPrefix + 0x700};
inline constexpr ImplementationID kScriptArgsImpl{kHostReservedPrefix + 0x701};
inline constexpr ImplementationID kJavaScriptRunnerImpl{kHostReservedPrefix + 0x702};
inline constexpr ImplementationID kIdleTaskMgrImpl{kHostReservedPrefix + 0x710};
// IK2ServiceProvider answering kStartupShutdownService: plug-ins put it on their start-up
// service class beside their IStartupShutdownService.
inline constexpr ImplementationID kStartupShutdownProviderImpl{kHostReservedPrefix + 0x711};
inline constexpr ImplementationID kScriptImpl{kHostReservedPrefix + 0x712};            // IScript
inline constexpr ImplementationID kScriptErrorUtilsImpl{kHostReservedPrefix + 0x713};
// Snippets.
inline constexpr ImplementationID kSnippetExportImpl{kHostReservedPrefix + 0x780};
// Import comes in two parts: this one behind the interface that callers use, and
// kSnippetImportCmdImpl with its data for the command. Changing the document inside a command is
// what lets a failed import be undone as a whole.
inline constexpr ImplementationID kSnippetImportImpl{kHostReservedPrefix + 0x781};
inline constexpr ImplementationID kDOMElementImpl{kHostReservedPrefix + 0x782};
inline constexpr ImplementationID kSnippetImportCmdImpl{kHostReservedPrefix + 0x783};
inline constexpr ImplementationID kSnippetImportCmdDataImpl{kHostReservedPrefix + 0x784};
// User interface (host/src/ui).
inline constexpr ImplementationID kCSubjectImpl{kHostReservedPrefix + 0x100};
// These offsets do not match those of the widget classes: 0x108 is kCheckBoxWidgetBoss among the
// classes but kCStringListControlDataImpl here. One control data implementation can serve several
// widget classes, so find the right one by interface and not by number.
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
// Radio buttons have an implementation of their own beside the general tri-state one (0x106). A
// widget class that is to act as a radio button needs this number; with the general one it would
// get plain tri-state control data.
inline constexpr ImplementationID kCRadioButtonControlDataImpl{kHostReservedPrefix + 0x118};
inline constexpr ImplementationID kCTreeViewAdapterImpl{kHostReservedPrefix + 0x119};
inline constexpr ImplementationID kFontMgrImpl{kHostReservedPrefix + 0x11A};
inline constexpr ImplementationID kCursorMgrImpl{kHostReservedPrefix + 0x11B};
inline constexpr ImplementationID kInterfaceColorsImpl{kHostReservedPrefix + 0x11C};
inline constexpr ImplementationID kCEditableDropDownTextImpl{kHostReservedPrefix + 0x130};
inline constexpr ImplementationID kCWindowImpl{kHostReservedPrefix + 0x131};
// Selection, drag and drop (block 0x1A0).
inline constexpr ImplementationID kSelectionManagerImpl{kHostReservedPrefix + 0x1A0};
// Interface and implementation differ in block: IID_ISELECTIONUTILS is the plug-in number 0x16103,
// while the code behind it is reserved at 0x1A1. The same holds for the layout target and layout
// utilities in this group.
inline constexpr ImplementationID kSelectionUtilsImpl{kHostReservedPrefix + 0x1A1};
inline constexpr ImplementationID kLayoutTargetImpl{kHostReservedPrefix + 0x1A2};
inline constexpr ImplementationID kSelectionTextTargetImpl{kHostReservedPrefix + 0x1A5};
inline constexpr ImplementationID kDragDropControllerImpl{kHostReservedPrefix + 0x1A6};
inline constexpr ImplementationID kPageItemDataExchangeHandlerImpl{kHostReservedPrefix + 0x1A7};
inline constexpr ImplementationID kPageItemScrapDataImpl{kHostReservedPrefix + 0x1A8};
inline constexpr ImplementationID kLayoutDragDropSourceImpl{kHostReservedPrefix + 0x1A9};
inline constexpr ImplementationID kLayoutDragDropTargetImpl{kHostReservedPrefix + 0x1AA};
inline constexpr ImplementationID kLayoutUtilsImpl{kHostReservedPrefix + 0x1AB};
inline constexpr ImplementationID kFlavorHelperProviderImpl{kHostReservedPrefix + 0x1AC};
inline constexpr ImplementationID kSetSpreadCmdImpl{kHostReservedPrefix + 0x1AD};
inline constexpr ImplementationID kLayoutCmdDataImpl{kHostReservedPrefix + 0x1AE};

// Documents.
inline constexpr ImplementationID kDocumentSubjectImpl{kHostReservedPrefix + 0x300};
// The two chooser dialogs take 0x3F0 and 0x3F1, at the upper end of the documents' sub-block and
// away from the run that starts at 0x300. CreateObject can give nullptr for their classes when an
// implementation cannot be made, so callers check the result.
inline constexpr ImplementationID kSelectFolderDialogImpl{kHostReservedPrefix + 0x3F0};
inline constexpr ImplementationID kSaveFileDialogImpl{kHostReservedPrefix + 0x3F1};
inline constexpr ImplementationID kMultiColumnTextFrameImpl{kHostReservedPrefix + 0x3C0};
inline constexpr ImplementationID kPathUtilsImpl{kHostReservedPrefix + 0x3C1};
inline constexpr ImplementationID kGeometryFacadeImpl{kHostReservedPrefix + 0x3C2};
inline constexpr ImplementationID kNewPageItemCmdDataImpl{kHostReservedPrefix + 0x3C3};
inline constexpr ImplementationID kGroupCmdDataImpl{kHostReservedPrefix + 0x3C4};
inline constexpr ImplementationID kTransformCmdDataImpl{kHostReservedPrefix + 0x3C5};
inline constexpr ImplementationID kGroupCmdImpl{kHostReservedPrefix + 0x3C7};
inline constexpr ImplementationID kUngroupCmdImpl{kHostReservedPrefix + 0x3C8};
inline constexpr ImplementationID kTransformCmdImpl{kHostReservedPrefix + 0x3C9};
inline constexpr ImplementationID kMoveToSpreadCmdImpl{kHostReservedPrefix + 0x3CA};
inline constexpr ImplementationID kMakeCompoundPathCmdImpl{kHostReservedPrefix + 0x3CB};
inline constexpr ImplementationID kSetVerticalJustificationCmdImpl{kHostReservedPrefix + 0x3D0};
// Page set-up, copy, hierarchy and layer commands.
inline constexpr ImplementationID kPageSizeCmdDataImpl{kHostReservedPrefix + 0x380};
// Page margins and the document's margin preferences are kept apart: this data and
// kSetPageMarginsCmdImpl are for pages, kMarginPrefsCmdDataImpl and kSetMarginPrefsCmdImpl for the
// preferences. Each pair has its own data interface, 0x510 and 0x51F.
inline constexpr ImplementationID kMarginCmdDataImpl{kHostReservedPrefix + 0x381};
inline constexpr ImplementationID kMarginPrefsCmdDataImpl{kHostReservedPrefix + 0x382};
inline constexpr ImplementationID kSetPageSizeCmdImpl{kHostReservedPrefix + 0x384};
inline constexpr ImplementationID kSetPageMarginsCmdImpl{kHostReservedPrefix + 0x385};
inline constexpr ImplementationID kSetMarginPrefsCmdImpl{kHostReservedPrefix + 0x386};
inline constexpr ImplementationID kCopyCmdDataImpl{kHostReservedPrefix + 0x388};
inline constexpr ImplementationID kCopyCmdImpl{kHostReservedPrefix + 0x389};
inline constexpr ImplementationID kDuplicateCmdImpl{kHostReservedPrefix + 0x38A};
inline constexpr ImplementationID kHierarchyCmdDataImpl{kHostReservedPrefix + 0x38C};
inline constexpr ImplementationID kAddToHierarchyCmdImpl{kHostReservedPrefix + 0x38D};
inline constexpr ImplementationID kRemoveFromHierarchyCmdImpl{kHostReservedPrefix + 0x38E};
inline constexpr ImplementationID kNewLayerCmdImpl{kHostReservedPrefix + 0x38F};
// From here to kUIDDataImpl stand general holders of one value: integer, boolean, real, string and
// UID. They have no meaning of their own, so a command that needs just one such value can use them
// instead of a new data interface.
inline constexpr ImplementationID kIntDataImpl{kHostReservedPrefix + 0x301};
inline constexpr ImplementationID kBoolDataImpl{kHostReservedPrefix + 0x302};
inline constexpr ImplementationID kRealDataImpl{kHostReservedPrefix + 0x303};
inline constexpr ImplementationID kStringDataImpl{kHostReservedPrefix + 0x304};
inline constexpr ImplementationID kUIDDataImpl{kHostReservedPrefix + 0x305};
inline constexpr ImplementationID kNewSpreadCmdDataImpl{kHostReservedPrefix + 0x306};
inline constexpr ImplementationID kNewPageCmdDataImpl{kHostReservedPrefix + 0x307};
inline constexpr ImplementationID kApplyMasterCmdDataImpl{kHostReservedPrefix + 0x308};
inline constexpr ImplementationID kNewGuideCmdDataImpl{kHostReservedPrefix + 0x309};
inline constexpr ImplementationID kColorDataImpl{kHostReservedPrefix + 0x30A};
// Holds a swatch UID for an attribute object and is separate from kUIDDataImpl, with its own
// interface, IID_IPERSISTUIDDATA (0x133). Asking an attribute object for IID_IUIDDATA is a
// different query.
inline constexpr ImplementationID kPersistUIDDataImpl{kHostReservedPrefix + 0x30B};
inline constexpr ImplementationID kApplyAttrListDataImpl{kHostReservedPrefix + 0x30C};
inline constexpr ImplementationID kDocumentImpl{kHostReservedPrefix + 0x30D};
inline constexpr ImplementationID kSpreadListImpl{kHostReservedPrefix + 0x30E};
inline constexpr ImplementationID kMasterSpreadListImpl{kHostReservedPrefix + 0x30F};
inline constexpr ImplementationID kPageListImpl{kHostReservedPrefix + 0x310};
inline constexpr ImplementationID kLayerListImpl{kHostReservedPrefix + 0x311};
inline constexpr ImplementationID kDocWorkspaceImpl{kHostReservedPrefix + 0x312};
inline constexpr ImplementationID kPageSetupPrefsImpl{kHostReservedPrefix + 0x313};
inline constexpr ImplementationID kSwatchListImpl{kHostReservedPrefix + 0x314};
inline constexpr ImplementationID kObjectStyleManagerImpl{kHostReservedPrefix + 0x315};
inline constexpr ImplementationID kTableStyleManagerImpl{kHostReservedPrefix + 0x316};
inline constexpr ImplementationID kHierarchyImpl{kHostReservedPrefix + 0x317};
inline constexpr ImplementationID kGeometryImpl{kHostReservedPrefix + 0x318};
inline constexpr ImplementationID kTransformImpl{kHostReservedPrefix + 0x319};
inline constexpr ImplementationID kSpreadImpl{kHostReservedPrefix + 0x31A};
inline constexpr ImplementationID kMasterSpreadImpl{kHostReservedPrefix + 0x31B};
inline constexpr ImplementationID kMasterPageImpl{kHostReservedPrefix + 0x31C};
inline constexpr ImplementationID kMarginsImpl{kHostReservedPrefix + 0x31D};
inline constexpr ImplementationID kSpreadLayerImpl{kHostReservedPrefix + 0x31E};
inline constexpr ImplementationID kDocumentLayerImpl{kHostReservedPrefix + 0x31F};
inline constexpr ImplementationID kGuideDataImpl{kHostReservedPrefix + 0x320};
inline constexpr ImplementationID kSwatchDataImpl{kHostReservedPrefix + 0x321};
inline constexpr ImplementationID kObjectStyleInfoImpl{kHostReservedPrefix + 0x322};
inline constexpr ImplementationID kAppliedObjectStyleImpl{kHostReservedPrefix + 0x323};
inline constexpr ImplementationID kGraphicStyleDescriptorImpl{kHostReservedPrefix + 0x324};
inline constexpr ImplementationID kPathGeometryImpl{kHostReservedPrefix + 0x325};
// Interface, class and implementation of a sequence have the offsets 0x301, 0x309 and 0x326. The
// three belong together although nothing in the numbers shows it.
inline constexpr ImplementationID kCommandSequenceImpl{kHostReservedPrefix + 0x326};
inline constexpr ImplementationID kNewSpreadCmdImpl{kHostReservedPrefix + 0x327};
inline constexpr ImplementationID kNewPageCmdImpl{kHostReservedPrefix + 0x328};
inline constexpr ImplementationID kApplyMasterCmdImpl{kHostReservedPrefix + 0x329};
inline constexpr ImplementationID kNewGuideCmdImpl{kHostReservedPrefix + 0x32A};
inline constexpr ImplementationID kDeleteCmdImpl{kHostReservedPrefix + 0x32B};
inline constexpr ImplementationID kNewColorCmdImpl{kHostReservedPrefix + 0x32C};
inline constexpr ImplementationID kAddSwatchesCmdImpl{kHostReservedPrefix + 0x32D};
inline constexpr ImplementationID kApplyAttrCmdImpl{kHostReservedPrefix + 0x32E};
inline constexpr ImplementationID kStrokeWeightCmdImpl{kHostReservedPrefix + 0x32F};
inline constexpr ImplementationID kApplyObjectStyleCmdImpl{kHostReservedPrefix + 0x330};
inline constexpr ImplementationID kCreateObjectStyleCmdImpl{kHostReservedPrefix + 0x331};
inline constexpr ImplementationID kNewSplineItemCmdImpl{kHostReservedPrefix + 0x332};
inline constexpr ImplementationID kFitFrameToContentCmdImpl{kHostReservedPrefix + 0x333};
inline constexpr ImplementationID kDocumentListImpl{kHostReservedPrefix + 0x334};
// The code that refuses to close a document held by a DocumentInUse. The refusal gives kFailure
// and leaves the document open, so a caller has to look at the result before it drops its own
// pointers.
inline constexpr ImplementationID kDocumentCommandsImpl{kHostReservedPrefix + 0x335};
inline constexpr ImplementationID kDocFileHandlerImpl{kHostReservedPrefix + 0x336};
inline constexpr ImplementationID kDocumentUtilsImpl{kHostReservedPrefix + 0x337};
inline constexpr ImplementationID kLayoutUIUtilsImpl{kHostReservedPrefix + 0x338};
inline constexpr ImplementationID kLayoutControlDataImpl{kHostReservedPrefix + 0x339};
inline constexpr ImplementationID kPageItemTypeUtilsImpl{kHostReservedPrefix + 0x33A};
inline constexpr ImplementationID kGraphicAttributeUtilsImpl{kHostReservedPrefix + 0x33B};
inline constexpr ImplementationID kSwatchUtilsImpl{kHostReservedPrefix + 0x33C};
inline constexpr ImplementationID kObjectStylesUtilsImpl{kHostReservedPrefix + 0x33D};
inline constexpr ImplementationID kGraphicFrameDataImpl{kHostReservedPrefix + 0x33E};
// Transforms, placed images, fitting and buttons (reserved sub-block 0x400..0x43F).
inline constexpr ImplementationID kTransformFacadeImpl{kHostReservedPrefix + 0x400};
// Resizing is a command with its own data, apart from the general transform command at 0x3C9. Both
// have reserved implementations, but only the transform command's class has a plug-in number,
// 0x2C44.
inline constexpr ImplementationID kResizeItemsCmdImpl{kHostReservedPrefix + 0x401};
inline constexpr ImplementationID kResizeItemsCmdDataImpl{kHostReservedPrefix + 0x402};
inline constexpr ImplementationID kImageAttributesImpl{kHostReservedPrefix + 0x403};
inline constexpr ImplementationID kLinkImpl{kHostReservedPrefix + 0x404};
inline constexpr ImplementationID kLinkResourceImpl{kHostReservedPrefix + 0x405};
inline constexpr ImplementationID kLinkManagerImpl{kHostReservedPrefix + 0x406};
inline constexpr ImplementationID kLinkUtilsImpl{kHostReservedPrefix + 0x407};
inline constexpr ImplementationID kURIUtilsImpl{kHostReservedPrefix + 0x408};
inline constexpr ImplementationID kPlaceGunImpl{kHostReservedPrefix + 0x409};
inline constexpr ImplementationID kImportManagerProviderImpl{kHostReservedPrefix + 0x40A};
inline constexpr ImplementationID kImportDefaultsImpl{kHostReservedPrefix + 0x40B};
inline constexpr ImplementationID kImportAndPlaceCmdImpl{kHostReservedPrefix + 0x40C};
inline constexpr ImplementationID kPlacementDataImpl{kHostReservedPrefix + 0x40D};
inline constexpr ImplementationID kImportCmdDataImpl{kHostReservedPrefix + 0x40E};
inline constexpr ImplementationID kClearPlaceGunCmdImpl{kHostReservedPrefix + 0x40F};
inline constexpr ImplementationID kFrameContentFacadeImpl{kHostReservedPrefix + 0x410};
inline constexpr ImplementationID kFitContentPropCmdImpl{kHostReservedPrefix + 0x411};
inline constexpr ImplementationID kFillFrameWithContentCmdImpl{kHostReservedPrefix + 0x412};
inline constexpr ImplementationID kFitContentToFrameCmdImpl{kHostReservedPrefix + 0x413};
inline constexpr ImplementationID kCenterContentInFrameCmdImpl{kHostReservedPrefix + 0x414};
inline constexpr ImplementationID kButtonStateListImpl{kHostReservedPrefix + 0x415};
inline constexpr ImplementationID kButtonStateImpl{kHostReservedPrefix + 0x416};
inline constexpr ImplementationID kButtonTextsImpl{kHostReservedPrefix + 0x417};
inline constexpr ImplementationID kButtonTextUtilsImpl{kHostReservedPrefix + 0x418};
inline constexpr ImplementationID kNewButtonCmdImpl{kHostReservedPrefix + 0x419};
inline constexpr ImplementationID kNewButtonCmdDataImpl{kHostReservedPrefix + 0x41A};
inline constexpr ImplementationID kPNGImportProviderImpl{kHostReservedPrefix + 0x41B};
inline constexpr ImplementationID kJPEGImportProviderImpl{kHostReservedPrefix + 0x41C};
// One service implementation is listed for image import, while providers and previews exist once
// per format. A new format thus needs a provider and a preview number of its own; see whether this
// one can be shared before adding another.
inline constexpr ImplementationID kImageImportServiceImpl{kHostReservedPrefix + 0x41D};
inline constexpr ImplementationID kPNGImportPreviewImpl{kHostReservedPrefix + 0x41E};
inline constexpr ImplementationID kJPEGImportPreviewImpl{kHostReservedPrefix + 0x41F};
inline constexpr ImplementationID kSnippetImportProviderImpl{kHostReservedPrefix + 0x4E1};
inline constexpr ImplementationID kSnippetImportPreviewImpl{kHostReservedPrefix + 0x4E2};

// Rendering and output (host/src/render).
inline constexpr ImplementationID kShapeImpl{kHostReservedPrefix + 0xA00};
// The adornment list has its interface at offset 0xA02 and its implementation at 0xA01. The
// commands that change it follow at 0xA04 and 0xA05, so its changes take part in undo like those
// of other commands.
inline constexpr ImplementationID kPageItemAdornmentListImpl{kHostReservedPrefix + 0xA01};
inline constexpr ImplementationID kPathFillRuleImpl{kHostReservedPrefix + 0xA02};
// A general holder of one ClassID, numbered in the rendering block although its interface,
// IID_ICLASSIDDATA (0x16C), stands in the base group. Its block does not limit it to rendering.
inline constexpr ImplementationID kClassIDDataImpl{kHostReservedPrefix + 0xA03};
inline constexpr ImplementationID kAddPageItemAdornmentCmdImpl{kHostReservedPrefix + 0xA04};
inline constexpr ImplementationID kRemovePageItemAdornmentCmdImpl{kHostReservedPrefix + 0xA05};
inline constexpr ImplementationID kPDFExportStyleListImpl{kHostReservedPrefix + 0xA06};
inline constexpr ImplementationID kPrintStyleListImpl{kHostReservedPrefix + 0xA07};
inline constexpr ImplementationID kPreflightFacadeImpl{kHostReservedPrefix + 0xA08};
inline constexpr ImplementationID kPDFExportPrefsImpl{kHostReservedPrefix + 0xA09};
inline constexpr ImplementationID kPrintDataImpl{kHostReservedPrefix + 0xA0A};
inline constexpr ImplementationID kSWFExportPrefsImpl{kHostReservedPrefix + 0xA0B};
// A general file holder: its interface, IID_ISYSFILEDATA (0xE03), belongs to the documents' row.
// The export commands are given their file through such data, not as a parameter of the command
// call.
inline constexpr ImplementationID kSysFileDataImpl{kHostReservedPrefix + 0xA0C};
inline constexpr ImplementationID kUIFlagDataImpl{kHostReservedPrefix + 0xA0D};
inline constexpr ImplementationID kOutputPagesImpl{kHostReservedPrefix + 0xA0E};
inline constexpr ImplementationID kEPSExportCmdDataImpl{kHostReservedPrefix + 0xA0F};
inline constexpr ImplementationID kPrintObjectImpl{kHostReservedPrefix + 0xA10};
inline constexpr ImplementationID kPrintCmdDataImpl{kHostReservedPrefix + 0xA11};
inline constexpr ImplementationID kSWFExportCmdDataImpl{kHostReservedPrefix + 0xA12};
// The command implementations for PDF, EPS, print, print set-up and SWF run from 0xA13 to 0xA17,
// after the data and preferences they read. The next offset, 0xA18, is taken by the profile list,
// so a new implementation in this block starts at 0xA19.
inline constexpr ImplementationID kPDFExportCmdImpl{kHostReservedPrefix + 0xA13};
inline constexpr ImplementationID kEPSExportCmdImpl{kHostReservedPrefix + 0xA14};
inline constexpr ImplementationID kPrintCmdImpl{kHostReservedPrefix + 0xA15};
inline constexpr ImplementationID kPrintSetupCmdImpl{kHostReservedPrefix + 0xA16};
inline constexpr ImplementationID kSWFExportCmdImpl{kHostReservedPrefix + 0xA17};
inline constexpr ImplementationID kPreflightProfileListImpl{kHostReservedPrefix + 0xA18};

// ---- Services --------------------------------------------------------------------------------
inline constexpr ServiceID kImportProviderService{0x7301};
// This number and the provider's 0x7301 are also PMIIDs, but that is no rule: 0x7304 below is a
// service for which this table has no interface of the same number. Do not form a service
// identifier from an interface identifier.
inline constexpr ServiceID kImportManagerService{0x7303};
inline constexpr ServiceID kOpenFileService{0x7304};
// 0xFF0001 is also the session's number as interface, class and implementation. Only the ServiceID
// kind makes it the start-up service, so it must not be compared as a bare number with identifiers
// of another kind.
inline constexpr ServiceID kStartupShutdownService{kHostReservedPrefix + 0x01};
// IK2ServiceProvider answering it: kFlavorHelperProviderImpl, beside IDragDropTargetFlavorHelper.
inline constexpr ServiceID kDragDropTargetFlavorHelperService{kHostReservedPrefix + 0x1A0};

// ---- Widgets ---------------------------------------------------------------------------------
inline constexpr WidgetID kOKButtonWidgetID{0x602};
// Dialogs find their standard buttons by these two WidgetIDs, 0x602 and 0x603. A plug-in's own
// widget that used one of them in the same dialog could be taken for OK or Cancel.
inline constexpr WidgetID kCancelButton_WidgetID{0x603};

// ---- Plug-ins --------------------------------------------------------------------------------
inline constexpr PluginID kHostPluginID{kHostReservedPrefix};

// ---- Text model: stories, strands, attributes, styles, tables, inline objects ---------------
// Numbers that plug-ins name.
inline constexpr PMIID IID_ICREATEFRAMEDATA{0x203};      // on the create-text-frame command: the new story
// What strands have in common. A particular strand answers this and its own interface as well,
// such as IID_IOWNEDITEMSTRAND, so code that only walks runs can treat all strands alike.
inline constexpr PMIID IID_ISTRAND{0x208};               // any strand: run length at a position
inline constexpr PMIID IID_IOWNEDITEMSTRAND{0x215};      // owned items (inline anchors, tables)
inline constexpr PMIID IID_ISTYLEINFO{0x218};            // a text style's name, based-on, next style
// The same interface serves a style and a command, so the list it gives is either stored
// formatting or formatting still to be applied. Which one it is depends on the object asked.
inline constexpr PMIID IID_ITEXTATTRIBUTES{0x21B};       // a text style's (or a command's) attribute list
// Holds what is to be applied, in contrast to IID_ITEXTATTRIBUTES, the list that a style keeps. On
// the clear and apply commands the two are not interchangeable, as they are different identifiers.
inline constexpr PMIID IID_ITEXTATTRLISTDATA{0x235};     // the attributes an apply-text-attribute command applies
inline constexpr PMIID IID_ITEXTOPTIONS{0x244};          // document text-frame defaults
inline constexpr PMIID IID_ITEXTCOLUMNDATA{0x255};       // on the create-text-frame command: columns, gutter
inline constexpr PMIID IID_IPARASTARTTARGET{0x28E};      // on a text target: sets the paragraph start
inline constexpr PMIID IID_ITEXTATTRUID{0x1B01};         // font family (font group UID)
// Four kinds of attribute share this interface, so the number it returns has no unit by itself. A
// value of 12 is a size for kTextAttrPointSizeBoss and something else for kTextAttrKerningBoss;
// check the ClassID before using it.
inline constexpr PMIID IID_ITEXTATTRREALNUMBER{0x1B06};  // point size, leading, kerning, tracking
inline constexpr PMIID IID_ITEXTATTRALIGN{0x1B09};       // paragraph alignment
inline constexpr PMIID IID_ITEXTATTRFONTSTYLE{0x1B0D};   // font style name
// Shared by position and paragraph start, which are both small codes rather than measures. A code
// of one attribute means nothing for the other, so the attribute's class has to be known here too.
inline constexpr PMIID IID_ITEXTATTRINT16{0x1B0F};       // position (super/subscript), paragraph start
inline constexpr PMIID IID_ITEXTATTRBOOLEAN{0x1B10};     // underline
// The same number as IID_ITEXTFRAMECOLUMN below, 0xCA13: two names for one interface identifier. A
// query by either name gets the same answer, so the two must keep equal values, and an object
// cannot offer two different interfaces under them.
inline constexpr PMIID IID_ITEXTMODELFROMTOP{0xCA13};    // on a text-on-path object: its story
inline constexpr ClassID kOwnedItemStrandBoss{0x215};
// Reserved block (textmodel: +0x800..0x8FF).
inline constexpr PMIID IID_IATTRIBUTESTRAND{kHostReservedPrefix + 0x800};
inline constexpr PMIID IID_ISTRANDOWNER{kHostReservedPrefix + 0x801};
inline constexpr PMIID IID_ISTORYLIST{kHostReservedPrefix + 0x802};
inline constexpr PMIID IID_IITEMLOCKDATA{kHostReservedPrefix + 0x803};
inline constexpr PMIID IID_IDRAWINGSTYLE{kHostReservedPrefix + 0x804};
inline constexpr PMIID IID_ICOMPOSITIONSTYLE{kHostReservedPrefix + 0x805};
inline constexpr PMIID IID_IATTRREPORT{kHostReservedPrefix + 0x806};
inline constexpr PMIID IID_ITEXTADORNMENT{kHostReservedPrefix + 0x807};
inline constexpr PMIID IID_IWAXLINE{kHostReservedPrefix + 0x808};
inline constexpr PMIID IID_IWAXRUN{kHostReservedPrefix + 0x809};
inline constexpr PMIID IID_IWAXGLYPHS{kHostReservedPrefix + 0x80A};
inline constexpr PMIID IID_IFONTGROUP{kHostReservedPrefix + 0x80B};
// Gives the story's stored data to host code. Edits by plug-ins go through the text commands
// instead, since a change made outside a command leaves nothing for undo to restore.
inline constexpr PMIID IID_ITEXTMODELDATA{kHostReservedPrefix + 0x80C};  // host internal: the story's data
inline constexpr PMIID IID_ITABLEFRAMEDATA{kHostReservedPrefix + 0x80D};
inline constexpr PMIID IID_IINLINECMDDATA{kHostReservedPrefix + 0x80E};
inline constexpr PMIID IID_ITEXTEDITDATA{kHostReservedPrefix + 0x80F};    // host internal: text command data
inline constexpr PMIID IID_IINDEXPAGEENTRYDATA{kHostReservedPrefix + 0x810}; // an index entry marker's topic
inline constexpr PMIID IID_IFRAMELIST{kHostReservedPrefix + 0x8F0};       // a story's frames (composition)
// Tracking, paragraph start and baseline shift are reserved classes, apart from the attribute
// classes at 0x1B02 to 0x1B7E. A loop or switch over all text attributes has to take in both
// groups.
inline constexpr ClassID kTextAttrTrackingBoss{kHostReservedPrefix + 0x800};
inline constexpr ClassID kTextAttrParaStartBoss{kHostReservedPrefix + 0x801};
inline constexpr ClassID kTextAttrBaselineShiftBoss{kHostReservedPrefix + 0x802};
inline constexpr ClassID kParaStyleBoss{kHostReservedPrefix + 0x810};
inline constexpr ClassID kCharStyleBoss{kHostReservedPrefix + 0x811};
inline constexpr ClassID kFontGroupBoss{kHostReservedPrefix + 0x812};
inline constexpr ClassID kDrawingStyleBoss{kHostReservedPrefix + 0x813};
// For the first ten text commands the implementation's offset is the class's plus 0x10: insert is
// 0x820 and 0x830, row kind 0x829 and 0x839. The pattern ends there: kNewStoryCmdBoss is 0x82A,
// but 0x83A is kCreateTextFrameCmdImpl. Look the later ones up by name.
inline constexpr ClassID kInsertTextCmdBoss{kHostReservedPrefix + 0x820};
inline constexpr ClassID kDeleteTextCmdBoss{kHostReservedPrefix + 0x821};
inline constexpr ClassID kReplaceTextCmdBoss{kHostReservedPrefix + 0x822};
inline constexpr ClassID kApplyTextAttrCmdBoss{kHostReservedPrefix + 0x823};
inline constexpr ClassID kClearTextAttrCmdBoss{kHostReservedPrefix + 0x824};
inline constexpr ClassID kApplyTextStyleCmdBoss{kHostReservedPrefix + 0x825};
inline constexpr ClassID kSetStoryLockCmdBoss{kHostReservedPrefix + 0x826};
inline constexpr ClassID kTextToTableCmdBoss{kHostReservedPrefix + 0x827};
inline constexpr ClassID kTableToTextCmdBoss{kHostReservedPrefix + 0x828};
inline constexpr ClassID kTableRowKindCmdBoss{kHostReservedPrefix + 0x829};
inline constexpr ClassID kNewStoryCmdBoss{kHostReservedPrefix + 0x82A};
inline constexpr ClassID kCreateTableStyleCmdBoss{kHostReservedPrefix + 0x82B};
inline constexpr ClassID kCreateParaStyleCmdBoss{kHostReservedPrefix + 0x82D};
inline constexpr ClassID kNewFontGroupCmdBoss{kHostReservedPrefix + 0x82C};
// The class offsets 0x820 to 0x82E are all in use, although 0x82C stands after 0x82D in the text.
// The next command class in this run is 0x82F.
inline constexpr ClassID kInsertTextMarkerCmdBoss{kHostReservedPrefix + 0x82E};
// Implementations (textmodel block).
inline constexpr ImplementationID kTextStoryImpl{kHostReservedPrefix + 0x800};
inline constexpr ImplementationID kTextModelCmdsImpl{kHostReservedPrefix + 0x801};
inline constexpr ImplementationID kStoryLockDataImpl{kHostReservedPrefix + 0x802};
inline constexpr ImplementationID kCharStrandImpl{kHostReservedPrefix + 0x803};
inline constexpr ImplementationID kParaStrandImpl{kHostReservedPrefix + 0x804};
inline constexpr ImplementationID kOwnedItemStrandImpl{kHostReservedPrefix + 0x805};
inline constexpr ImplementationID kStrandOwnerImpl{kHostReservedPrefix + 0x806};
inline constexpr ImplementationID kStoryListImpl{kHostReservedPrefix + 0x807};
// One implementation for attributes whose value is a real number, so a change to it reaches point
// size, leading, kerning and tracking together. The attribute classes differ by ClassID, not by
// the code that holds the value.
inline constexpr ImplementationID kTextAttrRealNumberImpl{kHostReservedPrefix + 0x808};
inline constexpr ImplementationID kTextAttrUIDImpl{kHostReservedPrefix + 0x809};
inline constexpr ImplementationID kTextAttrFontStyleImpl{kHostReservedPrefix + 0x80A};
inline constexpr ImplementationID kTextAttrInt16Impl{kHostReservedPrefix + 0x80B};
inline constexpr ImplementationID kTextAttrBooleanImpl{kHostReservedPrefix + 0x80C};
inline constexpr ImplementationID kTextAttrAlignImpl{kHostReservedPrefix + 0x80D};
inline constexpr ImplementationID kHostAttrReportImpl{kHostReservedPrefix + 0x80E};
inline constexpr ImplementationID kStyleInfoImpl{kHostReservedPrefix + 0x80F};
inline constexpr ImplementationID kTextAttributesImpl{kHostReservedPrefix + 0x810};
inline constexpr ImplementationID kParaStyleManagerImpl{kHostReservedPrefix + 0x811};
inline constexpr ImplementationID kCharStyleManagerImpl{kHostReservedPrefix + 0x812};
inline constexpr ImplementationID kDocFontMgrImpl{kHostReservedPrefix + 0x813};
inline constexpr ImplementationID kFontGroupImpl{kHostReservedPrefix + 0x814};
inline constexpr ImplementationID kTextOptionsImpl{kHostReservedPrefix + 0x815};
inline constexpr ImplementationID kDrawingStyleImpl{kHostReservedPrefix + 0x816};
inline constexpr ImplementationID kInlineDataImpl{kHostReservedPrefix + 0x817};
inline constexpr ImplementationID kTextTargetImpl{kHostReservedPrefix + 0x818};
inline constexpr ImplementationID kParaStartTargetImpl{kHostReservedPrefix + 0x819};
inline constexpr ImplementationID kTextAttrUtilsImpl{kHostReservedPrefix + 0x81A};
inline constexpr ImplementationID kTextUtilsImpl{kHostReservedPrefix + 0x81B};
inline constexpr ImplementationID kTableUtilsImpl{kHostReservedPrefix + 0x81C};
inline constexpr ImplementationID kTableModelImpl{kHostReservedPrefix + 0x81D};
inline constexpr ImplementationID kTableCommandsImpl{kHostReservedPrefix + 0x81E};
inline constexpr ImplementationID kTextEditCmdDataImpl{kHostReservedPrefix + 0x81F};
inline constexpr ImplementationID kTextAttrListDataImpl{kHostReservedPrefix + 0x820};
inline constexpr ImplementationID kCreateFrameDataImpl{kHostReservedPrefix + 0x821};
inline constexpr ImplementationID kTextColumnDataImpl{kHostReservedPrefix + 0x822};
inline constexpr ImplementationID kRangeDataImpl{kHostReservedPrefix + 0x823};
inline constexpr ImplementationID kHyperlinkMarkerDataImpl{kHostReservedPrefix + 0x824};
inline constexpr ImplementationID kIndexPageEntryDataImpl{kHostReservedPrefix + 0x825};
inline constexpr ImplementationID kInsertTextCmdImpl{kHostReservedPrefix + 0x830};
inline constexpr ImplementationID kDeleteTextCmdImpl{kHostReservedPrefix + 0x831};
inline constexpr ImplementationID kReplaceTextCmdImpl{kHostReservedPrefix + 0x832};
inline constexpr ImplementationID kApplyTextAttrCmdImpl{kHostReservedPrefix + 0x833};
inline constexpr ImplementationID kClearTextAttrCmdImpl{kHostReservedPrefix + 0x834};
inline constexpr ImplementationID kApplyTextStyleCmdImpl{kHostReservedPrefix + 0x835};
inline constexpr ImplementationID kSetStoryLockCmdImpl{kHostReservedPrefix + 0x836};
inline constexpr ImplementationID kTextToTableCmdImpl{kHostReservedPrefix + 0x837};
inline constexpr ImplementationID kTableToTextCmdImpl{kHostReservedPrefix + 0x838};
inline constexpr ImplementationID kTableRowKindCmdImpl{kHostReservedPrefix + 0x839};
inline constexpr ImplementationID kCreateTextFrameCmdImpl{kHostReservedPrefix + 0x83A};
inline constexpr ImplementationID kChangeToInlineCmdImpl{kHostReservedPrefix + 0x83B};
// The only implementation identifier here for creating text styles, though there are two command
// classes, kCreateCharStyleCmdBoss and kCreateParaStyleCmdBoss. Table styles have their own, at
// 0x83D.
inline constexpr ImplementationID kCreateTextStyleCmdImpl{kHostReservedPrefix + 0x83C};
inline constexpr ImplementationID kCreateTableStyleCmdImpl{kHostReservedPrefix + 0x83D};
inline constexpr ImplementationID kNewFontGroupCmdImpl{kHostReservedPrefix + 0x83E};
// Fills the last offset of the run 0x830 to 0x83F. A further command implementation goes on at
// 0x840, which is still inside the text model's block ending at 0x8FF.
inline constexpr ImplementationID kInsertTextMarkerCmdImpl{kHostReservedPrefix + 0x83F};

// ---- Text frames and composition (compose block: +0x900..0x97F) ------------------------------
// A frame of a story's thread (also the text-on-path object's interface that gives its story).
inline constexpr PMIID IID_ITEXTFRAMECOLUMN{0xCA13};
inline constexpr PMIID IID_ITEXTCOLUMNSIZER{kHostReservedPrefix + 0x901};
inline constexpr PMIID IID_ITEXTINSET{kHostReservedPrefix + 0x902};
inline constexpr PMIID IID_IWAXSTRAND{kHostReservedPrefix + 0x903};
// Kept for the host because it describes the result of composing a story, which is worked out from
// text and frames. It is derived data: a change to the text or to a frame makes it out of date
// until the story is composed again.
inline constexpr PMIID IID_ICOMPOSITIONSTATE{kHostReservedPrefix + 0x904}; // host internal: a story's composition
// Names the arguments of a frame options command, whereas IID_ITEXTOPTIONS (0x244) gives the
// document's defaults for text frames. Setting one does not set the other.
inline constexpr PMIID IID_ITEXTFRAMEOPTIONSDATA{kHostReservedPrefix + 0x905};
inline constexpr ClassID kTextUnlinkCmdBoss{kHostReservedPrefix + 0x900};
inline constexpr ClassID kAddTextOnPathCmdBoss{kHostReservedPrefix + 0x901};
inline constexpr ImplementationID kFrameListImpl{kHostReservedPrefix + 0x900};
inline constexpr ImplementationID kFrameListComposerImpl{kHostReservedPrefix + 0x901};
inline constexpr ImplementationID kCompositionStateImpl{kHostReservedPrefix + 0x902};
inline constexpr ImplementationID kWaxStrandImpl{kHostReservedPrefix + 0x903};
inline constexpr ImplementationID kTextFrameColumnImpl{kHostReservedPrefix + 0x904};
inline constexpr ImplementationID kTextColumnSizerImpl{kHostReservedPrefix + 0x905};
inline constexpr ImplementationID kTextInsetImpl{kHostReservedPrefix + 0x906};
// A second implementation for insets beside kTextInsetImpl, while the table has one inset
// interface, IID_ITEXTINSET. A class must be bound to one of the two, and a query by interface
// does not show which.
inline constexpr ImplementationID kFrameTextInsetImpl{kHostReservedPrefix + 0x907};
inline constexpr ImplementationID kTextFrameOptionsImpl{kHostReservedPrefix + 0x908};
inline constexpr ImplementationID kTextFrameOptionsDataImpl{kHostReservedPrefix + 0x909};
inline constexpr ImplementationID kRectCmdDataImpl{kHostReservedPrefix + 0x90A};
inline constexpr ImplementationID kTextLinkCmdImpl{kHostReservedPrefix + 0x90B};
inline constexpr ImplementationID kTextUnlinkCmdImpl{kHostReservedPrefix + 0x90C};
inline constexpr ImplementationID kFrameOptionsCmdImpl{kHostReservedPrefix + 0x90D};
inline constexpr ImplementationID kInsetFrameCmdImpl{kHostReservedPrefix + 0x90E};
inline constexpr ImplementationID kTextOnPathImpl{kHostReservedPrefix + 0x90F};
inline constexpr ImplementationID kTOPFrameDataImpl{kHostReservedPrefix + 0x910};
// The composition block runs to offset 0x97F and this is its highest number in use, so new
// implementations of this subject start at 0x912.
inline constexpr ImplementationID kAddTextOnPathCmdImpl{kHostReservedPrefix + 0x911};

// ---- Rendering: fonts for drawing, text adornments (adorn block: +0xC00..0xC3F) ---------------
inline constexpr PMIID IID_IPMFONT{kHostReservedPrefix + 0xC00};
// A font at a given size or setting, next to the font itself at 0xC00. This block ends at 0xC3F,
// because 0xC40 begins the output block.
inline constexpr PMIID IID_IFONTINSTANCE{kHostReservedPrefix + 0xC01};

// ---- Opening documents by command, page-item utilities (docaudit block: +0xB40..0xB7F) -------
// The change and protocol that page-item changes are told to a document's observers with.
inline constexpr ClassID kPageItemChangedMessage{0x2CCF};
// Passed as the protocol of a notification, together with kPageItemChangedMessage as the change.
// An observer has to be attached under this protocol to hear of page items; one attached under
// IID_IDOCUMENT listens to a different one.
inline constexpr PMIID IID_IPAGEITEMCHANGEPROTOCOL{0x2C1F};
inline constexpr ClassID kOpenFileManagerBoss{kHostReservedPrefix + 0xB40}; // provider of the open-file service
inline constexpr ImplementationID kOpenFileCmdImpl{kHostReservedPrefix + 0xB40};
inline constexpr ImplementationID kOpenFileCmdDataImpl{kHostReservedPrefix + 0xB41};
// The command's class has a plug-in number, 0x1D01C, and only its implementation is in this block.
// The open-file command is split in the same way, with its class at 0xE05.
inline constexpr ImplementationID kOpenLayoutWindowCmdImpl{kHostReservedPrefix + 0xB42};
inline constexpr ImplementationID kOpenFileProviderImpl{kHostReservedPrefix + 0xB43};
inline constexpr ImplementationID kOpenManagerImpl{kHostReservedPrefix + 0xB44};
inline constexpr ImplementationID kPageItemUtilsImpl{kHostReservedPrefix + 0xB45};
// Single or facing pages of a document (IIntData 1 or 2, item list: the document).
inline constexpr ClassID kSetPagesPerSpreadCmdBoss{kHostReservedPrefix + 0xB41};
// The implementation is 0xB46 while its class is 0xB41. As an ImplementationID, 0xB41 is
// kOpenFileCmdDataImpl, so the class's offset must not be reused to find the code.
inline constexpr ImplementationID kSetPagesPerSpreadCmdImpl{kHostReservedPrefix + 0xB46};
// Text frames to outlines (IOutlineUtils, 0x13B02).
inline constexpr ClassID kCreateOutlinesCmdBoss{kHostReservedPrefix + 0xB42};
inline constexpr ImplementationID kCreateOutlinesCmdImpl{kHostReservedPrefix + 0xB47};
// The helper that callers reach through IID_IOUTLINEUTILS, apart from the command
// kCreateOutlinesCmdImpl that changes the document. Replacing frames by outlines belongs in the
// command, so that it can be undone.
inline constexpr ImplementationID kOutlineUtilsImpl{kHostReservedPrefix + 0xB48};

// ---- Output preferences and commands (outprefs block: +0xC40..0xC7F) ---------------------------
// On the PDF export command: a stream that takes the PDF in place of the command's file.
inline constexpr PMIID IID_IOUTPUTSTREAMDATA{0x10014};
// On a document's workspace: the workspace as the print object takes it (the job's document).
inline constexpr PMIID IID_IPRINTWORKSPACE{0x1F05};
// Stands behind IID_IOUTPUTSTREAMDATA, whose number, 0x10014, is a plain one above 0xFFFF. It is
// still far below the reserved block at 0xFF0000, so the two ranges do not meet.
inline constexpr ImplementationID kOutputStreamDataImpl{kHostReservedPrefix + 0xC40};
// The highest reserved offset in the table, 0xC41, in a block that runs to 0xC7F. Its interface,
// 0x1F05, lies in the row of the colour and swatch identifiers, so look there too before adding a
// number to that row.
inline constexpr ImplementationID kPrintWorkspaceImpl{kHostReservedPrefix + 0xC41};
