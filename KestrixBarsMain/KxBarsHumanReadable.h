// The human-readable text of a barcode: the digits split into the groups drawn around and under
// the bars, text frames made for them, shrunk until they fit and converted to outlines.
// Everything is done through host commands under the caller's command sequence.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IMultiColumnTextFrame;

// Appends each digit to the outer-left, left, right or outer-right text (or to none) by the
// EAN/UPC layout of the symbology; other symbologies leave the four texts as they are. UPC-A
// digits come in their 13-digit form, whose first character is never shown.
void TextUnderBarSeparation(PMString symbology, PMString& digits, PMString& outerLeft,
                            PMString& left, PMString& right, PMString& outerRight,
                            bool placeTextLeft, bool placeTextRight);

// Horizontal alignment codes: 1 left, 2 centre, 3 right (others left). Vertical: 1 top,
// 2 centre, 3 bottom, 4 justified (others centre).
// Creates a text frame under `parent` holding the text in the font, size and alignments given,
// with one column and no inset; `frame` is set once the text is in it (unchanged when the frame
// could not be made).
void DoBasicTextFrame(PMString text, PMReal top, PMReal left, PMReal bottom, PMReal right,
                      int32 horizontalAlignment, UIDRef& frame, UIDRef& parent, PMReal size,
                      PMString fontFamily, PMString fontStyle, int32 verticalAlignment);

// The document's font group of the family (made when it has none, as text in it does);
// kInvalidUID without a document.
UID FontGroupOf(IDataBase* dataBase, const PMString& family);

// Whether the frame's text goes on past it (false when something needed is missing).
bool16 SnipIsTextFrameOverset(IMultiColumnTextFrame* frame);
// Sets the point size of all the text of the frame's story.
void AjustTextSize(IMultiColumnTextFrame* frame, PMReal size);
// Shrinks the frame's text from `size` one point at a time while it is overset (at most ten
// points, never below one point), then converts the frame into outlines: `outline` receives
// them, and is unchanged when no outline was made.
void ScaleTextDownToFrame(UIDRef frame, UIDRef& outline, PMReal size);
// Converts the text frame into outlines in its place; `outline` receives them when the
// conversion succeeded.
void CreateAndProcessCreateOutlineCmd(UIDRef& frame, UIDRef& outline);
