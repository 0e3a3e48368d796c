/*
 * Supplies the merge fields shown in the list and turns a chosen one into a tag. The connector's
 * columns for the current setting are made into the global MergeFieldList, which the palette
 * lists; a tag button later reads the selected row, forms the tag from its name and writes it to
 * the template field paired with that button.
 */
#include "KxUIMergeFields.h"

#include "CreateObject.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IKXCORemote.h"
#include "KXCOID.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIDesignBrowser.h"
#include "KxUIWidgetFunctions.h"

namespace
{
const PlatformChar kCR('\r');
const PlatformChar kTab('\t');
} // namespace

PMString MergeFieldListOf(const WideString& header)
{
    PMString list = myReplace(PMString(header), "\t", "\r");
    // The leading CR ends the last column name: "Name", TAB, "Price" ends up as four entries.
    list.Append("\rLOOP\rLINECOUNTER\r");
    return list;
}

void CreateMergeFieldList()
{
    PMString settings;
    CreateDBInfo(settings);
    const PMString wordStylingPath = myGetLine(settings, PlatformChar(';'), 13);
    WideString header;
    InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    // Without the connector the header stays empty, and the list still offers the two fixed
    // fields.
    if (connector != nullptr)
    {
        WideString wordStyling;
        ReadMixedFile(wordStylingPath, wordStyling, PMString());
        connector->GetColumnList(settings, wordStyling, header);
    }
    MergeFieldList = MergeFieldListOf(header);
}

WidgetID MergeTemplateOfTagButton(const WidgetID& button)
{
    // The pairs do not follow the numbers throughout: button 3 writes template 4, and button 4
    // writes template 3.
    switch (button.Get())
    {
    case kKxUIMergeTag1WidgetID.Get():
        return kKxUICalcTemplate1WidgetID;
    case kKxUIMergeTag2WidgetID.Get():
        return kKxUICalcTemplate2WidgetID;
    case kKxUIMergeTag3WidgetID.Get():
        return kKxUICalcTemplate4WidgetID;
    case kKxUIMergeTag4WidgetID.Get():
        return kKxUICalcTemplate3WidgetID;
    default:
        return WidgetID();
    }
}

PMString MergeTagOfRows(const PMString& selectedRows)
{
    if (selectedRows.empty())
        return PMString();
    // The first tab field is the name alone, without the row number.
    const PMString name = myGetLine(myGetLine(selectedRows, kCR, 1), kTab, 1);
    PMString tag;
    // Both tag characters are needed; with fewer than two the bare name is the tag.
    if (myMergetagType.CharCount() >= 2)
        tag.Append(myMergetagType.GetChar(0));
    tag.Append(name);
    if (myMergetagType.CharCount() >= 2)
        tag.Append(myMergetagType.GetChar(1));
    return tag;
}

void PutMergeTag(IPanelControlData* panel, const WidgetID& button)
{
    const WidgetID target = MergeTemplateOfTagButton(button);
    PMString rows;
    GetSelectedListBoxItem(rows);
    const PMString tag = MergeTagOfRows(rows);
    if (target == WidgetID() || tag.empty())
        return;
    SetTextToWidget(panel, target, tag);
}
