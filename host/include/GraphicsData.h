#pragma once
// GraphicsData: what the host hands to a drawing call of a page item or of its adornments: the
// port to draw through and the drawing flags. The host owns both; a drawer uses them during the
// call only.
//
// The port's transformation maps the item's inner coordinates when an item adornment is drawn,
// and the frame's inner coordinates when a text adornment is drawn.
#include "IGraphicsPort.h"

// Drawing flags (the int32 `drawFlags` of the drawing calls).
// Drawing for output (print, PDF, EPS, PostScript, SWF, snapshots): screen-only decoration such as
// adornments stays out.
inline constexpr int32 kDrawFlagForOutput = 0x200;
// Drawing the layout view on screen.
inline constexpr int32 kDrawFlagForScreen = 0x800;

class GraphicsData
{
public:
    explicit GraphicsData(IGraphicsPort* port) : m_port(port) {}
    // Borrowed: no reference for the caller.
    IGraphicsPort* GetGraphicsPort() const { return m_port; }

private:
    IGraphicsPort* m_port;
};
