/*
 * Turns the digits, a symbology name, a settings text and an area into a KxBarCodeData that holds
 * the module pattern, the caption, the add-on and the sizes. BuildBarCodeData runs the steps:
 * settings, symbology lookup, input check, area check, encoding, add-on, sizes. The steps share
 * that one object and their order matters: EncodeMain sets the pattern and the add-on text,
 * AppendAddOn lengthens the pattern, and ComputeSizes then measures the result. Code 128 differs
 * in that its check already produces the pattern. A refusal comes back as a message; an empty text
 * means success.
 */
#include "KxBarsConstruction.h"

#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCodersCore.h"
#include "KxBarsText.h"

#include <cmath>

using KxBars::Symbology;
using KxBars::SymbologyGroup;

namespace
{

// An add-on has a 4-module start, 7 modules for each digit and 2 between neighbouring digits: 4 +
// 2 * 7 + 2 = 20, and 4 + 5 * 7 + 4 * 2 = 47.
constexpr int TWO_DIGIT_ADDON_MODULES = 20;
constexpr int FIVE_DIGIT_ADDON_MODULES = 47;
// Used both for the light modules put into the pattern and for gapModules in the width sum, which
// have to agree.
constexpr int ADDON_GAP_MODULES = 10;
constexpr int TEXT_MARGIN_MODULES = 6;

// Works on its own copy, so the caller still has the text as typed for the caption.
std::string WithoutSeparators(std::string text)
{
    std::erase(text, '-');
    std::erase(text, '/');
    return text;
}

// The add-on digits at `from` of the digits (the input check made sure that they are there).
void TakeAddOn(KxBarCodeData& data, const std::string& digits, size_t from)
{
    if (!data.options.addOn)
        return;
    // The same choice of 2 or 5 as in CheckEanUpc; the two must stay in step, since that check
    // guarantees the digits cut out here.
    const size_t count = data.options.addOn2 ? 2 : 5;
    // std::min keeps substr from throwing when from lies past the end; the add-on text is then
    // empty. With from 12 and a count of 2, "12345678901234" gives "34".
    data.addOnText = KxBars::FromUtf8(digits.substr(std::min(from, digits.size()), count));
    data.addOnModules = data.options.addOn2 ? TWO_DIGIT_ADDON_MODULES : FIVE_DIGIT_ADDON_MODULES;
}

// Accepts null, so that an unknown name goes on to CheckBarCodeInput, which words the refusal.
bool IsCode128(const KxBars::SymbologyInfo* info)
{
    return info != nullptr &&
           (info->symbology == Symbology::Code128 || info->symbology == Symbology::Code128A ||
            info->symbology == Symbology::Code128B || info->symbology == Symbology::Code128C);
}

// Code 128 data is checked by encoding it, so that its values are worked out once: the pattern,
// or the reason for the user as CheckBarCodeInput words it.
std::string EncodeCode128Pattern(KxBarCodeData& data, const std::string& digits)
{
    using KxBars::Code128Set;
    // Needs a symbology that is not null, which IsCode128 has established before the call.
    const Symbology which = data.symbology->symbology;
    const Code128Set set = which == Symbology::Code128A   ? Code128Set::A
                           : which == Symbology::Code128B ? Code128Set::B
                           : which == Symbology::Code128C ? Code128Set::C
                                                          : Code128Set::Automatic;
    std::string check;
    // Writes straight into data.pattern, which stays empty on an error. The check value is already
    // part of the pattern, so the separate text in check is not kept.
    const std::string why = KxBars::EncodeCode128(set, digits, check, data.pattern);
    return why.empty() ? why : std::string(data.symbology->name) + ": " + why;
}

// Cuts, prefixes and completes the digits and encodes them; the caption of ISBN, ISSN and
// ISBN-13 and their add-on, which follow the digits without "-" and "/".
void EncodeMain(KxBarCodeData& data, const std::string& received)
{
    const int count = data.symbology->digitCount;
    std::string digits = received;
    // A digitCount of 0 means no fixed length, so nothing is cut. Where separators are removed the
    // cut has to wait, because "-" and "/" would be counted as digits.
    if (!data.symbology->removesSeparators && count > 0)
        digits = digits.substr(0, static_cast<size_t>(count));
    using namespace KxBars;
    switch (data.symbology->symbology)
    {
    case Symbology::ISBN:
    case Symbology::ISSN:
    {
        const bool isbn = data.Is(Symbology::ISBN);
        // Built from received, which still has its separators. For an ISBN typed as
        // "0-306-40615-2" the text up to the ninth digit is "0-306-40615", and the recomputed
        // check character "2" follows after "-".
        data.caption = KxBars::FromUtf8(
            std::string(data.symbology->name) + ": " + AnalyzeISSN_ISBN(received, isbn ? 9 : 7) +
            "-" + (isbn ? AppendCheckSumISBN(received) : AppendCheckSumISSN(received)));
        digits = WithoutSeparators(digits);
        // Must run before digits is rebuilt with its prefix and check digit, which would shift the
        // position of the add-on.
        TakeAddOn(data, digits, static_cast<size_t>(count));
        // The ISBN's own check character is left out, since EAN-13 has a different one:
        // "030640615" becomes "978030640615" and then "9780306406157".
        digits = AppendCheckSumEAN13((isbn ? "978" : "977") + digits.substr(0, 9));
        data.pattern = EnCodeEAN13(digits);
        break;
    }
    case Symbology::ISBN13:
    {
        std::string caption = AnalyzeISSN_ISBN(received, 12);
        digits = WithoutSeparators(digits);
        TakeAddOn(data, digits, static_cast<size_t>(count));
        // The check digit is worked out afresh from the first 12 digits; a thirteenth digit that
        // was typed has no influence on the symbol or the caption.
        digits = AppendCheckSumEAN13(digits.substr(0, 12));
        data.caption = KxBars::FromUtf8(caption + "-" + digits.substr(12, 1));
        data.pattern = EnCodeEAN13(digits);
        break;
    }
    case Symbology::Bookland:
        digits = AppendCheckSumEAN13("978" + digits);
        data.pattern = EnCodeEAN13(digits);
        break;
    case Symbology::EAN13:
    case Symbology::JAN13:
        digits = AppendCheckSumEAN13(digits);
        data.pattern = EnCodeEAN13(digits);
        break;
    case Symbology::UPCA:
        // A UPC-A symbol is an EAN-13 symbol with a leading 0: "03600029145" becomes
        // "003600029145" and, with its check digit, "0036000291452".
        digits = AppendCheckSumEAN13("0" + digits);
        data.pattern = EnCodeEAN13(digits);
        break;
    case Symbology::EAN8:
    case Symbology::JAN8:
        digits = AppendCheckSumEAN8(digits);
        data.pattern = EnCodeEAN8(digits);
        break;
    case Symbology::UPCE:
        // The check digit is that of the UPC-A number the six digits stand for. "123456" expands
        // to "1234500006"; "001234500006" has the check digit 5 at index 12, so digits becomes
        // "01234565".
        digits = "0" + digits + AppendCheckSumEAN13("00" + ConvertUpcEToUpcA(digits)).substr(12, 1);
        data.pattern = EnCodeUPCE(digits);
        break;
    case Symbology::CodaBar:
        data.pattern = EnCodeCodaBar(digits);
        break;
    case Symbology::Code11:
        data.pattern = EnCodeCode11(digits);
        break;
    case Symbology::Code25:
        data.pattern = EnCodeCode25(digits);
        break;
    case Symbology::Code39:
        data.pattern = EnCodeCode39(digits);
        break;
    case Symbology::MSIPlessey:
        data.pattern = EnCodeMSIPlessey(digits);
        break;
    case Symbology::Pharmacode:
        data.pattern = EnCodePharmacode(digits);
        break;
    case Symbology::Code25Interleaved:
        // Interleaved 2 of 5 encodes digits in pairs. An odd count is made even by a check digit;
        // an even count is encoded as given, without one.
        if (digits.size() % 2 != 0)
            digits = AppendCheckSumIntCode25(digits);
        data.pattern = EnCodeCodeInt25(digits);
        break;
    case Symbology::Code128:
    case Symbology::Code128A:
    case Symbology::Code128B:
    case Symbology::Code128C:
        break; // encoded as it was checked
    case Symbology::PostNet:
        digits = AppendCheckSumPostNet(digits);
        data.pattern = EnCodePostNet(digits);
        break;
    }
    // Reads received, because digits has been cut to the main number and completed by now. The
    // symbologies that remove separators have taken their add-on in their own case above.
    if (data.InEan13Family() && !data.symbology->removesSeparators)
        TakeAddOn(data, received, static_cast<size_t>(count));
    data.digits = KxBars::FromUtf8(digits);
}

// The add-on becomes part of the same pattern, after a light gap. ComputeSizes must therefore not
// take the pattern length for the width of the main symbol.
void AppendAddOn(KxBarCodeData& data)
{
    if (data.addOnText.IsEmpty() || !data.InEan13Family())
        return;
    data.pattern += std::string(ADDON_GAP_MODULES, '0');
    data.pattern += KxBars::EnCodeCodeAddOn(KxBars::Utf8(data.addOnText), data.options.addOn2);
}

// Modules, module width, text size and margins.
void ComputeSizes(KxBarCodeData& data, bool useGivenSize, PMReal areaWidth)
{
    const KxBarsSettings& options = data.options;
    const bool eanUpc = data.InEanUpcGroup();
    data.gapModules = eanUpc && data.addOnModules != 0 ? ADDON_GAP_MODULES : 0;
    // With an add-on the right margin is dropped. Text on both sides gives 12 modules without an
    // add-on and 6 with one.
    if (options.placeText && eanUpc)
        data.textMarginModules = (options.placeTextLeft ? TEXT_MARGIN_MODULES : 0) +
                                 (options.placeTextRight && !options.addOn ? TEXT_MARGIN_MODULES : 0);
    // A mainModules of 0 in the symbology table means that the width depends on the data, so the
    // pattern is measured instead.
    data.mainModules = data.symbology->mainModules != 0 ? data.symbology->mainModules
                                                        : static_cast<int>(data.pattern.size());
    // With 95 main modules, a left margin, the gap and a five-digit add-on the sum is 47 + 6 + 95
    // + 10 = 158; an area 316 wide then gives a module width of 2.
    data.totalModules =
        data.addOnModules + data.textMarginModules + data.mainModules + data.gapModules;
    // PostNet keeps the natural module width even when a size is given, which is why CheckArea
    // does not ask it for a width.
    data.moduleWidth = useGivenSize && !data.Is(Symbology::PostNet)
                           ? areaWidth / data.totalModules
                           : kNaturalModuleWidth;
    // For the EAN/UPC group barsWidth covers the main symbol without gap and add-on, although the
    // pattern contains them.
    const PMReal patternModules = eanUpc ? data.mainModules : static_cast<int>(data.pattern.size());
    data.barsWidth = patternModules * data.moduleWidth;

    const PMReal mw = data.moduleWidth;
    switch (data.symbology->text)
    {
    case KxBars::HumanReadable::EAN13Layout:
        // Multiplying first keeps the calculation in PMReal; 95 / 12 on its own would be an
        // integer division giving 7.
        data.textSize = mw * 95 / 12;
        break;
    case KxBars::HumanReadable::EAN13LayoutWithCaption:
        data.textSize = mw * 95 / 12;
        data.captionHeight = data.textSize;
        break;
    case KxBars::HumanReadable::EAN8Layout:
        data.textSize = mw * 67 / 8.5;
        break;
    case KxBars::HumanReadable::UPCELayout:
        data.textSize = mw * 52 / 7;
        break;
    case KxBars::HumanReadable::OneLine:
        // The base size belongs to the natural module width. When barsWidth spans totalModules,
        // the text grows in step with the modules: twice the natural width gives twice the base
        // size.
        if (options.placeText)
            data.textSize = data.symbology->textBaseSize * data.barsWidth /
                            (data.totalModules * kNaturalModuleWidth);
        break;
    case KxBars::HumanReadable::None:
        break;
    }
    data.leftMargin = options.placeTextLeft && !data.InGeneralGroup() ? TEXT_MARGIN_MODULES * mw : 0;
    // The part of a module to take off a bar, not the part that remains: 90 percent gives a tenth
    // of the module width, 100 percent gives 0.
    data.barReduction = mw * (100 - options.barReductionInProcens) / 100;
}

// The finite test comes first because an infinite bottom or right side would pass the comparisons
// that follow.
PMString CheckArea(const KxBarCodeData& data, bool useGivenSize, PMReal left, PMReal top,
                   PMReal right, PMReal bottom)
{
    if (PMString refusal = NonFiniteAreaRefusal(left, top, right, bottom); !refusal.IsEmpty())
        return refusal;
    if (!(bottom > top))
        return "The barcode area has no height.";
    // The width matters just where ComputeSizes divides it into modules, so this condition has to
    // match the one for moduleWidth there.
    if (useGivenSize && !data.Is(Symbology::PostNet) && !(right > left))
        return "The barcode area has no width.";
    const int32 percent = data.options.barReductionInProcens;
    if (percent < 1 || percent > 100)
    {
        PMString reason("The bar width must lie between 1 and 100 percent, not ");
        reason.AppendNumber(percent);
        reason.Append(".");
        return reason;
    }
    return {};
}

} // namespace

