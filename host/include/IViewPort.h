#pragma once
// Where a custom view draws: the view port the host hands to IControlView::Draw, and the
// graphics context that gives the port's IGraphicsPort, placed so that the view's frame moved
// to (0, 0) is the view's area.
//
//   void MyView::Draw(IViewPort* viewPort, IGraphicsPort*)
//   {
//       AGMGraphicsContext gc(viewPort, this, nullptr);
//       IGraphicsPort* port = gc.GetViewPortGraphicsPort();
//       if (port == nullptr)
//           return;
//       port->gsave();
//       ...
//       port->grestore();
//   }

#include "IGraphicsPort.h"
#include "PMRect.h"

class IControlView;

class IViewPort {
public:
    virtual ~IViewPort() = default;
    // The port that draws into the view port, borrowed; nil when it cannot draw.
    virtual IGraphicsPort* GetGraphicsPort() const = 0;
    // The area the view port shows, in the drawn view's coordinates (its frame moved to 0, 0).
    virtual PMRect GetBounds() const = 0;
};

class AGMGraphicsContext {
public:
    // `drawRegion` (may be nil: the whole view) is the part of the view to draw.
    AGMGraphicsContext(IViewPort* viewPort, const IControlView* view, const PMRect* drawRegion)
        : m_port(viewPort != nullptr ? viewPort->GetGraphicsPort() : nullptr),
          m_region(drawRegion != nullptr ? *drawRegion : (viewPort != nullptr ? viewPort->GetBounds() : PMRect()))
    {
        (void)view;
    }
    // Borrowed; nil without a view port.
    IGraphicsPort* GetViewPortGraphicsPort() const { return m_port; }
    const PMRect& GetDrawRegion() const { return m_region; }

private:
    IGraphicsPort* m_port;
    PMRect m_region;
};
