// Whether the digits typed in the barcode dialog fit the chosen symbology: how many characters
// each fixed-length symbology needs (the check digit is computed; where typed, it must be right),
// with its add-on.
#pragma once

#include "PMString.h"

struct DigitCheck
{
    bool countMatches = false; // the digits may be drawn
    bool fixedLength = false;  // the symbology needs an exact number of characters
    PMString drawn;            // what the engine is given: the digits without a typed check digit
    PMString checkDigitRefusal; // why a typed check digit is not taken (it is not the right one)
};

// The check of `digits` for `symbology` (a drop-down entry, compared exactly) with the add-on
// options: EAN-13 and JAN-13 need 12, ISBN-13 12 (without "-" and "/"), UPC-A 11, Bookland 9,
// ISBN and ISSN 9 (without "-" and "/"), each plus 2 or 5 with an add-on; EAN-8 and JAN-8 7,
// UPC-E 6. EAN-13, JAN-13, ISBN-13, UPC-A, EAN-8, JAN-8 and ISBN (its ISBN-10 check digit,
// modulo 11, "X" for 10) also take their check digit after those digits (before the add-on)
// when it is the right one; it is then left out of `drawn`. A
// variable-length symbology needs at least one character; any other entry is no symbology (both
// flags false).
DigitCheck TestDigits(const PMString& symbology, const PMString& digits, bool addOn, bool addOn2);

// Why digits left in the digits field when OK is pressed made no barcode, with what to do; empty
// when the field is empty.
PMString DigitsLeftReason(const PMString& symbology, const PMString& digits, bool addOn,
                          bool addOn2);
