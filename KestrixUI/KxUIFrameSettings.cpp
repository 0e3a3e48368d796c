/*
 * Carries the frame settings between the palette's widgets and the selected page item, and starts
 * the image and text fitting. ChangeInfoToPersist serves both directions, told apart by the word
 * handed to it: "ToUI" loads, "FromUI" stores, "ImageScale" records the fit mode. Showing the
 * settings group leads to a load through GetSelectedPageItems; a widget's message enters at
 * HandleFrameSettingWidget, which stores, fits images or works on the first text frame. A store
 * reads the widgets, so whatever a click changes on them must be set before it.
 */
#include "KxUIFrameSettings.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelHeldDocument.h"
#include "HostIDs.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IKxUISuite.h"
#include "IPageItemTypeUtils.h"
#include "IPanelControlData.h"
#include "ISelectionManager.h"
#include "KXSQLSharedUtils.h"
#include "KxUIID.h"
#include "KxUIImageWidgets.h"
#include "KxUIModes.h"
#include "KxUIObjectSettings.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "Utils.h"

#include <algorithm>
#include <array>

namespace
{
const PMString kFromUI("FromUI");

// The widgets whose every change stores the frame settings (the alignment grid included).
constexpr std::array<uint32, 21> kStoringWidgets = {
    0xAFE44, 0xAFE41, 0xAFE45, 0xAFE42, 0xAFE46, 0xAFE43, 0xAFE54,
    0xAFE5E, 0xAFE5D, 0xAFEC8, 0xAFEC9, 0xAFECB, 0xAFEEC, 0xAFE1E,
    0xAFECD, 0xAFECE, 0xAFED5, 0xAFED8, 0xAFEDB, 0xAFEE7, 0xAFEEB};

// Nine consecutive IDs, three columns of three rows: 0xAFEE1 is 0xAFEDD + 4, so column 1 and row
// 1, the middle button.
bool IsAlignmentButton(const WidgetID& widget)
{
    return widget.Get() >= 0xAFEDD && widget.Get() <= 0xAFEE5;
}

// The alignment buttons are tested by range and need no entry in the array; any other new setting
// widget does, or its changes are not stored.
bool IsStoringWidget(const WidgetID& widget)
{
    return IsAlignmentButton(widget) || std::find(kStoringWidgets.begin(), kStoringWidgets.end(),
                                                  widget.Get()) != kStoringWidgets.end();
}

void StoreFrameSettings(const UIDList& selection)
{
    ChangeInfoToPersist(selection, kFromUI, {});
}

// The icon shown is the state that is read here: off becomes on, and whatever else is shown
// becomes off.
void ToggleFitIcon(IPanelControlData* panel)
{
    SetWidgetIcon(panel, kKxUIFitContentWidgetID,
                  GetWidgetIcon(panel, kKxUIFitContentWidgetID) == kKxUIIconFitOff
                      ? kKxUIIconFitOn
                      : kKxUIIconFitOff);
}

void FitSelectedImages(IPanelControlData* panel, const UIDList& selection, bool first)
{
    PMString horizontal("Center"), vertical("Center");
    GetImageAlignment(panel, horizontal, vertical);
    scaleImages(selection, first ? "First" : "Second", horizontal, vertical);
    // The mode is marked on the panel before the store, which takes its values from there.
    SetImageScaleFrameSetting(panel, first);
    StoreFrameSettings(selection);
}

// Scale text (0xAFE53) or fit frame (0xAFE55) on the first selected item, a text frame.
void FitFirstTextFrame(bool fitFrame)
{
    IDocument* document = GetFrontDocument();
    if (document == nullptr)
    {
        CAlert::InformationAlert(
            NoDocumentSentence(fitFrame ? "fit a text frame in" : "scale text in"));
        return;
    }
    const PMString what = fitFrame ? "to fit it to its text." : "to scale its text.";
    UIDList items;
    if (!GetSelectedPageItems(items) || items.IsEmpty())
    {
        CAlert::InformationAlert("Select the text frame " + what);
        return;
    }
    IDataBase* dataBase = ::GetDataBase(document);
    Utils<IPageItemTypeUtils> types;
    // Further selected items are ignored, even when the first is no text frame and a later one is.
    UIDRef frame = items.GetRef(0);
    if (types == nullptr)
        return;
    if (!types->IsTextFrame(frame))
    {
        CAlert::InformationAlert(
            "The first selected page item is not a text frame: select the text frame " + what);
        return;
    }
    // Just v1 to v6, fitHeight, fitVariant and balance are used below; the other variables are
    // there because the call takes them all.
    PMReal v1 = 10, v2 = 500, v3 = 80, v4 = 120, v5 = 80, v6 = 120;
    bool fitHeight = false, fitVariant = false, balance = false, moveWithFrame = false;
    bool a15 = false, a17 = false, a18 = false, a22 = false, a23 = false, a24 = false;
    int32 a16 = 0, a19 = 0;
    PMString a11, a12, a13, a14, a20, a21;
    GetTextScaleWidgetData(v1, v2, v3, v4, v5, v6, fitHeight, fitVariant, balance, moveWithFrame,
                           a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24);
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote == nullptr)
        return;
    // Scaling ends here, so it does not depend on "Fit height"; fitting the frame does.
    if (!fitFrame)
    {
        remote->ScaleTextItem(dataBase, frame, v1, v2, v3, v4, v5, v6, PMString());
        return;
    }
    if (!fitHeight)
    {
        CAlert::InformationAlert(
            "The frame is fitted to its text when its frame setting \"Fit height\" is checked.");
        return;
    }
    // Balancing comes first, so that the frame is fitted to the columns as balanced.
    if (balance)
        remote->BalanceTextColumns(dataBase, frame, PMString());
    remote->FitFrame(document, frame, fitVariant);
}
} // namespace

