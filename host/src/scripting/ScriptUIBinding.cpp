// `app.ui`: the headless user interface as scripts drive it. A script chooses menu items, shows
// palettes and works their widgets, selects page items, holds modifier keys and answers what a
// person would answer: modal dialogs, alerts, progress bars' cancel and file choosers.
//
//   app.ui.setDialogResponder(function (dialog) {
//       dialog.typeText(0xF1211, "Catalogue");
//       dialog.pressOK();
//   });
//   app.ui.chooseMenuItem("Main:Test UI:Open Test Dialog...");
//   app.ui.openLayoutWindow(doc);   // the front document of the actions
//
// Widgets are named by their widget ID (a number). Responders and modifier keys a script sets
// hold until the script ends; then the ones before it are back.

#include "DocumentInUse.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "IWindow.h"
#include "IPanelControlData.h"
#include "ISelectionManager.h"
#include "Utils.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptObjectModel.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptStrings.h"
#include "ui/AlertCenter.h"
#include "ui/Choosers.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kx {

namespace {

// Hidden properties of the objects that stand for a dialog or a palette.
constexpr const char* kDialogKey = "\xFF" "dialog";
constexpr const char* kPanelKey = "\xFF" "panel";

// Stash keys of the script's responders.
constexpr const char* kDialogResponderKey = "kxDialogResponder";
constexpr const char* kAlertResponderKey = "kxAlertResponder";
constexpr const char* kProgressResponderKey = "kxProgressResponder";
constexpr const char* kChooserResponderKey = "kxChooserResponder";

ScriptRunObjects& Run()
{
    ScriptRunObjects* run = CurrentScriptRunObjects();
    if (run == nullptr)
        throw std::runtime_error("no script is running");
    return *run;
}

double NumberArgument(duk_context* ctx, duk_idx_t index, const char* what)
{
    if (duk_get_top(ctx) <= index || !duk_is_number(ctx, index))
        throw std::runtime_error(std::string(what) + " must be a number");
    return duk_get_number(ctx, index);
}

WidgetID WidgetArgument(duk_context* ctx, duk_idx_t index)
{
    const double id = NumberArgument(ctx, index, "a widget ID");
    if (id < 0 || id > 0xFFFFFFFF)
        throw std::runtime_error("a widget ID must be a 32-bit number");
    return WidgetID(static_cast<uint32>(id));
}

struct ResponderCall {
    const char* key;
    const std::function<duk_idx_t(duk_context*)>& push;
    bool found = false;
};

// [ ] -> [ answer ]: calls the responder stored under the key with the arguments `push` pushes
// onto [ stash responder ]; undefined when there is none.
duk_ret_t CallStoredResponder(duk_context* ctx, void* udata)
{
    auto& call = *static_cast<ResponderCall*>(udata);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, call.key);
    if (!duk_is_function(ctx, -1))
        return 0;
    call.found = true;
    duk_call(ctx, call.push(ctx));
    return 1;
}

// Calls the script's responder stored under `key` with the arguments `push` pushes; `read`
// reads its answer. False when there is none or it failed (reported on standard error, as the
// host reports a plug-in's failing responder; one whose run was stopped by its limits is not
// called, and told once). Called back from inside the host, everything it asks of the engine
// runs in a protected call: an error (an allocation refused at the memory limit) never unwinds
// the host's frames.
template <class Push, class Read>
bool CallResponder(duk_context* ctx, const char* key, Push push, Read read)
{
    if (ScriptResponderMustStop(ctx))
        return false;
    const std::function<duk_idx_t(duk_context*)> pushArguments = push;
    ResponderCall call{key, pushArguments};
    // Called back while the host works on a document, the responder changes none.
    const DocumentInUse::Responding responding;
    if (duk_safe_call(ctx, CallStoredResponder, &call, 0, 1) != DUK_EXEC_SUCCESS) {
        if (!ScriptResponderMustStop(ctx))
            std::fprintf(stderr, "pagehost: a script responder failed: %s\n", duk_safe_to_string(ctx, -1));
        duk_pop(ctx);
        return false;
    }
    if (call.found)
        read(ctx);
    duk_pop(ctx);
    return call.found;
}

