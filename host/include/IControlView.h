#pragma once
// IControlView: a widget as a view: identifier, visibility, enabling, frame and shown icon.
//
// Widgets are host objects built from a plug-in's view resources (PlugInResources.h). The view
// is headless: it keeps its state, counts its invalidations and draws only when asked
// (DrawInto, for custom views).

#include "BaseTypes.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"

#include "RsrcSpec.h"

class IViewPort;
class IGraphicsPort;

class IControlView : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ICONTROLVIEW;

    // Called once by the host when the widget is made from its resource.
    virtual void Init(const WidgetID& widgetId, const PMRect& frame, RsrcID rsrcID) = 0;

    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(const WidgetID& widgetId) = 0;

    virtual void Show(bool16 doShow = kTrue) = 0;
    virtual void Hide() = 0;
    // The widget's own flag; a shown widget inside a hidden panel still answers kTrue.
    virtual bool16 IsVisible() const = 0;

    virtual void Enable(bool16 doEnable = kTrue, bool16 invalidate = kTrue) = 0;
    virtual void Disable(bool16 invalidate = kTrue) = 0;
    virtual bool16 IsEnabled() const = 0;

    // The frame in the parent's coordinates.
    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) = 0;
    // Resizes the frame, keeping its top-left corner, to ConstrainDimensions(dimensions).
    virtual void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) = 0;
    // The size the view accepts for a wanted size (width, height).
    virtual PMPoint ConstrainDimensions(const PMPoint& dimensions) const = 0;

    // The icon (or picture) resource the widget shows, and its plug-in.
    virtual RsrcID GetRsrcID() const = 0;
    virtual void SetRsrcID(RsrcID rsrcID) = 0;
    virtual PluginID GetRsrcPluginID() const = 0;
    virtual void SetRsrcPluginID(PluginID pluginID) = 0;

    // Asks for a redraw; headless, the host only counts the requests.
    virtual void Invalidate() = 0;
    virtual int32 GetInvalidationCount() const = 0;

    // Draws the view through `port` (custom views override; the base draws nothing).
    virtual void Draw(IViewPort* viewPort, IGraphicsPort* graphicsPort) = 0;
};