// The answer can be true with an empty list, so callers test IsEmpty before they take item 0.
bool GetSelectedPageItems(UIDList& items)
{
    Utils<ISelectionUtils> selection;
    InterfacePtr<IKxUISuite> suite(selection ? selection->QuerySuite<IKxUISuite>() : nullptr);
    if (suite == nullptr || suite->GetLayoutSelection(items) != 1)
        return false;
    return suite->CanDoSomething() != 1;
}

bool LoadSelectedItemSettings()
{
    UIDList items;
    if (!GetSelectedPageItems(items))
        return false;
    // With three items selected the list passed on holds just the first, so the widgets show that
    // item's settings. With none selected nothing is loaded and the answer is still true.
    if (!items.IsEmpty())
        ChangeInfoToPersist(UIDList(items.GetRef(0)), "ToUI", {});
    return true;
}

void ShowTextScaleInfoUI(IPanelControlData* panel, bool show)
{
    InterfacePtr<IPanelControlData> palette = QueryPalettePanel();
    if (palette == nullptr)
        return;
    for (const WidgetID widget :
         {kKxUIFrameSettingsGroupWidgetID, kKxUIScaleTextWidgetID, kKxUIFitFrameWidgetID})
        if (IControlView* view = FindPaletteWidget(palette, widget))
            show ? view->Show() : view->Hide();
    if (show && !LoadSelectedItemSettings())
        return;
    InterfacePtr<IControlView> view{palette, UseDefaultIID()};
    if (view == nullptr)
        return;
    // The rows follow the palette's height also when the group comes back after a resize in
    // another mode.
    const PMRect frame = view->GetFrame();
    // The frame is a position as well as a size, so the height is the difference: top 40 and
    // bottom 640 give 600.
    HandlePanelSize(panel, frame.Bottom() - frame.Top());
    view->Invalidate();
}

void scaleImages(UIDList items, PMString mode, PMString horizontal, PMString vertical)
{
    if (items.IsEmpty())
        return;
    const bool first = mode == "First";
    // The list is this function's own copy, so opening groups leaves the caller's list as it was.
    // It must come before the loop, which runs over the resulting items.
    releaseGroup(items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        // The whole list is passed, not item i, because the mode is meant for a lone item.
        ChangeInfoToPersist(items, "ImageScale", mode);
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        if (remote != nullptr)
            remote->RemoteApplyScaleTypeSettings(items.GetRef(i), horizontal, vertical, first,
                                                 "Quillmark");
    }
}

bool HandleFrameSettingWidget(IPanelControlData* panel, const UIDList& selection,
                              const WidgetID& widget, const ClassID& message)
{
    const bool pressed = message == kTrueStateMessage;
    if (IsStoringWidget(widget))
    {
        if (IsAlignmentButton(widget))
            SetImageAlignmentWidgets(panel, widget);
        StoreFrameSettings(selection);
        // The store above still saw the old icon, so a press flips it and stores once more. Other
        // messages store once and leave the icon alone.
        if (widget == kKxUIFitContentWidgetID && pressed)
        {
            ToggleFitIcon(panel);
            StoreFrameSettings(selection);
        }
        return true;
    }
    if (widget == kKxUIFitFirstWidgetID || widget == kKxUIFitSecondWidgetID)
    {
        if (pressed)
            FitSelectedImages(panel, selection, widget == kKxUIFitFirstWidgetID);
        // Messages other than the press are claimed too, although nothing is done, so the caller
        // does not take the button for a foreign widget.
        return true;
    }
    if (widget == kKxUIScaleTextWidgetID || widget == kKxUIFitFrameWidgetID)
    {
        if (pressed)
            FitFirstTextFrame(widget == kKxUIFitFrameWidgetID);
        return true;
    }
    return false;
}