// Stores the function at index 0 (or nothing for null) as the responder `key`; on the first
// call of the run `install` installs the host's responder and gives back what undoes it.
template <class Install>
void StoreResponder(duk_context* ctx, const char* key, Install install)
{
    if (duk_get_top(ctx) < 1 || !(duk_is_function(ctx, 0) || duk_is_null_or_undefined(ctx, 0)))
        throw std::runtime_error("a responder must be a function or null");
    duk_push_global_stash(ctx);
    const bool first = !duk_has_prop_string(ctx, -1, key);
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, key);
    duk_pop(ctx);
    if (first)
        Run().atEnd.push_back(install(ctx));
}

// Installs `responder` with `Set` and gives back what puts the previous one back.
template <class Responder, Responder (*Set)(Responder)>
std::function<void()> Install(Responder responder)
{
    auto previous = std::make_shared<Responder>(Set(std::move(responder)));
    return [previous] { Set(std::move(*previous)); };
}

// ---- Widgets of a dialog or palette ------------------------------------------------------------

// The widget tree the object at `this` stands for: a dialog while its responder runs, or a
// palette. Throws when it is gone.
// Pushes `this`; throws (with nothing pushed) when it is no object.
void PushThisObject(duk_context* ctx)
{
    duk_push_this(ctx);
    if (!duk_is_object(ctx, -1)) {
        duk_pop(ctx);
        throw std::runtime_error("not a dialog or palette");
    }
}

InterfacePtr<IPMUnknown> ThisRoot(duk_context* ctx)
{
    PushThisObject(ctx);
    duk_get_prop_string(ctx, -1, kDialogKey);
    auto* dialog = static_cast<IDialog*>(duk_get_pointer(ctx, -1));
    const bool isDialog = !duk_is_undefined(ctx, -1);
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, kPanelKey);
    const bool isPanel = duk_is_number(ctx, -1);
    const uint32 panelID = isPanel ? static_cast<uint32>(duk_get_number(ctx, -1)) : 0;
    duk_pop_2(ctx);
    if (isDialog) {
        if (dialog == nullptr)
            throw std::runtime_error("the dialog is no longer being answered");
        IControlView* panel = dialog->GetDialogPanel();
        if (panel != nullptr)
            panel->AddRef();
        return InterfacePtr<IPMUnknown>(panel);
    }
    if (isPanel) {
        InterfacePtr<IPanelControlData> panel = ui::QueryPanel(WidgetID(panelID));
        if (panel == nullptr)
            throw std::runtime_error("no such palette");
        return InterfacePtr<IPMUnknown>(panel.forget());
    }
    throw std::runtime_error("not a dialog or palette");
}

duk_ret_t TypeText(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::TypeText(ThisRoot(ctx), WidgetArgument(ctx, 0), TextArgument(ctx, 1)));
    return 1;
}

duk_ret_t Click(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::Click(ThisRoot(ctx), WidgetArgument(ctx, 0)));
    return 1;
}

duk_ret_t SetChecked(duk_context* ctx)
{
    const bool checked = duk_get_top(ctx) > 1 && duk_to_boolean(ctx, 1);
    duk_push_boolean(ctx, ui::SetChecked(ThisRoot(ctx), WidgetArgument(ctx, 0), checked));
    return 1;
}

// chooseEntry(id, index) or chooseEntry(id, text)
duk_ret_t ChooseEntry(duk_context* ctx)
{
    const WidgetID widget = WidgetArgument(ctx, 0);
    bool chosen = false;
    if (duk_get_top(ctx) > 1 && duk_is_number(ctx, 1))
        chosen = ui::ChooseEntry(ThisRoot(ctx), widget, static_cast<int32>(duk_get_number(ctx, 1)));
    else
        chosen = ui::ChooseEntry(ThisRoot(ctx), widget, TextArgument(ctx, 1));
    duk_push_boolean(ctx, chosen);
    return 1;
}

