#pragma once
// GraphicsData: what a drawing call (a text adornment, a page-item adornment) draws into: the
// graphics port of the page being drawn, already placed in the item's coordinates.

#include "BaseTypes.h"

class IGraphicsPort;

class GraphicsData {
public:
    virtual ~GraphicsData() = default;
    // The port (borrowed); never nil while drawing.
    virtual IGraphicsPort* GetGraphicsPort() const = 0;
};
