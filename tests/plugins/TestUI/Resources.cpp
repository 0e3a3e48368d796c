/*
 * Declares, in constant tables, what the TestUI plug-in gives the host: classes, additions to host
 * classes, widget trees, a panel, actions and menu entries. Small tables feed larger ones:
 * interface lists go into class descriptions and widget lists into views, and the object at the
 * end gathers the results. Tables also refer to each other by ID, so a widget's class, a panel's
 * view and a menu entry's action have to agree with the rows that define them. A table must stand
 * above those that name it.
 */
#include "HostIDs.h"
#include "PlugInResources.h"
#include "TestUIInterfaces.h"

namespace
{

// All three interfaces share one object. The dynamic menu fills the action-to-number table and the
// action component reads it, each by querying its own object.
constexpr InterfaceEntry kActionComponentInterfaces[] = {
    {IID_IACTIONCOMPONENT, kTestUIActionComponentImpl},
    {IID_IDYNAMICMENU, kTestUIDynamicMenuImpl},
    {IID_IACTIONIDTOUIDDATA, kActionIDToUIDDataImpl},
};
constexpr InterfaceEntry kPanelInterfaces[] = {
    {IID_IOBSERVER, kTestUIPanelObserverImpl},
    {IID_IDRAGDROPTARGET, kTestUIPaletteDropTargetImpl},
};
constexpr InterfaceEntry kDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kTestUIDialogControllerImpl}};
// The drag source sits on the list itself, so it can query the tree view controller there for the
// selected rows.
constexpr InterfaceEntry kListInterfaces[] = {
    {IID_IOBSERVER, kTestUIListObserverImpl},
    {IID_ITREEVIEWHIERARCHYADAPTER, kTestUIListAdapterImpl},
    {IID_ITREEVIEWWIDGETMGR, kTestUIListWidgetMgrImpl},
    {IID_IDRAGDROPSOURCE, kTestUIListDragSourceImpl},
};
constexpr InterfaceEntry kSelectionTextInterfaces[] = {
    {IID_IOBSERVER, kTestUISelectionObserverImpl}};
constexpr InterfaceEntry kCustomViewInterfaces[] = {{IID_ICONTROLVIEW, kTestUICustomViewImpl}};
// The service provider beside the helper is what lets the host find it as a service; the class has
// no parent and is no widget.
constexpr InterfaceEntry kFlavorHelperInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kFlavorHelperProviderImpl},
    {IID_IDRAGDROPTARGETFLAVORHELPER, kTestUIFlavorHelperImpl},
};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kTestUIActionComponentBoss, kInvalidClass, kActionComponentInterfaces,
     "kTestUIActionComponentBoss"},
    {kTestUIPanelBoss, kPalettePanelWidgetBoss, kPanelInterfaces, "kTestUIPanelBoss"},
    {kTestUIDialogBoss, kDialogBoss, kDialogInterfaces, "kTestUIDialogBoss"},
    {kTestUIListBoss, kTreeViewWidgetBoss, kListInterfaces, "kTestUIListBoss"},
    {kTestUISelectionTextBoss, kStaticTextWidgetBoss, kSelectionTextInterfaces,
     "kTestUISelectionTextBoss"},
    {kTestUIFlavorHelperBoss, kInvalidClass, kFlavorHelperInterfaces, "kTestUIFlavorHelperBoss"},
    {kTestUICustomViewBoss, kBaseWidgetBoss, kCustomViewInterfaces, "kTestUICustomViewBoss"},
};

constexpr InterfaceEntry kUtilsAddIns[] = {{IID_ITESTUISTATE, kTestUIStateImpl}};
// The selection suite: abstract on the active selection, concrete on each kind of selection.
constexpr InterfaceEntry kAbstractSelectionAddIns[] = {{IID_ITESTUISUITE, kTestUISuiteASBImpl}};
constexpr InterfaceEntry kLayoutSelectionAddIns[] = {
    {IID_ITESTUISUITE, kTestUILayoutSuiteCSBImpl}};
constexpr InterfaceEntry kTextSelectionAddIns[] = {{IID_ITESTUISUITE, kTestUITextSuiteCSBImpl}};
// Adds interfaces to classes the host already owns, whereas kClasses defines new ones. The same
// suite ID appears on three selection classes, each time with a different implementation.
constexpr AddInDescription kAddIns[] = {
    {kUtilsBoss, kUtilsAddIns},
    {kAbstractSelectionBoss, kAbstractSelectionAddIns},
    {kLayoutSelectionBoss, kLayoutSelectionAddIns},
    {kTextSelectionBoss, kTextSelectionAddIns},
};

// The drop-down's selectedIndex counts from 0, so it starts on "Alpha".
constexpr std::string_view kDropDownItems[] = {"Alpha", "Beta", "Gamma"};

// Frames are left, top, right, bottom, relative to the parent. The group's own frame, {10, 70,
// 200, 130}, is 190 wide and 60 high, and these children just fill it: the custom view ends at 190
// and the selection text at 60.
constexpr WidgetDescription kGroupWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kTestUIDropDownWidgetID,
     .frame = {0, 0, 150, 20},
     .items = kDropDownItems,
     .selectedIndex = 0},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kTestUICheckBoxWidgetID,
     .frame = {0, 30, 150, 50},
     .text = "Highlight"},
    {.widgetClass = kTestUISelectionTextBoss,
     .widgetID = kTestUISelectionWidgetID,
     .frame = {0, 50, 150, 60}},
    {.widgetClass = kTestUICustomViewBoss,
     .widgetID = kTestUICustomViewWidgetID,
     .frame = {150, 0, 190, 30}},
};