// selectRows(id, [row, ...])
duk_ret_t SelectRows(duk_context* ctx)
{
    const WidgetID widget = WidgetArgument(ctx, 0);
    std::vector<int32> rows;
    if (duk_get_top(ctx) > 1 && duk_is_array(ctx, 1)) {
        const duk_size_t count = duk_get_length(ctx, 1);
        for (duk_size_t i = 0; i < count; ++i) {
            duk_get_prop_index(ctx, 1, static_cast<duk_uarridx_t>(i));
            rows.push_back(static_cast<int32>(duk_to_number(ctx, -1)));
            duk_pop(ctx);
        }
    }
    duk_push_boolean(ctx, ui::SelectRows(ThisRoot(ctx), widget, rows));
    return 1;
}

duk_ret_t GetWidgetText(duk_context* ctx)
{
    const PMString text = ui::GetText(ThisRoot(ctx), WidgetArgument(ctx, 0));
    PushProtected(ctx, [&text](duk_context* c) { PushText(c, text); });
    return 1;
}

duk_ret_t IsChecked(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::IsChecked(ThisRoot(ctx), WidgetArgument(ctx, 0)));
    return 1;
}

duk_ret_t IsVisible(duk_context* ctx)
{
    IControlView* widget = ui::FindWidget(ThisRoot(ctx), WidgetArgument(ctx, 0));
    duk_push_boolean(ctx, widget != nullptr && widget->IsVisible());
    return 1;
}

// resize(width, height): the palette's panel takes the size its view allows for the one asked;
// answers {width, height} as it became.
duk_ret_t Resize(duk_context* ctx)
{
    const double width = NumberArgument(ctx, 0, "a width");
    const double height = NumberArgument(ctx, 1, "a height");
    if (!(width > 0 && height > 0 && width < 1e6 && height < 1e6))
        throw std::runtime_error("a palette size must be positive");
    InterfacePtr<IControlView> view(ThisRoot(ctx), IID_ICONTROLVIEW);
    if (view == nullptr)
        throw std::runtime_error("not a palette");
    view->Resize(PMPoint(width, height));
    const PMRect frame = view->GetFrame();
    duk_push_object(ctx);
    duk_push_number(ctx, double(frame.Width()));
    duk_put_prop_string(ctx, -2, "width");
    duk_push_number(ctx, double(frame.Height()));
    duk_put_prop_string(ctx, -2, "height");
    return 1;
}

constexpr NativeMethod kWidgetMethods[] = {
    {"isVisible", Native<IsVisible>, 1},
    {"resize", Native<Resize>, 2},
    {"typeText", Native<TypeText>, 2},
    {"click", Native<Click>, 1},
    {"setChecked", Native<SetChecked>, 2},
    {"chooseEntry", Native<ChooseEntry>, 2},
    {"selectRows", Native<SelectRows>, 2},
    {"getText", Native<GetWidgetText>, 1},
    {"isChecked", Native<IsChecked>, 1},
};

IDialog& ThisDialog(duk_context* ctx)
{
    PushThisObject(ctx);
    duk_get_prop_string(ctx, -1, kDialogKey);
    auto* dialog = static_cast<IDialog*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    if (dialog == nullptr)
        throw std::runtime_error("the dialog is no longer being answered");
    return *dialog;
}

duk_ret_t PressOK(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::PressOK(ThisDialog(ctx)));
    return 1;
}

duk_ret_t PressCancel(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::PressCancel(ThisDialog(ctx)));
    return 1;
}

duk_ret_t IsOpen(duk_context* ctx)
{
    duk_push_boolean(ctx, ThisDialog(ctx).IsOpen() != kFalse);
    return 1;
}

// title(): the dialog window's title.
duk_ret_t Title(duk_context* ctx)
{
    InterfacePtr<IWindow> window(&ThisDialog(ctx), IID_IWINDOW);
    const PMString title = window != nullptr ? window->GetTitle() : PMString();
    PushProtected(ctx, [&title](duk_context* c) { PushText(c, title); });
    return 1;
}

constexpr NativeMethod kDialogMethods[] = {
    {"title", Native<Title>, 0},
    {"pressOK", Native<PressOK>, 0},
    {"pressCancel", Native<PressCancel>, 0},
    {"isOpen", Native<IsOpen>, 0},
};

