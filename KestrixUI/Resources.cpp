// The palette plug-in's resources: its classes, the selection suite on the host's selections,
// the catalogue palette (panel 0xAFE00) with every widget the code names, and the views of the
// pages dialog (263) and the grid dialog (264). Widget groups follow the palette's modes; the
// icons are the plug-in's picture resources.
#include "HostIDs.h"
#include "KxUIID.h"
#include "PlugInResources.h"

namespace
{
// Constant tables describe the plug-in to the host, and kKxUIResources at the end gathers them
// into the one object visible outside this file. Interface lists feed the class and add-in tables,
// and widget arrays become the children of views. The tables refer to each other by ID: a panel
// names its view by resource ID, a menu entry names its action, and a widget names the class that
// gives it behaviour. An ID changed in one table therefore has to change in the others. Each array
// also has to be declared before the table that uses it.
constexpr InterfaceEntry kMainInterfaces[] = {{IID_IKXUIMAIN, kKxUIMainImpl}};
// The controller sits on the dialog's own class, not on a button, so it can reach both size fields
// of kGridDialogWidgets. The class derives from kDialogBoss and adds just this entry; the rest of
// the dialog's behaviour comes from the parent.
constexpr InterfaceEntry kGridDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kKxUICalcGridDialogControllerImpl}};
// The frame settings group follows the active selection.
constexpr InterfaceEntry kFrameSettingsInterfaces[] = {{IID_IOBSERVER, kKxUIObjectSelObserverImpl}};
// A button with its own observer needs its own class, because interfaces belong to a class and not
// to a widget in a view. The link is completed in kPanelWidgets, where the Create button has
// widgetClass kKxUICreateButtonBoss. With kButtonWidgetBoss there, the button would still be
// drawn, but this observer would not be attached to it.
constexpr InterfaceEntry kCreateButtonInterfaces[] = {{IID_IOBSERVER, kKxUICreateObserverImpl}};
// Create, Update and Calculate each bring an implementation of the same interface, IID_IOBSERVER.
// A class holds one implementation per interface ID, so the three buttons can't share a class and
// still run different observers. That is why kClasses has three button classes with the same
// parent.
constexpr InterfaceEntry kUpdateButtonInterfaces[] = {{IID_IOBSERVER, kKxUIUpdateObserverImpl}};
// The implementation ID here begins with KxAC, while the class and the widget that use it begin
// with KxUI. A search for the Calculate button's code by the KxUI prefix alone will miss this
// observer.
constexpr InterfaceEntry kCalcButtonInterfaces[] = {{IID_IOBSERVER, kKxACCalcObserverImpl}};
// Both dialogs supply IID_IDIALOGCONTROLLER, so each needs its own class under kDialogBoss. The
// view for kKxUIPagesDialogRsrcID has kKxUIPagesDialogBoss as its root class, and that is what
// brings this controller in when the dialog is opened.
constexpr InterfaceEntry kPagesDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kKxUIPagesDialogControllerImpl}};
// The palette's one widget observer.
constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IOBSERVER, kKxUIWidgetObserverImpl}};
// The menu actions with the Projects submenu and its table of entries.
constexpr InterfaceEntry kActionComponentInterfaces[] = {
    {IID_IACTIONCOMPONENT, kKxUIActionComponentImpl},
    {IID_IDYNAMICMENU, kKxUIDynamicMenuImpl},
    {IID_IACTIONIDTOUIDDATA, kActionIDToUIDDataImpl},
};

// The design browser: the list with its rows, previews and drags; layout views take its drags.
constexpr InterfaceEntry kListWidgetInterfaces[] = {
    {IID_ITREEVIEWHIERARCHYADAPTER, kKxUITVHierarchyAdapterImpl},
    {IID_ITREEVIEWWIDGETMGR, kKxUITVWidgetMgrImpl},
    {IID_IDRAGDROPSOURCE, kKxUIDNDCustomDragSourceImpl},
    {IID_IOBSERVER, kKxUIListBoxObserverImpl}};
// The view that draws the preview and the file data it works with sit on the same class, so each
// preview widget carries its own file reference. Several rows can then show different designs at
// once without shared state. The class is used by the normal, large and tile rows; the list and
// update status rows have no preview.
constexpr InterfaceEntry kCustomViewInterfaces[] = {{IID_ICONTROLVIEW, kKxUICustomViewImpl},
                                                    {IID_ISYSFILEDATA, kSysFileDataImpl}};
