// The text model's classes: stories and strands, attributes, styles, fonts, inline objects,
// tables, text targets and the text commands; and what it adds to documents and utilities.

#include "objectmodel/HostModules.h"

#include <vector>

namespace kx {

// These functions are defined in other source files and declared here by hand, so name, return
// type and namespace must match the definitions or the link fails. They stand outside the unnamed
// namespace for the same reason. A new list needs a declaration here and an entry in the loop of
// TextClassesFactories.
const std::vector<ImplementationFactory>& StoryFactories();
const std::vector<ImplementationFactory>& TextAttributeFactories();
const std::vector<ImplementationFactory>& TextStyleFactories();
const std::vector<ImplementationFactory>& TextDocumentFactories();
const std::vector<ImplementationFactory>& TextCommandFactories();
const std::vector<ImplementationFactory>& TextInlineFactories();
const std::vector<ImplementationFactory>& TextMarkerFactories();
const std::vector<ImplementationFactory>& TextTableFactories();
const std::vector<ImplementationFactory>& TextUtilityFactories();
const std::vector<ImplementationFactory>& DrawingStyleFactories();

namespace {

// Joins the separate lists into the one list that the registration at the end of the file hands
// over.
const std::vector<ImplementationFactory>& TextClassesFactories()
{
    // The lambda runs once, on the first call, and its result initializes the static. Later calls
    // return the same vector.
    static const std::vector<ImplementationFactory> factories = [] {
        std::vector<ImplementationFactory> all;
        // The loop goes over pointers because a braced list of vectors would copy each of them
        // first. Only the factories themselves are copied, in the order in which the lists are
        // named.
        for (const auto* list : {&StoryFactories(), &TextAttributeFactories(), &TextStyleFactories(),
                 &TextDocumentFactories(), &TextCommandFactories(), &TextInlineFactories(), &TextMarkerFactories(), &TextTableFactories(),
                 &TextUtilityFactories(), &DrawingStyleFactories()})
            all.insert(all.end(), list->begin(), list->end());
        return all;
    }();
    return factories;
}

// Each entry ties an interface ID to the implementation that answers it. The three work together
// on one story: the commands implementation asks the same boss for its ITextModel, and the text
// commands ask it for its lock data. Without the lock entry a story would count as unlocked and
// SetStoryLockCmd would fail.
constexpr InterfaceEntry kStoryInterfaces[] = {
    {IID_ITEXTMODEL, kTextStoryImpl},
    {IID_ITEXTMODELCMDS, kTextModelCmdsImpl},
    {IID_IITEMLOCKDATA, kStoryLockDataImpl},
};
// Used by both the character and the paragraph strand class, so a change here affects both.
constexpr InterfaceEntry kAttributeStrandInterfaces[] = {
    {IID_ISTRANDOWNER, kStrandOwnerImpl},
    {IID_ISTRAND, kCharStrandImpl},
    {IID_IATTRIBUTESTRAND, kParaStrandImpl},
};
// Plug-ins ask the owned-item strand for 0x208 as well as 0x215: both give IOwnedItemStrand.
constexpr InterfaceEntry kOwnedItemStrandInterfaces[] = {
    {IID_ISTRANDOWNER, kStrandOwnerImpl},
    {IID_ISTRAND, kOwnedItemStrandImpl},
    {IID_IOWNEDITEMSTRAND, kOwnedItemStrandImpl},
};
// Shared by point size, leading, kerning, tracking and baseline shift; TextAttrRealNumber picks
// its default by class. Like the other attribute tables it pairs a value with the report. The
// report matters: ReportSays takes a missing one as true, so without this entry an override would
// outlast a style change even when all overrides are to be removed.
constexpr InterfaceEntry kRealAttrInterfaces[] = {
    {IID_ITEXTATTRREALNUMBER, kTextAttrRealNumberImpl}, {IID_IATTRREPORT, kHostAttrReportImpl}};
// The font family is held as a UID, while the font style below is held by name.
constexpr InterfaceEntry kUIDAttrInterfaces[] = {{IID_ITEXTATTRUID, kTextAttrUIDImpl}, {IID_IATTRREPORT, kHostAttrReportImpl}};
constexpr InterfaceEntry kFontStyleAttrInterfaces[] = {
    {IID_ITEXTATTRFONTSTYLE, kTextAttrFontStyleImpl}, {IID_IATTRREPORT, kHostAttrReportImpl}};
// Serves two classes of different kinds: position is a character attribute and paragraph start a
// paragraph attribute. The report tells them apart by class, not by this table.
constexpr InterfaceEntry kInt16AttrInterfaces[] = {
    {IID_ITEXTATTRINT16, kTextAttrInt16Impl}, {IID_IATTRREPORT, kHostAttrReportImpl}};
constexpr InterfaceEntry kBooleanAttrInterfaces[] = {
    {IID_ITEXTATTRBOOLEAN, kTextAttrBooleanImpl}, {IID_IATTRREPORT, kHostAttrReportImpl}};
// Alignment has its own value interface, which gives the value both as an enum and as an int32.
constexpr InterfaceEntry kAlignAttrInterfaces[] = {
    {IID_ITEXTATTRALIGN, kTextAttrAlignImpl}, {IID_IATTRREPORT, kHostAttrReportImpl}};
// Paragraph and character styles have the same interfaces and differ only in class.
// ApplyTextStyleCmd relies on that class to refuse a character style for paragraphs, and the
// reverse.
constexpr InterfaceEntry kStyleInterfaces[] = {{IID_ISTYLEINFO, kStyleInfoImpl}, {IID_ITEXTATTRIBUTES, kTextAttributesImpl}};
constexpr InterfaceEntry kFontGroupInterfaces[] = {{IID_IFONTGROUP, kFontGroupImpl}};
constexpr InterfaceEntry kDrawingStyleInterfaces[] = {{IID_IDRAWINGSTYLE, kDrawingStyleImpl}};
// Lists only what an inline adds, since kInlineBoss has kPageItemBoss as its parent. It is the one
// class in this file with a parent that is not a command.
constexpr InterfaceEntry kInlineInterfaces[] = {{IID_IINLINEDATA, kInlineDataImpl}};
constexpr InterfaceEntry kHyperlinkMarkerInterfaces[] = {{IID_IHYPERLINKMARKERDATA, kHyperlinkMarkerDataImpl}};
constexpr InterfaceEntry kIndexPageEntryInterfaces[] = {{IID_IINDEXPAGEENTRYDATA, kIndexPageEntryDataImpl}};
// The table model and its commands sit on the same boss, as the text model and its commands do on
// the story.
constexpr InterfaceEntry kTableInterfaces[] = {{IID_ITABLEMODEL, kTableModelImpl}, {IID_ITABLECOMMANDS, kTableCommandsImpl}};
constexpr InterfaceEntry kTextTargetInterfaces[] = {
    {IID_ITEXTTARGET, kTextTargetImpl}, {IID_IPARASTARTTARGET, kParaStartTargetImpl}};
// The pattern of the text commands: an ICommand implementation that does the work and a TextEdit
// that tells it what to do. MakeTextCommand fills the edit data and gives up the command if it
// cannot get it, so a command built that way needs the second entry.
constexpr InterfaceEntry kInsertTextCmdInterfaces[] = {{IID_ICOMMAND, kInsertTextCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
constexpr InterfaceEntry kDeleteTextCmdInterfaces[] = {{IID_ICOMMAND, kDeleteTextCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
constexpr InterfaceEntry kReplaceTextCmdInterfaces[] = {
    {IID_ICOMMAND, kReplaceTextCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
// Has a third interface because the attributes to apply travel as a list beside the TextEdit.
// ApplyTextAttrCmd fails when the list interface is absent.
constexpr InterfaceEntry kApplyTextAttrCmdInterfaces[] = {{IID_ICOMMAND, kApplyTextAttrCmdImpl},
    {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}, {IID_ITEXTATTRLISTDATA, kTextAttrListDataImpl}};
// Needs no attribute list: the class to clear is a field of the TextEdit, and kInvalidClass there
// stands for all of them.
constexpr InterfaceEntry kClearTextAttrCmdInterfaces[] = {
    {IID_ICOMMAND, kClearTextAttrCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
// The style's UID, the strand and the two flags for removing overrides are all fields of the
// TextEdit.
constexpr InterfaceEntry kApplyTextStyleCmdInterfaces[] = {
    {IID_ICOMMAND, kApplyTextStyleCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
// Only the two lock flags of the TextEdit are used. The command writes them to the lock data of
// the story, not to anything on its own boss.
constexpr InterfaceEntry kSetStoryLockCmdInterfaces[] = {
    {IID_ICOMMAND, kSetStoryLockCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
// The three table commands that follow take their input as a TextEdit too, so the fields of that
// struct are shared by more than the text commands.
constexpr InterfaceEntry kTextToTableCmdInterfaces[] = {
    {IID_ICOMMAND, kTextToTableCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
constexpr InterfaceEntry kTableToTextCmdInterfaces[] = {
    {IID_ICOMMAND, kTableToTextCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
constexpr InterfaceEntry kTableRowKindCmdInterfaces[] = {
    {IID_ICOMMAND, kTableRowKindCmdImpl}, {IID_ITEXTEDITDATA, kTextEditCmdDataImpl}};
// Takes its input through three separate data interfaces and lists no TextEdit, unlike the
// commands above.
constexpr InterfaceEntry kCreateTextFrameCmdInterfaces[] = {{IID_ICOMMAND, kCreateTextFrameCmdImpl},
    {IID_INEWPAGEITEMCMDDATA, kNewPageItemCmdDataImpl}, {IID_ITEXTCOLUMNDATA, kTextColumnDataImpl},
    {IID_ICREATEFRAMEDATA, kCreateFrameDataImpl}};
constexpr InterfaceEntry kChangeToInlineCmdInterfaces[] = {{IID_ICOMMAND, kChangeToInlineCmdImpl}, {IID_IRANGEDATA, kRangeDataImpl}};
// The range, a class ID and a string are kept in separate general data interfaces, so no data
// class is needed for this command alone.
constexpr InterfaceEntry kInsertTextMarkerCmdInterfaces[] = {{IID_ICOMMAND, kInsertTextMarkerCmdImpl},
    {IID_IRANGEDATA, kRangeDataImpl}, {IID_ICLASSIDDATA, kClassIDDataImpl}, {IID_ISTRINGDATA, kStringDataImpl}};
// Used by the commands for both kinds of style. The command carries the same two implementations
// as a style boss, so a style's info and attributes can be set on the command in the form the
// style itself holds them.
constexpr InterfaceEntry kCreateStyleCmdInterfaces[] = {{IID_ICOMMAND, kCreateTextStyleCmdImpl},
    {IID_ISTYLEINFO, kStyleInfoImpl}, {IID_ITEXTATTRIBUTES, kTextAttributesImpl}};
// This command and the font group command below list a single string as their input.
constexpr InterfaceEntry kCreateTableStyleCmdInterfaces[] = {
    {IID_ICOMMAND, kCreateTableStyleCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}};
constexpr InterfaceEntry kNewFontGroupCmdInterfaces[] = {{IID_ICOMMAND, kNewFontGroupCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kTextClassesClasses[] = {
    {kTextStoryBoss, kInvalidClass, kStoryInterfaces, "kTextStoryBoss"},
    {kCharAttrStrandBoss, kInvalidClass, kAttributeStrandInterfaces, "kCharAttrStrandBoss"},
    {kParaAttrStrandBoss, kInvalidClass, kAttributeStrandInterfaces, "kParaAttrStrandBoss"},
    {kOwnedItemStrandBoss, kInvalidClass, kOwnedItemStrandInterfaces, "kOwnedItemStrandBoss"},
    {kTextAttrPointSizeBoss, kInvalidClass, kRealAttrInterfaces, "kTextAttrPointSizeBoss"},
    {kTextAttrLeadingBoss, kInvalidClass, kRealAttrInterfaces, "kTextAttrLeadingBoss"},
    {kTextAttrKerningBoss, kInvalidClass, kRealAttrInterfaces, "kTextAttrKerningBoss"},
    {kTextAttrTrackingBoss, kInvalidClass, kRealAttrInterfaces, "kTextAttrTrackingBoss"},
    {kTextAttrBaselineShiftBoss, kInvalidClass, kRealAttrInterfaces, "kTextAttrBaselineShiftBoss"},
    {kTextAttrFontFamilyBoss, kInvalidClass, kUIDAttrInterfaces, "kTextAttrFontFamilyBoss"},
    {kTextAttrFontStyleBoss, kInvalidClass, kFontStyleAttrInterfaces, "kTextAttrFontStyleBoss"},
    {kTextAttrPositionBoss, kInvalidClass, kInt16AttrInterfaces, "kTextAttrPositionBoss"},
    {kTextAttrUnderlineBoss, kInvalidClass, kBooleanAttrInterfaces, "kTextAttrUnderlineBoss"},
    {kTextAttrAlignmentBoss, kInvalidClass, kAlignAttrInterfaces, "kTextAttrAlignmentBoss"},
    {kTextAttrParaStartBoss, kInvalidClass, kInt16AttrInterfaces, "kTextAttrParaStartBoss"},
    {kParaStyleBoss, kInvalidClass, kStyleInterfaces, "kParaStyleBoss"},
    {kCharStyleBoss, kInvalidClass, kStyleInterfaces, "kCharStyleBoss"},
    {kFontGroupBoss, kInvalidClass, kFontGroupInterfaces, "kFontGroupBoss"},
    {kDrawingStyleBoss, kInvalidClass, kDrawingStyleInterfaces, "kDrawingStyleBoss"},
    {kInlineBoss, kPageItemBoss, kInlineInterfaces, "kInlineBoss"},
    {kHyperlinkTextDestinationMarkerBoss, kInvalidClass, kHyperlinkMarkerInterfaces,
        "kHyperlinkTextDestinationMarkerBoss"},
    {kIndexPageEntryBoss, kInvalidClass, kIndexPageEntryInterfaces, "kIndexPageEntryBoss"},
    {kTableModelBoss, kInvalidClass, kTableInterfaces, "kTableModelBoss"},
    {kTextTargetBoss, kInvalidClass, kTextTargetInterfaces, "kTextTargetBoss"},
    {kInsertTextCmdBoss, kCommandBoss, kInsertTextCmdInterfaces, "kInsertTextCmdBoss"},
    {kDeleteTextCmdBoss, kCommandBoss, kDeleteTextCmdInterfaces, "kDeleteTextCmdBoss"},
    {kReplaceTextCmdBoss, kCommandBoss, kReplaceTextCmdInterfaces, "kReplaceTextCmdBoss"},
    {kApplyTextAttrCmdBoss, kCommandBoss, kApplyTextAttrCmdInterfaces, "kApplyTextAttrCmdBoss"},
    {kClearTextAttrCmdBoss, kCommandBoss, kClearTextAttrCmdInterfaces, "kClearTextAttrCmdBoss"},
    {kApplyTextStyleCmdBoss, kCommandBoss, kApplyTextStyleCmdInterfaces, "kApplyTextStyleCmdBoss"},
    {kSetStoryLockCmdBoss, kCommandBoss, kSetStoryLockCmdInterfaces, "kSetStoryLockCmdBoss"},
    {kTextToTableCmdBoss, kCommandBoss, kTextToTableCmdInterfaces, "kTextToTableCmdBoss"},
    {kTableToTextCmdBoss, kCommandBoss, kTableToTextCmdInterfaces, "kTableToTextCmdBoss"},
    {kTableRowKindCmdBoss, kCommandBoss, kTableRowKindCmdInterfaces, "kTableRowKindCmdBoss"},
    {kCreateTextFrameCmdBoss, kCommandBoss, kCreateTextFrameCmdInterfaces, "kCreateTextFrameCmdBoss"},
    {kChangeToInlineCmdBoss, kCommandBoss, kChangeToInlineCmdInterfaces, "kChangeToInlineCmdBoss"},
    {kInsertTextMarkerCmdBoss, kCommandBoss, kInsertTextMarkerCmdInterfaces, "kInsertTextMarkerCmdBoss"},
    {kCreateCharStyleCmdBoss, kCommandBoss, kCreateStyleCmdInterfaces, "kCreateCharStyleCmdBoss"},
    {kCreateParaStyleCmdBoss, kCommandBoss, kCreateStyleCmdInterfaces, "kCreateParaStyleCmdBoss"},
    {kCreateTableStyleCmdBoss, kCommandBoss, kCreateTableStyleCmdInterfaces, "kCreateTableStyleCmdBoss"},
    {kNewFontGroupCmdBoss, kCommandBoss, kNewFontGroupCmdInterfaces, "kNewFontGroupCmdBoss"},
};

// The story list goes on the document itself, while the style and font managers below go on the
// document's workspace.
constexpr InterfaceEntry kDocAddIns[] = {{IID_ISTORYLIST, kStoryListImpl}};
// Paragraph and character styles have separate managers under separate interface IDs, so code that
// wants a style has to ask for the right kind.
constexpr InterfaceEntry kTextClassesWorkspaceAddIns[] = {
    {IID_IPARASTYLES, kParaStyleManagerImpl},
    {IID_ICHARSTYLES, kCharStyleManagerImpl},
    {IID_IDOCFONTMGR, kDocFontMgrImpl},
    {IID_ITEXTOPTIONS, kTextOptionsImpl},
};
constexpr InterfaceEntry kTextClassesUtilsAddIns[] = {
    {IID_ITEXTATTRUTILS, kTextAttrUtilsImpl},
    {IID_ITEXTUTILS, kTextUtilsImpl},
    {IID_ITABLEUTILS, kTableUtilsImpl},
};

// Adds interfaces to three classes that are not described in the class table above. Classes that
// belong to the text model get their interfaces there instead.
constexpr AddInDescription kTextClassesAddIns[] = {
    {kDocBoss, kDocAddIns},
    {kDocWorkspaceBoss, kTextClassesWorkspaceAddIns},
    {kUtilsBoss, kTextClassesUtilsAddIns},
};

// Nothing refers to this object by name; its construction during program start is what hands over
// the factories, the classes and the add-ins, in that order. The constexpr tables are ready before
// any such initialization runs, and the factory list is built by the call made here.
const HostModuleRegistration textClassesRegistration{{TextClassesFactories(), kTextClassesClasses, kTextClassesAddIns}};

} // namespace

} // namespace kx
