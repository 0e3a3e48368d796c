/*
 * Describes the plug-in to its host as constant tables: its classes with their interfaces, its two
 * dialogs, its actions and its menu entries. The tables refer to each other by ID and by array,
 * and kQMSEResources at the end gathers them into the one object that other code can reach. A
 * button's behaviour is found by following its widget to its class, the class to its interface
 * table, and that table to an observer implementation. Arrays of child widgets stand before the
 * panel that holds them, because a constant has to be declared before it is used.
 */
#include "HostIDs.h"
#include "PlugInResources.h"
#include "QMSEID.h"

namespace
{

// Each entry pairs an interface ID with the implementation that serves it. A class answers for the
// interfaces in its table besides those of its parent class, if it has one.
constexpr InterfaceEntry kActionInterfaces[] = {{IID_IACTIONCOMPONENT, kQMSEActionComponentImpl}};
// The settings dialog has an observer beside its controller, because it reacts to changes in its
// widgets while it is open.
constexpr InterfaceEntry kDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kQMSEDialogControllerImpl},
    {IID_IOBSERVER, kQMSEDialogObserverImpl},
};
// Only a controller here: the small name dialog adds no observer of its own.
constexpr InterfaceEntry kNewBaseInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kQMSENewBaseDialogControllerImpl}};
// The implementation ID is the one that CREATE_PMINTERFACE ties to QMSERemote in QMSERemote.cpp;
// the two have to agree for another plug-in to get the dialog through this class.
constexpr InterfaceEntry kRemoteInterfaces[] = {{IID_IQMSEREMOTE, kQMSERemoteImpl}};
// Makes a one-entry table that gives a button class its own observer. The semicolon is part of the
// macro, so the uses below have none.
#define QMSE_BUTTON(name, impl) constexpr InterfaceEntry name[] = {{IID_IOBSERVER, impl}};
// For example, this line defines kItemFolderButton as an array whose single entry pairs
// IID_IOBSERVER with kQMSEItemFolderPathObserverImpl; kClasses then hands it to
// kQMSEItemFolderPathButtonBoss. A new button with an action of its own needs a line here, a row
// in kClasses and a widget that names the class.
QMSE_BUTTON(kItemFolderButton, kQMSEItemFolderPathObserverImpl)
QMSE_BUTTON(kImageFolderButton, kQMSEImageFolderPathObserverImpl)
QMSE_BUTTON(kRefreshButton, kQMSERefreshObserverImpl)
QMSE_BUTTON(kFileBaseButton, kQMSEFileBasePathObserverImpl)
QMSE_BUTTON(kWordStylingButton, kQMSEWordStylingFileObserverImpl)
QMSE_BUTTON(kTemplateButton, kQMSEInDesignTemplatePathObserverImpl)
QMSE_BUTTON(kScriptFolderButton, kQMSEScriptFolderObserverImpl)
QMSE_BUTTON(kPreScriptButton, kQMSEPreScriptPathObserverImpl)
QMSE_BUTTON(kPostScriptButton, kQMSEPostScriptPathObserverImpl)
QMSE_BUTTON(kChangeBaseButton, kQMSEChangeBaseObserverImpl)
#undef QMSE_BUTTON

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kQMSEActionComponentBoss, kInvalidClass, kActionInterfaces, "kQMSEActionComponentBoss"},
    {kQMSEDialogBoss, kDialogBoss, kDialogInterfaces, "kQMSEDialogBoss"},
    {kQMSENewBaseDialogBoss, kDialogBoss, kNewBaseInterfaces, "kQMSENewBaseDialogBoss"},
    {kQMSERemoteBoss, kInvalidClass, kRemoteInterfaces, "kQMSERemoteBoss"},
    {kQMSEItemFolderPathButtonBoss, kButtonWidgetBoss, kItemFolderButton, "kQMSEItemFolderPathButtonBoss"},
    {kQMSEImageFolderPathButtonBoss, kButtonWidgetBoss, kImageFolderButton, "kQMSEImageFolderPathButtonBoss"},
    {kQMSERefreshButtonBoss, kButtonWidgetBoss, kRefreshButton, "kQMSERefreshButtonBoss"},
    {kQMSEFileBasePathButtonBoss, kButtonWidgetBoss, kFileBaseButton, "kQMSEFileBasePathButtonBoss"},
    {kQMSEWordStylingFileButtonBoss, kButtonWidgetBoss, kWordStylingButton, "kQMSEWordStylingFileButtonBoss"},
    {kQMSEInDesignTemplatePathButtonBoss, kButtonWidgetBoss, kTemplateButton, "kQMSEInDesignTemplatePathButtonBoss"},
    {kQMSEScriptFolderButtonBoss, kButtonWidgetBoss, kScriptFolderButton, "kQMSEScriptFolderButtonBoss"},
    {kQMSEPreScriptPathButtonBoss, kButtonWidgetBoss, kPreScriptButton, "kQMSEPreScriptPathButtonBoss"},
    {kQMSEPostScriptPathButtonBoss, kButtonWidgetBoss, kPostScriptButton, "kQMSEPostScriptPathButtonBoss"},
    {kQMSEChangeBaseButtonBoss, kButtonWidgetBoss, kChangeBaseButton, "kQMSEChangeBaseButtonBoss"},
};

