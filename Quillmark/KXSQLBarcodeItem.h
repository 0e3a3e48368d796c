// Barcode items: a barcode of the barcode engine whose data string holds the template of its
// digits; a record that changes the digits has the engine draw a new barcode in the old one's
// place.
#pragma once

#include "BaseTypes.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDataBase;
class IDocument;

// Rebuilds the barcode when the merged digits differ from the ones it shows: drawn upright in
// the old barcode's upright bounds with its options, then given its skew, rotation, fill, data
// string and place (its index in a group), the old one deleted; all as one undoable step, with
// nothing changed when a step fails. An anchored barcode is left for the caller to replace.
// result = the new barcode; untouched when none was made.
void UpdateBarItem(UIDRef& result, UIDRef item, UIDRef parent, WideString header,
                   WideString record, IDataBase* db, IDocument* document, PMString key,
                   PMString settings, bool relink, bool, PMString, PMString);
// True when the barcode already shows the record's digits (whatever record it was linked to):
// an update would leave it as it is.
bool BarcodeItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                            const PMString& key);
