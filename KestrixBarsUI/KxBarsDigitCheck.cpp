/*
 * Decides by length whether typed text suits a symbology, and words the reason when it does not.
 * TestDigits looks the name up in the fixed-length table, then in the variable-length one; text
 * exactly one character too long goes to TakeTypedCheckDigit, which recomputes the check digit and
 * either removes it or records a refusal. DigitsLeftReason runs the same test again and turns its
 * result into a message. Nothing is kept between calls: the add-on switches come in as arguments.
 */
#include "KxBarsDigitCheck.h"

#include "DorvelTextHandlers.h"
#include "KxBarsCheckSumCore.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace
{

// How the check digit after the typed digits is computed (the engine's own functions).
enum class CheckDigit
{
    None, // not typed in this symbology's count (UPC-E, Bookland, ISSN)
    EAN13,
    UPCA, // an EAN-13 led by "0"
    EAN8,
    ISBN10 // modulo 11, weights 10 to 2; 10 is written "X" (ISO 2108)
};

struct FixedLength
{
    std::string_view name;
    int32 digits;           // without check digit and add-on
    bool takesAddOn;        // may carry a 2- or 5-digit add-on
    bool ignoresSeparators; // "-" and "/" are not counted
    CheckDigit checkDigit;  // may follow the digits
};

// The ten fixed-length symbologies of the dialog.
constexpr std::array<FixedLength, 10> kFixedLength = {{
    {"EAN-13", 12, true, false, CheckDigit::EAN13},
    {"JAN-13", 12, true, false, CheckDigit::EAN13},
    {"ISBN-13", 12, true, true, CheckDigit::EAN13},
    {"UPC-A", 11, true, false, CheckDigit::UPCA},
    {"Bookland", 9, true, false, CheckDigit::None},
    {"ISBN", 9, true, true, CheckDigit::ISBN10},
    {"ISSN", 9, true, true, CheckDigit::None},
    {"EAN-8", 7, false, false, CheckDigit::EAN8},
    {"JAN-8", 7, false, false, CheckDigit::EAN8},
    {"UPC-E", 6, false, false, CheckDigit::None},
}};

// These entries have no set count and no check digit test. A name must match the drop-down's text
// exactly; one found in neither table counts as no symbology.
constexpr std::array<std::string_view, 11> kVariableLength = {
    "CodaBar",    "Code 11",    "Code 25",    "Code 25 Interleaved", "Code 39", "Code 128",
    "Code 128 A", "Code 128 B", "Code 128 C", "MSI/Plessey",         "PostNet"};

// The result points into the constant table, so it stays valid and nobody frees it.
const FixedLength* FindFixedLength(const std::string& name)
{
    const auto found = std::ranges::find(kFixedLength, name, &FixedLength::name);
    return found != kFixedLength.end() ? &*found : nullptr;
}

bool IsVariableLength(const std::string& name)
{
    return std::ranges::find(kVariableLength, name) != kVariableLength.end();
}

bool IsSeparator(char16_t c)
{
    return c == u'-' || c == u'/';
}

// The second switch matters only while the first is on: EAN-13 needs 12 + 5 = 17 characters with
// addOn alone, 12 + 2 = 14 with both, and 12 with addOn2 alone.
int32 AddOnDigits(const FixedLength& fixed, bool addOn, bool addOn2)
{
    return fixed.takesAddOn && addOn ? (addOn2 ? 2 : 5) : 0;
}

// Only "-" and "/" are dropped, and only for ISBN, ISBN-13 and ISSN; a space or letter counts like
// a digit.
int32 CountedCharacters(const FixedLength& fixed, const PMString& digits)
{
    return fixed.ignoresSeparators ? myReplace(myReplace(digits, "-", ""), "/", "").CharCount()
                                   : digits.CharCount();
}

// Expects `digits` to hold only "0" to "9", without separators or add-on, as TakeTypedCheckDigit
// collects them. The engine's functions return the digits with the check digit appended, so the
// part after the input's length is the answer.
std::string ComputedCheckDigit(CheckDigit kind, const std::string& digits)
{
    switch (kind)
    {
    case CheckDigit::EAN13:
        return KxBars::AppendCheckSumEAN13(digits).substr(digits.size());
    case CheckDigit::UPCA:
        // The "0" put in front makes the result one character longer, hence the start at size() +
        // 1.
        return KxBars::AppendCheckSumEAN13("0" + digits).substr(digits.size() + 1);
    case CheckDigit::EAN8:
        return KxBars::AppendCheckSumEAN8(digits).substr(digits.size());
    case CheckDigit::ISBN10:
    {
        int sum = 0;
        for (size_t i = 0; i < digits.size(); ++i)
            sum += static_cast<int>(10 - i) * (digits[i] - '0');
        // For "030640615" the sum is 27 + 42 + 24 + 24 + 3 + 10 = 130; 130 % 11 is 9, so the check
        // digit is 2. The outer % 11 turns the 11 of a sum divisible by 11 into 0.
        const int check = (11 - sum % 11) % 11;
        return check == 10 ? "X" : std::to_string(check);
    }
    case CheckDigit::None:
        break;
    }
    return {};
}

// Digits typed with their check digit (one character more than the symbology counts): the
// check digit is the counted character after the symbology's digits. Taken when it is the
// digits' own (`check.drawn` is then the text without it), else told in `checkDigitRefusal`.
void TakeTypedCheckDigit(const FixedLength& fixed, const PMString& typed, DigitCheck& check)
{
    const std::u16string& units = typed.GetUTF16String();
    std::string main;
    size_t checkAt = units.size();
    // Ends at the check digit, so the add-on after it is not examined. Until then checkAt equal to
    // units.size() means "not found yet".
    for (size_t i = 0; i < units.size() && checkAt == units.size(); ++i)
    {
        if (fixed.ignoresSeparators && IsSeparator(units[i]))
            continue;
        // True once `main` is full, which makes the current character the check digit. "X" is
        // accepted only there and only for ISBN; earlier it ends the test like any other letter.
        const bool last = static_cast<int32>(main.size()) == fixed.digits;
        const bool isbnTen = last && fixed.checkDigit == CheckDigit::ISBN10 &&
                             (units[i] == u'X' || units[i] == u'x');
        if ((units[i] < u'0' || units[i] > u'9') && !isbnTen)
            return; // the engine refuses such digits and says why
        if (last)
            checkAt = i;
        else
            main += static_cast<char>(units[i]);
    }
    if (checkAt == units.size())
        return;
    // A typed "x" is raised to "X", the form ComputedCheckDigit returns.
    const std::string typedCheck(1,
                                 static_cast<char>(units[checkAt] == u'x' ? u'X' : units[checkAt]));
    const std::string expected = ComputedCheckDigit(fixed.checkDigit, main);
    if (typedCheck != expected)
    {
        PMString why("The ");
        // The symbologies that get here give 8, 10, 12 or 13, so the fixed ending "th" fits each.
        why.AppendNumber(fixed.digits + 1);
        why.Append("th digit of ");
        why.Append(typed);
        why.Append((", " + typedCheck + ", is not the check digit of " + main + ", which is " +
                    expected + ": type the ")
                       .c_str());
        why.AppendNumber(fixed.digits);
        why.Append((" digits without it (the barcode adds it), or with " + expected + ".").c_str());
        check.checkDigitRefusal = why;
        // countMatches is still false here, because the text is one character longer than
        // required, and `drawn` still holds all of it.
        return;
    }
    // Left out with the separators just before it ("978-3-86680-192-9" is drawn as
    // "978-3-86680-192", its caption's own form).
    size_t from = checkAt;
    while (from > 0 && IsSeparator(units[from - 1]))
        --from;
    // The add-on stays: with a 2-digit add-on, "400638133393112" loses its 13th character and
    // becomes "40063813339312", the 14 characters that EAN-13 then needs.
    check.drawn = PMString(units.substr(0, from) + units.substr(checkAt + 1));
    check.countMatches = true;
}

} // namespace