// An edit box that starts without text; the settings dialog's boxes get theirs from SetPrefToUI.
// The named members must be given in the order in which WidgetDescription declares them, here and
// in the helpers below.
constexpr WidgetDescription Text(WidgetID id, WidgetFrame frame)
{
    return {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = id, .frame = frame};
}
// Static text. Labels that the code shows, hides or rewrites need an ID that it can find, as
// SetPrefToUI does when it turns "Pre-Script File:" into "Custom Data:".
constexpr WidgetDescription Label(WidgetID id, WidgetFrame frame, std::string_view text)
{
    return {.widgetClass = kStaticTextWidgetBoss, .widgetID = id, .frame = frame, .text = text};
}
// An editable drop-down without entries. Being editable, it can show a stored value that its list
// lacks, which FillTextInDropList relies on when keepUnlisted is set, for instance for a table
// name while the server cannot be reached.
constexpr WidgetDescription Combo(WidgetID id, WidgetFrame frame)
{
    return {.widgetClass = kEditableDropDownWidgetBoss, .widgetID = id, .frame = frame};
}
// The class is a parameter because it decides what a click does: a class from kClasses brings its
// own observer, while OK and Cancel use the plain button class with the host's widget IDs.
constexpr WidgetDescription Button(ClassID boss, WidgetID id, WidgetFrame frame,
                                   std::string_view text)
{
    return {.widgetClass = boss, .widgetID = id, .frame = frame, .text = text};
}

// Item folder, image folder and extension, word styling, template folder.
constexpr WidgetDescription kPathWidgets[] = {
    Label(WidgetID(kQMSEPrefix + 0x11), {10, 2, 116, 20}, "Item Folder:"),
    Text(kQMSEDesignPathWidgetID, {122, 2, 440, 20}),
    Button(kQMSEItemFolderPathButtonBoss, kQMSEItemFolderButtonWidgetID, {446, 2, 494, 20}, "..."),
    Label(WidgetID(kQMSEPrefix + 0x1F), {10, 24, 116, 42}, "Image Folder:"),
    Text(kQMSEImagePathWidgetID, {122, 24, 380, 42}),
    Text(kQMSEImageExtentionWidgetID, {386, 24, 440, 42}),
    Button(kQMSEImageFolderPathButtonBoss, kQMSEImageFolderButtonWidgetID, {446, 24, 494, 42}, "..."),
    Label(WidgetID(kQMSEPrefix + 0x48), {10, 46, 116, 64}, "Word Styling:"),
    Text(kQMSEWordStylingFileWidgetID, {122, 46, 440, 64}),
    Button(kQMSEWordStylingFileButtonBoss, kQMSEWordStylingButtonWidgetID, {446, 46, 494, 64}, "..."),
    Label(kQMSEInDesignTemplatePathLabelWidgetID, {10, 68, 116, 86}, "Template Folder:"),
    Text(kQMSEInDesignTemplatePathWidgetID, {122, 68, 440, 86}),
    Button(kQMSEInDesignTemplatePathButtonBoss, kQMSEInDesignTemplatePathButtonWidgetID,
           {446, 68, 494, 86}, "..."),
};

// The same first entry that SetPrefToUI puts before the field names, so the grouping drop-down
// reads "None" before any list has been filled as well as after.
constexpr std::string_view kNoEntries[] = {"None"};

