// Whether a linked item already shows a record: the update passes leave such an item alone, so
// that a refresh that finds nothing new changes nothing in the document.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IPageItemTypeUtils;

// The value a merge of the field "[name]" writes for the record, as its data tag keeps it.
WideString MergedFieldValue(const WideString& header, const WideString& record,
                            const WideString& name);

// True when every story of the item (its frame's and its path's) carries data tags of this key,
// each holding the record's value of its merge field, no untagged merge field or special-code
// block is left, and the stored date stamp equals the record's. A barcode is current when it
// shows the record's digits, an image frame when it shows the record's file (with the same date
// stamp). Buttons and items without a tagged story are never current: their updaters decide.
// settings are the item's settings as the pass uses them; types the pass's type utilities.
bool ItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                     const PMString& key, const PMString& settings,
                     const PMString& storedDateStamp, const PMString& dateStamp,
                     IPageItemTypeUtils* types);
