/*
 * Does in code what a person does at the user interface: opens menus, runs actions, types, clicks,
 * chooses entries and rows, and drags. The managers are looked up on the application at each call
 * and not kept. Actions on widgets go through Usable, so a hidden or disabled widget refuses them,
 * while GetText and IsChecked only read and use FindWidget alone. A menu choice opens the menu
 * first, which rebuilds its dynamic parts and refreshes the item states. Typing into a story runs
 * a command on the active text selection and then moves the insertion point.
 */
#include "ui/UIDriver.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDragDropSource.h"
#include "IDropDownListController.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "IPanelMgr.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextModel.h"
#include "ITextTarget.h"
#include "ITreeViewController.h"
#include "ITreeViewMgr.h"
#include "ITriStateControlData.h"
#include "IWidgetParent.h"
#include "Utils.h"
#include "text/TextCommands.h"
#include "ui/DragDrop.h"
#include "ui/Selection.h"

#include <cstdio>
#include <memory>

namespace kx
{
// Declared here for ForgetClosedDialogs; the signature must stay the same as that of the
// definition.
void PurgeClosedDialogs(IDialogMgr* dialogMgr);
}

namespace kx::ui
{

namespace
{

// Without a session or application the result is null, which the callers have to test.
template <class I> InterfacePtr<I> QueryOnApplication(PMIID interfaceID)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session != nullptr ? session->QueryApplication() : nullptr);
    return InterfacePtr<I>(app, interfaceID);
}

// The widget when a person could act on it: it and every widget above it shown and enabled.
IControlView* Usable(const IPMUnknown* root, const WidgetID& widgetId)
{
    IControlView* widget = FindWidget(root, widgetId);
    const IPMUnknown* level = widget;
    // The walk does not stop at root but goes on to the topmost parent, so a widget inside a
    // hidden panel is refused even when the search began below that panel. Levels without a
    // control view are passed over. If nothing was found the loop does not run and null is
    // returned.
    while (level != nullptr)
    {
        InterfacePtr<IControlView> view(level, IID_ICONTROLVIEW);
        if (view != nullptr && (!view->IsVisible() || !view->IsEnabled()))
            return nullptr;
        InterfacePtr<IWidgetParent> parent(level, IID_IWIDGETPARENT);
        level = parent != nullptr ? parent->GetParent() : nullptr;
    }
    return widget;
}

void RebuildDynamicMenus(const PMString& menuPath)
{
    InterfacePtr<IMenuManager> menus = QueryMenuManager();
    InterfacePtr<IActionManager> actions = QueryActionManager();
    if (menus == nullptr || actions == nullptr)
        return;
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(menuPath))
    {
        if (!item.isDynamic)
            continue;
        InterfacePtr<IActionComponent> component(actions->QueryActionComponent(item.actionID));
        InterfacePtr<IDynamicMenu> dynamicMenu(component, IID_IDYNAMICMENU);
        if (dynamicMenu == nullptr)
            continue;
        // Menu components are plug-in code. Catching here, inside the loop, lets the remaining
        // dynamic menus be rebuilt after one has failed.
        try
        {
            dynamicMenu->RebuildMenu(item.actionID, nullptr);
        }
        catch (...)
        {
            std::fprintf(stderr, "pagehost: a dynamic menu failed to rebuild\n");
        }
    }
}

// A CR LF pair (a line end pasted from another program's text) is one paragraph end, as the
// story shows no line end in two characters.
WideString OneBreakPerLineEnd(const PMString& text)
{
    std::u16string units = WideString(text).GetUTF16String();
    std::size_t kept = 0;
    // Closes up the text in place: "a\r\nb" shrinks from four units to three, "a\rb", while a lone
    // "\n" is kept. Since kept never passes at, units[at - 1] still holds its original value when
    // it is tested, so "\r\n\r\n" correctly becomes two breaks.
    for (std::size_t at = 0; at < units.size(); ++at)
        if (!(units[at] == u'\n' && at > 0 && units[at - 1] == u'\r'))
            units[kept++] = units[at];
    units.resize(kept);
    return WideString(std::move(units));
}

} // namespace

