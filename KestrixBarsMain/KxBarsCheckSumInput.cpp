// Input checks: what each symbology can encode, tested before anything is encoded, so that bad
// data gets a message instead of a symbol with zeros or missing characters.
#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCodersCore.h"
#include "KxBarsMainSymbologies.h"

#include <string>

namespace KxBars
{
namespace
{

// Gives every message the form "name: why"; the reasons passed in bring their own full stop.
std::string Refusal(std::string_view symbology, const std::string& why)
{
    return std::string(symbology) + ": " + why;
}

// Counts digits until the main number and the requested add-on are complete and then stops, so
// whatever follows the last wanted digit is not examined.
std::string CheckEanUpc(const SymbologyInfo& info, std::string_view digits, bool addOn, bool addOn2)
{
    // Walk the data as given, skipping "-" and "/" where the symbology removes them, so that
    // a message can point at the character as the user typed it.
    const int addOnDigits = addOn && info.takesAddOn ? (addOn2 ? 2 : 5) : 0;
    // With a digitCount of 12 and a five-digit add-on, wanted is 17: 11 digits fail the first
    // length test below, 14 digits pass it and fail the second.
    const int wanted = info.digitCount + addOnDigits;
    int taken = 0;
    for (size_t i = 0; i < digits.size() && taken < wanted; ++i)
    {
        const char c = digits[i];
        // A skipped separator does not raise taken. Where the symbology keeps separators, the same
        // character falls through to the digit test and is refused.
        if (info.removesSeparators && (c == '-' || c == '/'))
            continue;
        if (!IsDigitChar(c))
            return Refusal(info.name, "only the digits 0 to 9 can be encoded, not " +
                                          DescribeCharacter(digits, i) + ".");
        ++taken;
    }
    const std::string need = std::to_string(info.digitCount) + " digits";
    // The main number is tested before the add-on, so that a number that is itself too short is
    // not reported as a missing add-on.
    if (taken < info.digitCount)
        return Refusal(info.name, "needs " + need + ", but only " + std::to_string(taken) +
                                      (taken == 1 ? " is" : " are") + " given.");
    if (taken < wanted)
        return Refusal(info.name, "the " + std::to_string(addOnDigits) +
                                      "-digit add-on is missing or incomplete: give " + need +
                                      " followed by " + std::to_string(addOnDigits) +
                                      " add-on digits.");
    return {};
}

// Reports the first character that accepted turns down. Empty data passes here, because
// CheckBarCodeInput has already refused it.
std::string CheckCharacterSet(std::string_view name, std::string_view data, bool (*accepted)(char),
                              std::string_view setDescription)
{
    // The index counts bytes, as DescribeCharacter expects; that function turns it into a
    // character position for the message.
    for (size_t i = 0; i < data.size(); ++i)
        if (!accepted(data[i]))
            return Refusal(name, "cannot encode " + DescribeCharacter(data, i) + "; it takes " +
                                     std::string(setDescription) + ".");
    return {};
}

// The character set is tested first, so the two later tests deal with permitted characters and
// have just the placing of the start/stop letters to judge.
std::string CheckCodaBar(std::string_view name, std::string_view data)
{
    if (std::string error = CheckCharacterSet(name, data, IsCodaBarCharacter,
                                              "0-9, - $ : / . + and the start/stop letters A-D");
        !error.empty())
        return error;
    // The size test must come first: front() and back() need a non-empty text, and a single letter
    // would otherwise count as both ends.
    if (data.size() < 2 || !IsCodaBarStartStop(data.front()) || !IsCodaBarStartStop(data.back()))
        return Refusal(name, "the data must begin and end with a start/stop letter A, B, C or D.");
    // Looks at the inner characters alone. "A12B" passes, while "A1B2C" is refused for the "B" at
    // index 2, which the message gives as position 3.
    for (size_t i = 1; i + 1 < data.size(); ++i)
        if (IsCodaBarStartStop(data[i]))
            return Refusal(name, "the start/stop letters A-D may stand only at the ends, not " +
                                     DescribeCharacter(data, i) + ".");
    return {};
}

// The digit test runs first, so that PharmacodeValueInRange is given nothing but digits to read as
// a number.
std::string CheckPharmacode(std::string_view name, std::string_view data)
{
    if (std::string error = CheckCharacterSet(name, data, IsDigitChar, "the digits 0 to 9");
        !error.empty())
        return error;
    if (!PharmacodeValueInRange(data))
        return Refusal(name, "the value must lie between 3 and 131070.");
    return {};
}

// The permitted lengths are without the check digit, which EncodeMain appends later; data that
// already includes it, such as 6 digits, is refused.
std::string CheckPostNet(std::string_view name, std::string_view data)
{
    if (std::string error = CheckCharacterSet(name, data, IsDigitChar, "the digits 0 to 9");
        !error.empty())
        return error;
    if (data.size() != 5 && data.size() != 9 && data.size() != 11)
        return Refusal(name, "takes 5, 9 or 11 digits (ZIP, ZIP+4 or delivery point), not " +
                                 std::to_string(data.size()) + ".");
    return {};
}

// Builds the complete list of symbol values and drops it, keeping the message. The check therefore
// accepts exactly what the encoder accepts, with no second set of rules to maintain.
std::string CheckCode128(const SymbologyInfo& info, std::string_view data)
{
    // Stays Automatic for plain Code 128; the three fixed-set symbologies replace it below.
    Code128Set set = Code128Set::Automatic;
    if (info.symbology == Symbology::Code128A)
        set = Code128Set::A;
    else if (info.symbology == Symbology::Code128B)
        set = Code128Set::B;
    else if (info.symbology == Symbology::Code128C)
        set = Code128Set::C;
    std::vector<int> values;
    const std::string error = BuildCode128Values(set, data, values);
    return error.empty() ? error : Refusal(info.name, error);
}

} // namespace

// Looks up the name, refuses empty data and hands over to the check for the symbology. The add-on
// flags matter to the EAN/UPC check alone; the other checks are not given them.
std::string CheckBarCodeInput(std::string_view symbology, std::string_view digits, bool addOn,
                              bool addOn2)
{
    const SymbologyInfo* info = FindSymbology(symbology);
    if (info == nullptr)
        return "\"" + std::string(symbology) + "\" is not a barcode type that can be drawn.";
    // Has to stand before the switch: the character-set check and the Code 128 value builder both
    // report no error for empty data.
    if (digits.empty())
        return Refusal(symbology, "there is no data to encode.");
    const std::string_view name = info->name;
    switch (info->symbology)
    {
    case Symbology::EAN8:
    case Symbology::JAN8:
    case Symbology::EAN13:
    case Symbology::JAN13:
    case Symbology::UPCA:
    case Symbology::UPCE:
    case Symbology::Bookland:
    case Symbology::ISBN:
    case Symbology::ISBN13:
    case Symbology::ISSN:
        return CheckEanUpc(*info, digits, addOn, addOn2);
    case Symbology::CodaBar:
        return CheckCodaBar(name, digits);
    case Symbology::Code11:
        return CheckCharacterSet(name, digits, IsCode11Character, "the digits 0 to 9 and \"-\"");
    case Symbology::Code39:
        return CheckCharacterSet(name, digits, IsCode39Character,
                                 "0-9, upper-case A-Z, space and - . $ / + %");
    case Symbology::Code25:
    case Symbology::Code25Interleaved:
    case Symbology::MSIPlessey:
        return CheckCharacterSet(name, digits, IsDigitChar, "the digits 0 to 9");
    case Symbology::Pharmacode:
        return CheckPharmacode(name, digits);
    case Symbology::PostNet:
        return CheckPostNet(name, digits);
    case Symbology::Code128:
    case Symbology::Code128A:
    case Symbology::Code128B:
    case Symbology::Code128C:
        return CheckCode128(*info, digits);
    }
    return {};
}

} // namespace KxBars
