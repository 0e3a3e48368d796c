#pragma once
// CControlView: the host's control view implementation; custom views derive from it and override
// Draw (and ConstrainDimensions for panels with size limits of their own).

#include "CPMUnknown.h"
#include "IControlView.h"

class CControlView : public CPMUnknown<IControlView>
{
public:
    explicit CControlView(IPMUnknown* boss);

    void Init(const WidgetID& widgetId, const PMRect& frame, RsrcID rsrcID) override;
    WidgetID GetWidgetID() const override { return m_widgetID; }
    void SetWidgetID(const WidgetID& widgetId) override { m_widgetID = widgetId; }
    void Show(bool16 doShow = kTrue) override;
    void Hide() override { Show(kFalse); }
    bool16 IsVisible() const override { return m_visible; }
    void Enable(bool16 doEnable = kTrue, bool16 invalidate = kTrue) override;
    void Disable(bool16 invalidate = kTrue) override { Enable(kFalse, invalidate); }
    bool16 IsEnabled() const override { return m_enabled; }
    PMRect GetFrame() const override { return m_frame; }
    void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) override;
    void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) override;
    // Clamps to the limits set by SetDimensionLimits (none by default).
    PMPoint ConstrainDimensions(const PMPoint& dimensions) const override;
    RsrcID GetRsrcID() const override { return m_rsrcID; }
    void SetRsrcID(RsrcID rsrcID) override;
    PluginID GetRsrcPluginID() const override { return m_rsrcPluginID; }
    void SetRsrcPluginID(PluginID pluginID) override { m_rsrcPluginID = pluginID; }
    void Invalidate() override { ++m_invalidations; }
    int32 GetInvalidationCount() const override { return m_invalidations; }
    void Draw(IViewPort*, IGraphicsPort*) override {}

    // Smallest and largest size (width, height); a zero or negative limit is no limit.
    void SetDimensionLimits(const PMPoint& minimum, const PMPoint& maximum);

private:
    WidgetID m_widgetID;
    PMRect m_frame;
    RsrcID m_rsrcID = 0;
    PluginID m_rsrcPluginID;
    bool16 m_visible = kTrue;
    bool16 m_enabled = kTrue;
    int32 m_invalidations = 0;
    PMPoint m_minimum;
    PMPoint m_maximum;
};