// ---- app.ui ------------------------------------------------------------------------------------

duk_ret_t ChooseMenuItem(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::ChooseMenuItem(TextArgument(ctx, 0)));
    return 1;
}

duk_ret_t RunAction(duk_context* ctx)
{
    const double id = NumberArgument(ctx, 0, "an action ID");
    duk_push_boolean(ctx, id >= 0 && id <= 0xFFFFFFFF && ui::RunAction(ActionID(static_cast<uint32>(id))));
    return 1;
}

duk_ret_t ShowPanel(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::ShowPanel(WidgetArgument(ctx, 0)));
    return 1;
}

duk_ret_t HidePanel(duk_context* ctx)
{
    duk_push_boolean(ctx, ui::HidePanel(WidgetArgument(ctx, 0)));
    return 1;
}

// panel(id): the palette's widgets, or null when no plug-in has that palette.
duk_ret_t Panel(duk_context* ctx)
{
    const WidgetID id = WidgetArgument(ctx, 0);
    if (ui::QueryPanel(id) == nullptr) {
        duk_push_null(ctx);
        return 1;
    }
    const duk_idx_t panel = duk_push_object(ctx);
    duk_push_number(ctx, id.Get());
    duk_put_prop_string(ctx, panel, kPanelKey);
    PutMethods(ctx, panel, kWidgetMethods);
    return 1;
}

duk_ret_t SetDialogResponder(duk_context* ctx)
{
    StoreResponder(ctx, kDialogResponderKey, [](duk_context* heap) {
        return Install<DialogResponder, &kx::SetDialogResponder>([heap](IDialog& dialog) {
            // The object stands for the dialog only while the responder runs.
            CallResponder(
                heap, kDialogResponderKey,
                [&](duk_context* c) {
                    const duk_idx_t object = duk_push_object(c);
                    duk_push_pointer(c, &dialog);
                    duk_put_prop_string(c, object, kDialogKey);
                    PutMethods(c, object, kWidgetMethods);
                    PutMethods(c, object, kDialogMethods);
                    duk_dup(c, object);
                    duk_put_prop_string(c, -4, "\xFF" "answering"); // on the stash, to close it after
                    return duk_idx_t(1);
                },
                [](duk_context*) {});
            duk_push_global_stash(heap);
            if (duk_get_prop_string(heap, -1, "\xFF" "answering")) {
                duk_push_pointer(heap, nullptr);
                duk_put_prop_string(heap, -2, kDialogKey);
            }
            duk_pop(heap);
            duk_del_prop_string(heap, -1, "\xFF" "answering");
            duk_pop(heap);
        });
    });
    return 0;
}

duk_ret_t SetAlertResponder(duk_context* ctx)
{
    StoreResponder(ctx, kAlertResponderKey, [](duk_context* heap) {
        return Install<AlertResponder, &kx::SetAlertResponder>([heap](const AlertRecord& alert) {
            // No number names no button: the alert is dismissed (AlertCenter.h).
            int16 answer = 0;
            // A null responder, one that failed, or one that answers -1 leaves the alert
            // unanswered.
            bool declined = false;
            // Texts made before the engine is called: a long jump out of it skips no destructor.
            const PMString message(alert.message);
            std::vector<PMString> buttonTexts;
            for (const std::string& button : alert.buttons)
                buttonTexts.emplace_back(button);
            const bool answered = CallResponder(
                heap, kAlertResponderKey,
                [&](duk_context* c) {
                    PushText(c, message);
                    const duk_idx_t buttons = duk_push_array(c);
                    for (std::size_t i = 0; i < buttonTexts.size(); ++i) {
                        PushText(c, buttonTexts[i]);
                        duk_put_prop_index(c, buttons, static_cast<duk_uarridx_t>(i));
                    }
                    return duk_idx_t(2);
                },
                [&](duk_context* c) {
                    // Only 1 to 3 can name a button; no other number may wrap into one.
                    const duk_int_t chosen = duk_is_number(c, -1) ? duk_get_int(c, -1) : 0;
                    if (chosen == kx::kAlertNotAnswered)
                        declined = true;
                    else if (chosen >= 1 && chosen <= 3)
                        answer = static_cast<int16>(chosen);
                });
            return answered && !declined ? answer : kx::kAlertNotAnswered;
        });
    });
    return 0;
}

