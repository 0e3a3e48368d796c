#pragma once
// Host side of drag and drop (IDragDropController.h).

#include "PMPoint.h"

namespace kx {

// Where the mouse of a drag is; set by the host as the drag moves.
class DragLocation {
public:
    virtual ~DragLocation() = default;
    virtual void SetDragMouseLocation(const PMPoint& location) = 0;
};

} // namespace kx