// Both entries are needed together. The service provider interface lets the host find this class
// as a service, and the flavor helper interface does the work once it is found. Without the first,
// the helper would exist but never be asked about a drag. The class has no parent, so these two
// interfaces are all it offers. The other end of the drag is the drag source in
// kListWidgetInterfaces.
constexpr InterfaceEntry kFlavorHelperInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kFlavorHelperProviderImpl},
    {IID_IDRAGDROPTARGETFLAVORHELPER, kKxUIDNDCustomFlavorHelperImpl}};
// The palette panel keeps its size limits and takes page items dropped on it.
constexpr InterfaceEntry kPanelViewAddIns[] = {{IID_ICONTROLVIEW, kKxUIPanelViewImpl},
                                               {IID_IDRAGDROPTARGET, kKxUIDNDDropTargetImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKxUIMainBoss, kInvalidClass, kMainInterfaces, "kKxUIMainBoss"},
    {kKxUIPanelWidgetBoss, kPalettePanelWidgetBoss, kPanelInterfaces, "kKxUIPanelWidgetBoss"},
    {kKxUIGridDialogBoss, kDialogBoss, kGridDialogInterfaces, "kKxUIGridDialogBoss"},
    {kKxUIPagesDialogBoss, kDialogBoss, kPagesDialogInterfaces, "kKxUIPagesDialogBoss"},
    {kKxUICreateButtonBoss, kButtonWidgetBoss, kCreateButtonInterfaces, "kKxUICreateButtonBoss"},
    {kKxUIUpdateButtonBoss, kButtonWidgetBoss, kUpdateButtonInterfaces, "kKxUIUpdateButtonBoss"},
    {kKxUICalcButtonBoss, kButtonWidgetBoss, kCalcButtonInterfaces, "kKxUICalcButtonBoss"},
    {kKxUIFrameSettingsPanelBoss, kGenericPanelWidgetBoss, kFrameSettingsInterfaces,
     "kKxUIFrameSettingsPanelBoss"},
    {kKxUIActionComponentBoss, kInvalidClass, kActionComponentInterfaces,
     "kKxUIActionComponentBoss"},
    {kKxUIListWidgetBoss, kTreeViewWidgetBoss, kListWidgetInterfaces, "kKxUIListWidgetBoss"},
    {kKxUICustomViewWidgetBoss, kBaseWidgetBoss, kCustomViewInterfaces,
     "kKxUICustomViewWidgetBoss"},
    {kKxUIFlavorHelperBoss, kInvalidClass, kFlavorHelperInterfaces, "kKxUIFlavorHelperBoss"},
};

// The suite: abstract on the active selection, concrete on text and layout selections.
constexpr InterfaceEntry kAbstractSuite[] = {{IID_IKXUISUITE, kKxUISuiteASBImpl}};
// Callers ask the active selection for IID_IKXUISUITE and reach the abstract implementation, which
// passes the call on to the concrete one of the current selection. The interface ID must therefore
// be the same on both sides. Layout and text selections share this one list, so
// kKxUISuiteTextCSBImpl also serves layout selections in spite of the Text in its name, and a
// change to it affects both.
constexpr InterfaceEntry kConcreteSuite[] = {{IID_IKXUISUITE, kKxUISuiteTextCSBImpl}};
// Add-ins put interfaces on classes that are defined elsewhere, which is how the host's selection
// classes get the suite without being derived from. The last row extends the plug-in's own
// kKxUIPanelWidgetBoss, which already has its observer from kClasses. To see everything the panel
// carries, read both tables: the observer comes from one, the control view and the drop target
// from the other.
constexpr AddInDescription kAddIns[] = {
    {kAbstractSelectionBoss, kAbstractSuite},
    {kLayoutSelectionBoss, kConcreteSuite},
    {kTextSelectionBoss, kConcreteSuite},
    {kKxUIPanelWidgetBoss, kPanelViewAddIns},
};

// These are the starting entries of the script drop-down 0xAFEEC. Its selectedIndex of 0 points at
// "None", so an entry put in front of it would change what is selected at the start. Appending is
// harmless to that index: a third string would get index 2. The other drop-downs in the palette
// are declared without items and have to be filled by code.
constexpr std::string_view kScriptItems[] = {"None", "-"};

