/*
 * Moves values between the palette's widgets and plain variables, and between those widgets and
 * the data string stored on one page item. ChangeInfoToPersist joins the two paths: it splits the
 * item's string into six fields, parses the third into object settings, then either shows them
 * through SetTextScaleWidgetData or changes them and writes the joined string back. The panel is
 * looked up again in each widget function, so nothing is remembered between calls. Setters and
 * getters pair up by parameter position, so a changed parameter list must change in both and in
 * ChangeInfoToPersist.
 */
#include "KxUIPalView.h"

#include "CAlert.h"
#include "IKXSQLData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIImageWidgets.h"
#include "KxUIObjectSettings.h"
#include "KxUIWidgetFunctions.h"
#include "TextExcerpt.h"

#include <array>
#include <string_view>

namespace
{
// The calculation types that the calculation widgets take from the drop-down.
constexpr std::array<std::string_view, 6> kGridCalcTypes = {"Select a Calculation Type",
                                                            "Non-Breaking-Vertical",
                                                            "Non-Breaking-Horizontal",
                                                            "Non-Breaking Scale Last",
                                                            "Breaking",
                                                            "Breaking Scale Last"};

// The six text-fitting widgets in the order of object-settings values 1 to 6.
constexpr std::array<WidgetID, 6> kTextFitWidgets = {
    kKxUIFitMinSizeWidgetID, kKxUIFitMaxSizeWidgetID,      kKxUIFitTightWidgetID,
    kKxUIFitLooseWidgetID,   kKxUIFitLeadingTightWidgetID, kKxUIFitLeadingLooseWidgetID};

// Stands between the stored fields and, in what JoinDataString writes, after the last one too.
const PMString kDelPart("***DelPart***");
// Index 0 is the image field, 1 tells whether the item counts as linked, 2 holds the object
// settings and 5 the changed stamp; 3 and 4 are only carried along here.
constexpr int kStoredFields = 6;

// Both bounds are strict, so 1e-8 itself no longer counts. The tolerance accepts a computed zero
// that misses 0 by a rounding error.
bool IsNearZero(PMReal value)
{
    return value > -1e-8 && value < 1e-8;
}

PMString NumberText(int32 value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}

// Stored fields 1 to 6 of a data string (an unlinked item's default text is all field 1).
std::array<PMString, kStoredFields> SplitDataString(const PMString& data)
{
    // Fields that the text does not reach stay empty strings, so all six can be indexed even for a
    // short or empty text.
    std::array<PMString, kStoredFields> fields;
    const std::u16string& text = data.GetUTF16String();
    const std::u16string& separator = kDelPart.GetUTF16String();
    std::size_t start = 0;
    // For "A***DelPart***B" the first round finds the separator at 1, stores "A" and moves start
    // to 1 + 13 = 14; the second finds none, stores "B" and stops, leaving four fields empty. A
    // text that ends with a separator makes start equal to text.size(), which substr accepts and
    // answers with an empty field.
    for (int n = 0; n < kStoredFields && start <= text.size(); ++n)
    {
        const std::size_t end = text.find(separator, start);
        fields[n] = PMString(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos)
            break;
        start = end + separator.size();
    }
    return fields;
}

// Writes six separators whatever the fields hold, so empty fields keep their positions: a lone "A"
// becomes "A" followed by six separators. SplitDataString gives the same six fields back as long
// as none of them contains the separator.
PMString JoinDataString(const std::array<PMString, kStoredFields>& fields)
{
    PMString data;
    for (const PMString& field : fields)
    {
        data.Append(field);
        data.Append(kDelPart);
    }
    return data;
}
} // namespace

void GetBasicWidgetData(int32& rows, int32& columns, PMReal& horizontalGap, PMReal& verticalGap,
                        PMString& item, PMString& page, PMString& templateName)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
        return;
    // Columns and rows are read as whole numbers, the gaps below as PMReal, so a gap keeps its
    // fraction.
    columns = GetWidgetCount(panel, kKxUIColumnsWidgetID);
    rows = GetWidgetCount(panel, kKxUIRowsWidgetID);
    verticalGap = GetWidgetValue(panel, kKxUIVerticalGapWidgetID);
    horizontalGap = GetWidgetValue(panel, kKxUIHorizontalGapWidgetID);
    item = GetDropDownText(panel, kKxUIItemDesignWidgetID);
    page = GetDropDownText(panel, kKxUIPageDesignWidgetID);
    templateName = GetDropDownText(panel, kKxUITemplateWidgetID);
}

