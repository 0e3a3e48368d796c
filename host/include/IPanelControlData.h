#pragma once
// IPanelControlData: the child widgets of a panel, dialog or container widget.

#include "BaseTypes.h"
#include "IPMUnknown.h"

class IControlView;

class IPanelControlData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPANELCONTROLDATA;

    virtual int32 Length() const = 0;
    // Child `index` (borrowed: no reference is added), nil out of range.
    virtual IControlView* GetWidget(int32 index) const = 0;
    // The widget `widgetId` among the children (depth 1), the grandchildren (2), ... searched
    // breadth-first down to `depth` levels (kMaxInt32 or 9999: the whole tree). Borrowed; nil
    // when there is none. The panel's own view is not searched.
    virtual IControlView* FindWidget(const WidgetID& widgetId, int32 depth = 1) const = 0;
    // Adds a child (a reference is kept) at `index` (-1: at the end) and makes this object its
    // parent.
    virtual void AddWidget(IControlView* child, int32 index = -1) = 0;
    // Removes a child (releasing it); a widget that is no child does nothing.
    virtual void RemoveWidget(IControlView* child) = 0;
    virtual void ReleaseAll() = 0;
};