duk_ret_t SetProgressResponder(duk_context* ctx)
{
    StoreResponder(ctx, kProgressResponderKey, [](duk_context* heap) {
        return Install<ProgressResponder, &kx::SetProgressResponder>([heap](const ProgressRecord& progress) {
            bool cancel = false;
            const PMString title(progress.title), taskText(progress.taskText);
            CallResponder(
                heap, kProgressResponderKey,
                [&](duk_context* c) {
                    const duk_idx_t object = duk_push_object(c);
                    PushText(c, title);
                    duk_put_prop_string(c, object, "title");
                    PushText(c, taskText);
                    duk_put_prop_string(c, object, "taskText");
                    duk_push_int(c, progress.minimum);
                    duk_put_prop_string(c, object, "minimum");
                    duk_push_int(c, progress.maximum);
                    duk_put_prop_string(c, object, "maximum");
                    duk_push_int(c, progress.position);
                    duk_put_prop_string(c, object, "position");
                    return duk_idx_t(1);
                },
                [&](duk_context* c) { cancel = duk_to_boolean(c, -1) != 0; });
            return cancel;
        });
    });
    return 0;
}

const char* ChooserKindName(ChooserKind kind)
{
    switch (kind) {
    case ChooserKind::OpenFile:
        return "open";
    case ChooserKind::Folder:
        return "folder";
    case ChooserKind::SaveFile:
        return "save";
    }
    return "open";
}

duk_ret_t SetChooserResponder(duk_context* ctx)
{
    StoreResponder(ctx, kChooserResponderKey, [](duk_context* heap) {
        return Install<ChooserResponder, &kx::SetChooserResponder>([heap](const ChooserRecord& chooser) {
            std::optional<std::string> answer;
            const PMString title(chooser.title), defaultPath(chooser.defaultPath);
            CallResponder(
                heap, kChooserResponderKey,
                [&](duk_context* c) {
                    duk_push_string(c, ChooserKindName(chooser.kind));
                    PushText(c, title);
                    PushText(c, defaultPath);
                    return duk_idx_t(3);
                },
                [&](duk_context* c) {
                    if (duk_is_string(c, -1))
                        answer = GetText(c, -1).GetUTF8String();
                });
            return answer;
        });
    });
    return 0;
}

// setModifierKeys({shift: true, option: false, command: true})
duk_ret_t SetModifierKeys(duk_context* ctx)
{
    uint32 keys = kNoModifierKeys;
    if (duk_get_top(ctx) > 0 && duk_is_object(ctx, 0)) {
        constexpr std::pair<const char*, ModifierKey> kNames[] = {
            {"shift", kShiftKey}, {"option", kOptionAltKey}, {"command", kCommandKey}, {"control", kControlKey}};
        for (const auto& [name, key] : kNames) {
            duk_get_prop_string(ctx, 0, name);
            if (duk_to_boolean(ctx, -1))
                keys |= key;
            duk_pop(ctx);
        }
    }
    const uint32 previous = kx::SetModifierKeys(keys);
    duk_push_global_stash(ctx);
    if (!duk_has_prop_string(ctx, -1, "kxModifierKeys")) {
        duk_push_true(ctx);
        duk_put_prop_string(ctx, -2, "kxModifierKeys");
        Run().atEnd.push_back([previous] { kx::SetModifierKeys(previous); });
    }
    duk_pop(ctx);
    return 0;
}

ISelectionManager& ActiveSelection()
{
    Utils<ISelectionUtils> utils;
    ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
    if (selection == nullptr)
        throw std::runtime_error("there is no selection");
    return *selection;
}

