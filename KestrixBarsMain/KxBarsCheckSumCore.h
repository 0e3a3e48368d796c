// Byte-level implementation of the check-digit unit (KxBarsCheckSum.h holds its entry points
// for host strings): check digits, input checks and the Code 128 encoder. Text is UTF-8 as
// PMString::GrabCString gives it; every function is pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KxBars
{

constexpr bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}
constexpr int DigitValue(char c)
{
    return IsDigitChar(c) ? c - '0' : 0;
}

// The character at a byte index of UTF-8 text for a message: "\"a\" at position 3", "the
// control character 0x09 at position 1", "a character outside ASCII at position 2" (positions
// count characters from 1).
std::string DescribeCharacter(std::string_view text, size_t index);

// First character is "0" to "9".
bool IsNumber(std::string_view text);
// First character is one of "a" to "z", "{", "|", "}", "~" (0x61 to 0x7E).
bool IsLowCapital(std::string_view text);

// Modulo-10 check digits (ISO/IEC 15420, ISO/IEC 16390, POSTNET). A character that is not a
// digit, or a weighed position past the end, counts as 0.
std::string AppendCheckSumEAN13(std::string_view digits);
std::string AppendCheckSumEAN8(std::string_view digits);
std::string AppendCheckSumIntCode25(std::string_view digits);
std::string AppendCheckSumPostNet(std::string_view digits);
// Modulo-11 check character ("0" to "9" or "X") of an ISBN-10 or an ISSN as typed; "-" and "/"
// are ignored, and so is a check character already typed.
std::string AppendCheckSumISBN(std::string_view isbn);
std::string AppendCheckSumISSN(std::string_view issn);
// The text up to and including its count-th digit; the whole text when it has fewer digits.
std::string AnalyzeISSN_ISBN(std::string_view text, int count);
// The ten UPC-A digits (manufacturer and item number) that six UPC-E digits stand for.
std::string ConvertUpcEToUpcA(std::string_view upcE);

// Input check of one symbology, run before anything is encoded. `symbology` is a name of the
// symbology table, `digits` the data as the user gave it (add-on digits included). Returns the
// empty text when the data can be encoded, otherwise a message for the user saying what is
// wrong. Mirrors the normalisation of the construction: the digits that a symbology keeps
// (after removing "-" and "/" for ISBN, ISBN-13 and ISSN) must be digits, and when an add-on
// is asked for on an EAN-13-based symbology its 2 or 5 digits must follow them.
std::string CheckBarCodeInput(std::string_view symbology, std::string_view digits, bool addOn,
                              bool addOn2);

// ---- Code 128 (ISO/IEC 15417) ----

enum class Code128Set
{
    Automatic,
    A,
    B,
    C
};

// Function characters are written in the data by their names "FNC1" to "FNC4" (FNC1 to FNC3
// take the value of that name in the set, FNC4 101 in set A and 100 in set B); every other
// character stands for itself. The fixed set C takes digit pairs and FNC1 between them.
// Returns the empty text when the data fits the set, otherwise the message for the user.
std::string BuildCode128Values(Code128Set set, std::string_view data, std::vector<int>& values);
// Modulo-103 check value of start value and data values.
int Code128CheckValue(const std::vector<int>& values);
// The values of a value list such as "104-B,40-B,73-B,84": the number before the first "-" of
// each entry; entries that are not a value from 0 to 105 are left out.
std::vector<int> ReadCode128ValueList(std::string_view valueList);
// Appends the 11-module pattern of every value, then the 13-module stop pattern.
void AppendCode128Modules(std::string& modules, const std::vector<int>& values);
// Whole symbol: start, data, check value, stop. Returns the empty text on success, the message
// otherwise (then modules and checkText are left empty).
std::string EncodeCode128(Code128Set set, std::string_view data, std::string& checkText,
                          std::string& modules);

} // namespace KxBars
