/*
 * Describes the plug-in to the host as constant tables that end in one object, kKxULResources.
 * Control runs through IDs: a menu entry names an action, the action names a boss class, and the
 * class pairs interface IDs with implementation IDs. The dialog is a tree whose root widget is of
 * the plug-in's dialog class and whose children are the widget tables. The tables are built from
 * the bottom up, since a table has to be declared before the one that refers to it.
 */
#include "HostIDs.h"
#include "KxULID.h"
#include "PlugInResources.h"

namespace
{

// The boss built on this has no parent class, so this one interface is all that its description
// gives it; both entries of kActions name that boss.
constexpr InterfaceEntry kActionComponentInterfaces[] = {
    {IID_IACTIONCOMPONENT, kKxULActionComponentImpl}};
// These two come on top of what the dialog class takes from its parent, kDialogBoss.
constexpr InterfaceEntry kDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kKxULDialogControllerImpl},
    {IID_IOBSERVER, kKxULDialogObserverImpl},
};
// KxULWorkspaceObserver.cpp registers its observer under this implementation ID. Only the
// "Choose..." button uses the derived class; the other buttons stay plain kButtonWidgetBoss and
// open no folder chooser.
constexpr InterfaceEntry kWorkspaceButtonInterfaces[] = {
    {IID_IOBSERVER, kKxULWorkspaceObserverImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKxULActionComponentBoss, kInvalidClass, kActionComponentInterfaces,
     "kKxULActionComponentBoss"},
    {kKxULDialogBoss, kDialogBoss, kDialogInterfaces, "kKxULDialogBoss"},
    {kKxULWorkspaceButtonBoss, kButtonWidgetBoss, kWorkspaceButtonInterfaces,
     "kKxULWorkspaceButtonBoss"},
};

// For edit boxes that need only an ID and a frame. The two Http boxes are written out in full
// below because they must also start hidden.
constexpr WidgetDescription Text(WidgetID id, int left, int top, int right, int bottom)
{
    // A frame holds edges, not sizes: 10, 40, 300, 60 is a box 290 wide and 20 high.
    return {
        .widgetClass = kTextEditBoxWidgetBoss, .widgetID = id, .frame = {left, top, right, bottom}};
}

// Radio buttons form a cluster with the others of their panel: each pair of choices has its own.
constexpr WidgetDescription kConnectionButtons[] = {
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxULConnectTypeWidgetID,
     .frame = {0, 0, 70, 20},
     .text = "File",
     .initialState = 2},
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxULConnectHttpWidgetID,
     .frame = {80, 0, 150, 20},
     .text = "Http"},
};
// Child frames count from the corner of their panel, not of the dialog. The panel spans 10 to 260,
// so its width of 250 is just filled by "Manual", which ends at 250; a wider button needs a wider
// panel.
constexpr WidgetDescription kSortButtons[] = {
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxULSortAscWidgetID,
     .frame = {0, 0, 70, 20},
     .text = "Asc"},
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxULSortDscWidgetID,
     .frame = {80, 0, 150, 20},
     .text = "Dsc"},
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxULSortManualWidgetID,
     .frame = {160, 0, 250, 20},
     .text = "Manual"},
};

// The File and Http settings share one row: the Http address has the same frame as the workspace
// folder, and the port the same as the "Choose..." button. The Http pair starts hidden, so code
// that switches the mode has to hide one pair and show the other, or they overlap.
constexpr WidgetDescription kDialogWidgets[] = {
    // Connection
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = kKxULConnectionGroupWidgetID,
     .frame = {10, 10, 170, 30},
     .children = kConnectionButtons},
    Text(kKxULWorkspaceFileWidgetID, 10, 40, 300, 60),
    {.widgetClass = kKxULWorkspaceButtonBoss,
     .widgetID = kKxULWorkspaceFolderButtonWidgetID,
     .frame = {310, 40, 400, 60},
     .text = "Choose..."},
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = kKxULWorkspaceHttpWidgetID,
     .frame = {10, 40, 300, 60},
     .visible = false},
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = kKxULWorkspacePortWidgetID,
     .frame = {310, 40, 400, 60},
     .visible = false},
    Text(kKxULUserNameWidgetID, 10, 70, 200, 90),
    Text(kKxULUserPasswordWidgetID, 210, 70, 400, 90),
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kKxULClientGroupWidgetID,
     .frame = {10, 100, 200, 120}},
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kKxULSubFolderWidgetID,
     .frame = {210, 100, 400, 120}},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kKxULRefreshWidgetID,
     .frame = {410, 100, 480, 120},
     .text = "Refresh"},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxULSendTemplateWidgetID,
     .frame = {10, 130, 200, 150},
     .text = "Send InDesign Template",
     .visible = false},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxULFullPreviewWidgetID,
     .frame = {210, 130, 400, 150},
     .text = "Create Full Preview"},
    // Job
    Text(kKxULJobNameWidgetID, 10, 160, 200, 180),
    Text(kKxULJobDescriptionWidgetID, 210, 160, 400, 180),
    Text(kKxULJobHeightWidgetID, 10, 190, 100, 210),
    Text(kKxULJobWidthWidgetID, 110, 190, 200, 210),
    // Merge fields
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kKxULMergeFieldListWidgetID,
     .frame = {10, 220, 200, 240}},
    Text(kKxULFieldDataWidgetID, 210, 220, 400, 240),
    Text(kKxULFieldSortWidgetID, 10, 250, 100, 270),
    Text(kKxULFieldMaxCharactersWidgetID, 110, 250, 200, 270),
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxULFieldHiddenWidgetID,
     .frame = {210, 250, 300, 270},
     .text = "Hidden"},
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = kKxULSortGroupWidgetID,
     .frame = {10, 280, 260, 300},
     .children = kSortButtons},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kOKButtonWidgetID,
     .frame = {320, 310, 400, 330},
     .text = "Upload"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kCancelButton_WidgetID,
     .frame = {410, 310, 480, 330},
     .text = "Cancel"},
};

// The size leaves a margin of 10 around the widgets: the rightmost edge is 480 of 490 and the
// lowest 330 of 340. A widget added below the buttons needs a taller frame.
constexpr ViewResource kViews[] = {
    {kKxULDialogRsrcID,
     {.widgetClass = kKxULDialogBoss,
      .widgetID = kKxULDialogWidgetID,
      .frame = {0, 0, 490, 340},
      .text = "Kestrix Upload",
      .children = kDialogWidgets}},
};

// Both actions go to the same boss, so the action ID is what tells them apart.
constexpr ActionDefinition kActions[] = {
    {kKxULActionComponentBoss, kKxULAboutActionID, "About Kestrix Upload...", "Kestrix Upload"},
    {kKxULActionComponentBoss, kKxULDialogActionID, "Upload Item Design...", "Kestrix Upload"},
};

// Entries carry no label of their own, only the ID of an action whose text stands in kActions.
// Colons separate the menu levels, so the upload action sits in a "Kestrix" submenu.
constexpr MenuDefinition kMenus[] = {
    {kKxULAboutActionID, "Main:&Help", 200},
    {kKxULDialogActionID, "Main:&Window:Kestrix", 300},
};

} // namespace

// A const object at namespace scope is local to its source file by default; extern makes this one
// visible to other files, while the tables it refers to stay private.
extern const PlugInResources kKxULResources = {
    .pluginID = kKxULPluginID,
    .name = "KestrixUpload",
    .version = "1.0",
    .classes = kClasses,
    .views = kViews,
    .actions = kActions,
    .menus = kMenus,
};