void SetBasicWidgetData(int32 rows, int32 columns, PMReal horizontalGap, PMReal verticalGap,
                        PMString, PMString, PMString)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
        return;
    SetWidgetValue(panel, kKxUIColumnsWidgetID, columns, false);
    SetWidgetValue(panel, kKxUIRowsWidgetID, rows, false);
    SetWidgetValue(panel, kKxUIVerticalGapWidgetID, verticalGap, false);
    SetWidgetValue(panel, kKxUIHorizontalGapWidgetID, horizontalGap, false);
}

void GetAutoCalcWidgetData(bool&, bool& flag2, bool& flag3, int32& number1, int32& number2,
                           PMString& text1, PMString& text2, PMString& text3, PMString& text4,
                           PMString& calcType)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
        return;
    flag2 = IsWidgetChecked(panel, kKxUICalcCheck1WidgetID);
    flag3 = IsWidgetChecked(panel, kKxUICalcCheck2WidgetID);
    number2 = GetWidgetCount(panel, kKxUICalcNumber2WidgetID);
    number1 = GetWidgetCount(panel, kKxUICalcNumber1WidgetID);
    // The text is accepted only when its UTF-8 form equals an entry of kGridCalcTypes exactly,
    // upper and lower case included. The prompt "Select a Calculation Type" is such an entry and
    // so reaches calcType too.
    const PMString shown = GetDropDownText(panel, kKxUICalcTypeWidgetID);
    for (std::string_view type : kGridCalcTypes)
        if (shown.GetUTF8String() == type)
            calcType = shown;
    text1 = GetTextOfWidget(panel, kKxUICalcTemplate1WidgetID);
    text2 = GetTextOfWidget(panel, kKxUICalcTemplate2WidgetID);
    text3 = GetTextOfWidget(panel, kKxUICalcTemplate3WidgetID);
    text4 = GetTextOfWidget(panel, kKxUICalcTemplate4WidgetID);
}

void SetAutoCalcWidgetData(bool, bool flag2, bool flag3, int32& number1, int32 number2,
                           PMString text1, PMString text2, PMString text3, PMString text4, PMString)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
        return;
    // flag2 goes with the first check box and flag3 with the second, as in GetAutoCalcWidgetData;
    // the numbers differ by one because flag1 has no widget in either function.
    SetWidgetChecked(panel, kKxUICalcCheck1WidgetID, flag2, true);
    SetWidgetChecked(panel, kKxUICalcCheck2WidgetID, flag3, true);
    // The numbers are written as text, hence NumberText, although GetAutoCalcWidgetData reads the
    // same widgets back as counts.
    SetWidgetText(panel, kKxUICalcNumber2WidgetID, NumberText(number2), true);
    SetWidgetText(panel, kKxUICalcNumber1WidgetID, NumberText(number1), true);
    SetWidgetText(panel, kKxUICalcTemplate1WidgetID, text1, true);
    SetWidgetText(panel, kKxUICalcTemplate2WidgetID, text2, true);
    SetWidgetText(panel, kKxUICalcTemplate3WidgetID, text3, true);
    SetWidgetText(panel, kKxUICalcTemplate4WidgetID, text4, true);
}

