// Check digits, input checks and Code 128 of the barcode engine, for the construction.
// Every function takes its text by value and returns a new text (or fills the references it
// is given); none keeps state or shows anything. The work is done in KxBarsCheckSumCore.h.
#pragma once

#include "PMString.h"

// First character is "0" to "9".
bool IsNumber(PMString text);
// First character is one of "a" to "z", "{", "|", "}", "~".
bool IsLowCapital(PMString text);

// The text followed by its check digit: EAN-13 over the first 12 characters, EAN-8 over the
// first 7, Interleaved 2 of 5 and POSTNET over all. A non-digit weighs as 0.
PMString AppendCheckSumEAN13(PMString digits);
PMString AppendCheckSumEAN8(PMString digits);
PMString AppendCheckSumIntCode25(PMString digits);
PMString AppendCheckSumPostNet(PMString digits);
// The check character alone ("0" to "9" or "X") of an ISBN-10 or ISSN as typed.
PMString AppendCheckSumISBN(PMString isbn);
PMString AppendCheckSumISSN(PMString issn);
// The text up to and including its count-th digit (the whole text when it has fewer).
PMString AnalyzeISSN_ISBN(PMString text, int count);
// The ten UPC-A digits that six UPC-E digits stand for.
PMString ConvertUpcEToUpcA(PMString upcE);

// Empty when the digits can be drawn in the symbology (a name of the symbology table) with the
// given add-on options; otherwise the message that tells the user what is wrong. The
// construction runs it before anything is encoded.
PMString CheckBarCodeInput(PMString symbology, PMString digits, bool addOn, bool addOn2);

// Code 128: the data in automatic, A, B or C code sets. Function characters are written by
// their names "FNC1" to "FNC4"; every other character stands for itself (a backslash is a
// backslash, control characters are control bytes in the data). On success the check text holds the check value
// ("0" to "102") and the module string the symbol; data that the set cannot carry (see
// CheckBarCodeInput for the reason) leaves the check text empty and adds no modules.
// HandleCode128 appends to the module string, the fixed-set forms replace it.
void HandleCode128(PMString data, PMString& checkText, PMString& modules);
void HandleCode128_A(PMString data, PMString& checkText, PMString& modules);
void HandleCode128_B(PMString data, PMString& checkText, PMString& modules);
void HandleCode128_C(PMString data, PMString& checkText, PMString& modules);
// Check value (0 to 102) of a value list such as "104-B,40-B,73-B".
void CreateCode128CheckDigits(int32& checkValue, PMString valueList);
// Appends the patterns of the list's values and the stop pattern.
void CreateCode128Bars(PMString& modules, PMString valueList);
// index = the position (from 0) of the first entry of the LF-separated table equal to the name
// (case counts); unchanged when no entry is.
void GetIndexInList(int32& index, PMString name, PMString table);
