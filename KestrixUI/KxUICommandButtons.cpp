#include "KxUICommandButtons.h"

#include "CreateObject.h"
#include "DorvelDialogHandlers.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KeyStates.h"
#include "KxUICalcStyle.h"
#include "KxUICopyTextFrames.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIPalView.h"
#include "KxUISaveDesigns.h"
#include "KxUIWidgetFunctions.h"

#include <algorithm>
#include <iterator>

namespace
{
void UpdateSelectedItems(UIDList selection)
{
    IDocument* document = GetFrontDocument();
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (document == nullptr || remote == nullptr)
        return;
    releaseGroup(selection);
    remote->RemoteUpdateItemsInList(document, selection, false, PMString(), "Quillmark");
}

void DrawGridGuides()
{
    int32 rows = 3, columns = 3;
    PMReal horizontalGap = 0.0, verticalGap = 0.0;
    PMString item, page, templateName;
    GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, item, page, templateName);
    CreateGuides(rows, columns, horizontalGap, verticalGap);
}

bool IsGridField(const WidgetID& widget)
{
    return widget == kKxUIColumnsWidgetID || widget == kKxUIRowsWidgetID ||
           widget == kKxUIHorizontalGapWidgetID || widget == kKxUIVerticalGapWidgetID;
}

bool IsGridStepButton(const WidgetID& widget)
{
    return widget.Get() >= kKxUIGridStep1WidgetID.Get() &&
           widget.Get() <= kKxUIGridStep4WidgetID.Get();
}
} // namespace

bool HandleCommandButton(IPanelControlData* panel, const UIDList& selection, const WidgetID& widget,
                         const ClassID& message)
{
    if (IsGridField(widget))
    {
        DrawGridGuides();
        return true;
    }
    const bool pressed = message == kTrueStateMessage;
    if (IsGridStepButton(widget))
    {
        if (pressed)
            DrawGridGuides();
        return true;
    }
    const WidgetID buttons[] = {kKxUISaveCatWidgetID,         kKxUISaveItemWidgetID,
                                kKxUISavePageWidgetID,        kKxUISaveTemplateWidgetID,
                                kKxUISaveCalcStyleWidgetID,   kKxUIUpdateSelectedWidgetID,
                                kKxUISettingsButtonWidgetID,  kKxUIGridDialogButtonWidgetID,
                                kKxUICopyToNextLayerWidgetID, kKxUIChooseImageWidgetID};
    if (std::find(std::begin(buttons), std::end(buttons), widget) == std::end(buttons))
        return false;
    if (!pressed)
        return true;
    switch (widget.Get())
    {
    case kKxUISaveCatWidgetID.Get():
        SaveCatDesign(panel);
        break;
    case kKxUISaveItemWidgetID.Get():
        SaveItemDesign(panel);
        break;
    case kKxUISavePageWidgetID.Get():
        SavePageDesign(panel);
        break;
    case kKxUISaveTemplateWidgetID.Get():
        SaveTemplateDesign(panel);
        break;
    case kKxUISaveCalcStyleWidgetID.Get():
        SaveCalcStyle(panel);
        break;
    case kKxUIUpdateSelectedWidgetID.Get():
        UpdateSelectedItems(selection);
        break;
    case kKxUISettingsButtonWidgetID.Get():
        GetSelectedSetting("Kestrix Suite", SelectedSettings, SyncPrefs);
        ProjectList.clear();
        break;
    case kKxUIGridDialogButtonWidgetID.Get():
        if (!IsShiftKeyPressed())
            DoDialog(kKxUIGridDialogRsrcID);
        break;
    case kKxUICopyToNextLayerWidgetID.Get():
        CopyTextFramesToNextLayer();
        break;
    case kKxUIChooseImageWidgetID.Get():
        DorvelSelectFile(myImageNameAndPath, "IMAGE");
        break;
    }
    return true;
}
