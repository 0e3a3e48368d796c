// The field lookup in a header text, shared by the file base and the linked-record plug-in's
// file-base table (which compiles this source).
#pragma once

#include "PMString.h"
#include "WideString.h"

// Position (from 1) of the first of the items 1 to n (n = the number of separators) equal to
// name; n + 1 when none is, so a last item without a separator after it is found at n + 1
// without being compared; 1 for a text without a separator.
int32 FindIndexInSeparatedList(const WideString& text, char16_t separator, const PMString& name);
// The same over the CR-separated lines of a header text.
int32 FindIndexInLineHeader(const WideString& headerText, const PMString& name);
