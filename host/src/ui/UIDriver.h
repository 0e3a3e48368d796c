#pragma once
// Driving the headless user interface as a person would, for tests and scripts: choose menu
// items, show palettes, type, click and choose in widgets, press OK or Cancel. Every operation
// notifies the widgets' observers as the user's action would, and answers false when the widget
// is missing, hidden or disabled (a person could not do it) or the action is disabled.
//
//   kx::ui::ShowPanel(kMyPanelWidgetID);
//   InterfacePtr<IPanelControlData> panel = kx::ui::QueryPanel(kMyPanelWidgetID);
//   kx::ui::ChooseEntry(panel, kMyDropDownWidgetID, 2);
//   kx::ui::ChooseMenuItem("Main:&Window:My Plug-In:Open My Dialog...");

#include "IActionComponent.h"
#include "IDragDropController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PMString.h"

#include <array>
#include <vector>

class IActionManager;
class IControlView;
class IDialog;
class IDialogMgr;
class IMenuManager;
class IPanelMgr;

namespace kx::ui
{

// The application's managers; nil when no host is running.
InterfacePtr<IActionManager> QueryActionManager();
InterfacePtr<IMenuManager> QueryMenuManager();
InterfacePtr<IDialogMgr> QueryDialogMgr();
InterfacePtr<IPanelMgr> QueryPanelMgr();

// ---- Menus and actions -------------------------------------------------------------------------

struct MenuEntry
{
    ActionID actionID;
    PMString name; // the action's name
    PMReal position;
    int16 state; // ActionStateFlags
};
// What the menu `menuPath` shows: its dynamic items rebuilt first (IDynamicMenu::RebuildMenu), the
// items sorted by position with the states their components give.
std::vector<MenuEntry> OpenMenu(const PMString& menuPath);
// Carries out an action when it exists and is enabled.
bool RunAction(ActionID actionID);
// Opens the menu of `menuPathAndName` ("Main:Test:Open Dialog...": the menu path, ":", the item's
// name) and chooses the item; false when there is no such item or it is disabled.
bool ChooseMenuItem(const PMString& menuPathAndName);

// ---- Palettes ----------------------------------------------------------------------------------

bool ShowPanel(const WidgetID& panelWidgetId);
bool HidePanel(const WidgetID& panelWidgetId);
InterfacePtr<IPanelControlData> QueryPanel(const WidgetID& panelWidgetId);

// ---- Widgets (searched below `root`, at every depth; `root` itself counts)
// -----------------------

IControlView* FindWidget(const IPMUnknown* root, const WidgetID& widgetId);
// Types a whole new text into an edit box.
bool TypeText(const IPMUnknown* root, const WidgetID& widgetId, const PMString& text);
// Clicks a button (press: kTrueStateMessage), a check box or two-state button (toggles) or a
// radio button (selects it).
bool Click(const IPMUnknown* root, const WidgetID& widgetId);
bool SetChecked(const IPMUnknown* root, const WidgetID& widgetId, bool checked);
// Chooses an entry of a drop-down list by index or by text; false for a separator ("-"), which
// a list shows as a line that cannot be chosen.
bool ChooseEntry(const IPMUnknown* root, const WidgetID& widgetId, int32 index);
bool ChooseEntry(const IPMUnknown* root, const WidgetID& widgetId, const PMString& text);
// Clicks rows of a tree view: the first alone, the others added to the selection (each click
// notifies). An empty list clears the selection.
bool SelectRows(const IPMUnknown* root, const WidgetID& treeWidgetId,
                const std::vector<int32>& rows);
// The widget's text (drop-down: the chosen entry); empty when missing.
PMString GetText(const IPMUnknown* root, const WidgetID& widgetId);
bool IsChecked(const IPMUnknown* root, const WidgetID& widgetId);

// ---- Text selection ----------------------------------------------------------------------------

// Types the text into the active text selection as a person at the keyboard: over selected
// characters (which it replaces, taking every attribute of the first of them) or at the insertion
// point (taking the attributes of the character before it; at a run's end those whose report
// continues, IAttrReport::AutomaticContinuation); a CR LF pair of the text (a line end pasted
// from another program) goes in as one paragraph end. One undo step, "Typing"; the insertion point
// then follows the typed text. An empty text deletes the selected characters. False when there
// is no text selection or the story refuses the edit (locked, a command running in a responder).
bool TypeIntoTextSelection(const PMString& text);

// ---- Dialogs -----------------------------------------------------------------------------------

bool PressOK(IDialog& dialog);
bool PressCancel(IDialog& dialog);
// Forgets closed dialogs (call where no dialog code runs, e.g. between test steps).
void ForgetClosedDialogs();

// ---- Drag and drop -----------------------------------------------------------------------------

struct DragResult
{
    bool started = false;  // the source gave content
    bool accepted = false; // the target took the flavours
    DragDrop::TargetResponse response;
    ErrorCode dropResult = kFailure; // what the drop answered (kFailure when it did not happen)
};
// Drags from `source` (an object with IDragDropSource: a widget, a layout view) onto `target`
// (IDragDropTarget) and releases the mouse at `where`, in the target window's coordinates
// (a layout view's are pasteboard coordinates). With `drop` false the mouse leaves the target
// instead. Both must be shown and enabled.
DragResult DragAndDrop(const IPMUnknown* source, const IPMUnknown* target, const PMPoint& where,
                       bool drop = true);

// ---- Custom views ------------------------------------------------------------------------------

// A widget as drawn: rows top to bottom, three bytes (red, green, blue) a pixel.
struct ViewPicture
{
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> rgb;
    // Black outside the picture.
    std::array<uint8, 3> At(int32 x, int32 y) const;
};
// Draws the widget (its IControlView::Draw) on a white ground at one pixel per point, its frame
// moved to (0, 0); an empty picture when the widget is missing or hidden.
ViewPicture DrawWidget(const IPMUnknown* root, const WidgetID& widgetId);

} // namespace kx::ui