// The nine buttons run down each column before moving right, in both ID and position. With column
// and row counted from 0, the ID is 0xAFEDD + 3 * column + row, and the frame starts at left 20 *
// column, top 20 * row. Center Bottom is column 1, row 2: 0xAFEDD + 5 = 0xAFEE2, at {20, 40, 38,
// 58}. All nine use picture 251, so only the ID and the place tell them apart. Frames are relative
// to the 60 by 60 group 0xAFEDC.
constexpr WidgetDescription kAlignmentGridWidgets[] = {
    // alignment Left Top
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEDD),
     .frame = {0, 0, 18, 18},
     .rsrcID = 251},
    // alignment Left Center
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEDE),
     .frame = {0, 20, 18, 38},
     .rsrcID = 251},
    // alignment Left Bottom
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEDF),
     .frame = {0, 40, 18, 58},
     .rsrcID = 251},
    // alignment Center Top
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE0),
     .frame = {20, 0, 38, 18},
     .rsrcID = 251},
    // alignment Center Center
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE1),
     .frame = {20, 20, 38, 38},
     .rsrcID = 251},
    // alignment Center Bottom
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE2),
     .frame = {20, 40, 38, 58},
     .rsrcID = 251},
    // alignment Right Top
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE3),
     .frame = {40, 0, 58, 18},
     .rsrcID = 251},
    // alignment Right Center
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE4),
     .frame = {40, 20, 58, 38},
     .rsrcID = 251},
    // alignment Right Bottom
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE5),
     .frame = {40, 40, 58, 58},
     .rsrcID = 251},
};

// Frames are relative to group 0xAFEC2, which sits at {5, 33, 205, 213} in the panel, so value 1
// at {5, 0, 65, 18} lands at {10, 33, 70, 51}. None of these widgets is hidden by itself; showing
// or hiding the group switches them together. The six text fitting IDs don't follow the value
// numbers: values 1, 3 and 5 are 0xAFE44 to 0xAFE46, and values 2, 4 and 6 are 0xAFE41 to 0xAFE43.
// A loop that counts up from one ID would mix the values up.
constexpr WidgetDescription kFrameSettingsWidgets[] = {
    // FrameSetting: text fitting value 1
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE44),
     .frame = {5, 0, 65, 18},
     .text = "100"},
    // FrameSetting: text fitting value 2
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE41),
     .frame = {70, 0, 130, 18},
     .text = "100"},
    // FrameSetting: text fitting value 3
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE45),
     .frame = {135, 0, 195, 18},
     .text = "0"},
    // FrameSetting: text fitting value 4
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE42),
     .frame = {5, 20, 65, 38},
     .text = "0"},
    // FrameSetting: text fitting value 5
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE46),
     .frame = {70, 20, 130, 38},
     .text = "100"},
    // FrameSetting: text fitting value 6
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE43),
     .frame = {135, 20, 195, 38},
     .text = "100"},
    // FrameSetting: fit height
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = WidgetID(0xAFE54), .frame = {5, 40, 25, 58}},
    // FrameSetting: fit height, first variant
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE5E),
     .frame = {30, 40, 50, 58}},
    // FrameSetting: fit height, second variant
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE5D),
     .frame = {55, 40, 75, 58},
     .initialState = 2},
    // FrameSetting: delete when empty
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = WidgetID(0xAFEE7), .frame = {80, 40, 100, 58}},
    // FrameSetting: delete empty lines
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = WidgetID(0xAFED8),
     .frame = {105, 40, 125, 58}},
    // FrameSetting: empty lines number
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEDB),
     .frame = {130, 40, 170, 58},
     .text = "0"},
    // FrameSetting: image field
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE1E),
     .frame = {5, 60, 125, 78}},
    // FrameSetting: fit to content
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEEB),
     .frame = {130, 60, 152, 78},
     .rsrcID = 253},
    // FrameSetting: first image fitting
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE24),
     .frame = {155, 60, 175, 78},
     .rsrcID = 111},
    // FrameSetting: second image fitting
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE25),
     .frame = {177, 60, 197, 78},
     .rsrcID = 255},
    // FrameSetting: alignment grid
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = WidgetID(0xAFEDC),
     .frame = {5, 80, 65, 140},
     .children = kAlignmentGridWidgets},
    // FrameSetting: option 19
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = WidgetID(0xAFECD), .frame = {70, 80, 90, 98}},
    // FrameSetting: thread into
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFECE),
     .frame = {95, 80, 135, 98},
     .text = "0"},
    // FrameSetting: option 21
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = WidgetID(0xAFED5),
     .frame = {140, 80, 160, 98}},
    // FrameSetting: observed field
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFED4),
     .frame = {165, 80, 195, 98}},
    // FrameSetting: move with frame (row C)
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEC8),
     .frame = {70, 100, 90, 118}},
    // FrameSetting: frame (row C)
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFEC9),
     .frame = {95, 100, 165, 118}},
    // FrameSetting: label (row C)
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFED0),
     .frame = {165, 100, 195, 118},
     .text = "Frame"},
    // FrameSetting: label (row B)
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFECA),
     .frame = {70, 120, 110, 138},
     .text = "Script"},
    // FrameSetting: script (row B)
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFEEC),
     .frame = {110, 120, 195, 138},
     .items = kScriptItems,
     .selectedIndex = 0},
    // FrameSetting: check box (row B)
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = WidgetID(0xAFECC), .frame = {5, 140, 25, 158}},
    // FrameSetting: script arguments (row B)
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFECB),
     .frame = {30, 140, 150, 158}},
    // FrameSetting: label (row B)
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFED1),
     .frame = {150, 140, 195, 158},
     .text = "Args"},
    // FrameSetting: row A
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEEA),
     .frame = {5, 160, 195, 178},
     .text = "Options"},
};

