// Palettes: the panel manager on the application object and the palette panel utility.

#include "IPalettePanelUtils.h"
#include "IPanelMgr.h"

#include "CControlView.h"
#include "IApplication.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugIn.h"
#include "objectmodel/Host.h"
#include "ui/UIImplementations.h"
#include "ui/WidgetBuilder.h"

#include <map>
#include <string>

namespace kx
{

namespace
{

// The two pointers refer to plug-in resources that this struct does not own, so a copy is usable
// only while those resources exist.
struct PanelSource
{
    const PanelResource* panel = nullptr;
    const ViewResource* view = nullptr;
    PluginID pluginID;
};

// Every panel the loaded plug-ins declare, by the widget ID of its view's root.
std::map<WidgetID, PanelSource> DeclaredPanels()
{
    std::map<WidgetID, PanelSource> panels;
    Host* host = Host::Current();
    if (host == nullptr)
        return panels;
    for (const LoadedPlugIn& loaded : host->Loader().PlugIns())
    {
        if (loaded.plugIn == nullptr)
            continue;
        for (const PanelResource& panel : loaded.plugIn->GetResources().panels)
        {
            const ViewResource* view = FindViewResource(loaded.pluginID, panel.viewRsrcID);
            // emplace() does not replace an entry, so if two panels share a widget ID the first
            // one in loading order is used. A panel whose view resource is not found is left out.
            if (view != nullptr)
                panels.emplace(view->root.widgetID, PanelSource{&panel, view, loaded.pluginID});
        }
    }
    return panels;
}

// Views are built on demand by Find(), which the methods that get, show or hide a panel go
// through. Asking for titles, IDs or the shown state builds nothing.
class PanelMgr : public CPMUnknown<IPanelMgr>
{
public:
    using CPMUnknown::CPMUnknown;

    ~PanelMgr() override
    {
        // Only shown panels have observers attached, so only those are detached. The view resource
        // is read for this, so it must still exist when the manager is destroyed.
        for (auto& [widgetId, panel] : m_panels)
            if (panel.shown)
                DetachObservers(panel.view, panel.source.view->root);
    }

    IControlView* GetPanelFromWidgetID(const WidgetID& panelWidgetId) override
    {
        Panel* panel = Find(panelWidgetId);
        // The view is borrowed: m_panels holds the reference. A panel asked for the first time is
        // built here and stays hidden.
        return panel != nullptr ? panel->view.get() : nullptr;
    }

    bool16 ShowPanelByWidgetID(const WidgetID& panelWidgetId) override
    {
        Panel* panel = Find(panelWidgetId);
        if (panel == nullptr)
            return kFalse;
        // Showing a shown panel succeeds without doing anything, so its observers are not attached
        // a second time.
        if (!panel->shown)
        {
            panel->shown = true;
            // The observers are attached after Show(), and HidePanelByWidgetID() detaches them
            // before Hide(), so they are in place only while the view is shown.
            panel->view->Show();
            AttachObservers(panel->view, panel->source.view->root);
        }
        return kTrue;
    }

    bool16 HidePanelByWidgetID(const WidgetID& panelWidgetId) override
    {
        Panel* panel = Find(panelWidgetId);
        if (panel == nullptr)
            return kFalse;
        if (panel->shown)
        {
            panel->shown = false;
            DetachObservers(panel->view, panel->source.view->root);
            panel->view->Hide();
        }
        return kTrue;
    }

    bool16 IsPanelWithWidgetIDShown(const WidgetID& panelWidgetId) const override
    {
        // Looks in the map directly instead of through Find(), so the question does not build the
        // panel; one never asked for counts as not shown.
        auto found = m_panels.find(panelWidgetId);
        return found != m_panels.end() && found->second.shown ? kTrue : kFalse;
    }

