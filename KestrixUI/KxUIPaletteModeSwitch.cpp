/*
 * Switches the palette between its modes by showing and hiding groups of widgets, moving the
 * shared list widget and filling it with the mode's rows. SwitchPaletteMode maps a pressed icon to
 * a mode, records its name in the global CurrentPanelView, which the panel's view also reads, and
 * uses the helpers above it for the visible result. ShowAllGroups sets every group on or off in
 * one call, so a mode does not need to know which one came before. Extra groups must be shown
 * after that call, or it would hide them again.
 */
#include "KxUIPaletteModeSwitch.h"

#include "CreateObject.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IPanelControlData.h"
#include "KxUIFrameSettings.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIListRows.h"
#include "KxUIMaintainDropList.h"
#include "KxUIWidgetFunctions.h"

#include <initializer_list>

namespace
{
using Group = std::initializer_list<uint32>;
// A Group only refers to its array of ids. Declared as a namespace-level variable, the array lives
// as long as the program; a Group returned from a function would refer to an array that is gone.
const Group kBasicGroup = {0xAFE04, 0xAFE3C, 0xAFE3D, 0xAFE02, 0xAFE18,
                           0xAFE01, 0xAFE23, 0xAFE3E, 0xAFEF3};
// A subset of kBasicGroup without 0xAFE3C, 0xAFE02 and 0xAFEF3.
const Group kNewBasicGroup = {0xAFE04, 0xAFE3D, 0xAFE18, 0xAFE01, 0xAFE23, 0xAFE3E};
const Group kGridGroup = {0xAFE05, 0xAFE06, 0xAFE07, 0xAFE08, 0xAFE09, 0xAFE0A, 0xAFE0B,
                          0xAFE0C, 0xAFE0D, 0xAFE0E, 0xAFE0F, 0xAFE10, 0xAFEC3};
const Group kCalcGroup = {0xAFEA4, 0xAFE31, 0xAFEAD, 0xAFEAE, 0xAFEAF, 0xAFEBA,
                          0xAFEB9, 0xAFEB0, 0xAFEB2, 0xAFEB3, 0xAFEB4, 0xAFE5C};
const Group kPageQGroup = {0xAFE2F, 0xAFE3A, 0xAFE3B, 0xAFE40};
const Group kTagsGroup = {0xAFE36, 0xAFE37, 0xAFE38, 0xAFE39, 0xAFEA2, 0xAFEA1,
                          0xAFEA0, 0xAFE9F, 0xAFEC4, 0xAFEF4, 0xAFEF5};
const Group kUpdateStatusGroup = {0xAFEEF, 0xAFEF0};
const Group kAdvancedGroup = {0xAFEE8, 0xAFEF6};
const Group kModeIcons = {0xAFE13, 0xAFE14, 0xAFE15, 0xAFE16, 0xAFE2E, 0xAFEE9};

// name is compared with the argument of ShowSelectedPaletteIcon, not with CurrentPanelView: the
// Tags mode has the icon name "Link".
struct ModeIcon
{
    uint32 widget;
    const char* name;
    int32 normal;
    int32 pressed;
};
constexpr ModeIcon kIcons[] = {
    {0xAFE13, "Basic", kKxUIIconBasic, kKxUIIconBasicPressed},
    {0xAFE14, "Calc", kKxUIIconCalc, kKxUIIconCalcPressed},
    {0xAFE15, "PageQ", kKxUIIconPageQ, kKxUIIconPageQPressed},
    {0xAFE16, "Link", kKxUIIconTags, kKxUIIconTagsPressed},
    {0xAFE2E, "FrameSetting", kKxUIIconFrameSetting, kKxUIIconFrameSettingPressed},
    {0xAFEE9, "Advanced", kKxUIIconAdvanced, kKxUIIconAdvancedPressed},
    {0xAFEEE, "UpdateStatus", kKxUIIconUpdateStatus, kKxUIIconUpdateStatusPressed},
};

// A missing widget is skipped.
void ShowGroup(IPanelControlData* panel, const Group& group, bool show)
{
    for (const uint32 id : group)
        if (IControlView* view = FindPaletteWidget(panel, WidgetID(id)))
            view->Show(show ? kTrue : kFalse);
}

// The flags are told apart only by position, so a new group needs its flag in the same place in
// every call. No id stands in two of the id groups, so showing one cannot undo the hiding of
// another.
void ShowAllGroups(IPanelControlData* panel, bool basic, bool grid, bool calc, bool pageQ,
                   bool tags, bool frameSettings, bool advanced, bool updateStatus)
{
    ShowGroup(panel, kBasicGroup, basic);
    ShowGroup(panel, kGridGroup, grid);
    ShowGroup(panel, kCalcGroup, calc);
    // Shown whatever the flags say, so the frame-setting icon stays available in every mode.
    ShowGroup(panel, {0xAFE2E}, true);
    ShowGroup(panel, kTagsGroup, tags);
    ShowGroup(panel, kPageQGroup, pageQ);
    ShowTextScaleInfoUI(panel, frameSettings);
    ShowGroup(panel, kAdvancedGroup, advanced);
    ShowGroup(panel, kUpdateStatusGroup, updateStatus);
}

// The list widget between top and the panel's bottom less bottomGap; top < 0 moves it away.
void PlaceList(IPanelControlData* panel, PMReal top, PMReal bottomGap)
{
    InterfacePtr<IControlView> palette(panel, UseDefaultIID());
    IControlView* list = FindPaletteWidget(panel, kKxUIListWidgetID);
    if (palette == nullptr || list == nullptr)
        return;
    // The left and right edges are taken over from the current frame, so moving the list away and
    // back keeps its width. With top 33, bottomGap 25 and a panel bottom of 400, the list runs
    // from 33 to 375.
    const PMRect frame = list->GetFrame();
    const PMRect panelFrame = palette->GetFrame();
    if (top < 0)
        list->SetFrame(
            PMRect(frame.Left(), panelFrame.Top() - 10, frame.Right(), panelFrame.Top() - 1200));
    else
        list->SetFrame(PMRect(frame.Left(), top, frame.Right(), panelFrame.Bottom() - bottomGap));
}
} // namespace