// Grouping, data query and scripts.
constexpr WidgetDescription kScriptWidgets[] = {
    Label(WidgetID(kQMSEPrefix + 0x4D), {10, 2, 116, 20}, "Group By:"),
    {.widgetClass = kEditableDropDownWidgetBoss, .widgetID = kQMSEGroupUsingListFieldWidgetID,
     .frame = {122, 2, 270, 20}, .items = kNoEntries, .selectedIndex = 0},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kQMSEGroupFieldWidgetID,
     .frame = {346, 2, 494, 20}},
    Text(kQMSEGroupContensWidgetID, {122, 24, 494, 80}),
    Label(WidgetID(kQMSEPrefix + 0x50), {10, 84, 116, 102}, "Data Query:"),
    Text(kQMSEDataQueryWidgetID, {122, 84, 494, 120}),
    Label(WidgetID(kQMSEPrefix + 0x52), {10, 124, 116, 142}, "Script Folder:"),
    Text(kQMSEScriptPathWidgetID, {122, 124, 440, 142}),
    Button(kQMSEScriptFolderButtonBoss, kQMSEScriptFolderButtonWidgetID, {446, 124, 494, 142}, "..."),
    Label(kQMSEPreScriptLabelWidgetID, {10, 146, 116, 164}, "Pre-Script File:"),
    Text(kQMSEPreScriptFileWidgetID, {122, 146, 440, 164}),
    Button(kQMSEPreScriptPathButtonBoss, kQMSEPreScriptButtonWidgetID, {446, 146, 494, 164}, "..."),
    Label(kQMSEPostScriptLabelWidgetID, {10, 168, 116, 186}, "Post-Script File:"),
    Text(kQMSEPostScriptFileWidgetID, {122, 168, 440, 186}),
    Button(kQMSEPostScriptPathButtonBoss, kQMSEPostScriptButtonWidgetID, {446, 168, 494, 186}, "..."),
};

// The frames count from the corner of the panel that holds the row, not from the dialog. That
// panel starts at 530, 60, so "Relink" at 0, 30 appears at 530, 90. Its bottom edge of 50 uses up
// the panel's height (60 to 110), so another button below needs a taller panel.
constexpr WidgetDescription kButtonsRow[] = {
    Button(kQMSERefreshButtonBoss, kQMSERefreshButtonWidgetID, {0, 0, 100, 20}, "Refresh"),
    Button(kQMSEChangeBaseButtonBoss, kQMSEChangeBaseButtonWidgetID, {0, 30, 100, 50},
           "Relink"),
};

// The connection fields; the rows below them move with the connection type.
constexpr WidgetDescription kFieldWidgets[] = {
    Label(kQMSEIPNumberLabelWidgetID, {10, 2, 116, 20}, "Server:"),
    Text(kQMSEIPNumberWidgetID, {122, 2, 270, 20}),
    Label(kQMSEPortNumberLabelWidgetID, {274, 2, 340, 20}, "Port:"),
    Text(kQMSEPortNumberWidgetID, {346, 2, 494, 20}),
    Label(kQMSEODBCBaseLabelWidgetID, {10, 2, 116, 20}, "ODBC Source:"),
    Text(kQMSEODBCBaseWidgetID, {122, 2, 494, 20}),
    Label(kQMSEFileBaseLabelWidgetID, {10, 2, 116, 20}, "File Base:"),
    Text(kQMSEFileBaseWidgetID, {122, 2, 440, 20}),
    Button(kQMSEFileBasePathButtonBoss, kQMSEFileBaseButtonWidgetID, {446, 2, 494, 20}, "..."),
    Label(kQMSEUserNameLabelWidgetID, {10, 26, 116, 44}, "User:"),
    Text(kQMSEUserNameWidgetID, {122, 26, 270, 44}),
    Label(kQMSEUserPasswordLabelWidgetID, {274, 26, 340, 44}, "Password:"),
    Text(kQMSEUserPasswordWidgetID, {346, 26, 494, 44}),
    Label(kQMSEBaseNameLabelWidgetID, {10, 50, 116, 68}, "Database:"),
    Combo(kQMSEBaseNameWidgetID, {122, 50, 494, 68}),
    Label(kQMSEBaseTableLabelWidgetID, {10, 86, 116, 104}, "Table:"),
    Combo(kQMSEBaseTableWidgetID, {122, 86, 494, 104}),
    Label(kQMSEBaseIDFieldLabelWidgetID, {10, 122, 116, 140}, "ID Field:"),
    Combo(kQMSEBaseIDFieldWidgetID, {122, 121, 270, 141}),
    Label(kQMSEBaseListFieldLabelWidgetID, {274, 122, 340, 140}, "List Field:"),
    Combo(kQMSEBaseListFieldWidgetID, {346, 121, 494, 141}),
    Label(kQMSEBaseDateFieldLabelWidgetID, {10, 156, 116, 178}, "Date Field:"),
    Combo(kQMSEBaseDateFieldWidgetID, {122, 157, 270, 177}),
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQMSEFieldsLineWidgetID,
     .frame = {20, 184, 494, 186}},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kQMSEPathsBlockWidgetID,
     .frame = {0, 192, 494, 282}, .children = kPathWidgets},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kQMSEScriptsBlockWidgetID,
     .frame = {0, 292, 494, 492}, .children = kScriptWidgets},
};