// select([pageItem, ...]): the page items of one document become the selection.
duk_ret_t Select(duk_context* ctx)
{
    if (duk_get_top(ctx) < 1 || !duk_is_array(ctx, 0))
        throw std::runtime_error("select takes an array of page items");
    UIDList items;
    const duk_size_t count = duk_get_length(ctx, 0);
    for (duk_size_t i = 0; i < count; ++i) {
        duk_get_prop_index(ctx, 0, static_cast<duk_uarridx_t>(i));
        const UIDRef item = GetDocumentObjectRef(ctx, -1);
        duk_pop(ctx);
        if (item.GetDataBase() == nullptr || !items.Append(item))
            throw std::runtime_error("select takes page items of one document");
    }
    if (items.IsEmpty())
        ActiveSelection().DeselectAll();
    else
        ActiveSelection().SelectPageItems(items);
    return 0;
}

duk_ret_t DeselectAll(duk_context* ctx)
{
    ActiveSelection().DeselectAll();
    (void)ctx;
    return 0;
}

// selection(): the selected page items, in selection order (empty for a text selection).
duk_ret_t Selection(duk_context* ctx)
{
    ISelectionManager& selection = ActiveSelection();
    UIDList items;
    if (selection.HasLayoutSelection()) {
        InterfacePtr<IPMUnknown> concrete(selection.QueryConcreteSelection(0));
        InterfacePtr<ILayoutTarget> target(concrete, UseDefaultIID());
        if (target != nullptr)
            items = target->GetUIDList();
    }
    PushDocumentObjects(ctx, std::size_t(items.Length()), [&](std::size_t i) { return items.GetRef(int32(i)); });
    return 1;
}

// openLayoutWindow(document): shows the document in a layout window, which makes it the front
// document that menu actions work on.
duk_ret_t OpenLayoutWindow(duk_context* ctx)
{
    const UIDRef document = duk_get_top(ctx) > 0 ? GetDocumentObjectRef(ctx, 0) : UIDRef();
    InterfacePtr<IDocument> opened(document, UseDefaultIID());
    Utils<ILayoutUIUtils> layoutUtils;
    if (opened == nullptr || !layoutUtils)
        throw std::runtime_error("openLayoutWindow takes a document");
    layoutUtils->OpenLayoutWindow(opened);
    return 0;
}

// selectText(textFrame, start, end): the characters [start, end) of the frame's story become
// the text selection; end equal to start selects an insertion point.
duk_ret_t SelectText(duk_context* ctx)
{
    const UIDRef frame = GetDocumentObjectRef(ctx, 0);
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> columns;
    if (hierarchy != nullptr && hierarchy->GetChildCount() > 0)
        columns = InterfacePtr<IMultiColumnTextFrame>(frame.GetDataBase(),
                                                      hierarchy->GetChildUID(0), UseDefaultIID());
    InterfacePtr<ITextModel> story(columns != nullptr ? columns->QueryTextModel() : nullptr);
    if (story == nullptr)
        throw std::runtime_error("selectText takes a text frame");
    if (!duk_is_number(ctx, 1) || !duk_is_number(ctx, 2))
        throw std::runtime_error("selectText takes a start and an end");
    const double start = duk_get_number(ctx, 1);
    const double end = duk_get_number(ctx, 2);
    // The story's closing character cannot be selected.
    if (!(start >= 0 && start <= end && end <= story->TotalLength() - 1) ||
        start != static_cast<int32>(start) || end != static_cast<int32>(end))
        throw std::runtime_error("the range lies outside the story");
    ActiveSelection().SelectTextRange(::GetUIDRef(story), static_cast<int32>(start),
                                      static_cast<int32>(end));
    return 0;
}

// typeText(text): types the text into the text selection as a person types (over the selected
// characters, or at the insertion point, which then follows it); false without a text selection.
duk_ret_t TypeIntoTextSelection(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    if (!duk_is_string(ctx, 0))
        throw std::runtime_error("typeText takes a text");
    duk_push_boolean(ctx, ui::TypeIntoTextSelection(TextArgument(ctx, 0)));
    return 1;
}

