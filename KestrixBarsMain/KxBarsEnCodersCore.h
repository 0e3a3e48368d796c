// Byte-level implementation of the encoder unit (KxBarsEnCoders.h holds its entry points for
// host strings): complete data in, module string out. A module string holds
// one character per module from left to right, "1" dark and "0" light, without quiet zones.
//
// Every encoder returns the empty text for data it cannot encode (a character outside its
// set, a digit missing); it never returns a symbol with characters left out. Check digits are
// appended by the caller before (see KxBarsCheckSum.h), and CheckBarCodeInput gives the user
// the reason for a refusal.
#pragma once

#include <string>
#include <string_view>

namespace KxBars
{

// ---- EAN/UPC (ISO/IEC 15420) ----

// 13 digits, the last the check digit: 95 modules. Characters after the 13th are ignored.
std::string EnCodeEAN13(std::string_view digits);
// 8 digits, the last the check digit: 67 modules.
std::string EnCodeEAN8(std::string_view digits);
// Number system "0" or "1", the six UPC-E digits, the check digit: 51 modules.
std::string EnCodeUPCE(std::string_view digits);
// Exactly 2 digits (twoDigits true, 20 modules) or 5 digits (47 modules), from the add-on
// start pattern on; the ten light modules before it are the caller's.
std::string EnCodeCodeAddOn(std::string_view digits, bool twoDigits);

// ---- Other linear symbologies ----

bool IsCode39Character(char c);
bool IsCodaBarCharacter(char c);
// "A" to "D", the Codabar start and stop characters.
bool IsCodaBarStartStop(char c);
bool IsCode11Character(char c);
// Digits only, value 3 to 131070.
bool PharmacodeValueInRange(std::string_view digits);

// Code 39 (ISO/IEC 16388), wide = 2 modules, with the "*" start and stop.
std::string EnCodeCode39(std::string_view data);
// Codabar (EN 798), wide = 2 modules; the data carries its own start/stop letters A-D.
std::string EnCodeCodaBar(std::string_view data);
// Code 11 without check characters, wide = 2 modules.
std::string EnCodeCode11(std::string_view data);
// Industrial 2 of 5: wide bar 3 modules in the digits, 2 in start and stop.
std::string EnCodeCode25(std::string_view digits);
// Interleaved 2 of 5 (ISO/IEC 16390), wide = 2 modules; an even number of digits.
std::string EnCodeCodeInt25(std::string_view digits);
// MSI/Plessey without check digit: every digit as four bits, 1 = "110", 0 = "100".
std::string EnCodeMSIPlessey(std::string_view digits);
// Pharmacode one-track (Laetus): narrow bar 1 module, wide bar 3, spaces 2.
std::string EnCodePharmacode(std::string_view digits);
// POSTNET bar string: "1" full bar, "0" half bar, framing bars included; the correction digit
// must already be appended.
std::string EnCodePostNet(std::string_view digits);

} // namespace KxBars