// The modes share the same space, and visibility decides which one is seen. At left 5, top 33 the
// Basic label 0xAFE04, the Calc list 0xAFEA4 and the Tags button 0xAFE36 all overlap. Basic and
// Grid widgets start visible, while those of Calc, PageQ, Tags, UpdateStatus and Advanced start
// hidden, so the palette first appears in its Basic layout. A widget added to another mode needs
// visible = false, or it will cover Basic. Frames are left, top, right, bottom and suit the 400
// high panel of kViews: the build buttons end at 395.
constexpr WidgetDescription kPanelWidgets[] = {
    // the build buttons: create, update and calculate
    {.widgetClass = kKxUICreateButtonBoss,
     .widgetID = kKxUICreateButtonWidgetID,
     .frame = {5, 375, 70, 395},
     .text = "Create"},
    {.widgetClass = kKxUIUpdateButtonBoss,
     .widgetID = kKxUIUpdateButtonWidgetID,
     .frame = {72, 375, 137, 395},
     .text = "Update"},
    {.widgetClass = kKxUICalcButtonBoss,
     .widgetID = kKxUICalcButtonWidgetID,
     .frame = {139, 375, 204, 395},
     .text = "Calculate"},
    // mode icon Basic
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE13),
     .frame = {5, 5, 27, 27},
     .rsrcID = 135},
    // mode icon Calc
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE14),
     .frame = {29, 5, 51, 27},
     .rsrcID = 117},
    // mode icon PageQ
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE15),
     .frame = {53, 5, 75, 27},
     .rsrcID = 115},
    // mode icon Tags
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE16),
     .frame = {77, 5, 99, 27},
     .rsrcID = 144},
    // mode icon FrameSetting
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE2E),
     .frame = {101, 5, 123, 27},
     .rsrcID = 114},
    // mode icon Advanced
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEE9),
     .frame = {125, 5, 147, 27},
     .rsrcID = 257},
    // mode icon UpdateStatus
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEEE),
     .frame = {149, 5, 171, 27},
     .rsrcID = 265},
    // mode icon NewBasic
    {.widgetClass = kIconButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEC6),
     .frame = {173, 5, 195, 27}},
    // stand-in of the mode icons
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEC0),
     .frame = {5, 5, 195, 27},
     .visible = false},
    // Basic: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE04),
     .frame = {5, 33, 65, 51},
     .text = "Item"},
    // Basic: item design
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFE02),
     .frame = {65, 33, 200, 51}},
    // Basic: save item design
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE3C),
     .frame = {5, 53, 100, 71},
     .text = "Save Item"},
    // Basic: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE01),
     .frame = {5, 73, 65, 91},
     .text = "Page"},
    // Basic: page design
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFE18),
     .frame = {65, 73, 200, 91}},
    // Basic: save page design
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE3D),
     .frame = {100, 53, 200, 71},
     .text = "Save Page"},
    // Basic: template
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFE23),
     .frame = {65, 93, 200, 111}},
    // Basic: save template design
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE3E),
     .frame = {5, 93, 63, 111},
     .text = "Save"},
    // Basic: grid dialog
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEF3),
     .frame = {5, 113, 100, 131},
     .text = "Grid..."},
    // Grid: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE07),
     .frame = {5, 135, 45, 153},
     .text = "Cols"},
    // Grid: columns
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE05),
     .frame = {45, 135, 95, 153},
     .text = "3"},
    // Grid: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE08),
     .frame = {100, 135, 140, 153},
     .text = "Rows"},
    // Grid: rows
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE06),
     .frame = {140, 135, 190, 153},
     .text = "3"},
    // Grid: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE0B),
     .frame = {5, 155, 45, 173},
     .text = "H gap"},
    // Grid: horizontal gap
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE09),
     .frame = {45, 155, 95, 173},
     .text = "0"},
    // Grid: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE0C),
     .frame = {100, 155, 140, 173},
     .text = "V gap"},
    // Grid: vertical gap
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE0A),
     .frame = {140, 155, 190, 173},
     .text = "0"},
    // Grid: step
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE0D),
     .frame = {5, 175, 45, 193},
     .text = "-"},
    // Grid: step
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE0E),
     .frame = {50, 175, 90, 193},
     .text = "+"},
    // Grid: step
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE0F),
     .frame = {100, 175, 140, 193},
     .text = "-"},
    // Grid: step
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE10),
     .frame = {145, 175, 185, 193},
     .text = "+"},
    // Grid: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEC3),
     .frame = {5, 195, 195, 199}},
    // edge that moves with the mode
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEC5),
     .frame = {5, 87, 195, 89}},
    // Calc: calculation type
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFEA4),
     .frame = {5, 33, 155, 51},
     .visible = false},
    // Calc: save calculation style
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE31),
     .frame = {160, 33, 200, 51},
     .text = "Save",
     .visible = false},
    // Calc: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEAD),
     .frame = {5, 53, 85, 71},
     .text = "Option",
     .visible = false},
    // Calc: check box
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEAE),
     .frame = {85, 53, 105, 71},
     .visible = false},
    // Calc: number
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEAF),
     .frame = {150, 53, 195, 71},
     .text = "1",
     .visible = false},
    // Calc: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEBA),
     .frame = {110, 53, 150, 71},
     .text = "Start",
     .visible = false},
    // Calc: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEB9),
     .frame = {5, 73, 85, 91},
     .text = "Option",
     .visible = false},
    // Calc: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEB0),
     .frame = {110, 73, 150, 91},
     .text = "Skip",
     .visible = false},
    // Calc: number
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEB2),
     .frame = {150, 73, 195, 91},
     .text = "0",
     .visible = false},
    // Calc: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEB3),
     .frame = {5, 93, 85, 111},
     .text = "Option",
     .visible = false},
    // Calc: check box
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEB4),
     .frame = {85, 93, 105, 111},
     .visible = false},
    // Calc: choose image
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE5C),
     .frame = {110, 93, 195, 111},
     .text = "Image...",
     .visible = false},
    // PageQ: remove pages
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE2F),
     .frame = {5, 170, 65, 188},
     .text = "Remove",
     .visible = false},
    // PageQ: page-queue design
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = WidgetID(0xAFE3A),
     .frame = {5, 150, 195, 168},
     .visible = false},
    // PageQ: save catalogue design
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE3B),
     .frame = {70, 170, 130, 188},
     .text = "Save",
     .visible = false},
    // PageQ: pages
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE40),
     .frame = {135, 170, 195, 188},
     .text = "Pages...",
     .visible = false},
    // Tags: merge-tag button
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE36),
     .frame = {5, 33, 45, 51},
     .text = "Tag",
     .visible = false},
    // Tags: merge-tag button
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE37),
     .frame = {5, 53, 45, 71},
     .text = "Tag",
     .visible = false},
    // Tags: merge-tag button
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE38),
     .frame = {5, 73, 45, 91},
     .text = "Tag",
     .visible = false},
    // Tags: merge-tag button
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE39),
     .frame = {5, 93, 45, 111},
     .text = "Tag",
     .visible = false},
    // Tags: calculation template
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFE9F),
     .frame = {50, 33, 195, 51},
     .visible = false},
    // Tags: calculation template
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEA0),
     .frame = {50, 53, 195, 71},
     .visible = false},
    // Tags: calculation template
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEA1),
     .frame = {50, 73, 195, 91},
     .visible = false},
    // Tags: calculation template
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = WidgetID(0xAFEA2),
     .frame = {50, 93, 195, 111},
     .visible = false},
    // Tags: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEC4),
     .frame = {5, 113, 65, 131},
     .text = "Tags",
     .visible = false},
    // Tags: show data tags
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEF4),
     .frame = {65, 113, 130, 131},
     .text = "Show",
     .visible = false},
    // Tags: highlight data tags
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEF5),
     .frame = {130, 113, 195, 131},
     .text = "Highlight",
     .visible = false},
    // UpdateStatus: update listed items
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEEF),
     .frame = {5, 170, 100, 188},
     .text = "Update List",
     .visible = false},
    // UpdateStatus: update selected items
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEF0),
     .frame = {100, 170, 195, 188},
     .text = "Update Selected",
     .visible = false},
    // Advanced: label
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFEE8),
     .frame = {5, 33, 195, 51},
     .text = "Advanced",
     .visible = false},
    // Advanced: copy text frames to the next layer
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEF6),
     .frame = {5, 53, 195, 71},
     .text = "Text Frames to Next Layer",
     .visible = false},
    // connection settings
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFEA7),
     .frame = {175, 5, 200, 27},
     .text = "..."},
    // the list
    {.widgetClass = kKxUIListWidgetBoss,
     .widgetID = WidgetID(0xAFE32),
     .frame = {5, -10, 205, -1200}},
    // scale text
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE53),
     .frame = {5, 160, 100, 178},
     .text = "Scale Text",
     .visible = false},
    // fit frame
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = WidgetID(0xAFE55),
     .frame = {100, 160, 195, 178},
     .text = "Fit Frame",
     .visible = false},
    // frame settings group
    {.widgetClass = kKxUIFrameSettingsPanelBoss,
     .widgetID = WidgetID(0xAFEC2),
     .frame = {5, 33, 205, 213},
     .visible = false,
     .children = kFrameSettingsWidgets},
};

