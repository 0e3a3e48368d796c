#pragma once
// IPalettePanelUtils: reaching a palette's panel from anywhere (a utility on the utilities
// object).
//
//   Utils<IPalettePanelUtils> panelUtils;
//   InterfacePtr<IPanelControlData> panel(panelUtils ?
//   panelUtils->QueryPanelByWidgetID(kMyPanelWidgetID) : nullptr);

#include "IPMUnknown.h"

class IPanelControlData;

class IPalettePanelUtils : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPALETTEPANELUTILS;

    // The panel's child list, with a reference for the caller; nil when no loaded plug-in
    // declares the panel. The panel need not be shown.
    virtual IPanelControlData* QueryPanelByWidgetID(const WidgetID& panelWidgetId) const = 0;
};
