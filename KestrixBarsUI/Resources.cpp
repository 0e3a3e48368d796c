/*
 * Describes the plug-in to the host in constant tables: its classes, what it adds to the selection
 * classes, the dialog's widget tree, its actions and its menu entries. The tables are built from
 * the inside out, since each must stand before the one that names it, and kKxBarsUIResources
 * gathers them at the end. IDs tie them together: a menu entry names an action, an action names
 * the class that handles it, and a widget names its class.
 */
#include "HostIDs.h"
#include "KxBarsSetPrefsFromPersist.h"
#include "KxBarsUIID.h"
#include "PlugInResources.h"

namespace
{

constexpr InterfaceEntry kActionComponentInterfaces[] = {
    {IID_IACTIONCOMPONENT, kKxBarsUIActionComponentImpl}};
// The dialog carries its controller, the options observer and the creation widgets' observer.
constexpr InterfaceEntry kDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kKxBarsUIDlgControllerImpl},
    {IID_IOBSERVER, kKxBarsUIDlgObserverImpl},
    {IID_IBARCODEWIDGETOBSERVER, kBarCodeWidgetObserverImpl},
};
// The digits field follows the selection.
constexpr InterfaceEntry kDigitsInterfaces[] = {{IID_IOBSERVER, kKxBarsSelectionObserverImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kKxBarsUIActionComponentBoss, kInvalidClass, kActionComponentInterfaces,
     "kKxBarsUIActionComponentBoss"},
    {kKxBarsUIDialogBoss, kDialogBoss, kDialogInterfaces, "kKxBarsUIDialogBoss"},
    {kKxBarsUIDigitsWidgetBoss, kTextEditBoxWidgetBoss, kDigitsInterfaces,
     "kKxBarsUIDigitsWidgetBoss"},
};

constexpr InterfaceEntry kAbstractSelectionAddIns[] = {{IID_IKXBARSUITE, kKxbarSuiteASBImpl}};
constexpr InterfaceEntry kConcreteSelectionAddIns[] = {{IID_IKXBARSUITE, kKxbarSuiteTextCSBImpl}};
// One implementation serves the layout and the text selection alike, so KxbarSuiteTextCSB can't
// count on either target being there and tests each one for null before use. The abstract
// selection answers to the same interface ID with an implementation of its own.
constexpr AddInDescription kAddIns[] = {
    {kAbstractSelectionBoss, kAbstractSelectionAddIns},
    {kLayoutSelectionBoss, kConcreteSelectionAddIns},
    {kTextSelectionBoss, kConcreteSelectionAddIns},
};

// The numbers must agree with what TestDigits accepts. They leave out an add-on: EAN-13 with a
// 2-digit one takes 14 digits, or 15 with the check digit. UPC-E has a single number because a
// typed check digit is not taken there.
constexpr const char* kDigitsHint =
    "Type the digits with or without the check digit: EAN-13 12 or 13, UPC-A 11 or 12, EAN-8 7 "
    "or 8, UPC-E 6. A barcode drawn from 13 digits (a catalogue's) shows them all when selected.";

constexpr auto kSymbologies = kSymbologyList;
// The indexes run from 0 to 23, and SymbologyListIndex returns such positions, for example 3 for
// EAN-13. An entry added or removed stops the build here, a reminder that later entries have
// moved.
static_assert(kSymbologies.size() == 24);

// Frames give left, top, right and bottom within the parent panel. The drop-down starts on entry
// 0, the heading, which TestDigits refuses as a symbology whatever digits are typed.
constexpr WidgetDescription kCreateWidgets[] = {
    {.widgetClass = kKxBarsUIDigitsWidgetBoss,
     .widgetID = kKxBarsUIDigitsWidgetID,
     .frame = {10, 10, 200, 30}},
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = kKxBarsUIDigitCountWidgetID,
     .frame = {210, 10, 250, 30},
     .text = "0"},
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kKxBarsUISymbologyWidgetID,
     .frame = {10, 40, 200, 60},
     .items = kSymbologies,
     .selectedIndex = 0},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kKxBarsUICreateButtonWidgetID,
     .frame = {210, 40, 300, 60},
     .text = "Create"},
    // The count shows every character typed, a check digit typed after the digits too.
    {.widgetClass = kStaticTextWidgetBoss,
     .widgetID = kKxBarsUIDigitsHintWidgetID,
     .frame = {10, 65, 300, 95},
     .text = kDigitsHint},
};

constexpr WidgetDescription kAddOnWidgets[] = {
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxBarsUIAddOn2WidgetID,
     .frame = {0, 0, 90, 20},
     .text = "2 digits"},
    {.widgetClass = kRadioButtonWidgetBoss,
     .widgetID = kKxBarsUIAddOn5WidgetID,
     .frame = {100, 0, 190, 20},
     .text = "5 digits"},
};

