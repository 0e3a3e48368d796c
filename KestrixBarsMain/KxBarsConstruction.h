// The data side of building a barcode: from the symbology name, the settings string and the
// digits to the module pattern, the normalised digits, the add-on and every size the drawing
// needs. Nothing here touches a document; KxBarsDrawing.h puts the result on the page.
#pragma once

#include "KxBarsMainSettings.h"
#include "KxBarsMainSymbologies.h"
#include "PMReal.h"
#include "PMString.h"

#include <string>

struct KxBarCodeData
{
    KxBarsSettings options;                            // fields 2 to 9 of the settings string
    PMString optionsRead; // the settings string `options` was read from (kept between builds)
    const KxBars::SymbologyInfo* symbology = nullptr;  // the row of the symbology table
    PMString storedDigits;  // the digits as received: field 10 of the barcode data string
    PMString digits;        // cut, prefixed and completed by the check digit
    std::string pattern;    // "1" dark, "0" light: main symbol, then add-on gap and add-on
    PMString addOnText;     // the 2 or 5 add-on digits, or empty
    PMString caption;       // the text above the bars of ISBN, ISSN and ISBN-13
    int addOnModules = 0;
    int gapModules = 0;
    int textMarginModules = 0;
    int mainModules = 0;
    int totalModules = 0;
    PMReal moduleWidth = 0;
    PMReal barsWidth = 0;
    PMReal textSize = 12;
    PMReal captionHeight = 0;
    PMReal leftMargin = 0;
    PMReal barReduction = 0;

    bool InEanUpcGroup() const;
    bool InEan13Family() const;
    bool InGeneralGroup() const;
    bool Is(KxBars::Symbology which) const;
};

// The natural width of a module in points, used when the barcode is not fitted to a width.
inline constexpr PMReal kNaturalModuleWidth = 0.933;

// Fills `data` for drawing the digits in the symbology (field 1 of the settings, which the
// caller passes apart) with the options of `settings` into the area (pasteboard points, y
// downwards). With `useGivenSize` the barcode fills the area's width, else it gets its natural
// width. Returns the empty text when the barcode can be drawn, otherwise the reason for the
// user (digits the symbology cannot carry, a missing add-on, an unknown name, an area without
// height or width, a bar width outside 1 to 100 percent); `data` is then not to be used.
// Everything in `data` is made anew but the options, which are read from `settings` only when
// it differs from the settings string they were read from (a caller building symbol after
// symbol into one data object reads its settings once).
PMString BuildBarCodeData(const PMString& digits, const PMString& symbology,
                          const PMString& settings, bool useGivenSize, PMReal left, PMReal top,
                          PMReal right, PMReal bottom, KxBarCodeData& data);
// The reason for the user when a side of the barcode area is not a finite number; else empty.
PMString NonFiniteAreaRefusal(PMReal left, PMReal top, PMReal right, PMReal bottom);
