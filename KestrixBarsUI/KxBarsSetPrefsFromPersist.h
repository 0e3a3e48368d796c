// The barcode options and the barcode settings string: building fields 2 to 9 from the option
// globals, loading them back from a settings or data string, and the saved copy.
#pragma once

#include "PMString.h"

#include <array>
#include <string_view>

// The entries of the dialog's symbology drop-down, in its order.
inline constexpr std::array<std::string_view, 24> kSymbologyList = {
    "Select a BarCode", "",         "EAN-8",    "EAN-13",    "UPC-A",
    "UPC-E",            "Bookland", "JAN-8",    "JAN-13",    "ISBN",
    "ISBN-13",          "ISSN",     "",         "CodaBar",   "Code 11",
    "Code 25",          "Code 25 Interleaved",  "Code 39",   "Code 128",
    "Code 128 A",       "Code 128 B",           "Code 128 C", "MSI/Plessey",
    "PostNet"};

// The drop-down index of a symbology name (exact comparison); a name the list does not hold
// gives 0, "Select a BarCode", so that no barcode of another symbology can be made from it.
int32 SymbologyListIndex(const PMString& name);

// Fields 2 to 9 of a barcode settings string from the option globals, each followed by ";"
// (an empty style is written as "Normal").
PMString PrefInfoToPersist();

// Loads the option globals from fields 2 to 9 of a barcode settings or data string and selects
// its symbology (field 1) in the open dialog's drop-down, with notification.
void SetBarPrefFromPersist(PMString settings);

// Option globals to the saved copy, and back.
void SetBarPrefOld();
void ResetSetBarPrefFromOld();
