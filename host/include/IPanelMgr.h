#pragma once
// IPanelMgr: the palettes (panels) that plug-ins declare in their resources (on the
// application object). Panels are made when first asked for and start hidden; showing one
// attaches the observers of its widgets (AutoAttach), hiding detaches them (AutoDetach).

#include "IPMUnknown.h"
#include "PMString.h"

#include <vector>

class IControlView;

class IPanelMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPANELMGR;

    // The panel view (borrowed), nil when no loaded plug-in declares it.
    virtual IControlView* GetPanelFromWidgetID(const WidgetID& panelWidgetId) = 0;
    virtual bool16 ShowPanelByWidgetID(const WidgetID& panelWidgetId) = 0;
    virtual bool16 HidePanelByWidgetID(const WidgetID& panelWidgetId) = 0;
    virtual bool16 IsPanelWithWidgetIDShown(const WidgetID& panelWidgetId) const = 0;
    // The palette's title: the one last set, else the one its resources declare.
    virtual PMString GetPanelTitle(const WidgetID& panelWidgetId) const = 0;
    // Every panel the loaded plug-ins declare.
    virtual std::vector<WidgetID> GetPanelWidgetIDs() const = 0;
    // Sets the title of the palette that holds the panel; kFalse when no loaded plug-in
    // declares it.
    virtual bool16 SetPanelTitle(const WidgetID& panelWidgetId, const PMString& title) = 0;
};
