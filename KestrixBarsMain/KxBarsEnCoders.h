// The encoders of the barcode engine, for the construction: complete digits in, module string
// out ("1" dark, "0" light, one character per module, no quiet zones). Data that a symbology
// cannot carry gives the empty text, never a symbol with characters left out; the
// construction asks CheckBarCodeInput (KxBarsCheckSum.h) first for the message. The work is
// done in KxBarsEnCodersCore.h.
#pragma once

#include "PMString.h"

// EAN-13 (13 digits with the check digit; 95 modules), EAN-8 (8 digits; 67 modules), UPC-E
// (number system, six digits, check digit; 51 modules), the 2- or 5-digit add-on (20 or 47
// modules, from its start pattern on).
PMString EnCodeEAN13(PMString digits);
PMString EnCodeEAN8(PMString digits);
PMString EnCodeUPCE(PMString digits);
PMString EnCodeCodeAddOn(PMString digits, bool twoDigits);

PMString EnCodeCode39(PMString data);
PMString EnCodeCodaBar(PMString data);
PMString EnCodeCode11(PMString data);
PMString EnCodeCode25(PMString digits);
PMString EnCodeCodeInt25(PMString digits);
PMString EnCodeMSIPlessey(PMString digits);
PMString EnCodePharmacode(PMString digits);
// POSTNET bar string: "1" full bar, "0" half bar.
PMString EnCodePostNet(PMString digits);
