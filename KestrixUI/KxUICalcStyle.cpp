/*
 * Converts the calculation settings between the palette and a tab-separated record. On saving,
 * SaveCalcStyle checks that a calculation type is chosen, CreateCalcStyle collects widget values
 * and globals and checks the texts, and FormatCalcStyle joins them for the save dialog. On
 * loading, GetCalcStyle reads a file and picks the fields out by number. Writer and reader share
 * nothing but the field order, so a change to one needs the same change in the other.
 */
#include "KxUICalcStyle.h"

#include "CAlert.h"
#include "DorvelDialogHandlers.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "KxUIGlobals.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "KxUITextChecks.h"
#include "SDKUtilities.h"

#include <cmath>
#include <utility>

namespace
{
// The TAB follows even an empty text, so a missing value keeps its place and the later fields keep
// their numbers.
void AppendField(PMString& record, const PMString& text)
{
    record.Append(text);
    record.Append(PlatformChar(kTextChar_Tab));
}

void AppendIntField(PMString& record, int32 value)
{
    record.AppendNumber(value);
    record.Append(PlatformChar(kTextChar_Tab));
}

void AppendRealField(PMString& record, PMReal value)
{
    record.AppendNumber(value, -1, kFalse, kFalse);
    record.Append(PlatformChar(kTextChar_Tab));
}

// Cuts the fraction off towards zero: "12.9" gives 12 and "-3.7" gives -3. Values that are not
// finite or do not fit int32 give 0.
int32 ReadWholeNumber(const PMString& field)
{
    const double value = field.GetAsDouble();
    // The bounds lie one beyond the int32 range because the fraction is cut afterwards:
    // 2147483647.5 still fits as 2147483647, and -2147483648.5 as -2147483648. Casting anything
    // further out would be undefined.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return 0;
    return static_cast<int32>(std::trunc(value));
}
} // namespace

PMString FormatCalcStyle(const PMString& imagePath, const PMString& imageName,
                         const PMString& imageExtension, int32 rows, int32 columns,
                         PMReal horizontalGap, PMReal verticalGap, bool flag8, bool flag9,
                         bool flag10, int32 number11, int32 number12, const PMString& calcType,
                         const PMString& template1, const PMString& template2,
                         const PMString& template3, const PMString& template4)
{
    PMString record;
    AppendField(record, imagePath);
    AppendField(record, imageName);
    AppendField(record, imageExtension);
    AppendIntField(record, rows);
    AppendIntField(record, columns);
    AppendRealField(record, horizontalGap);
    AppendRealField(record, verticalGap);
    // The flags are stored as these exact words; GetCalcStyle takes any other text as false.
    AppendField(record, flag8 ? "kTrue" : "kFalse");
    AppendField(record, flag9 ? "kTrue" : "kFalse");
    AppendField(record, flag10 ? "kTrue" : "kFalse");
    // Field 11 precedes field 12 in the record, while GetCalcStyle and GetAutoCalcWidgetData take
    // number12 first. Both are int32, so the compiler would not notice a mix-up.
    AppendIntField(record, number11);
    AppendIntField(record, number12);
    AppendField(record, calcType);
    AppendField(record, template1);
    AppendField(record, template2);
    AppendField(record, template3);
    AppendField(record, template4);
    return record;
}

bool CreateCalcStyle(PMString& record)
{
    int32 rows = 3, columns = 3, number11 = 0, number12 = 1;
    PMReal horizontalGap = 0, verticalGap = 0;
    // These three choices are not part of the record; they are here only because
    // GetBasicWidgetData hands them over with the grid values.
    PMString item, page, templateName;
    GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, item, page, templateName);
    // Field 8 has no control in the palette: new styles carry "kFalse".
    bool flag8 = false, flag9 = false, flag10 = false;
    PMString t1, t2, t3, t4;
    GetAutoCalcWidgetData(flag8, flag9, flag10, number12, number11, t1, t2, t3, t4, CalcSelection);
    // Emptied before the checks, so a refused text cannot leave the caller with an earlier record.
    record.clear();

    // A TAB or CR would shift the fields after it; the file is 8-bit text.
    const std::pair<const char*, const PMString*> texts[] = {{"Image", &myImageNameAndPath},
                                                             {"Image name", &myImageName},
                                                             {"Image extension", &myImageExt},
                                                             {"Calculation type", &CalcSelection},
                                                             {"Template 1", &t1},
                                                             {"Template 2", &t2},
                                                             {"Template 3", &t3},
                                                             {"Template 4", &t4}};
    // Stops at the first text that cannot be stored, so the user gets one alert, not one for each
    // bad field.
    for (const auto& [name, text] : texts)
        if (!IsStorableRecordText(*text))
        {
            CAlert::InformationAlert(UnstorableTextMessage(PMString(name)));
            return false;
        }
    record = FormatCalcStyle(myImageNameAndPath, myImageName, myImageExt, rows, columns,
                             horizontalGap, verticalGap, flag8, flag9, flag10, number11, number12,
                             CalcSelection, t1, t2, t3, t4);
    return true;
}

void GetCalcStyle(PMString name, int32& rows, int32& columns, PMReal& horizontalGap,
                  PMReal& verticalGap, bool& flag8, bool& flag9, bool& flag10, int32& number12,
                  int32& number11, PMString& template1, PMString& template2, PMString& template3,
                  PMString& template4, PMString& calcType, PMString& imagePath, PMString& imageName,
                  PMString& imageExtension)
{
    // The parts are simply joined, so DesignPath has to end with its folder separator. The name is
    // tried as given first, which lets callers pass it with or without the extension.
    PMString path = DesignPath + name;
    if (SDKUtilities::FileExistsForRead(path) != kSuccess)
        path.Append(".dac");
    PMString content;
    DorvelReadFileFast(path, content);
    const PlatformChar tab(kTextChar_Tab);
    // Fields are counted from 1, in the order in which FormatCalcStyle appends them.
    auto field = [&](int32 n) { return myGetLine(content, tab, n); };
    imagePath = field(1);
    imageName = field(2);
    imageExtension = field(3);
    rows = ReadWholeNumber(field(4));
    columns = ReadWholeNumber(field(5));
    horizontalGap = field(6).GetAsDouble();
    verticalGap = field(7).GetAsDouble();
    flag8 = field(8) == PMString("kTrue");
    flag9 = field(9) == PMString("kTrue");
    flag10 = field(10) == PMString("kTrue");
    number11 = ReadWholeNumber(field(11));
    number12 = ReadWholeNumber(field(12));
    calcType = field(13);
    template1 = field(14);
    template2 = field(15);
    template3 = field(16);
    template4 = field(17);
}

void SaveCalcStyle(IPanelControlData* panel)
{
    // The list's prompt entry counts as no choice, just like an empty selection.
    if (PopCalcSelection.empty() || PopCalcSelection == PMString("Select a Calculation Type"))
    {
        CAlert::InformationAlert("Please Select a Calculation Type!");
        return;
    }
    PMString record;
    // The record is built before the file dialog opens, so a text that cannot be stored ends the
    // save before the user is asked for a place.
    if (!CreateCalcStyle(record))
        return;
    PMString path;
    GetFullItemName(path, DesignPath, PopCalcSelection, "CatStyle");
    DorvelSaveFileDialog(record, "DAC4", path);
    // The list entry is named after the path as it stands after the dialog call, not after the
    // proposed entry. With an empty name the list is left as it is.
    const PMString name = ExtractImageNameFromPath(path);
    if (!name.empty())
        MaintainAnyDropLists(DesignPath, 0xAFEA4, name, panel);
}