// The object a drag starts from or ends on: "layout" (the front layout view) or
// {panel: palette widget ID, widget: widget ID below it (the palette itself when left out)}.
InterfacePtr<IPMUnknown> DragEnd(duk_context* ctx, duk_idx_t index)
{
    if (duk_is_string(ctx, index) && std::string(duk_get_string(ctx, index)) == "layout") {
        Utils<ILayoutUIUtils> layoutUtils;
        InterfacePtr<ILayoutControlData> layout(layoutUtils ? layoutUtils->QueryFrontLayoutData() : nullptr);
        if (layout == nullptr)
            throw std::runtime_error("no layout window is open");
        return InterfacePtr<IPMUnknown>(layout.forget());
    }
    if (!duk_is_object(ctx, index))
        throw std::runtime_error("a drag goes from and to \"layout\" or {panel: id, widget: id}");
    duk_get_prop_string(ctx, index, "panel");
    const WidgetID panelID = WidgetArgument(ctx, -1);
    duk_pop(ctx);
    InterfacePtr<IPanelControlData> panel = ui::QueryPanel(panelID);
    if (panel == nullptr)
        throw std::runtime_error("no such palette");
    duk_get_prop_string(ctx, index, "widget");
    const bool whole = duk_is_undefined(ctx, -1);
    const WidgetID widgetID = whole ? panelID : WidgetArgument(ctx, -1);
    duk_pop(ctx);
    IControlView* widget = whole ? nullptr : ui::FindWidget(panel, widgetID);
    if (!whole && widget == nullptr)
        throw std::runtime_error("no such widget");
    if (whole)
        return InterfacePtr<IPMUnknown>(panel.forget());
    widget->AddRef();
    return InterfacePtr<IPMUnknown>(widget);
}

// dragAndDrop(from, to, x, y[, drop]): drags from `from` onto `to` and releases the mouse at
// (x, y) of the target window (a layout view's: pasteboard coordinates); with drop false the
// mouse leaves the target instead. Answers {started, accepted, dropped}.
duk_ret_t DragAndDrop(duk_context* ctx)
{
    InterfacePtr<IPMUnknown> source = DragEnd(ctx, 0);
    InterfacePtr<IPMUnknown> target = DragEnd(ctx, 1);
    const PMPoint where(NumberArgument(ctx, 2, "x"), NumberArgument(ctx, 3, "y"));
    const bool drop = duk_is_undefined(ctx, 4) || duk_to_boolean(ctx, 4);
    const ui::DragResult result = ui::DragAndDrop(source, target, where, drop);
    duk_push_object(ctx);
    duk_push_boolean(ctx, result.started);
    duk_put_prop_string(ctx, -2, "started");
    duk_push_boolean(ctx, result.accepted);
    duk_put_prop_string(ctx, -2, "accepted");
    duk_push_boolean(ctx, drop && result.accepted && result.dropResult == kSuccess);
    duk_put_prop_string(ctx, -2, "dropped");
    return 1;
}

constexpr NativeMethod kUIMethods[] = {
    {"dragAndDrop", Native<DragAndDrop>, 5},
    {"chooseMenuItem", Native<ChooseMenuItem>, 1},
    {"runAction", Native<RunAction>, 1},
    {"showPanel", Native<ShowPanel>, 1},
    {"hidePanel", Native<HidePanel>, 1},
    {"panel", Native<Panel>, 1},
    {"setDialogResponder", Native<SetDialogResponder>, 1},
    {"setAlertResponder", Native<SetAlertResponder>, 1},
    {"setProgressResponder", Native<SetProgressResponder>, 1},
    {"setChooserResponder", Native<SetChooserResponder>, 1},
    {"setModifierKeys", Native<SetModifierKeys>, 1},
    {"select", Native<Select>, 1},
    {"selectText", Native<SelectText>, 3},
    {"typeText", Native<TypeIntoTextSelection>, 1},
    {"deselectAll", Native<DeselectAll>, 0},
    {"selection", Native<Selection>, 0},
    {"openLayoutWindow", Native<OpenLayoutWindow>, 1},
};

} // namespace

void InstallUIBinding(duk_context* ctx, duk_idx_t app)
{
    app = duk_normalize_index(ctx, app);
    const duk_idx_t ui = duk_push_object(ctx);
    PutMethods(ctx, ui, kUIMethods);
    duk_put_prop_string(ctx, app, "ui");
}

} // namespace kx