// The two font lists have no entries here, unlike the symbologies, so they have to be filled at
// run time. The bar width starts as "100%", a form that ParseBarWidth reads with or without the
// percent sign.
constexpr WidgetDescription kOptionWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kKxBarsUIFontFamilyWidgetID,
     .frame = {0, 0, 190, 20}},
    {.widgetClass = kDropDownListWidgetBoss,
     .widgetID = kKxBarsUIFontStyleWidgetID,
     .frame = {200, 0, 300, 20}},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxBarsUIPlaceTextWidgetID,
     .frame = {0, 30, 100, 50},
     .text = "Text"},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxBarsUIPlaceTextLeftWidgetID,
     .frame = {100, 30, 200, 50},
     .text = "Left digit"},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxBarsUIPlaceTextRightWidgetID,
     .frame = {200, 30, 300, 50},
     .text = "Right digit"},
    {.widgetClass = kCheckBoxWidgetBoss,
     .widgetID = kKxBarsUIAddOnWidgetID,
     .frame = {0, 60, 100, 80},
     .text = "Add-on"},
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = kKxBarsUIAddOnGroupWidgetID,
     .frame = {100, 60, 300, 80},
     .children = kAddOnWidgets},
    {.widgetClass = kTextEditBoxWidgetBoss,
     .widgetID = kKxBarsUIBarWidthWidgetID,
     .frame = {0, 90, 100, 110},
     .text = "100%"},
};

// The panels leave little room to grow: the options end at 240 and the buttons start at 250, so
// another row of options means moving the buttons and enlarging the frame in kViews as well.
constexpr WidgetDescription kDialogWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = kKxBarsUICreateGroupWidgetID,
     .frame = {10, 10, 320, 110},
     .children = kCreateWidgets},
    {.widgetClass = kGenericPanelWidgetBoss,
     .widgetID = kKxBarsUIOptionsGroupWidgetID,
     .frame = {10, 120, 320, 240},
     .children = kOptionWidgets},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kOKButtonWidgetID,
     .frame = {160, 250, 230, 270},
     .text = "OK"},
    {.widgetClass = kButtonWidgetBoss,
     .widgetID = kCancelButton_WidgetID,
     .frame = {240, 250, 310, 270},
     .text = "Cancel"},
};

constexpr PMIID kDialogObservers[] = {IID_IBARCODEWIDGETOBSERVER};

constexpr ViewResource kViews[] = {
    {kKxBarsUIDialogRsrcID,
     {.widgetClass = kKxBarsUIDialogBoss,
      .widgetID = kKxBarsUIDialogWidgetID,
      .frame = {0, 0, 330, 280},
      .text = "BarCodes",
      .children = kDialogWidgets,
      .observers = kDialogObservers}},
};

// All five actions go to one class, which has to tell them apart by action ID. The two About
// actions differ in their text, as one is listed among all plug-ins and the other in the plug-in's
// own menu.
constexpr ActionDefinition kActions[] = {
    {kKxBarsUIActionComponentBoss, kKxBarsUIAboutActionID, "About KestrixBarsUI...",
     "KestrixBarsUI"},
    {kKxBarsUIActionComponentBoss, kKxBarsUIAboutMenuActionID, "About BarCodes...",
     "KestrixBarsUI"},
    {kKxBarsUIActionComponentBoss, kKxBarsUIDialogActionID, "BarCodes...", "KestrixBarsUI"},
    {kKxBarsUIActionComponentBoss, kKxBarsUIFAQActionID, "BarCodes FAQ...", "KestrixBarsUI"},
    {kKxBarsUIActionComponentBoss, kKxBarsUIManualActionID, "BarCodes Manual...", "KestrixBarsUI"},
};

constexpr MenuDefinition kMenus[] = {
    {kKxBarsUIAboutActionID, "Main:&Help:About Plug-Ins", 20},
    {kKxBarsUIDialogActionID, "Main:Kestrix:BarCodes", 1},
    {kKxBarsUIFAQActionID, "Main:Kestrix:BarCodes", 2},
    {kKxBarsUIManualActionID, "Main:Kestrix:BarCodes", 3},
    {kKxBarsUIAboutMenuActionID, "Main:Kestrix:BarCodes", 4},
};

} // namespace

// A const at namespace scope is local to its file unless declared extern, so the word is needed
// for other code to link to this object. The tables it names have static storage and stay valid as
// long as it does.
extern const PlugInResources kKxBarsUIResources = {
    .pluginID = kKxBarsUIPluginID,
    .name = "KestrixBarsUI",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .views = kViews,
    .actions = kActions,
    .menus = kMenus,
};
