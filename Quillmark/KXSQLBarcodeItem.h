// Barcode items: a barcode of the barcode engine whose data string holds the template of its
// digits; a record that changes the digits has the engine draw a new barcode in the old one's
// place.
#pragma once

#include "BaseTypes.h"
#include "KXSQLInnermostScope.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <vector>

class IDataBase;
class IDocument;

// Rebuilds the barcode when the merged digits differ from the ones it shows (but for an edit
// kept, BarcodeItemShowsRecord), keeping what it merged (KXSQLMergedValue.h): drawn upright in
// the old barcode's upright bounds with its options, then given its skew, rotation, fill, data
// string and place (its index in a group), the old one deleted; all as one undoable step, with
// nothing changed when a step fails. An anchored barcode is left for the caller to replace.
// Digits the engine refuses get an empty barcode in the same way (no fill; the old one's
// stroke, the mark a design may give its barcode) that carries them, so that no barcode of
// other digits stands for the record; it is listed in the innermost KXSQLRefusedBarcodes.
// result = the new barcode; untouched when none was made.
void UpdateBarItem(UIDRef& result, UIDRef item, UIDRef parent, const WideString& header,
                   const WideString& record, IDataBase* db, IDocument* document, PMString key,
                   PMString settings, bool relink, bool, PMString, PMString);
// True when the barcode already shows the record's digits (whatever record it was linked to),
// or keeps the user's edit (a barcode the barcode dialog made in its place) while the record
// holds the value it was merged from with the key given: an update would leave it as it is.
bool BarcodeItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                            const PMString& key);
// True when the digits a and b make the same symbol with options (a barcode data string's
// fields 1 to 9): equal texts, or texts the barcode engine completes alike (an EAN-13 of 12
// digits and of those 12 with their check digit). False without the engine (unless equal).
bool SameBarcodeSymbol(const PMString& options, const PMString& a, const PMString& b);
// Fields 1 to 9 of a barcode data string, each followed by ";".
PMString BarcodeOptions(const PMString& barData);
// The digits the record gives a barcode of the template carried (its merge fields filled, its
// "KXIF" blocks evaluated).
PMString MergedBarcodeDigits(const PMString& carried, const WideString& header,
                             const WideString& record);
// What the symbol of digits with options encodes (IKxBarsRemote::GetSymbolDigits); empty when
// the engine cannot draw them or is not installed.
PMString BarcodeSymbolDigits(const PMString& options, const PMString& digits);

// A barcode that UpdateBarItem left empty: the record key it stands for, the digits the engine
// refused and the engine's reason.
struct KXSQLRefusedBarcode
{
    PMString key;
    PMString digits;
    PMString reason;
};

// While one lives on the main thread, the barcodes that UpdateBarItem leaves empty are listed
// in it (the innermost one), for a caller that tells the user afterwards.
class KXSQLRefusedBarcodes : public KXSQLInnermostScope<KXSQLRefusedBarcodes>
{
public:
    const std::vector<KXSQLRefusedBarcode>& List() const { return m_list; }
    static void Add(KXSQLRefusedBarcode refused);

private:
    friend KXSQLInnermostScope<KXSQLRefusedBarcodes>;
    static KXSQLRefusedBarcodes*& Innermost();

    std::vector<KXSQLRefusedBarcode> m_list;
};
