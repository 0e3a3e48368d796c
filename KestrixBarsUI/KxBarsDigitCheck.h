// Whether the digits typed in the barcode dialog fit the chosen symbology: how many characters
// each fixed-length symbology needs (the check digit is never typed), with its add-on.
#pragma once

#include "PMString.h"

struct DigitCheck
{
    bool countMatches = false; // the digits may be drawn
    bool fixedLength = false;  // the symbology needs an exact number of characters
};

// The check of `digits` for `symbology` (a drop-down entry, compared exactly) with the add-on
// options: EAN-13 and JAN-13 need 12, ISBN-13 12 (without "-" and "/"), UPC-A 11, Bookland 9,
// ISBN and ISSN 9 (without "-" and "/"), each plus 2 or 5 with an add-on; EAN-8 and JAN-8 7,
// UPC-E 6. A variable-length symbology needs at least one character; any other entry is no
// symbology (both flags false).
DigitCheck TestDigits(const PMString& symbology, const PMString& digits, bool addOn, bool addOn2);