// Rows of the list, one view per row style: texts 0xAFE64 and 0xAFE65, the design preview
// 0xAFEBB (hidden until the row names a design file) and the update status icon 0xAFEF1.
constexpr WidgetDescription kRowListWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowFirstTextWidgetID, .frame = {2, 0, 160, 18}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowSecondTextWidgetID, .frame = {160, 0, 200, 18}},
};
// The preview is 60 by 45 with a margin of 2, which gives the row height of 49 in kViews (2 + 45 +
// 2). Both texts start at 66, 4 to the right of the preview's edge at 62. The text IDs are the
// same in every row style, so code that fills a row can look them up without knowing the style.
// The preview ID is not: a lookup in a list or update status row finds nothing.
constexpr WidgetDescription kRowNormWidgets[] = {
    {.widgetClass = kKxUICustomViewWidgetBoss, .widgetID = kKxUIRowPreviewWidgetID, .frame = {2, 2, 62, 47}, .visible = false, .enabled = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowFirstTextWidgetID, .frame = {66, 4, 200, 22}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowSecondTextWidgetID, .frame = {66, 26, 200, 44}},
};
// The preview doubles to 120 by 90 and keeps the 4 to 3 shape of the normal row, so a design looks
// the same in both, only larger. The row height follows as 2 + 90 + 2 = 94. The texts keep their
// heights but start at 126, which leaves them 74 of the row's 200, against 134 in the normal row;
// long names run out of room sooner here.
constexpr WidgetDescription kRowLargeWidgets[] = {
    {.widgetClass = kKxUICustomViewWidgetBoss, .widgetID = kKxUIRowPreviewWidgetID, .frame = {2, 2, 122, 92}, .visible = false, .enabled = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowFirstTextWidgetID, .frame = {126, 4, 200, 22}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowSecondTextWidgetID, .frame = {126, 26, 200, 44}},
};
// A tile is 100 wide, half of the other row styles, so two fit side by side in a width of 200. The
// preview is 96 by 72, again 4 to 3, and the name goes below it from 76 to 94. The second text is
// hidden and just 2 high, but it is still present, so code that sets both texts finds both IDs
// here as well. Removing it would make the tile a special case for that code.
constexpr WidgetDescription kRowTileWidgets[] = {
    {.widgetClass = kKxUICustomViewWidgetBoss, .widgetID = kKxUIRowPreviewWidgetID, .frame = {2, 2, 98, 74}, .visible = false, .enabled = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowFirstTextWidgetID, .frame = {2, 76, 98, 94}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowSecondTextWidgetID, .frame = {2, 94, 98, 96}, .visible = false},
};
// A status icon takes the place of the preview, and the row stays as low as a plain list row, at
// 18. The icon is 14 by 14, and the two texts share the rest equally, 90 each from 20 to 110 and
// from 110 to 200. No picture is given for the icon here, so it has to be set for each row when
// the row is filled.
constexpr WidgetDescription kRowUpdateStatusWidgets[] = {
    {.widgetClass = kIconButtonWidgetBoss, .widgetID = kKxUIRowStatusIconWidgetID, .frame = {2, 2, 16, 16}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowFirstTextWidgetID, .frame = {20, 0, 110, 18}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKxUIRowSecondTextWidgetID, .frame = {110, 0, 200, 18}},
};

