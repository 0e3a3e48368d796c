// The linked-record data gateway as the connector uses it: a second connector object fetches
// the header and the grouped data of a setting. (The linked-record plug-in owns this source;
// the connector compiles the same function for its record list.)
#pragma once

#include "PMString.h"
#include "WideString.h"

// header = the column list of the setting plus the pseudo-fields "LOOP" and "LINECOUNTER";
// data = its grouped record data for query. Nothing is written when the connector cannot be
// created.
void GetData(WideString& data, WideString& header, const PMString& query,
             const PMString& settings, const WideString& wordStyling);
