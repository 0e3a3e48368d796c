// Button items: an interactive button whose state texts and own texts hold merge fields.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

// Fills the button's texts from the record. Each text's template (the text with its merge
// fields) is kept with the button at the first merge, so that every later record is merged
// into the template, not into the previous record's values; only texts that change are
// written. A button linked to another record than the given key is left alone. Always 0.
int32 UpdateButtonItem(UIDRef item, const WideString& header, const WideString& record,
                       PMString key, PMString settings, bool relink, bool, PMString, PMString);