DigitCheck TestDigits(const PMString& symbology, const PMString& digits, bool addOn, bool addOn2)
{
    DigitCheck check;
    check.drawn = digits;
    const std::string name = symbology.GrabCString();
    if (const FixedLength* fixed = FindFixedLength(name))
    {
        const int32 count = CountedCharacters(*fixed, digits);
        const int32 required = fixed->digits + AddOnDigits(*fixed, addOn, addOn2);
        check.fixedLength = true;
        // Only the length is compared, so letters in a text of the right length pass here.
        check.countMatches = count == required;
        // For EAN-13 without add-on, 12 characters match at once, 13 are tried as digits plus
        // check digit, and 11 or 14 simply do not match.
        if (count == required + 1 && fixed->checkDigit != CheckDigit::None)
            TakeTypedCheckDigit(*fixed, digits, check);
        return check;
    }
    if (IsVariableLength(name))
        check.countMatches = digits.CharCount() >= 1;
    return check;
}

// The cases are tried from the most specific to the most general: a wrong check digit, digits that
// fit but were not drawn, no symbology, and last a wrong count. The count sentence would mislead
// if it came before the others.
PMString DigitsLeftReason(const PMString& symbology, const PMString& digits, bool addOn,
                          bool addOn2)
{
    if (digits.IsEmpty())
        return PMString();
    const DigitCheck check = TestDigits(symbology, digits, addOn, addOn2);
    PMString quoted("\"");
    quoted.Append(digits);
    quoted.Append("\"");
    if (!check.checkDigitRefusal.IsEmpty())
        return check.checkDigitRefusal;
    if (check.countMatches)
    {
        PMString why("No barcode was made of the digits ");
        why.Append(quoted);
        why.Append(": press Create to make it, or empty the digits field.");
        return why;
    }
    // Digits are not empty here, so a variable-length symbology has already returned through
    // countMatches; nil therefore means that the name is in neither table.
    const FixedLength* fixed = FindFixedLength(symbology.GrabCString());
    if (fixed == nullptr)
    {
        PMString why("No symbology is chosen for the digits ");
        why.Append(quoted);
        why.Append(": choose one and press Create, or empty the digits field.");
        return why;
    }
    // With a 2-digit add-on, "123" for EAN-13 reads: takes 14 digits, 12 and the 2 of the add-on,
    // then the check digit note, then "123" has 3.
    const int32 addOnDigits = AddOnDigits(*fixed, addOn, addOn2);
    PMString why(symbology);
    why.Append(" takes ");
    why.AppendNumber(fixed->digits + addOnDigits);
    why.Append(fixed->ignoresSeparators ? " digits (\"-\" and \"/\" not counted)" : " digits");
    if (addOnDigits > 0)
    {
        why.Append(", ");
        why.AppendNumber(fixed->digits);
        why.Append(" and the ");
        why.AppendNumber(addOnDigits);
        why.Append(" of the add-on");
    }
    if (fixed->checkDigit != CheckDigit::None)
        why.Append(", the check digit left out or typed after them");
    why.Append("; ");
    why.Append(quoted);
    why.Append(" has ");
    // Counted as TestDigits counts, so the number agrees with the one required: "0-306" has 4 for
    // ISBN.
    why.AppendNumber(CountedCharacters(*fixed, digits));
    why.Append(": no barcode was made of them. Correct them, or empty the digits field.");
    return why;
}