// The children are stacked with gaps of 10: the group ends at 130 and the list starts at 140, the
// list ends at 400 and the button starts at 410. Making one taller means moving those below it.
constexpr WidgetDescription kPanelWidgets[] = {
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = kTestUINameWidgetID,
     .frame = {10, 10, 200, 30}},
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = kTestUIEchoWidgetID,
     .frame = {10, 40, 200, 60}},
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = kTestUIGroupWidgetID,
     .frame = {10, 70, 200, 130},
     .children = kGroupWidgets},
    {.widgetClass = kTestUIListBoss, .widgetID = kTestUIListWidgetID, .frame = {10, 140, 200, 400}},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kTestUIOpenDialogButtonWidgetID,
     .frame = {10, 410, 100, 430},
     .text = "Dialog..."},
};

// The first three widgets have the plug-in's own IDs, which the dialog controller uses to read and
// write them. The two buttons carry the host's IDs for OK and Cancel, by which the dialog
// framework knows them.
constexpr WidgetDescription kDialogWidgets[] = {
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = kTestUIDialogNameWidgetID,
     .frame = {10, 10, 200, 30}},
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = kTestUIDialogNumberWidgetID,
     .frame = {10, 40, 200, 60},
     .text = "12.5"},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kTestUIDialogCheckWidgetID,
     .frame = {10, 70, 200, 90},
     .text = "Checked",
     .initialState = 2},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kOKButtonWidgetID,
     .frame = {10, 100, 80, 120},
     .text = "OK"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kCancelButton_WidgetID,
     .frame = {90, 100, 160, 120},
     .text = "Cancel"},
};

// The one text widget covers the whole row, 180 by 16, so a change of the row's size in kViews has
// to be made here too.
constexpr WidgetDescription kRowWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = kTestUIRowTextWidgetID,
     .frame = {0, 0, 180, 16}},
};

// Each entry pairs a resource ID with the root of a widget tree. The panel's ID appears again in
// kPanels, and the two must stay equal. The row's root builds its widget ID straight from the
// prefix, so no other widget should take 0x1F.
constexpr ViewResource kViews[] = {
    {kTestUIPanelRsrcID,
     {.widgetClass = kTestUIPanelBoss,
      .widgetID = kTestUIPanelWidgetID,
      .frame = {0, 0, 220, 440},
      .text = "Test UI",
      .children = kPanelWidgets}},
    {kTestUIDialogRsrcID,
     {.widgetClass = kTestUIDialogBoss,
      .widgetID = kTestUIDialogWidgetID,
      .frame = {0, 0, 220, 130},
      .text = "Test Dialog",
      .children = kDialogWidgets}},
    {kTestUIRowRsrcID,
     {.widgetClass = kGenericPanelWidgetBoss,
      .widgetID = WidgetID(kTestUIPrefix + 0x1F),
      .frame = {0, 0, 180, 16},
      .children = kRowWidgets}},
};

// The view's own size, 220 by 440, lies between the two rectangles given here, 150 by 200 and 600
// by 900.
constexpr PanelResource kPanels[] = {
    {kTestUIPanelRsrcID, "Test UI", {0, 0, 150, 200}, {0, 0, 600, 900}}};

// These actions all name one component class, so its DoAction has to tell them apart by ID. The
// single projects are not listed, because they are added when the submenu is rebuilt.
constexpr ActionDefinition kActions[] = {
    {kTestUIActionComponentBoss, kTestUIDialogActionID, "Open Test Dialog...", "Test UI"},
    {kTestUIActionComponentBoss, kTestUIPaletteActionID, "Show Test Palette", "Test UI"},
    {kTestUIActionComponentBoss, kTestUIDisabledActionID, "Never Enabled", "Test UI"},
    {kTestUIActionComponentBoss, kTestUITaskActionID, "Run Task", "Test UI"},
    {kTestUIActionComponentBoss, kTestUIProjectsMenuActionID, "Projects", "Test UI"},
};

// The number sets the position, not the order of the rows: the dialog comes first, then the
// palette, then the disabled entry. The closing true marks the Projects entry as dynamic, to be
// filled by RebuildMenu. "Run Task" has an action but no menu entry.
constexpr MenuDefinition kMenus[] = {
    {kTestUIPaletteActionID, "Main:Test UI", 2},
    {kTestUIDialogActionID, "Main:Test UI", 1},
    {kTestUIDisabledActionID, "Main:Test UI", 3},
    {kTestUIProjectsMenuActionID, "Main:Test UI:Projects", 0, true},
};

} // namespace

// Designated initialisers must follow the order in which the members are declared, so a new table
// has to be slotted in at its place.
extern const PlugInResources kTestUIResources = {
    .pluginID = kTestUIPluginID,
    .name = "TestUI",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .views = kViews,
    .panels = kPanels,
    .actions = kActions,
    .menus = kMenus,
};