// The first loop clears the old pressed look, the second sets the new one. A name that is not in
// kIcons leaves all of them normal.
void ShowSelectedPaletteIcon(IPanelControlData* panel, PMString mode)
{
    for (const ModeIcon& icon : kIcons)
        SetWidgetIcon(panel, WidgetID(icon.widget), icon.normal);
    for (const ModeIcon& icon : kIcons)
        if (mode == PMString(icon.name))
            SetWidgetIcon(panel, WidgetID(icon.widget), icon.pressed);
}

void ShowInitialPaletteMode(IPanelControlData* panel)
{
    CurrentPanelView = "Basic";
    // Everything is hidden first and the start groups are shown afterwards; the other way round
    // this call would hide them.
    ShowAllGroups(panel, false, false, false, false, false, false, false, false);
    PlaceList(panel, -1, 0);
    ShowGroup(panel, kGridGroup, true);
    ShowGroup(panel, kModeIcons, true);
    // 0xAFEC0 is in none of the id groups, so it has to be hidden by itself.
    ShowGroup(panel, {0xAFEC0}, false);
    ShowGroup(panel, kBasicGroup, true);
}

bool SwitchPaletteMode(IPanelControlData* panel, const WidgetID& icon, const UIDList& selection)
{
    (void)selection;
    // Case labels must be compile-time constants, so the widget ids and their Get() have to stay
    // constexpr.
    switch (icon.Get())
    {
    case kKxUIModeBasicWidgetID.Get():
        CurrentPanelView = "Basic";
        PlaceList(panel, -1, 0);
        // The rows are rebuilt although the list has just been moved away in this mode.
        CreateStringListData(ItemNameList);
        ShowAllGroups(panel, true, true, false, false, false, false, false, false);
        ShowSelectedPaletteIcon(panel, "Basic");
        break;
    case kKxUIModeCalcWidgetID.Get():
        CurrentPanelView = "Calc";
        PlaceList(panel, -1, 0);
        ShowAllGroups(panel, false, true, true, false, false, false, false, false);
        ShowSelectedPaletteIcon(panel, "Calc");
        break;
    case kKxUIModePageQWidgetID.Get():
        CurrentPanelView = "PageQ";
        PlaceList(panel, 33, 25);
        CreateStringListData(PageList);
        ShowAllGroups(panel, false, false, false, true, false, false, false, false);
        ShowSelectedPaletteIcon(panel, "PageQ");
        break;
    case kKxUIModeTagsWidgetID.Get():
        CurrentPanelView = "Tags";
        PlaceList(panel, 53, 25);
        CreateStringListData(MergeFieldList);
        ShowAllGroups(panel, false, false, false, false, true, false, false, false);
        // "Link" is the name in kIcons; "Tags" would match no entry and leave no icon pressed.
        ShowSelectedPaletteIcon(panel, "Link");
        break;
    case kKxUIModeNewBasicWidgetID.Get():
        CurrentPanelView = "NewBasic";
        // Emptied first, so that names from an earlier reading of the design folder cannot remain
        // among the new ones.
        ItemNameList.clear();
        FindAnyDropListContent(DesignPath, ItemNameList, kKxUIListWidgetID.Get());
        PlaceList(panel, 110, 45);
        CreateStringListData(ItemNameList);
        ShowAllGroups(panel, false, true, false, false, false, false, false, false);
        // Must follow ShowAllGroups, whose false for the basic group has just hidden these six
        // widgets with the rest of kBasicGroup.
        ShowGroup(panel, kNewBasicGroup, true);
        break;
    case kKxUIModeFrameSettingWidgetID.Get():
        // The panel's view compares CurrentPanelView with exactly this text to decide whether a
        // new height is passed to HandlePanelSize, so both places must use the same spelling.
        CurrentPanelView = "FrameSetting";
        PlaceList(panel, -1, 0);
        ShowAllGroups(panel, false, false, false, false, false, true, false, false);
        ShowSelectedPaletteIcon(panel, "FrameSetting");
        break;
    case kKxUIModeAdvancedWidgetID.Get():
        CurrentPanelView = "Advanced";
        PlaceList(panel, -1, 0);
        ShowAllGroups(panel, false, false, false, false, false, false, true, false);
        ShowSelectedPaletteIcon(panel, "Advanced");
        break;
    // The braces keep the local variables inside this case; without them C++ rejects the jump to
    // default past their initialization.
    case kKxUIModeUpdateStatusWidgetID.Get():
    {
        // Stays empty when there is no front document or the remote object cannot be created; the
        // mode is still switched, with an empty text for the list.
        PMString report;
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        IDocument* document = GetFrontDocument();
        if (remote != nullptr && document != nullptr)
            remote->CreateUpdateStatus(document, report);
        // Set to null when no document is open, so the database of a document from an earlier
        // press is not kept.
        SetUpdateStatusDataBase(document != nullptr ? ::GetDataBase(document) : nullptr);
        ChangePaletteRows("UpdateStatus");
        CurrentPanelView = "UpdateStatus";
        PlaceList(panel, 5, 25);
        CreateStringListData(report);
        ShowAllGroups(panel, false, false, false, false, false, false, false, true);
        ShowSelectedPaletteIcon(panel, "UpdateStatus");
        break;
    }
    default:
        return false;
    }
    // Tells only that the icon belonged to a mode, not that the list received any rows.
    return true;
}
