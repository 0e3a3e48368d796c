// Turning and slanting one page item about a point, as one undoable host step each. Shared
// source: compiled into every plug-in that turns page items (the linked-record plug-in, the
// barcode engine and the barcode dialog); it uses only host interfaces.
#pragma once

#include "PMPoint.h"
#include "PMReal.h"
#include "UIDRef.h"

// Rotates the item about the centre (pasteboard coordinates) by the negated angle in degrees:
// passing an item's own rotation angle turns it upright, passing the negation of an angle turns
// an upright item to that angle. Nothing for a reference without database.
void CreateAndProcessRotateItemCmd(UIDRef const& item, PMPoint centre, PMReal angle);
// Skews the item horizontally about the point by the negated angle in degrees; passing an
// item's own skew angle removes its skew. Nothing for a reference without database.
void CreateAndProcessSkewItemCmd(UIDRef const& item, PMPoint centre, PMReal angle);
