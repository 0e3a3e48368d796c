// Where the barcode dialog puts a barcode: in a replaced item's upright bounds, or at the middle
// of the page that the front layout window shows. Rectangles are pasteboard points.
#pragma once

#include "PMPoint.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// The old item's bounds once it is upright, its parent, its centre and its rotation in degrees.
// An item turned by 1e-8 degrees or more is turned upright about its centre (a command of the
// caller's sequence); a smaller or non-finite angle counts as none (rotation 0). Outputs are
// unchanged when the item's document is missing.
void GetSelectionInfo(PMReal& left, PMReal& top, PMReal& right, PMReal& bottom, UIDRef& parent,
                      UIDRef item, IDocument* document, PMPoint& centre, PMReal& rotation);

// A new barcode's area: from the horizontal middle of the front view's page, 37.5 points above
// its vertical middle, to the page's right edge, 100 points high; the parent is the spread layer
// of the view's active layer. Outputs are unchanged without a front view (only the parent is set
// when the page has no geometry).
void GetNoSelectionInfo(PMReal& left, PMReal& top, PMReal& right, PMReal& bottom, UIDRef& parent,
                        IDocument* document);

// Keeps a new barcode on the front view's page: one that runs past the page's right edge is
// moved left until it ends there (a command of the caller's sequence). Answers why it cannot be
// kept there, `name` naming it: it is wider than the page. Empty when it is on the page, or
// without a front view.
PMString KeepNewBarcodeOnPage(const UIDRef& item, const PMString& name);
