/*
 * Builds live widget trees from plug-in view descriptions and later walks those trees to attach or
 * detach their observers. BuildView finds the description and hands its root to BuildWidget, which
 * creates one widget, sets its frame, state and initial data, then recurses into its children.
 * AttachObservers and DetachObservers share Walk, which pairs a live tree with the description it
 * came from, so callers must pass the same description that the tree was built from. No tree state
 * is kept here between calls.
 */
#include "ui/WidgetBuilder.h"

#include "CreateObject.h"
#include "IBooleanControlData.h"
#include "IDropDownListController.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "PlugIn.h"
#include "objectmodel/HexID.h"
#include "objectmodel/Host.h"

#include <cstdio>
#include <string>

namespace kx
{

namespace
{

PMString Text(std::string_view text)
{
    return PMString(std::string(text));
}

// The interfaces the widget has decide which fields of the description are used. A widget with a
// string list takes items and selectedIndex, and its text field is ignored. Every call passes
// kFalse for redraw and notification, as the widget is still being built.
void SetInitialData(IControlView* widget, const WidgetDescription& description)
{
    InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
    if (list != nullptr)
    {
        // The items go in before the selection, because the host's controller checks the index
        // against the list's current length and would turn any index into no selection on an empty
        // list.
        for (std::string_view item : description.items)
            list->AddString(Text(item), IStringListControlData::kEnd, kFalse, kFalse);
        InterfacePtr<IDropDownListController> controller(widget, IID_IDROPDOWNLISTCONTROLLER);
        if (controller != nullptr && description.selectedIndex >= 0)
            controller->Select(description.selectedIndex, kFalse, kFalse);
    }
    else if (!description.text.empty())
    {
        InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
        if (text != nullptr)
            text->SetString(Text(description.text), kFalse, kFalse, kFalse);
    }
    InterfacePtr<ITriStateControlData> triState(widget, IID_ITRISTATECONTROLDATA);
    // The range is checked before the cast, so a value outside 0 to 2 leaves the state the widget
    // was created with.
    if (triState != nullptr && description.initialState >= 0 && description.initialState <= 2)
        triState->SetState(ITriStateControlData::TriState(description.initialState), kFalse,
                           kFalse);
    InterfacePtr<IBooleanControlData> onOff(widget, IID_IBOOLEANCONTROLDATA);
    if (onOff != nullptr)
        onOff->Set(description.initialState != 0 ? kTrue : kFalse, kFalse, kFalse);
}

// The widget of `child` among `panel`'s children: at its index when the IDs agree, else found by
// its ID (a plug-in may have added or removed widgets).
IControlView* MatchChild(IPanelControlData* panel, std::size_t index,
                         const WidgetDescription& child)
{
    // The index can be off even without changes by a plug-in: if the second of three children
    // could not be made, the third sits at index 1, index 2 holds no match and the search by ID
    // finds it.
    IControlView* atIndex = panel->GetWidget(int32(index));
    if (atIndex != nullptr && atIndex->GetWidgetID() == child.widgetID)
        return atIndex;
    // A null result is fine here, since Walk returns at once for a null widget and so skips that
    // described subtree.
    return panel->FindWidget(child.widgetID, 1);
}

template <typename Call>
void CallObservers(IControlView* widget, const WidgetDescription& description, Call call)
{
    auto callOne = [&](PMIID observerIID)
    {
        InterfacePtr<IObserver> observer(widget, observerIID);
        if (observer == nullptr)
            return;
        // The try block surrounds a single observer, so a throw does not keep the remaining
        // observers or the rest of the walk from running.
        try
        {
            call(observer.get());
        }
        catch (...)
        {
            std::fprintf(stderr, "pagehost: an observer of widget %s failed to attach or detach\n",
                         HexID(widget->GetWidgetID()).c_str());
        }
    };
    callOne(IID_IOBSERVER);
    // The default observer has already been called above; skipping it here keeps a description
    // that lists it too from attaching it twice.
    for (PMIID observerIID : description.observers)
        if (observerIID != IID_IOBSERVER)
            callOne(observerIID);
}

void Walk(IControlView* widget, const WidgetDescription& description, bool attach)
{
    if (widget == nullptr)
        return;
    // Attaching comes before the children are looked up, so the walk below sees the panel as the
    // observers left it.
    if (attach)
        CallObservers(widget, description, [](IObserver* observer) { observer->AutoAttach(); });
    InterfacePtr<IPanelControlData> panel(widget, IID_IPANELCONTROLDATA);
    if (panel != nullptr)
    {
        for (std::size_t i = 0; i < description.children.size(); ++i)
            Walk(MatchChild(panel, i, description.children[i]), description.children[i], attach);
    }
    if (!attach)
        CallObservers(widget, description, [](IObserver* observer) { observer->AutoDetach(); });
}

} // namespace

const ViewResource* FindViewResource(PluginID pluginID, RsrcID rsrcID)
{
    Host* host = Host::Current();
    if (host == nullptr)
        return nullptr;
    for (const LoadedPlugIn& loaded : host->Loader().PlugIns())
    {
        // An entry without a plug-in object has no resources to search; the loop goes on to later
        // entries.
        if (loaded.pluginID != pluginID || loaded.plugIn == nullptr)
            continue;
        for (const ViewResource& view : loaded.plugIn->GetResources().views)
            if (view.rsrcID == rsrcID)
                return &view;
    }
    return nullptr;
}

IControlView* BuildWidget(const WidgetDescription& description, PluginID owner)
{
    InterfacePtr<IControlView> widget(CreateObject2<IControlView>(description.widgetClass));
    if (widget == nullptr)
    {
        std::fprintf(stderr, "pagehost: widget %s of class %s cannot be made\n",
                     HexID(description.widgetID).c_str(), HexID(description.widgetClass).c_str());
        return nullptr;
    }
    const WidgetFrame& f = description.frame;
    widget->Init(description.widgetID, PMRect(f.left, f.top, f.right, f.bottom),
                 description.rsrcID);
    widget->SetRsrcPluginID(owner);
    if (!description.visible)
        widget->Hide();
    if (!description.enabled)
        widget->Disable(kFalse);
    SetInitialData(widget, description);
    InterfacePtr<IPanelControlData> panel(widget, IID_IPANELCONTROLDATA);
    if (panel != nullptr)
    {
        for (const WidgetDescription& childDescription : description.children)
        {
            // The pointer takes over the reference BuildWidget returns and drops it at the end of
            // each pass, so the panel has to hold its own reference to keep the child alive.
            InterfacePtr<IControlView> child(BuildWidget(childDescription, owner));
            if (child != nullptr)
                panel->AddWidget(child);
        }
    }
    // Passes the reference on to the caller; without forget() the pointer's destructor would
    // release the new widget here.
    return widget.forget();
}

IControlView* BuildView(PluginID pluginID, RsrcID rsrcID)
{
    const ViewResource* view = FindViewResource(pluginID, rsrcID);
    return view != nullptr ? BuildWidget(view->root, pluginID) : nullptr;
}

void AttachObservers(IControlView* root, const WidgetDescription& description)
{
    Walk(root, description, true);
}

void DetachObservers(IControlView* root, const WidgetDescription& description)
{
    Walk(root, description, false);
}

} // namespace kx
