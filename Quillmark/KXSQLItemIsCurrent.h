// Whether a linked item already shows a record: the update passes leave such an item alone, so
// that a refresh that finds nothing new changes nothing in the document.
#pragma once

#include "KXSQLCurrentItems.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <optional>
#include <vector>

class IPageItemTypeUtils;

// The value a merge of the field "[name]" writes for the record, as its data tag keeps it.
WideString MergedFieldValue(const WideString& header, const WideString& record,
                            const WideString& name);

// True when a merge of the record would leave the item as it is. A text item (its frame's story,
// its path's) is current when the digest of its last merge (KXSQLMergeDigest.h) equals the
// digest of its template with this record and every barcode and image frame anchored in it
// shows the record; one merged before digests were kept, when its stories carry data tags of
// this key, each holding the record's value of its merge field, with no untagged merge field
// or special-code block left. The date stamp of a text item does not count (typing stamps it);
// "***Changed***" always sends the item to the merge. A barcode is current when it shows the
// record's digits, an image frame when it shows the record's file (each with the same date
// stamp), and, when a merge stored a digest with it (it runs an item script), that digest is
// the same. Buttons are never current: their updater decides. settings are the item's settings
// as the pass uses them; types the pass's type utilities. fieldsRead, when given, receives for
// an item found current the names of the fields whose values the test read (a record whose
// values of those fields are the same leaves it current while the document is unchanged);
// nullopt when it read the whole record, or the item is not current. everyCharacter, when given,
// receives for a text item whose merge digest is of this version's form the digest of the same
// merge in the form that reads every untagged character of its stories as they stand (made by
// the same walk of the item); nullopt for others.
bool ItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                     const PMString& key, const PMString& settings, const PMString& storedDateStamp,
                     const PMString& dateStamp, IPageItemTypeUtils* types,
                     std::optional<std::vector<WideString>>* fieldsRead = nullptr,
                     std::optional<KXSQLRecordDigest>* everyCharacter = nullptr);
