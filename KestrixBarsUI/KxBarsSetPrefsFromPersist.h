// The barcode options and the barcode settings string: building fields 2 to 9 from the option
// globals, loading them back from a settings or data string, and the saved copy.
#pragma once

#include "PMString.h"

#include <array>
#include <string_view>

// The entries of the dialog's symbology drop-down, in its order, with their indexes.
inline constexpr std::array<std::string_view, 24> kSymbologyList = {
    "Select a BarCode",    // 0
    "",                    // 1
    "EAN-8",               // 2
    "EAN-13",              // 3
    "UPC-A",               // 4
    "UPC-E",               // 5
    "Bookland",            // 6
    "JAN-8",               // 7
    "JAN-13",              // 8
    "ISBN",                // 9
    "ISBN-13",             // 10
    "ISSN",                // 11
    "",                    // 12
    "CodaBar",             // 13
    "Code 11",             // 14
    "Code 25",             // 15
    "Code 25 Interleaved", // 16
    "Code 39",             // 17
    "Code 128",            // 18
    "Code 128 A",          // 19
    "Code 128 B",          // 20
    "Code 128 C",          // 21
    "MSI/Plessey",         // 22
    "PostNet",             // 23
};

// The drop-down index of a symbology name (exact comparison); a name the list does not hold
// gives 0, "Select a BarCode", so that no barcode of another symbology can be made from it.
int32 SymbologyListIndex(const PMString& name);

// Fields 2 to 9 of a barcode settings string from the option globals, each followed by ";"
// (an empty style is written as "Normal").
PMString PrefInfoToPersist();

// Loads the option globals from fields 2 to 9 of a barcode settings or data string and selects
// its symbology (field 1) in the open dialog's drop-down, with notification.
void SetBarPrefFromPersist(PMString settings);

// Option globals to the saved copy, and back. The copy is kept for one restore: without a copy
// saved since the dialog opened or since the last restore, the restore leaves the globals as
// they are (the copy's values at load would switch on options nobody chose).
void SetBarPrefOld();
void ResetSetBarPrefFromOld();

// Drops the saved copy (each opening of the dialog reads the options anew).
void ForgetBarPrefOld();
