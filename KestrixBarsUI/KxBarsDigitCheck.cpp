#include "KxBarsDigitCheck.h"

#include "DorvelTextHandlers.h"

#include <array>
#include <string_view>

namespace
{

struct FixedLength
{
    std::string_view name;
    int32 digits;           // without check digit and add-on
    bool takesAddOn;        // may carry a 2- or 5-digit add-on
    bool ignoresSeparators; // "-" and "/" are not counted
};

// The ten fixed-length symbologies of the dialog.
constexpr std::array<FixedLength, 10> kFixedLength = {{
    {"EAN-13", 12, true, false},
    {"JAN-13", 12, true, false},
    {"ISBN-13", 12, true, true},
    {"UPC-A", 11, true, false},
    {"Bookland", 9, true, false},
    {"ISBN", 9, true, true},
    {"ISSN", 9, true, true},
    {"EAN-8", 7, false, false},
    {"JAN-8", 7, false, false},
    {"UPC-E", 6, false, false},
}};

constexpr std::array<std::string_view, 11> kVariableLength = {
    "CodaBar",    "Code 11",    "Code 25",    "Code 25 Interleaved", "Code 39", "Code 128",
    "Code 128 A", "Code 128 B", "Code 128 C", "MSI/Plessey",         "PostNet"};

} // namespace

DigitCheck TestDigits(const PMString& symbology, const PMString& digits, bool addOn, bool addOn2)
{
    DigitCheck check;
    const std::string name = symbology.GrabCString();
    for (const FixedLength& fixed : kFixedLength)
    {
        if (fixed.name != name)
            continue;
        int32 count = digits.CharCount();
        if (fixed.ignoresSeparators)
            count = myReplace(myReplace(digits, "-", ""), "/", "").CharCount();
        const int32 addOnDigits = fixed.takesAddOn && addOn ? (addOn2 ? 2 : 5) : 0;
        check.fixedLength = true;
        check.countMatches = count == fixed.digits + addOnDigits;
        return check;
    }
    for (std::string_view variable : kVariableLength)
        if (variable == name)
            check.countMatches = digits.CharCount() >= 1;
    return check;
}
