#pragma once
// Identifiers and the state interface of TestUI, the plug-in that tests the user interface with:
// a menu with a dialog action, a disabled action and a dynamic Projects submenu; a palette with an
// edit box, an echo field, a drop-down list, a check box, a list (tree view) and a button; and a
// modal dialog with a name, a number and a check box.

#include "IPMUnknown.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr std::uint32_t kTestUIPrefix = 0xF1200;
inline constexpr PluginID kTestUIPluginID{kTestUIPrefix};

// Classes
inline constexpr ClassID kTestUIActionComponentBoss{kTestUIPrefix + 1};
inline constexpr ClassID kTestUIPanelBoss{kTestUIPrefix + 2};
inline constexpr ClassID kTestUIDialogBoss{kTestUIPrefix + 3};
inline constexpr ClassID kTestUIListBoss{kTestUIPrefix + 4};

// Interfaces and implementations
inline constexpr PMIID IID_ITESTUISTATE{kTestUIPrefix + 1};
inline constexpr ImplementationID kTestUIStateImpl{kTestUIPrefix + 1};
inline constexpr ImplementationID kTestUIActionComponentImpl{kTestUIPrefix + 2};
inline constexpr ImplementationID kTestUIDynamicMenuImpl{kTestUIPrefix + 3};
inline constexpr ImplementationID kTestUIPanelObserverImpl{kTestUIPrefix + 4};
inline constexpr ImplementationID kTestUIDialogControllerImpl{kTestUIPrefix + 5};
inline constexpr ImplementationID kTestUIListObserverImpl{kTestUIPrefix + 6};
inline constexpr ImplementationID kTestUIListAdapterImpl{kTestUIPrefix + 7};
inline constexpr ImplementationID kTestUIListWidgetMgrImpl{kTestUIPrefix + 8};

// Actions
inline constexpr ActionID kTestUIDialogActionID{kTestUIPrefix + 1};
inline constexpr ActionID kTestUIPaletteActionID{kTestUIPrefix + 2};
inline constexpr ActionID kTestUIDisabledActionID{kTestUIPrefix + 3};
inline constexpr ActionID kTestUIProjectsMenuActionID{kTestUIPrefix +
                                                      0x10}; // the dynamic place holder
inline constexpr ActionID kTestUIFirstProjectActionID{kTestUIPrefix + 0x11};

// Views
inline constexpr int kTestUIPanelRsrcID = 1000;
inline constexpr int kTestUIDialogRsrcID = 1001;
inline constexpr int kTestUIRowRsrcID = 1100;

// Widgets
inline constexpr WidgetID kTestUIPanelWidgetID{kTestUIPrefix};
inline constexpr WidgetID kTestUINameWidgetID{kTestUIPrefix + 1};
inline constexpr WidgetID kTestUIEchoWidgetID{kTestUIPrefix + 2};
inline constexpr WidgetID kTestUIDropDownWidgetID{kTestUIPrefix + 3};
inline constexpr WidgetID kTestUICheckBoxWidgetID{kTestUIPrefix + 4};
inline constexpr WidgetID kTestUIListWidgetID{kTestUIPrefix + 5};
inline constexpr WidgetID kTestUIOpenDialogButtonWidgetID{kTestUIPrefix + 6};
inline constexpr WidgetID kTestUIGroupWidgetID{kTestUIPrefix + 7};
inline constexpr WidgetID kTestUIDialogWidgetID{kTestUIPrefix + 0x10};
inline constexpr WidgetID kTestUIDialogNameWidgetID{kTestUIPrefix + 0x11};
inline constexpr WidgetID kTestUIDialogNumberWidgetID{kTestUIPrefix + 0x12};
inline constexpr WidgetID kTestUIDialogCheckWidgetID{kTestUIPrefix + 0x13};
inline constexpr WidgetID kTestUIRowTextWidgetID{kTestUIPrefix + 0x20};

// TestUI's state, on the utilities object: what its observers saw and what its dialog applied.
class ITestUIState : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITESTUISTATE;

    // One line per notification or action, in the order they happened.
    virtual std::vector<std::string>& Log() = 0;
    // "name", "number", "checked": what the dialog applied on OK; "projects": the Projects
    // submenu's entries, CR-separated; "project": the chosen one.
    virtual std::map<std::string, std::string>& Values() = 0;
};