// OK and Cancel use the host's own widget IDs, which is how the standard dialog handling
// recognises them; with IDs of the plug-in they would be ordinary buttons. The same two IDs appear
// in the grid dialog without a clash, since each dialog is a separate view. The "1" is just the
// text the field is created with. The field is a real number box, so the box type alone doesn't
// limit the count to whole numbers.
constexpr WidgetDescription kPagesDialogWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE19),
     .frame = {10, 10, 110, 30},
     .text = "Pages"},
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = kKxUIPagesCountWidgetID,
     .frame = {110, 10, 200, 30},
     .text = "1"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kOKButtonWidgetID,
     .frame = {10, 40, 100, 60},
     .text = "OK"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kCancelButton_WidgetID,
     .frame = {110, 40, 200, 60},
     .text = "Cancel"},
};

// This dialog asks for the size of an item; the numbers of columns and rows and the gaps are
// fields of the palette itself. Lines are 20 high and 30 apart, with a margin of 10, which gives
// the height of 100 in kViews: the buttons end at 90. Another field line would go at 70 to 90,
// move the buttons to 100 to 120 and need a view height of 130.
constexpr WidgetDescription kGridDialogWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE94),
     .frame = {10, 10, 110, 30},
     .text = "Item width"},
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = kKxUIGridItemWidthWidgetID,
     .frame = {110, 10, 200, 30},
     .text = "0"},
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = WidgetID(0xAFE95),
     .frame = {10, 40, 110, 60},
     .text = "Item height"},
    {.widgetClass = kRealEditBoxWidgetBoss,
     .widgetID = kKxUIGridItemHeightWidgetID,
     .frame = {110, 40, 200, 60},
     .text = "0"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kOKButtonWidgetID,
     .frame = {10, 70, 100, 90},
     .text = "OK"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kCancelButton_WidgetID,
     .frame = {110, 70, 200, 90},
     .text = "Cancel"},
};