void SetTextScaleWidgetData(PMReal a1, PMReal a2, PMReal a3, PMReal a4, PMReal a5, PMReal a6,
                            bool a7, bool a8, bool, bool a10, PMString a11, PMString a12,
                            PMString a13, PMString a14, bool a15, int32 a16, bool a17, bool a18,
                            int32 a19, PMString a20, PMString a21, bool a22, bool a23, bool a24)
{
    // An item whose object settings are still empty shows neutral text fitting.
    if (IsNearZero(a1) && IsNearZero(a2) && IsNearZero(a5) && IsNearZero(a6))
        a1 = a2 = a5 = a6 = 100;
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
        return;
    // The order must match kTextFitWidgets, because the loop pairs them by index. The 100s set
    // above need all four tested values near zero: with a1 = 0 and a2 = 90 the zero is shown as it
    // is, and a3 and a4 keep their zeros in either case.
    const std::array<PMReal, 6> fit = {a1, a2, a3, a4, a5, a6};
    for (std::size_t i = 0; i < fit.size(); ++i)
        SetWidgetValue(panel, kTextFitWidgets[i], fit[i], false);
    SetWidgetChecked(panel, kKxUIFitHeightWidgetID, a7, false);
    SetWidgetChecked(panel, kKxUIFitHeightFirstWidgetID, a8, false);
    // The second variant is the opposite of the first, so one of the two is checked even when a7
    // is off. Only the first is read back.
    SetWidgetChecked(panel, kKxUIFitHeightSecondWidgetID, !a8, false);
    SetWidgetChecked(panel, kKxUIMoveWithFrameWidgetID, a10, false);

    // "Frame-3" chooses the third entry; an entry beyond the list chooses none.
    const int32 dash = a11.IndexOfCharacter(PlatformChar('-'));
    // For "Frame-3" the dash is at 5, the text from 6 on is "3", and the entry number 3 becomes
    // index 2. A text without a dash gives 0 and so index -1.
    const int32 frame = dash >= 0 ? PMString(*a11.Substring(dash + 1)).GetAsNumber() : 0;
    const int32 frameIndex = frame - 1;
    // With three entries, "Frame-3" passes (2 < 3) while "Frame-4" gives index 3 and fails, so the
    // drop-down is cleared instead of being given an index outside its list.
    const bool frameListed =
        frameIndex >= 0 && frameIndex < DropDownLength(panel, kKxUIFrameChoiceWidgetID);
    SelectDropDownIndex(panel, kKxUIFrameChoiceWidgetID, frameListed ? frameIndex : -1, false);

    // A script name that is not in the list falls back to the first entry, unlike the frame choice
    // above, which is cleared.
    const int32 script = DropDownIndexOf(panel, kKxUIScriptWidgetID, a13);
    SelectDropDownIndex(panel, kKxUIScriptWidgetID, script >= 0 ? script : 0, false);
    SetWidgetText(panel, kKxUIScriptArgsWidgetID, a12, false);
    SetWidgetText(panel, kKxUIImageFieldWidgetID, a14, false);
    SetWidgetChecked(panel, kKxUIOption19WidgetID, a15, false);
    SetWidgetValue(panel, kKxUIThreadNextWidgetID, a16, false);
    SetWidgetChecked(panel, kKxUIOption21WidgetID, a17, false);
    SetWidgetChecked(panel, kKxUIDeleteEmptyLinesWidgetID, a18, false);
    SetWidgetChecked(panel, kKxUIDeleteEmptyItemWidgetID, a22, false);
    SetWidgetValue(panel, kKxUIEmptyLinesNumberWidgetID, a19, false);
    SetImageAlignment(panel, a20, a21);
    SetImageScaleFrameSetting(panel, a24);
    SetImageFitFrameSetting(panel, a23);
}

void GetTextScaleWidgetData(PMReal& a1, PMReal& a2, PMReal& a3, PMReal& a4, PMReal& a5, PMReal& a6,
                            bool& a7, bool& a8, bool&, bool& a10, PMString& a11, PMString& a12,
                            PMString& a13, PMString& a14, bool& a15, int32& a16, bool& a17,
                            bool& a18, int32& a19, PMString& a20, PMString& a21, bool& a22,
                            bool& a23, bool& a24)
{
    InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
    if (panel == nullptr)
        return;
    // The text-fitting values are whole numbers, as they are stored and as the update engine
    // reads them: a typed 12.5 is 12, and the field shows 12.
    PMReal* fit[] = {&a1, &a2, &a3, &a4, &a5, &a6};
    for (std::size_t i = 0; i < kTextFitWidgets.size(); ++i)
    {
        *fit[i] = GetWidgetCount(panel, kTextFitWidgets[i]);
        // The widget is rewritten only when the cut changed the value: 99.9 becomes 99, while 100
        // is left alone. It is done without notification, so reading the widgets does not announce
        // a change of its own.
        if (GetWidgetValue(panel, kTextFitWidgets[i]) != *fit[i])
            SetWidgetValue(panel, kTextFitWidgets[i], *fit[i], false);
    }
    a7 = IsWidgetChecked(panel, kKxUIFitHeightWidgetID);
    // Any state but unselected counts as the first variant, the mixed state of a tri-state control
    // included.
    a8 = GetWidgetState(panel, kKxUIFitHeightFirstWidgetID) != ITriStateControlData::kUnselected;
    a10 = IsWidgetChecked(panel, kKxUIMoveWithFrameWidgetID);
    // The whole entry text is kept, not its index; SetTextScaleWidgetData later finds the entry
    // again from the number after the dash.
    a11 = GetDropDownText(panel, kKxUIFrameChoiceWidgetID);
    a13 = GetDropDownText(panel, kKxUIScriptWidgetID);
    a12 = GetTextOfWidget(panel, kKxUIScriptArgsWidgetID);
    a14 = GetTextOfWidget(panel, kKxUIImageFieldWidgetID);
    a18 = IsWidgetChecked(panel, kKxUIDeleteEmptyLinesWidgetID);
    a22 = IsWidgetChecked(panel, kKxUIDeleteEmptyItemWidgetID);
    a19 = GetWidgetCount(panel, kKxUIEmptyLinesNumberWidgetID);
    a15 = IsWidgetChecked(panel, kKxUIOption19WidgetID);
    a16 = GetWidgetCount(panel, kKxUIThreadNextWidgetID);
    a17 = IsWidgetChecked(panel, kKxUIOption21WidgetID);
    // These two flags have no check box: the icon shown is the state, and any icon other than the
    // "off" one reads as true.
    a23 = GetWidgetIcon(panel, kKxUIFitContentWidgetID) != kKxUIIconFitOff;
    a24 = GetWidgetIcon(panel, kKxUIFitFirstWidgetID) != kKxUIIconFirstOff;
    GetImageAlignment(panel, a20, a21);
}