PMString NonFiniteAreaRefusal(PMReal left, PMReal top, PMReal right, PMReal bottom)
{
    for (PMReal side : {left, top, right, bottom})
        if (!std::isfinite(side))
            return "The barcode area is not a rectangle of finite size.";
    return {};
}

bool KxBarCodeData::Is(Symbology which) const
{
    // A null symbology, as left by an unknown name, answers false here and in the three group
    // tests below.
    return symbology != nullptr && symbology->symbology == which;
}

bool KxBarCodeData::InEanUpcGroup() const
{
    return symbology != nullptr && symbology->group == SymbologyGroup::EanUpc;
}

bool KxBarCodeData::InEan13Family() const
{
    // Membership follows from the text layout in the symbology table, not from the group. It
    // decides whether an add-on is taken and appended.
    return symbology != nullptr && (symbology->text == KxBars::HumanReadable::EAN13Layout ||
                                    symbology->text == KxBars::HumanReadable::EAN13LayoutWithCaption);
}

bool KxBarCodeData::InGeneralGroup() const
{
    return symbology != nullptr && symbology->group == SymbologyGroup::General;
}

PMString BuildBarCodeData(const PMString& digits, const PMString& symbology,
                          const PMString& settings, bool useGivenSize, PMReal left, PMReal top,
                          PMReal right, PMReal bottom, KxBarCodeData& data)
{
    // A caller that builds barcode after barcode into the same data mostly gives the same
    // settings: they are read again only when they differ.
    KxBarsSettings options = std::move(data.options);
    // Both members are moved out before data is reset below, which would otherwise discard the
    // settings to be reused.
    PMString optionsRead = std::move(data.optionsRead);
    const bool sameSettings = optionsRead == settings;
    data = KxBarCodeData();
    data.options = sameSettings ? std::move(options) : ReadBarSettingsString(settings);
    data.optionsRead = std::move(optionsRead);
    if (!sameSettings)
        data.optionsRead = settings;
    const std::string name = KxBars::Utf8(symbology);
    const std::string received = KxBars::Utf8(digits);
    data.symbology = KxBars::FindSymbology(name);
    // Empty Code 128 data goes to CheckBarCodeInput, because the encoder would accept it and
    // return a symbol without data.
    const std::string refusal =
        IsCode128(data.symbology) && !received.empty()
            ? EncodeCode128Pattern(data, received)
            : KxBars::CheckBarCodeInput(name, received, data.options.addOn, data.options.addOn2);
    if (!refusal.empty())
        return KxBars::FromUtf8(refusal);
    // A Code 128 pattern is already in data when the area is refused, so a caller must go by the
    // returned text and not by the pattern.
    if (PMString reason = CheckArea(data, useGivenSize, left, top, right, bottom); !reason.IsEmpty())
        return reason;

    data.storedDigits = digits;
    EncodeMain(data, received);
    // An encoder that yields no pattern ends the work here, before the add-on could make the
    // pattern look filled.
    if (data.pattern.empty())
        return KxBars::FromUtf8(name + ": the data cannot be encoded.");
    AppendAddOn(data);
    ComputeSizes(data, useGivenSize, right - left);
    return {};
}
