// Building a barcode on the page: the data side (KxBarsConstruction.h), then one rectangle per
// bar, the human-readable digits as outlines and two tiny corner squares, joined into one
// compound path that carries the barcode data string. All of it is one command sequence: a
// barcode is made whole or not at all.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

// A rectangle spline (no frame) under the parent, from (left, top) to (right, bottom) in
// pasteboard points; `out` is unchanged when the host made none.
void CreatePageRect(UIDRef parent, PMReal top, PMReal left, PMReal bottom, PMReal right,
                    UIDRef& out);
// Joins the items into one compound path (the first item's); kFailure, with nothing changed,
// for fewer than two items or a list without database.
ErrorCode MakeCompoundPath(UIDList items, UIDRef& out);

// The refusal when fewer than two items would make the barcode.
inline constexpr const char* kCompoundPathRefusal =
    "Make compound path requires two or more selected items.";

// Draws the digits in the symbology with the options of the settings string under `where`
// into the area (pasteboard points; with `useGivenSize` the barcode fills its width), filled
// with "Black" and without stroke, and stores the settings followed by the digits on it.
// Returns the empty text and sets `result` to the new compound path; otherwise returns why
// nothing was drawn, and neither the document nor `result` has changed. Shows no alert.
PMString CreateBarCodeWithData(PMString digits, PMString symbology, PMString settings,
                               UIDRef& result, UIDRef& where, int16 useGivenSize, PMReal left,
                               PMReal top, PMReal right, PMReal bottom);
// Keeps the place of a barcode that cannot be drawn: an empty rectangle (neither fill nor
// stroke) over the area under `where` carrying the settings followed by the digits as its
// barcode data string, all in one command sequence. Returns the empty text and sets `result`;
// otherwise returns why nothing was made, and neither the document nor `result` has changed.
PMString CreateEmptyBarCodeWithData(PMString digits, PMString settings, UIDRef& result,
                                    UIDRef& where, PMReal left, PMReal top, PMReal right,
                                    PMReal bottom);
