/*
 * Turns a choice in one of the palette's drop-downs into action and records it in shared globals
 * such as PopItemSelection and PopPageSelection. Those globals link the functions:
 * ChooseItemDesign reads the page choice that ChoosePageDesign stored to decide between previewing
 * an item and naming it into selected frames, and ChooseCalcType passes the current choices back
 * to the widgets.
 */
#include "KxUIDropDowns.h"

#include "DorvelFilenameHandlers.h"
#include "IControlView.h"
#include "ITextControlData.h"
#include "KxUIBuiltRemote.h"
#include "KxUICalcStyle.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "SDKUtilities.h"

namespace
{
const PMString kItemPrompt("Select an Item Design");
const PMString kPagePrompt("Select a Page Design");

bool IsHeadEntry(const WidgetID& widget, const PMString& text)
{
    for (const std::string_view head : DropListHeadEntries(widget))
        if (text == PMString(std::string(head)))
            return true;
    return false;
}
} // namespace

void ChooseTemplate(const PMString& text)
{
    PopTemplateSelection = text;
    // Cleared first, so it names a template only when the latest attempt to open one failed.
    UnopenedTemplate.clear();
    PMString path = InDesignTemplatePath;
    path.Append(text);
    if (text != PMString("Select an InDesign Template") && text != PMString("None") &&
        !DoOpen(path))
        UnopenedTemplate = text;
}

void ChooseCalcType(IPanelControlData* panel, int32 rows, int32 columns, PMReal horizontalGap,
                    PMReal verticalGap)
{
    InterfacePtr<ITextControlData> chosen(FindPaletteWidget(panel, kKxUICalcTypeWidgetID),
                                          UseDefaultIID());
    if (chosen == nullptr)
        return;
    const PMString text = chosen->GetString();
    PopCalcSelection = text;
    if (IsHeadEntry(kKxUICalcTypeWidgetID, text))
    {
        // A separator is no choice at all.
        if (text != PMString("-"))
            CalcSelection = text;
        return;
    }
    bool flag8 = false, flag9 = false, flag10 = false;
    int32 number12 = 1, number11 = 0;
    PMString template1, template2, template3, template4;
    // Has to run before the two setters and CreateGuides, which take the same variables that are
    // handed over here.
    GetCalcStyle(text, rows, columns, horizontalGap, verticalGap, flag8, flag9, flag10, number12,
                 number11, template1, template2, template3, template4, CalcSelection,
                 myImageNameAndPath, myImageName, myImageExt);
    SetAutoCalcWidgetData(flag8, flag9, flag10, number12, number11, template1, template2, template3,
                          template4, CalcSelection);
    SetBasicWidgetData(rows, columns, horizontalGap, verticalGap, PopItemSelection,
                       PopPageSelection, PopTemplateSelection);
    CreateGuides(rows, columns, horizontalGap, verticalGap);
}

void ChooseItemDesign(const PMString& text, const UIDList& selection)
{
    // Unlike in ChoosePageDesign, the test comes before the assignment, so without a document the
    // earlier choice stays recorded.
    if (GetFrontDocument() == nullptr)
        return;
    PopItemSelection = OldPopItemSelection = text;
    if (PopPageSelection == kPagePrompt)
    {
        // The old preview goes in any case; the prompt, "Ad" and "Skip Item" then put none in its
        // place.
        DeletePreviewCmd();
        if (text != kItemPrompt && text != PMString("Ad") && text != PMString("Skip Item"))
            CreateItemPreviewCmd(PopItemSelection);
    }
    if (PopPageSelection != kPagePrompt && PopItemSelection != kItemPrompt &&
        selection.Length() > 0)
        InsertSelectedFramesWithText(text, selection);
}

void ChoosePageDesign(const PMString& text)
{
    PopPageSelection = OldPopPageSelection = text;
    if (GetFrontDocument() == nullptr)
        return;
    if (text == PMString("New Page Design"))
    {
        CreateNewPageCmd();
        return;
    }
    if (text == kPagePrompt)
    {
        DeletePreviewCmd();
        return;
    }
    PMString path;
    GetFullItemName(path, DesignPath, text, "Page");
    // The "Page" name wins when both files exist, since the "Cat" name is only built if the first
    // can't be read.
    if (SDKUtilities::FileExistsForRead(path) != kSuccess)
        GetFullItemName(path, DesignPath, text, "Cat");
    CreatePagePreviewCmd(path);
}
