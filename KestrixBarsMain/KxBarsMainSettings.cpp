#include "KxBarsMainSettings.h"

#include "DorvelTextHandlers.h"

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

bool ReadFlag(const PMString& settings, int32 field)
{
    return Field(settings, field) == TRUE_TEXT;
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
    text.AppendNumber(settings.barReductionInProcens);
    text.Append(SEPARATOR);
    return text;
}

KxBarsSettings ReadBarSettingsString(const PMString& settings)
{
    KxBarsSettings options;
    options.symbology = Field(settings, 1);
    options.fontName = Field(settings, 2);
    options.fontStyleName = Field(settings, 3);
    options.placeText = ReadFlag(settings, 4);
    options.placeTextLeft = ReadFlag(settings, 5);
    options.placeTextRight = ReadFlag(settings, 6);
    options.addOn = ReadFlag(settings, 7);
    options.addOn2 = ReadFlag(settings, 8);
    options.barReductionInProcens = Field(settings, 9).GetAsNumber();
    return options;
}

PMString BuildBarDataString(const PMString& settings, const PMString& digits)
{
    return settings + digits;
}

PMString GetBarDataDigits(const PMString& barData)
{
    return Field(barData, 10);
}
