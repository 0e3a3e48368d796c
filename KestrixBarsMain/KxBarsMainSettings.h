// The barcode settings string and the barcode data string.
//
// Settings string: nine fields, each followed by ";": symbology name, font family, font style,
// PlaceText, PlaceTextLeft, PlaceTextRight, AddOn, AddOn2 ("kTrue" or "kFalse") and the bar
// width in percent, e.g. "EAN-13;Arial;Normal;kTrue;kFalse;kFalse;kFalse;kFalse;100;".
// Data string: the settings string as the engine received it, directly followed by the data
// digits as received (field 10). No escaping exists: a ";" in the digits ends field 10 early.
#pragma once

#include "PMString.h"

struct KxBarsSettings
{
    PMString symbology;
    PMString fontName;
    PMString fontStyleName;
    bool placeText = false;
    bool placeTextLeft = false;
    bool placeTextRight = false;
    bool addOn = false;
    bool addOn2 = false;
    int32 barReductionInProcens = 0;
};

// The settings string of the options; an empty style is written "Normal".
PMString BuildBarSettingsString(const KxBarsSettings& settings);
// The options of a settings (or data) string. A flag is set only by exactly "kTrue"; missing
// fields read as empty text, false and 0.
KxBarsSettings ReadBarSettingsString(const PMString& settings);

// The data string stored on a barcode item: the settings string followed by the digits.
PMString BuildBarDataString(const PMString& settings, const PMString& digits);
// Field 10 of a data string: the digits (up to a ";" inside them).
PMString GetBarDataDigits(const PMString& barData);