    PMString GetPanelTitle(const WidgetID& panelWidgetId) const override
    {
        // A title set at run time wins over the declared one; an unknown panel gives an empty
        // string.
        if (auto set = m_titles.find(panelWidgetId); set != m_titles.end())
            return set->second;
        auto declared = DeclaredPanels();
        auto found = declared.find(panelWidgetId);
        return found != declared.end() ? PMString(std::string(found->second.panel->title))
                                       : PMString();
    }

    std::vector<WidgetID> GetPanelWidgetIDs() const override
    {
        std::vector<WidgetID> ids;
        for (const auto& [widgetId, source] : DeclaredPanels())
            ids.push_back(widgetId);
        return ids;
    }

    bool16 SetPanelTitle(const WidgetID& panelWidgetId, const PMString& title) override
    {
        // The title is accepted for any declared panel, built or not. It is kept apart from
        // m_panels so that it need not create an entry there, which would pass for a built panel.
        if (!DeclaredPanels().contains(panelWidgetId))
            return kFalse;
        m_titles[panelWidgetId] = title;
        return kTrue;
    }

private:
    struct Panel
    {
        PanelSource source;
        InterfacePtr<IControlView> view;
        bool shown = false;
    };
    std::map<WidgetID, PMString> m_titles;

    // The panel, made (hidden) the first time it is asked for.
    Panel* Find(const WidgetID& panelWidgetId)
    {
        if (auto made = m_panels.find(panelWidgetId); made != m_panels.end())
            return &made->second;
        auto declared = DeclaredPanels();
        auto found = declared.find(panelWidgetId);
        if (found == declared.end())
            return nullptr;
        // Refers into the local map `declared`, so it is copied into the panel before this
        // function returns.
        const PanelSource& source = found->second;
        InterfacePtr<IControlView> view(BuildWidget(source.view->root, source.pluginID));
        if (view == nullptr)
            return nullptr;
        // The limits apply only to views derived from CControlView. The right and bottom of each
        // frame serve as its width and height; left and top are not used.
        if (auto* base = dynamic_cast<CControlView*>(view.get()))
        {
            const WidgetFrame& low = source.panel->minimumSize;
            const WidgetFrame& high = source.panel->maximumSize;
            base->SetDimensionLimits(PMPoint(low.right, low.bottom),
                                     PMPoint(high.right, high.bottom));
        }
        // Matches the initial `shown = false`, so the first ShowPanelByWidgetID() really shows the
        // view and attaches its observers.
        view->Hide();
        // The entry is made only once the view exists, so a failed build leaves nothing behind and
        // is tried again next time. Pointers to map entries stay valid when others are inserted.
        Panel& panel = m_panels[panelWidgetId];
        panel.source = source;
        panel.view = std::move(view);
        return &panel;
    }

    std::map<WidgetID, Panel> m_panels;
};

class PalettePanelUtils : public CPMUnknown<IPalettePanelUtils>
{
public:
    using CPMUnknown::CPMUnknown;

    IPanelControlData* QueryPanelByWidgetID(const WidgetID& panelWidgetId) const override
    {
        // The panel manager is reached from session to application; if it cannot be had, the
        // answer is null.
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> app(session != nullptr ? session->QueryApplication() : nullptr);
        InterfacePtr<IPanelMgr> panelMgr(app, IID_IPANELMGR);
        if (panelMgr == nullptr)
            return nullptr;
        IControlView* view = panelMgr->GetPanelFromWidgetID(panelWidgetId);
        // Unlike the borrowed view, the returned interface carries a reference that the caller
        // must release. A panel not yet made is built, hidden, by the lookup above.
        return view != nullptr
                   ? static_cast<IPanelControlData*>(view->QueryInterface(IID_IPANELCONTROLDATA))
                   : nullptr;
    }
};

} // namespace

const ImplementationFactory kPanelMgrFactory = MakeFactory<PanelMgr>(kPanelMgrImpl);
const ImplementationFactory kPalettePanelUtilsFactory =
    MakeFactory<PalettePanelUtils>(kPalettePanelUtilsImpl);

} // namespace kx