// The spellings have to match those that KindOf compares and the list that SetPrefToUI fills in; a
// type spelled differently counts as Kind::Other, for which ShowForConnection changes nothing.
constexpr std::string_view kConnectionTypes[] = {"mySQL", "ODBC", "File", "Custom"};

// The top level of the settings dialog. The connection drop-down starts disabled on index 2,
// "File", and the check box starts in state 2, which is on; SetPrefToUI later replaces both values
// by those of the setting shown. The field panel ends at 522 and the right-hand column starts at
// 530, so widening either means moving the other.
constexpr WidgetDescription kDialogWidgets[] = {
    Label(WidgetID(kQMSEPrefix + 0x07), {10, 4, 116, 20}, "Base Setting:"),
    Combo(kQMSESettingWidgetID, {122, 2, 330, 20}),
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kQMSEConnectionWidgetID,
     .frame = {340, 2, 440, 20}, .items = kConnectionTypes, .selectedIndex = 2,
     .enabled = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kQMSESyncPrefsWidgetID,
     .frame = {446, 2, 630, 20}, .text = "Use Kestrix Suite Settings", .initialState = 2},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kQMSEFramePanelWidgetID,
     .frame = {10, 25, 522, 530}, .children = kFieldWidgets},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kQMSEButtonsRowWidgetID,
     .frame = {530, 60, 630, 110}, .children = kButtonsRow},
    Label(kQMSEServerNoteWidgetID, {530, 120, 630, 150}, "Lists from the server"),
    Button(kButtonWidgetBoss, kOKButtonWidgetID, {530, 440, 630, 460}, "OK"),
    Button(kButtonWidgetBoss, kCancelButton_WidgetID, {530, 470, 630, 490}, "Cancel"),
};

// Laid out for the 300 by 70 frame given in kViews: the lowest widgets end at 60 and the rightmost
// at 290, which leaves a margin of 10.
constexpr WidgetDescription kNewBaseWidgets[] = {
    Label(WidgetID(kQMSEPrefix + 0x19), {10, 10, 100, 28}, "Name:"),
    Text(kQMSENewBaseNameWidgetID, {100, 10, 290, 28}),
    Button(kButtonWidgetBoss, kOKButtonWidgetID, {130, 40, 200, 60}, "OK"),
    Button(kButtonWidgetBoss, kCancelButton_WidgetID, {210, 40, 290, 60}, "Cancel"),
};

// Ties each resource ID to its dialog; kQMSESettingsDialogRsrcID is the one that ShowPrefsDialog
// passes to DoDialog. The size of 638 by 535 is also what SetFrames gives widget 0x01 for a server
// connection when shrink is 0, so a change of the full layout has to be made in both places.
constexpr ViewResource kViews[] = {
    {kQMSESettingsDialogRsrcID,
     {.widgetClass = kQMSEDialogBoss, .widgetID = kQMSEDialogWidgetID,
      .frame = {0, 0, 638, 535}, .text = "Connection Settings", .children = kDialogWidgets}},
    {kQMSENewBaseDialogRsrcID,
     {.widgetClass = kQMSENewBaseDialogBoss, .widgetID = kQMSENewBaseDialogWidgetID,
      .frame = {0, 0, 300, 70}, .text = "New Base Setting", .children = kNewBaseWidgets}},
};

// Both actions go to the same component class, so the action ID is what tells them apart there.
constexpr ActionDefinition kActions[] = {
    {kQMSEActionComponentBoss, kQMSEAboutActionID, "QuillmarkSettings...", "Kestrix"},
    {kQMSEActionComponentBoss, kQMSEDialogActionID, "Connection Settings...", "Kestrix"},
};
// Places the actions in the menus by their IDs; an ID used here needs its entry in kActions.
// Colons separate the levels of a menu path, and "&" stands before a menu name's shortcut letter.
constexpr MenuDefinition kMenus[] = {
    {kQMSEAboutActionID, "Main:&Help:About Plug-Ins:Dorvel", 1},
    {kQMSEDialogActionID, "Main:&Window:Kestrix", 20},
};

} // namespace

// A const object at namespace scope is private to its source file by default; extern makes this
// one visible to the code that registers the plug-in. It also has to stay outside the unnamed
// namespace above for that.
extern const PlugInResources kQMSEResources = {
    .pluginID = kQMSEPluginID,
    .name = "QuillmarkSettings",
    .version = "1.0",
    .classes = kClasses,
    .views = kViews,
    .actions = kActions,
    .menus = kMenus,
};