// Runs in the order read, change, check, write. The two modes that must not write return early,
// and a refused text returns before the item is touched.
void ChangeInfoToPersist(UIDList items, PMString mode, PMString text)
{
    if (items.Length() != 1)
        return;
    // An item without this interface gives a null pointer. The fields then stay empty, so the
    // settings are parsed from an empty text and nothing is written at the end.
    InterfacePtr<IKXSQLData> data(items.GetRef(0), UseDefaultIID());
    std::array<PMString, kStoredFields> fields;
    if (data != nullptr)
        fields = SplitDataString(data->Get());
    // A copy, not a reference: the modes below change fields, and the test for the changed stamp
    // needs the values as they were read.
    const std::array<PMString, kStoredFields> before = fields;
    ObjectSettings s = ParseObjectSettings(fields[2]);
    // A reference into fields, so whatever a mode assigns to imageField is already in place when
    // the fields are joined.
    PMString& imageField = fields[0];

    if (mode == PMString("ToUI"))
    {
        // Showing a selected item only reads it: the document stays unchanged.
        SetTextScaleWidgetData(s.textFit[0], s.textFit[1], s.textFit[2], s.textFit[3], s.textFit[4],
                               s.textFit[5], s.fitHeight, s.fitHeightFirstVariant, s.balanceColumns,
                               s.moveWithFrame, s.frame, s.scriptArguments, s.script, imageField,
                               s.option19, s.threadInto, s.option21, s.deleteEmptyLines,
                               s.emptyLinesNumber, s.horizontalAlignment, s.verticalAlignment,
                               s.deleteWhenEmpty, s.fitToContent, s.firstFittingOn);
        return;
    }
    if (mode == PMString("Update"))
        return;
    // Each of these modes starts from the parsed settings and replaces only its own part. "FromUI"
    // therefore keeps imageFitting, which is not passed, and balanceColumns, which
    // GetTextScaleWidgetData does not assign.
    if (mode == PMString("ImageScale"))
        s.imageFitting = text;
    else if (mode == PMString("ImageField"))
        imageField = text;
    else if (mode == PMString("FromUI"))
        GetTextScaleWidgetData(s.textFit[0], s.textFit[1], s.textFit[2], s.textFit[3], s.textFit[4],
                               s.textFit[5], s.fitHeight, s.fitHeightFirstVariant, s.balanceColumns,
                               s.moveWithFrame, s.frame, s.scriptArguments, s.script, imageField,
                               s.option19, s.threadInto, s.option21, s.deleteEmptyLines,
                               s.emptyLinesNumber, s.horizontalAlignment, s.verticalAlignment,
                               s.deleteWhenEmpty, s.fitToContent, s.firstFittingOn);

    // ";" would shift the values after it, TAB or "***DelPart***" the stored fields.
    if (const std::optional<PMString> field = FindUnstorableText(s, imageField))
    {
        CAlert::InformationAlert(PMString("The field \"" + kx::Excerpt(field->GetUTF8String())) +
                                 PMString("\" cannot hold \";\", TAB, CR or \"***DelPart***\"; "
                                          "the settings were not stored."));
        return;
    }
    // The comparison below is between texts, so settings that are formatted differently from the
    // stored string count as changed even if their values are equal. An item whose second field is
    // empty gets no stamp.
    const PMString stored = FormatObjectSettings(s, imageField);
    // A linked item's new settings take effect at its next merge, which the refresh would skip
    // while the record is unchanged.
    if ((stored != before[2] || imageField != before[0]) && !before[1].IsEmpty())
        fields[5] = PMString(kKXSQLSettingsChangedStamp);
    fields[2] = stored;
    // The string is written back even when nothing changed; only the stamp depends on a
    // difference.
    if (data != nullptr)
        data->Set(JoinDataString(fields));
}