// Each view is looked up by its resource ID, and the class of its root widget decides which
// behaviour comes with it. The five row views share the widget ID kKxUIRowWidgetID and the plain
// panel class, so a loaded row doesn't tell its style by its root; the style is fixed by the
// resource ID chosen when the row is created. The frame sizes here and the frames in the widget
// arrays have to be changed together: for example, a taller preview in kRowNormWidgets would be
// cut off at 49.
constexpr ViewResource kViews[] = {
    {kKxUIPanelRsrcID,
     {.widgetClass = kKxUIPanelWidgetBoss,
      .widgetID = kKxUIPanelWidgetID,
      .frame = {0, 0, 207, 400},
      .text = "Kestrix",
      .children = kPanelWidgets}},
    {kKxUIPagesDialogRsrcID,
     {.widgetClass = kKxUIPagesDialogBoss,
      .widgetID = kKxUIPagesDialogWidgetID,
      .frame = {0, 0, 210, 70},
      .text = "Pages",
      .children = kPagesDialogWidgets}},
    {kKxUIGridDialogRsrcID,
     {.widgetClass = kKxUIGridDialogBoss,
      .widgetID = kKxUIGridDialogWidgetID,
      .frame = {0, 0, 210, 100},
      .text = "Grid",
      .children = kGridDialogWidgets}},
    {kKxUIRowListRsrcID,
     {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kKxUIRowWidgetID, .frame = {0, 0, 200, 18}, .children = kRowListWidgets}},
    {kKxUIRowNormRsrcID,
     {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kKxUIRowWidgetID, .frame = {0, 0, 200, 49}, .children = kRowNormWidgets}},
    {kKxUIRowLargeRsrcID,
     {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kKxUIRowWidgetID, .frame = {0, 0, 200, 94}, .children = kRowLargeWidgets}},
    {kKxUIRowTileRsrcID,
     {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kKxUIRowWidgetID, .frame = {0, 0, 100, 96}, .children = kRowTileWidgets}},
    {kKxUIRowUpdateStatusRsrcID,
     {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kKxUIRowWidgetID, .frame = {0, 0, 200, 18}, .children = kRowUpdateStatusWidgets}},
};

