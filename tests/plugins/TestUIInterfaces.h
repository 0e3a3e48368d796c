#pragma once
// Identifiers and the state interface of TestUI, the plug-in that tests the user interface with:
// a menu with a dialog action, a disabled action and a dynamic Projects submenu; a palette with an
// edit box, an echo field, a drop-down list, a check box, a selection field, a custom view that
// draws a crossed-out box, a list (tree view) and a button; a modal dialog with a name, a number and a check box; a selection suite with one
// concrete suite for layout and one for text selections; and drag and drop: the list drags new
// page items under TestUI's own flavour, a flavour helper drops them on layout views, and the
// palette takes page items.

#include "IDragDropController.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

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
inline constexpr ClassID kTestUISelectionTextBoss{kTestUIPrefix + 5};
inline constexpr ClassID kTestUIFlavorHelperBoss{kTestUIPrefix + 6};
inline constexpr ClassID kTestUICustomViewBoss{kTestUIPrefix + 7};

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
inline constexpr PMIID IID_ITESTUISUITE{kTestUIPrefix + 2};
inline constexpr ImplementationID kTestUISuiteASBImpl{kTestUIPrefix + 9};
inline constexpr ImplementationID kTestUILayoutSuiteCSBImpl{kTestUIPrefix + 0xA};
inline constexpr ImplementationID kTestUITextSuiteCSBImpl{kTestUIPrefix + 0xB};
inline constexpr ImplementationID kTestUISelectionObserverImpl{kTestUIPrefix + 0xC};
inline constexpr ImplementationID kTestUIListDragSourceImpl{kTestUIPrefix + 0xD};
inline constexpr ImplementationID kTestUIFlavorHelperImpl{kTestUIPrefix + 0xE};
inline constexpr ImplementationID kTestUIPaletteDropTargetImpl{kTestUIPrefix + 0xF};
inline constexpr ImplementationID kTestUICustomViewImpl{kTestUIPrefix + 0x10};

// What the list's drags carry besides page items.
inline constexpr PMFlavor kTestUIFlavor = FlavorFromCode("TsUI");

// Actions
inline constexpr ActionID kTestUIDialogActionID{kTestUIPrefix + 1};
inline constexpr ActionID kTestUIPaletteActionID{kTestUIPrefix + 2};
inline constexpr ActionID kTestUIDisabledActionID{kTestUIPrefix + 3};
// Not in a menu: a task of five steps under a progress bar with a cancel button.
inline constexpr ActionID kTestUITaskActionID{kTestUIPrefix + 4};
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
inline constexpr WidgetID kTestUISelectionWidgetID{kTestUIPrefix + 8};
inline constexpr WidgetID kTestUICustomViewWidgetID{kTestUIPrefix + 9};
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

// TestUI's selection suite: an abstract suite on the active selection that asks the concrete
// suites, one on layout selections and one on text selections. Each concrete suite logs
// "layout suite" or "text suite" when it is asked.
class ITestUISuite : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITESTUISUITE;

    // True when text is selected.
    virtual bool16 CanDoSomething() const = 0;
    // Replaces `items` by the selected page items; the abstract suite answers true always.
    virtual bool16 GetLayoutSelection(UIDList& items) const = 0;
    // The story and range of a text selection; false without one.
    virtual bool16 GetTextSelection(UIDRef& story, int32& start, int32& length) const = 0;
    // "2 items" or "text 3-8"; empty when nothing is selected.
    virtual void GetSelectionDescription(PMString& description) const = 0;
    // Replaces the selected text by `text`; true when text was selected (not an insertion
    // point), false without a text selection.
    virtual bool16 ReplaceSelectedText(const PMString& text) const = 0;
};
