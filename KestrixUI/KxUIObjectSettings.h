// The object-settings field of a linked page item (stored field 3 of its data string): 28
// values, each followed by ";", telling the update engine what to do with the item after a
// merge. Pure conversions between the field and its values.
#pragma once

#include "PMReal.h"
#include "PMString.h"

#include <array>
#include <optional>

struct ObjectSettings
{
    std::array<PMReal, 6> textFit{};    // values 1 to 6: sizes, kerning limits, leading percentages
    bool fitHeight = false;             // 7
    bool fitHeightFirstVariant = false; // 8
    bool balanceColumns = false;        // 9
    bool moveWithFrame = false;         // 10
    PMString frame;                     // 11: "Frame-" and a number
    PMString imageFitting;              // 12: "First" or "Second"
    PMString scriptArguments;           // 13
    PMString script;                    // 14
    std::array<PMString, 3> kept;       // 15 to 17, carried unchanged
    bool option19 = false;              // 19
    int32 threadInto = 0;               // 20
    bool option21 = false;              // 21
    bool deleteEmptyLines = false;      // 22
    int32 emptyLinesNumber = 0;         // 23
    PMString horizontalAlignment;       // 24
    PMString verticalAlignment;         // 25
    bool deleteWhenEmpty = false;       // 26
    bool fitToContent = false;          // 27
    bool firstFittingOn = false;        // 28
};

// The values of the field; missing values are 0, false or empty. Values 1 to 6 are read as
// reals (fractions kept); a value 13 of "kFalse" reads as empty; value 18 is not read.
ObjectSettings ParseObjectSettings(const PMString& field);
// The field: the 28 values each followed by ";", with imageField (stored field 1) as value 18.
PMString FormatObjectSettings(const ObjectSettings& settings, const PMString& imageField);
// The name of the first text that would shift the values or the data string's fields when
// stored (";", TAB, CR or "***DelPart***" in it); nothing when all can be stored.
std::optional<PMString> FindUnstorableText(const ObjectSettings& settings,
                                           const PMString& imageField);