// The palette is 207 wide and 195 to 1000 high.
constexpr PanelResource kPanels[] = {
    {kKxUIPanelRsrcID, "Kestrix", {0, 0, 207, 195}, {0, 0, 207, 1000}}};
// The palette's popup menu (its Projects submenu is built when it is shown) and the help pages.
constexpr ActionDefinition kActions[] = {
    {kKxUIActionComponentBoss, kKxUIAboutActionID, "About KestrixUI...", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIRefreshListsActionID, "Refresh Lists", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIFAQActionID, "Kestrix FAQ...", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIManualActionID, "Kestrix Manual...", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUISampleIfActionID, "Conditional Text Sample", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUISampleFormatActionID, "Number Format Sample", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUISampleTableActionID, "Text To Table Sample", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIWriteBackActionID, "Write Linked Text Back", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIEvenPagesActionID, "Design On Even Pages", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIOddPagesActionID, "Design On Odd Pages", "KBSCE Other"},
    {kKxUIActionComponentBoss, kKxUIProjectsMenuActionID, "Projects", "KBSCE Other"},
};

// Each entry places an action of kActions at a menu path, with colons between the levels and a
// number for its position. Positions count within one path, which is why the Samples entries start
// again at 1. The popup's key is repeated as text in each of its paths, and an entry with a
// different spelling would end up in a separate menu. The Projects entry is the only one with the
// last value set; its contents come from the dynamic menu interface of kKxUIActionComponentBoss.
// An action without an entry here would exist but appear in no menu from this table.
constexpr MenuDefinition kMenus[] = {
    {kKxUIRefreshListsActionID, "0xafe00kKxUIInternalPopupMenuNameKey", 1},
    {kKxUIEvenPagesActionID, "0xafe00kKxUIInternalPopupMenuNameKey", 2},
    {kKxUIOddPagesActionID, "0xafe00kKxUIInternalPopupMenuNameKey", 3},
    {kKxUIWriteBackActionID, "0xafe00kKxUIInternalPopupMenuNameKey", 4},
    {kKxUIProjectsMenuActionID, "0xafe00kKxUIInternalPopupMenuNameKey:Projects", 0, true},
    {kKxUISampleIfActionID, "0xafe00kKxUIInternalPopupMenuNameKey:Samples", 1},
    {kKxUISampleFormatActionID, "0xafe00kKxUIInternalPopupMenuNameKey:Samples", 2},
    {kKxUISampleTableActionID, "0xafe00kKxUIInternalPopupMenuNameKey:Samples", 3},
    {kKxUIFAQActionID, "Main:&Help:Kestrix", 1},
    {kKxUIManualActionID, "Main:&Help:Kestrix", 2},
    {kKxUIAboutActionID, "Main:&Help:About Plug-Ins:Dorvel", 2},
};
} // namespace

// A const object at namespace level is private to its source file in C++ unless it is declared
// extern, so the keyword is needed for other files to link to it. For the same reason it stands
// outside the unnamed namespace, which keeps the tables themselves private. A new class, view or
// menu entry is picked up by being added to its table. A new table has no effect until it is named
// here or used by one that is. The named fields must stay in the order in which PlugInResources
// declares them.
extern const PlugInResources kKxUIResources = {
    .pluginID = kKxUIPluginID,
    .name = "KestrixUI",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .views = kViews,
    .panels = kPanels,
    .actions = kActions,
    .menus = kMenus,
};