InterfacePtr<IActionManager> QueryActionManager()
{
    return QueryOnApplication<IActionManager>(IID_IACTIONMANAGER);
}

InterfacePtr<IMenuManager> QueryMenuManager()
{
    return QueryOnApplication<IMenuManager>(IID_IMENUMGR);
}

InterfacePtr<IDialogMgr> QueryDialogMgr()
{
    return QueryOnApplication<IDialogMgr>(IID_IDIALOGMGR);
}

InterfacePtr<IPanelMgr> QueryPanelMgr()
{
    return QueryOnApplication<IPanelMgr>(IID_IPANELMGR);
}

std::vector<MenuEntry> OpenMenu(const PMString& menuPath)
{
    std::vector<MenuEntry> entries;
    // Comes before the items are read, because a rebuild can change which items the menu has.
    RebuildDynamicMenus(menuPath);
    InterfacePtr<IMenuManager> menus = QueryMenuManager();
    InterfacePtr<IActionManager> actions = QueryActionManager();
    if (menus == nullptr || actions == nullptr)
        return entries;
    IActionStateList states;
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(menuPath))
    {
        if (item.isDynamic)
            continue; // the place holder of a dynamic menu shows its items, not itself
        entries.push_back(
            MenuEntry{item.actionID, actions->GetActionName(item.actionID), item.position, 0});
        // Entries and states are added in the same order, since the states are read back by index
        // below. Until then an entry's state is 0.
        states.AddAction(item.actionID);
    }
    InterfacePtr<IActiveContext> context(CreateObject2<IActiveContext>(kActiveContextBoss));
    actions->UpdateActionStates(context, &states);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].state = states.GetNthActionState(int32(i));
    return entries;
}

// No enabled state is looked at here; ChooseMenuItem does that before it calls this.
bool RunAction(ActionID actionID)
{
    InterfacePtr<IActionManager> actions = QueryActionManager();
    return actions != nullptr && actions->PerformAction(nullptr, actionID);
}

bool ChooseMenuItem(const PMString& menuPathAndName)
{
    // The last colon parts path and name: "Main:Edit:Copy" gives the path "Main:Edit" and the name
    // "Copy". Text with nothing before that colon is refused.
    const int32 split = menuPathAndName.LastIndexOfCharacter(PlatformChar(':'));
    if (split <= 0)
        return false;
    const PMString menuPath = *menuPathAndName.Substring(0, split);
    const PMString name = *menuPathAndName.Substring(split + 1);
    for (const MenuEntry& entry : OpenMenu(menuPath))
    {
        // The first entry of that name decides. If it is disabled the choice fails, and a later
        // entry of the same name is not tried.
        if (entry.name == name)
            return (entry.state & kEnabledAction) != 0 && RunAction(entry.actionID);
    }
    return false;
}

bool ShowPanel(const WidgetID& panelWidgetId)
{
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    return panels != nullptr && panels->ShowPanelByWidgetID(panelWidgetId);
}

bool HidePanel(const WidgetID& panelWidgetId)
{
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    return panels != nullptr && panels->HidePanelByWidgetID(panelWidgetId);
}

InterfacePtr<IPanelControlData> QueryPanel(const WidgetID& panelWidgetId)
{
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    return InterfacePtr<IPanelControlData>(
        panels != nullptr ? panels->GetPanelFromWidgetID(panelWidgetId) : nullptr,
        IID_IPANELCONTROLDATA);
}

IControlView* FindWidget(const IPMUnknown* root, const WidgetID& widgetId)
{
    // The root's own ID is tested before those of the widgets in it, so a widget can be its own
    // root; DragAndDrop relies on this when it passes a view and its own ID to Usable.
    InterfacePtr<IControlView> self(root, IID_ICONTROLVIEW);
    if (self != nullptr && self->GetWidgetID() == widgetId)
        return self.get(); // borrowed: the caller holds root
    InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
    return panel != nullptr ? panel->FindWidget(widgetId, kMaxInt32) : nullptr;
}

