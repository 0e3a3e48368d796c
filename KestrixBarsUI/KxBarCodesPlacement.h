// Where the barcode dialog puts a barcode: in a replaced item's upright bounds, or at the middle
// of the page that the front layout window shows; and that what the page prints of it is whole.
// Rectangles are pasteboard points.
#pragma once

#include "PMPoint.h"
#include "PMReal.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;
class IKxBarsRemote;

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

// The pasteboard bounds of the page that the front layout window shows; empty without one.
PMRect FrontPageBounds();

// Why the item `old` cannot be replaced by a barcode that its page shows whole: the barcode
// fills the item, and the item is larger than its page (`page`, pasteboard bounds; `name` names
// the barcode). Empty when it is not, or without a page.
PMString ReplacedItemTooLarge(const UIDRef& old, const PMRect& page, const PMString& name);

// A barcode as the sentences about its place name it, and what they tell to do.
struct BarcodeToPlace
{
    PMString symbology;       // as the dialog's list names it
    PMString name;            // "EAN-13 barcode of 12 characters"
    bool fixedLength = false; // its symbology takes an exact number of characters
    bool replacement = false; // drawn into a selected item
};

// Keeps the barcode `item` whole on `page` (pasteboard bounds): when the bounds it needs to be
// read (IKxBarsRemote::GetReadableBounds: its quiet zones too) run past an edge, it is moved
// the least way onto the page (a command of the caller's sequence). Answers why it cannot lie
// there, and what to do: it is larger than the page. A new barcode is drawn at its own size,
// which a frame it is drawn into sets instead: the sentence names the largest frame whose
// barcode the page shows whole. Empty when it lies on the page, and without a page.
PMString KeepBarcodeOnPage(IKxBarsRemote& remote, const UIDRef& item, const PMRect& page,
                           const BarcodeToPlace& barcode);
