/*
 * Turns barcode options into a semicolon-separated string and back, and joins or separates the
 * digits stored behind them. Writing and reading agree only through field order, so a new or moved
 * field has to change in BuildBarSettingsString and ReadBarSettingsString together, and
 * GetBarDataDigits with them if the count changes.
 */
#include "KxBarsMainSettings.h"

#include "DorvelTextHandlers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{

const PlatformChar SEPARATOR = ';';
const PMString TRUE_TEXT = "kTrue";
const PMString FALSE_TEXT = "kFalse";

// Fields are numbered from 1 as myGetLine counts them; a missing field is empty.
PMString Field(const PMString& text, int32 n)
{
    return myGetLine(text, SEPARATOR, n);
}

void AppendField(PMString& settings, const PMString& value)
{
    settings.Append(value);
    settings.Append(SEPARATOR);
}

} // namespace

PMString BuildBarSettingsString(const KxBarsSettings& settings)
{
    PMString text;
    AppendField(text, settings.symbology);
    AppendField(text, settings.fontName);
    AppendField(text, settings.fontStyleName.empty() ? PMString("Normal") : settings.fontStyleName);
    for (bool flag : {settings.placeText, settings.placeTextLeft, settings.placeTextRight,
                      settings.addOn, settings.addOn2})
        AppendField(text, flag ? TRUE_TEXT : FALSE_TEXT);
    // The separator after this last field is what makes digits appended later a field of their
    // own.
    text.AppendNumber(settings.barReductionInProcens);
    text.Append(SEPARATOR);
    return text;
}

KxBarsSettings ReadBarSettingsString(const PMString& settings)
{
    // The nine fields in one pass over the units, split as myGetLine splits them.
    constexpr size_t FIELDS = 9;
    std::array<std::u16string_view, FIELDS> fields{};
    const std::u16string_view text = settings.GetUTF16String();
    for (size_t n = 0, start = 0; n < FIELDS; ++n)
    {
        const size_t end = std::min(text.find(u';', start), text.size());
        fields[n] = text.substr(start, end - start);
        // Leaving here keeps start within the text, since substr throws beyond its end.
        // "EAN-13;Arial" fills two fields and the other seven stay empty.
        if (end == text.size())
            break;
        start = end + 1;
    }
    // Takes field numbers counted from 1, while the array counts from 0: flag(4) reads fields[3].
    const auto flag = [&](size_t field) { return fields[field - 1] == u"kTrue"; };
    KxBarsSettings options;
    options.symbology = PMString(std::u16string(fields[0]));
    options.fontName = PMString(std::u16string(fields[1]));
    options.fontStyleName = PMString(std::u16string(fields[2]));
    options.placeText = flag(4);
    options.placeTextLeft = flag(5);
    options.placeTextRight = flag(6);
    options.addOn = flag(7);
    options.addOn2 = flag(8);
    options.barReductionInProcens = PMString(std::u16string(fields[8])).GetAsNumber();
    return options;
}

PMString BuildBarDataString(const PMString& settings, const PMString& digits)
{
    return settings + digits;
}

PMString GetBarDataDigits(const PMString& barData)
{
    // Nine settings fields come first, so "100;" followed by 5901234 makes 5901234 field 10.
    return Field(barData, 10);
}