bool TypeText(const IPMUnknown* root, const WidgetID& widgetId, const PMString& text)
{
    // If no usable widget is found, or it holds no text, nothing is changed and the result is
    // false.
    InterfacePtr<ITextControlData> data(Usable(root, widgetId), IID_ITEXTCONTROLDATA);
    if (data == nullptr)
        return false;
    data->SetString(text, kTrue, kTrue, kTrue);
    return true;
}

bool Click(const IPMUnknown* root, const WidgetID& widgetId)
{
    IControlView* widget = Usable(root, widgetId);
    if (widget == nullptr)
        return false;
    // On/off data is tried before the tri-state data, so a widget that has both is toggled through
    // the first.
    InterfacePtr<IBooleanControlData> onOff(widget, IID_IBOOLEANCONTROLDATA);
    if (onOff != nullptr)
    {
        onOff->Set(!onOff->GetBool(), kTrue, kTrue);
        return true;
    }
    InterfacePtr<ITriStateControlData> state(widget, IID_ITRISTATECONTROLDATA);
    if (state == nullptr)
        return false;
    // The class decides what a click means: a check box changes over, a push button is pressed and
    // let go, and any other tri-state widget is selected and stays so, even if clicked again.
    const ClassID kind = GetClass(widget);
    if (kind == kCheckBoxWidgetBoss)
    {
        state->SetState(state->IsSelected() ? ITriStateControlData::kUnselected
                                            : ITriStateControlData::kSelected);
    }
    else if (kind == kButtonWidgetBoss)
    {
        // A push button is pressed and springs back; only the press is a change.
        InterfacePtr<IControlView> keep(widget, IID_ICONTROLVIEW);
        // Observers told of the press may close the dialog; the references held here keep the
        // widget alive for the Deselect after it.
        state->Select(kTrue, kTrue);
        state->Deselect(kTrue, kFalse);
    }
    else
    {
        state->Select(kTrue, kTrue);
    }
    return true;
}

// Sets the given state instead of toggling it, so repeating the call leaves the widget as it is.
// Tri-state data comes first here, the other way round from Click.
bool SetChecked(const IPMUnknown* root, const WidgetID& widgetId, bool checked)
{
    InterfacePtr<ITriStateControlData> state(Usable(root, widgetId), IID_ITRISTATECONTROLDATA);
    if (state != nullptr)
    {
        state->SetState(checked ? ITriStateControlData::kSelected
                                : ITriStateControlData::kUnselected);
        return true;
    }
    InterfacePtr<IBooleanControlData> onOff(Usable(root, widgetId), IID_IBOOLEANCONTROLDATA);
    if (onOff == nullptr)
        return false;
    onOff->Set(checked ? kTrue : kFalse);
    return true;
}

bool ChooseEntry(const IPMUnknown* root, const WidgetID& widgetId, int32 index)
{
    IControlView* widget = Usable(root, widgetId);
    InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(widget, IID_IDROPDOWNLISTCONTROLLER);
    // A null widget has neither interface, so this one test also covers a widget that is missing,
    // hidden or disabled.
    if (list == nullptr || controller == nullptr || index < 0 || index >= list->Length())
        return false;
    // A list shows the entry "-" as a separator line, which no click can choose.
    if (list->GetString(index) == PMString("-"))
        return false;
    controller->Select(index, kTrue, kTrue);
    return true;
}

bool ChooseEntry(const IPMUnknown* root, const WidgetID& widgetId, const PMString& text)
{
    InterfacePtr<IStringListControlData> list(Usable(root, widgetId), IID_ISTRINGLISTCONTROLDATA);
    // Only the index is looked up here; the range and the separator entry are checked by the other
    // overload, so both refuse the same entries.
    return list != nullptr && ChooseEntry(root, widgetId, list->GetIndex(text));
}

