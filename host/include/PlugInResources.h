#pragma once
// Resource tables of a plug-in: plain C++ data in the plug-in's Resources.cpp, read by the host
// through the plug-in object when it loads the plug-in.
//
//   static constexpr InterfaceEntry kRemoteInterfaces[] = {
//       {IID_IKXCOREMOTE, kKXCORemoteImpl},
//   };
//   static constexpr ClassDescription kClasses[] = {
//       {kKXCORemoteBoss, kInvalidClass, kRemoteInterfaces, "KXCORemoteBoss"},
//   };
//   static constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IKXSQLDATA, kKXSQLDataPersistImpl}};
//   static constexpr AddInDescription kAddIns[] = {{kPageItemBoss, kPageItemAddIns}};
//   extern const PlugInResources kKXCOResources = {
//       .pluginID = kKXCOPluginID, .name = "KestrixConnect", .version = "1.0",
//       .classes = kClasses, .addIns = kAddIns,
//   };
//
//   static constexpr ScriptPropertyDescription kScriptProperties[] = {
//       {ScriptIDFromCode("SQda"), "kxsqlData", kKXSQLScriptProviderBoss, kPageItemBoss},
//   };
//
// Views (palette panels, dialogs, tree-view rows) are widget trees; actions name the class of
// the action component that carries them out; menus put actions in menus:
//
//   constexpr WidgetDescription kDialogWidgets[] = {
//       {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNameWidgetID, .frame = {10, 10, 200, 30}, .text = "Untitled"},
//       {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {10, 40, 80, 60}, .text = "OK"},
//   };
//   constexpr ViewResource kViews[] = {
//       {kMyDialogRsrcID, {.widgetClass = kMyDialogBoss, .widgetID = kMyDialogWidgetID,
//                          .frame = {0, 0, 300, 120}, .text = "My Dialog", .children = kDialogWidgets}},
//   };
//   constexpr PanelResource kPanels[] = {{kMyPanelRsrcID, "My Palette", {200, 100}, {800, 1200}}};
//   constexpr ActionDefinition kActions[] = {{kMyActionComponentBoss, kMyDialogActionID, "Open My Dialog..."}};
//   constexpr MenuDefinition kMenus[] = {{kMyDialogActionID, "Main:&Window:My Plug-In", 100.0}};
//

#include "IDTypes.h"

#include <span>
#include <string_view>

// One interface of a class and the implementation that answers it.
struct InterfaceEntry
{
    PMIID interfaceID;
    ImplementationID implementationID;
};

// A class of the plug-in: its own interfaces plus those of its parent (kInvalidClass for none).
// An interface listed here replaces the parent's implementation of the same interface.
struct ClassDescription
{
    ClassID classID;
    ClassID parent;
    std::span<const InterfaceEntry> interfaces;
    std::string_view name;
};

// Interfaces a plug-in adds to a class it does not own (a host class or another plug-in's).
// Added interfaces are inherited by the class's descendants.
struct AddInDescription
{
    ClassID classID;
    std::span<const InterfaceEntry> interfaces;
};

struct StringEntry
{
    std::string_view key;
    std::string_view translation;
};

// Translations of string keys for one locale ("enUS", ...).
struct StringTable
{
    std::string_view locale;
    std::span<const StringEntry> entries;
};

// A property that scripts see on the objects of `objectClass` and its descendants, named `name`
// in scripts; the IScriptProvider of `providerClass` answers it (IScriptProvider.h).
struct ScriptPropertyDescription {
    ScriptID propertyID;
    std::string_view name;
    ClassID providerClass;
    ClassID objectClass;
    bool readOnly = false;
};

// What a script method's parameter holds. A Path or a Name (of a setting, a field) that a script
// passes as a string longer than the system allows a path (4,095 bytes of UTF-8) is refused
// before the host copies it.
enum class ScriptParameterKind
{
    Value,
    Path,
    Name
};

// A parameter of a script method: its identifier (what the provider extracts), its name and what
// it holds.
struct ScriptParameterDescription {
    ScriptID parameterID;
    std::string_view name;
    ScriptParameterKind kind = ScriptParameterKind::Value;
};

// A method that scripts call on the objects of `objectClass` and its descendants, named `name`
// in scripts; the IScriptProvider of `providerClass` answers it in HandleMethod. A script passes
// the parameters in the order listed; a parameter left out or passed as undefined is absent
// from the request.
struct ScriptMethodDescription {
    ScriptID methodID;
    std::string_view name;
    ClassID providerClass;
    ClassID objectClass;
    std::span<const ScriptParameterDescription> parameters = {};
};

// A widget's frame in its parent's coordinates.
struct WidgetFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One widget of a view and its children. `widgetClass` is a host widget class (kButtonWidgetBoss,
// ...) or a plug-in class derived from one.
struct WidgetDescription {
    ClassID widgetClass;
    WidgetID widgetID;
    WidgetFrame frame = {};
    std::string_view text = {};                    // caption, initial text, title of a view
    std::span<const std::string_view> items = {};  // entries of a drop-down list
    int initialState = 0;                          // tri-state (0, 1, 2) or on/off (0, 1)
    int selectedIndex = -1;                        // chosen entry of a drop-down list
    int rsrcID = 0;                                // icon or picture shown
    bool visible = true;
    bool enabled = true;
    std::span<const WidgetDescription> children = {};
    // Further observer interfaces of the widget's object that the host attaches and detaches
    // with the view (IID_IOBSERVER always is).
    std::span<const PMIID> observers = {};
};

// A view resource ('VIEW'): a palette panel, a dialog or the widget of a tree-view row.
struct ViewResource {
    int rsrcID;
    WidgetDescription root;
};

// A palette: the view it is made from, its title and the size limits of its panel (0: none).
struct PanelResource {
    int viewRsrcID;
    std::string_view title;
    WidgetFrame minimumSize = {}; // right = width, bottom = height
    WidgetFrame maximumSize = {};
};

// An action and the class of the action component that carries it out (one object per class).
struct ActionDefinition {
    ClassID component;
    ActionID actionID;
    std::string_view name;
    std::string_view area = {};
};

// A menu item: the action it runs, its menu path ("Main:&Window:Kestrix") and position. A
// dynamic item's component (IDynamicMenu) rebuilds the menu before it is shown.
struct MenuDefinition {
    ActionID actionID;
    std::string_view menuPath;
    double position = 0;
    bool dynamic = false;
};

// Tables a plug-in does not have may be left out.
struct PlugInResources
{
    PluginID pluginID;
    std::string_view name;
    std::string_view version;
    std::span<const ClassDescription> classes = {};
    std::span<const AddInDescription> addIns = {};
    std::span<const StringTable> stringTables = {};
    std::span<const ScriptPropertyDescription> scriptProperties = {};
    std::span<const ViewResource> views = {};
    std::span<const PanelResource> panels = {};
    std::span<const ActionDefinition> actions = {};
    std::span<const MenuDefinition> menus = {};
    std::span<const ScriptMethodDescription> scriptMethods = {};
};
