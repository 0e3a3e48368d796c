#pragma once
// The resize command behind IGeometryFacade::ResizeItems.

#include "UIDRef.h"
#include "PMRect.h"

namespace kx {

// Processes one resize command over the items (see IGeometryFacade::ResizeItems).
ErrorCode ResizeItemsByCommand(const UIDList& items, const PMPoint& referencePoint, PMReal width, PMReal height);

} // namespace kx