bool SelectRows(const IPMUnknown* root, const WidgetID& treeWidgetId,
                const std::vector<int32>& rows)
{
    IControlView* widget = Usable(root, treeWidgetId);
    InterfacePtr<ITreeViewMgr> mgr(widget, IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewController> controller(widget, IID_ITREEVIEWCONTROLLER);
    if (mgr == nullptr || controller == nullptr)
        return false;
    // All rows are checked before any is selected, so one bad number leaves the old selection
    // untouched.
    for (int32 row : rows)
        if (row < 0 || row >= mgr->GetNumRows())
            return false;
    // An empty list means that nothing shall be selected; the loop below would leave the old
    // selection in place.
    if (rows.empty())
    {
        controller->DeselectAll(kTrue);
        return true;
    }
    // The first row replaces the selection and the others extend it. For rows 2 and 5 observers
    // are told twice, first with row 2 alone and then with both.
    for (std::size_t i = 0; i < rows.size(); ++i)
        controller->Select(mgr->GetNthRow(rows[i]), kTrue, i > 0 ? kTrue : kFalse);
    return true;
}

PMString GetText(const IPMUnknown* root, const WidgetID& widgetId)
{
    // Reading needs no usable widget, so the text of a hidden or disabled one is returned too. An
    // empty result can also mean that there is no such widget.
    InterfacePtr<ITextControlData> data(FindWidget(root, widgetId), IID_ITEXTCONTROLDATA);
    return data != nullptr ? data->GetString() : PMString();
}

bool IsChecked(const IPMUnknown* root, const WidgetID& widgetId)
{
    IControlView* widget = FindWidget(root, widgetId);
    InterfacePtr<ITriStateControlData> state(widget, IID_ITRISTATECONTROLDATA);
    if (state != nullptr)
        return state->IsSelected();
    InterfacePtr<IBooleanControlData> onOff(widget, IID_IBOOLEANCONTROLDATA);
    return onOff != nullptr && onOff->GetBool();
}

bool TypeIntoTextSelection(const PMString& text)
{
    Utils<ISelectionUtils> utils;
    ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
    if (selection == nullptr || !selection->HasTextSelection())
        return false;
    InterfacePtr<IPMUnknown> concrete(selection->QueryConcreteSelection(0));
    InterfacePtr<ITextTarget> target(concrete, UseDefaultIID());
    InterfacePtr<ITextModel> story(target != nullptr ? target->QueryTextModel() : nullptr);
    if (story == nullptr)
        return false;
    // Taken before the edit, because the new insertion point is worked out from the old start.
    const RangeData range = target->GetRange();
    TextEdit edit;
    edit.position = range.Start();
    edit.length = range.Length();
    edit.text = std::make_shared<WideString>(OneBreakPerLineEnd(text));
    edit.typed = true;
    // Counted after the line ends were joined, because the insertion point must move by what
    // really goes into the story. With characters 10 to 14 selected, typing "ab\r\n" inserts three
    // units and leaves the insertion point at 13.
    const int32 typed = int32(edit.text->GetUTF16String().size());
    // Nothing to insert and nothing to delete counts as success, and no command is run.
    if (typed == 0 && edit.length == 0)
        return true;
    // A deletion leaves the insertion point with the attributes of what it deleted, and typing
    // there takes them: select, Delete, type is typing over in two steps.
    auto* insertionPoint = dynamic_cast<InsertionPointAttributes*>(target.get());
    // Has to be read before the command runs, as the characters are gone afterwards. Only a pure
    // deletion leaves attributes to keep.
    const std::shared_ptr<const CharRun> deleted =
        typed == 0 ? AttributesTypedOver(story, edit.position) : nullptr;
    // Only an insertion without a selection asks for kept attributes. The length is the one before
    // typing, to be compared with the length after the deletion: if deleting 4 of 20 characters
    // left 16, they apply while it is still 16.
    if (edit.length == 0 && insertionPoint != nullptr)
        edit.deletedAttributes = insertionPoint->DeletedAttributes(story->TotalLength());
    InterfacePtr<ICommand> typing(MakeTextCommand(kReplaceTextCmdBoss, story, edit));
    // On failure the selection and the kept attributes stay as they were.
    if (CmdUtils::ProcessCommand(typing) != kSuccess)
        return false;
    selection->SelectTextRange(::GetUIDRef(story), range.Start() + typed, range.Start() + typed);
    // Comes after SelectTextRange, since making a selection forgets the kept attributes. After
    // typing, the null passed here replaces those of an earlier deletion.
    if (insertionPoint != nullptr)
        insertionPoint->KeepDeletedAttributes(deleted, story->TotalLength());
    return true;
}

bool PressOK(IDialog& dialog)
{
    // A dialog that is already closed is refused, and so is one whose button is disabled, because
    // Click goes through Usable.
    return dialog.IsOpen() && Click(dialog.GetDialogPanel(), kOKButtonWidgetID);
}

bool PressCancel(IDialog& dialog)
{
    return dialog.IsOpen() && Click(dialog.GetDialogPanel(), kCancelButton_WidgetID);
}

void ForgetClosedDialogs()
{
    InterfacePtr<IDialogMgr> dialogs = QueryDialogMgr();
    PurgeClosedDialogs(dialogs);
}

// Plays one drag from start to end. The result shows how far it got: started once the source has
// given its content, accepted once the target agrees to it, and the drop result only if a drop was
// asked for.
DragResult DragAndDrop(const IPMUnknown* source, const IPMUnknown* target, const PMPoint& where, bool drop)
{
    DragResult result;
    // A person can drag only from and onto what is shown and enabled.
    InterfacePtr<IControlView> sourceView(source, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> targetView(target, IID_ICONTROLVIEW);
    if (sourceView == nullptr || targetView == nullptr ||
        Usable(sourceView, sourceView->GetWidgetID()) == nullptr ||
        Usable(targetView, targetView->GetWidgetID()) == nullptr)
        return result;
    InterfacePtr<IDragDropSource> dragSource(source, IID_IDRAGDROPSOURCE);
    InterfacePtr<IDragDropTarget> dropTarget(target, IID_IDRAGDROPTARGET);
    InterfacePtr<IDragDropController> controller(
        CreateObject2<IDragDropController>(kDragDropControllerBoss));
    // The position is set through the host's own DragLocation class, so a controller that does not
    // have it cannot be used.
    auto* location = dynamic_cast<DragLocation*>(controller.get());
    if (dragSource == nullptr || controller == nullptr || location == nullptr)
        return result;
    // Sources and targets are plug-in code: a failure ends the drag, not the host.
    try
    {
        // The source is asked whether it will drag before it is asked for content; a refusal at
        // either step leaves the result as not started.
        if (!dragSource->WillDrag(nullptr) || !dragSource->DoAddDragContent(controller))
            return result;
        result.started = true;
        // A widget that takes no drops still lets the drag start; the result is then started but
        // not accepted.
        if (dropTarget == nullptr)
            return result;
        // Set before the target is asked, so that it can already take the position into account
        // when it answers.
        location->SetDragMouseLocation(where);
        DataObjectIterator iterator = controller->GetDataObjectIterator();
        result.response = dropTarget->CouldAcceptTypes(&iterator, dragSource, controller);
        if (!result.response.CanDo())
            return result;
        result.accepted = true;
        // An entered target gets either the drop or the leave call, unless it throws in between.
        dropTarget->DoDragEnter();
        if (drop)
            result.dropResult = dropTarget->ProcessDragDropCommand(controller, DragDrop::kDropCommand);
        else
            dropTarget->DoDragLeave();
    }
    catch (...)
    {
        std::fprintf(stderr, "pagehost: a drag source or drop target failed\n");
        // The started and accepted marks are kept, so the caller can see at which stage the
        // failure came.
        result.dropResult = kFailure;
    }
    return result;
}

} // namespace kx::ui
