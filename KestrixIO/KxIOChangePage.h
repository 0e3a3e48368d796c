// New margins and page size for a document.
#pragma once

#include "PMReal.h"
#include "UIDRef.h"

// Sets the margins (left, top, right, bottom) on the document's margin preferences and on its
// first page, then the page size, as one undo step ("Page Size and Margins"). Each step that
// fails shows its alert ("Error: setMarginPrefsCmd", "Error: setPageMarginsCmd", "Error:
// setPageSizeCmd") and the next still runs; the steps that succeeded are kept. 0, or 1 when a
// step failed; nothing happens (1) without a document.
int32 ModifyPageAndMargins(const UIDRef& document, PMReal margin1, PMReal margin2, PMReal margin3,
                           PMReal margin4, PMReal height, PMReal width);
