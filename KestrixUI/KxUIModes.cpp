/*
 * Switches the palette between its modes by showing and hiding fixed groups of widgets, and fits
 * it to its height. A mode change records the mode in CurrentPanelView, places the list or moves
 * it out of view, refills it where the mode uses other rows, sets every group and marks the mode's
 * icon. CurrentPanelView is shared with the code that handles clicks in the list, so it has to
 * agree with the rows the list holds. Separate functions set up the first display, limit the
 * palette's size and hide frame-setting rows when the height shrinks.
 */
#include "KxUIModes.h"

#include "CreateObject.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IPanelControlData.h"
#include "KXSQLID.h"
#include "KXSQLSharedUtils.h"
#include "KxUIDesignBrowser.h"
#include "KxUIFrameSettings.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIListBoxObserver.h"
#include "KxUIMaintainDropList.h"
#include "KxUIWidgetFunctions.h"

#include <array>
#include <span>
#include <string_view>

namespace
{
using W = WidgetID;

// The widget groups, each in the order its function treats it.
constexpr std::array kBasicGroup = {W(0xAFE04), W(0xAFE3C), W(0xAFE3D), W(0xAFE02), W(0xAFE18),
                                    W(0xAFE01), W(0xAFE23), W(0xAFE3E), W(0xAFEF3)};
// A subset of the basic group, so hiding the basic group hides these widgets too.
constexpr std::array kNewBasicGroup = {W(0xAFE04), W(0xAFE3D), W(0xAFE18),
                                       W(0xAFE01), W(0xAFE23), W(0xAFE3E)};
constexpr std::array kGridGroup = {W(0xAFE05), W(0xAFE06), W(0xAFE07), W(0xAFE08), W(0xAFE09),
                                   W(0xAFE0A), W(0xAFE0B), W(0xAFE0C), W(0xAFE0D), W(0xAFE0E),
                                   W(0xAFE0F), W(0xAFE10), W(0xAFEC3)};
constexpr std::array kCalcGroup = {W(0xAFEA4), W(0xAFE31), W(0xAFEAD), W(0xAFEAE),
                                   W(0xAFEAF), W(0xAFEBA), W(0xAFEB9), W(0xAFEB0),
                                   W(0xAFEB2), W(0xAFEB3), W(0xAFEB4), W(0xAFE5C)};
constexpr std::array kPageQGroup = {W(0xAFE2F), W(0xAFE3A), W(0xAFE3B), W(0xAFE40)};
constexpr std::array kPersistInfoGroup = {W(0xAFE36), W(0xAFE37), W(0xAFE38), W(0xAFE39),
                                          W(0xAFEA2), W(0xAFEA1), W(0xAFEA0), W(0xAFE9F),
                                          W(0xAFEC4), W(0xAFEF4), W(0xAFEF5)};
constexpr std::array kUpdateStatusGroup = {W(0xAFEEF), W(0xAFEF0)};
constexpr std::array kAdvancedGroup = {W(0xAFEE8), W(0xAFEF6)};
// 0xAFEEE has icons in kIconLooks but is not in this group, so ShowFourIconsUI does not change
// whether it is shown.
constexpr std::array kModeIcons = {W(0xAFE13), W(0xAFE14), W(0xAFE15),
                                   W(0xAFE16), W(0xAFE2E), W(0xAFEE9)};

// Mode icons: widget, the name ShowSelectedPaletteIcon knows it by, normal and pressed icon.
struct ModeIcon
{
    WidgetID widget;
    // Compared exactly. The icon of the Tags mode goes by "Link", unlike the text that mode puts
    // in CurrentPanelView.
    std::string_view name;
    int32 normal;
    int32 pressed;
};
constexpr std::array<ModeIcon, 7> kIconLooks = {{
    {W(0xAFE13), "Basic", kKxUIIconBasic, kKxUIIconBasicPressed},
    {W(0xAFE14), "Calc", kKxUIIconCalc, kKxUIIconCalcPressed},
    {W(0xAFE15), "PageQ", kKxUIIconPageQ, kKxUIIconPageQPressed},
    {W(0xAFE16), "Link", kKxUIIconTags, kKxUIIconTagsPressed},
    {W(0xAFE2E), "FrameSetting", kKxUIIconFrameSetting, kKxUIIconFrameSettingPressed},
    {W(0xAFEE9), "Advanced", kKxUIIconAdvanced, kKxUIIconAdvancedPressed},
    {W(0xAFEEE), "UpdateStatus", kKxUIIconUpdateStatus, kKxUIIconUpdateStatusPressed},
}};

// Frame-setting rows and the palette height above which each is shown.
constexpr std::array kRowA = {W(0xAFEEA)};
constexpr std::array kRowB = {W(0xAFECB), W(0xAFECA), W(0xAFECC), W(0xAFED1), W(0xAFEEC)};
constexpr std::array kRowC = {W(0xAFEC8), W(0xAFEC9), W(0xAFED0)};
// Each limit lies just above a whole number and is tested with "greater than", so a height of
// exactly 315 still counts as too low for the first row.
constexpr double kRowAHeight = 315.00000001, kRowBHeight = 265.00000001, kRowCHeight = 235.00000001,
                 kNoRowsHeight = 215.00000001;

constexpr double kPaletteWidth = 207, kMinHeight = 195, kMaxHeight = 1000;
// Lets a size that misses a limit only by rounding count as being on it.
constexpr double kLimitTolerance = 1e-8;

// A widget that is not found is passed over, and the rest of the group is still set.
void ShowGroup(IPanelControlData* panel, std::span<const WidgetID> widgets, bool show)
{
    for (const WidgetID& widget : widgets)
        if (IControlView* view = FindPaletteWidget(panel, widget))
            view->Show(show ? kTrue : kFalse);
}

// The view belongs to the palette itself, not to the panel handed to the callers; it can be null,
// so each caller checks it.
InterfacePtr<IControlView> QueryPaletteView()
{
    InterfacePtr<IPanelControlData> palette = QueryPalettePanel();
    return InterfacePtr<IControlView>(palette, UseDefaultIID());
}

// The list's frame keeps its left and right edges.
void SetListTopBottom(IPanelControlData* panel, PMReal top, PMReal bottom)
{
    IControlView* list = FindPaletteWidget(panel, kKxUIListWidgetID);
    if (list == nullptr)
        return;
    const PMRect frame = list->GetFrame();
    list->SetFrame(PMRect(frame.Left(), top, frame.Right(), bottom));
}

void MoveTopTo(IPanelControlData* panel, const WidgetID& widget, PMReal top)
{
    IControlView* view = FindPaletteWidget(panel, widget);
    if (view == nullptr)
        return;
    const PMRect frame = view->GetFrame();
    // The height is kept: a frame from 100 to 120 moved to 87 ends at 107.
    view->SetFrame(PMRect(frame.Left(), top, frame.Right(), top + frame.Height()));
}

// Which groups a mode shows.
struct ModeGroups
{
    // Everything is off by default, so a mode names only what it shows. Designated initializers
    // must follow this order of declaration.
    bool basic = false, grid = false, calc = false, tags = false, pageQ = false,
         frameSettings = false, advanced = false, updateStatus = false;
};

// Sets every group, hidden ones included, so that nothing of the previous mode remains whichever
// mode that was. The reduced basic group has no flag here: it goes away with the basic group and
// must be shown after this call.
void ApplyGroups(IPanelControlData* panel, const ModeGroups& groups)
{
    ShowHideBasicUI(panel, groups.basic);
    ShowHideGridUI(panel, groups.grid);
    ShowHideCalcUI(panel, groups.calc);
    ShowAboutUI(panel, true);
    ShowPersistInfoUI(panel, groups.tags);
    ShowPageQUI(panel, groups.pageQ);
    ShowTextScaleInfoUI(panel, groups.frameSettings);
    ShowHideKestrixAdvancedUI(panel, groups.advanced);
    ShowUpdateStatusInfoUI(panel, groups.updateStatus);
}

// Entry i of the frame drop-down is "Frame-" i for each item, groups opened.
void FillFrameList(IPanelControlData* panel, const UIDList& selection)
{
    // With nothing selected the drop-down keeps the entries it had.
    if (selection.IsEmpty())
        return;
    // The list is filled even when the remote object cannot be created.
    if (InterfacePtr<IKXSQLRemote> remote{
            CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss, IID_IKXSQLREMOTE)})
        remote->RemoteShowBuiltOrderPersist(selection);
    // Works on a copy, because opening the groups changes the list and the caller's selection is
    // constant.
    UIDList items = selection;
    releaseGroup(items);
    PMString list;
    for (int32 i = 1; i <= items.Length(); ++i)
    {
        // The CR stands only between entries; the filling function counts a last entry without
        // one. Three items give "Frame-1" to "Frame-3".
        if (i > 1)
            list.Append(PlatformChar(0x0D));
        list.Append("Frame-");
        list.AppendNumber(i);
    }
    FillTextInDropList(list, int32(kKxUIFrameChoiceWidgetID.Get()), PMString(), panel);
}
} // namespace

void ShowHideBasicUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kBasicGroup, show);
}
void ShowHideNewBasicUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kNewBasicGroup, show);
}
void ShowHideGridUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kGridGroup, show);
}
void ShowHideCalcUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kCalcGroup, show);
}
void ShowPageQUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kPageQGroup, show);
}
void ShowPersistInfoUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kPersistInfoGroup, show);
}
void ShowHideKestrixAdvancedUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kAdvancedGroup, show);
}

void ShowFourIconsUI(IPanelControlData* panel, bool show)
{
    ShowGroup(panel, kModeIcons, show);
    // Shown exactly when the mode icons are hidden, and the reverse.
    ShowGroup(panel, std::array{kKxUIIconsStandInWidgetID}, !show);
}

// The flag has no effect: the widget is shown on every call.
void ShowAboutUI(IPanelControlData* panel, bool)
{
    ShowGroup(panel, std::array{kKxUIModeFrameSettingWidgetID}, true);
}

void ShowUpdateStatusInfoUI(IPanelControlData* panel, bool show)
{
    InterfacePtr<IControlView> palette = QueryPaletteView();
    // Without the palette's view nothing is changed, not even the group.
    if (palette == nullptr)
        return;
    ShowGroup(panel, kUpdateStatusGroup, show);
    palette->Invalidate();
}

// Moves the list out of view instead of hiding it, whatever the flag says. With the palette's top
// at 0 the list gets top -10 and bottom -1200, which lies above the palette. A mode that needs the
// list must give it a real frame afterwards.
void ShowListboxUI(IPanelControlData* panel, bool)
{
    InterfacePtr<IControlView> palette = QueryPaletteView();
    if (palette == nullptr)
        return;
    const PMReal top = palette->GetFrame().Top();
    SetListTopBottom(panel, top - 10, top - 1200);
    palette->Invalidate();
}

void ShowSelectedPaletteIcon(IPanelControlData* panel, PMString mode)
{
    // All icons go back to normal before one is pressed, so at most one looks pressed; an unknown
    // name leaves none.
    for (const ModeIcon& icon : kIconLooks)
        SetWidgetIcon(panel, icon.widget, icon.normal);
    for (const ModeIcon& icon : kIconLooks)
        if (mode.GetUTF8String() == icon.name)
            SetWidgetIcon(panel, icon.widget, icon.pressed);
}

void HandlePanelSize(IPanelControlData* panel, PMReal height)
{
    const double h = double(height);
    // At either end of the allowed height the rows stay as they are.
    if (std::abs(h - kMinHeight) < kLimitTolerance || std::abs(h - kMaxHeight) < kLimitTolerance)
        return;
    if (panel == nullptr)
        return;
    // All row widgets must exist before the first is touched, so that a panel lacking some is not
    // switched halfway.
    for (const auto& row : {std::span<const WidgetID>(kRowA), std::span<const WidgetID>(kRowB),
                            std::span<const WidgetID>(kRowC)})
        for (const WidgetID& widget : row)
            if (FindPaletteWidget(panel, widget) == nullptr)
                return;
    IControlView* group = FindPaletteWidget(panel, kKxUIFrameSettingsGroupWidgetID);
    // The rows belong to the frame settings; without this check a resize could show them in
    // another mode.
    if (group == nullptr || !group->IsVisible())
        return;
    // As the palette gets lower the rows disappear one after another: 320 shows all three, 290
    // drops row A, 250 leaves only row C and 220 shows none. At 215 and below no branch applies
    // and the rows keep their state.
    if (h > kRowAHeight)
    {
        ShowGroup(panel, kRowA, true), ShowGroup(panel, kRowB, true), ShowGroup(panel, kRowC, true);
    }
    else if (h > kRowBHeight)
    {
        ShowGroup(panel, kRowA, false), ShowGroup(panel, kRowB, true),
            ShowGroup(panel, kRowC, true);
    }
    else if (h > kRowCHeight)
    {
        ShowGroup(panel, kRowA, false), ShowGroup(panel, kRowB, false),
            ShowGroup(panel, kRowC, true);
    }
    else if (h > kNoRowsHeight)
    {
        ShowGroup(panel, kRowA, false), ShowGroup(panel, kRowB, false),
            ShowGroup(panel, kRowC, false);
    }
}

// The width is fixed and only the height can vary: 250 by 1200 becomes 207 by 1000, and 207 by 150
// becomes 207 by 195. Values within the tolerance pass through unchanged.
PMPoint ConstrainPaletteDimensions(const PMPoint& desired)
{
    PMReal width = desired.X();
    PMReal height = desired.Y();
    if (width < kPaletteWidth - kLimitTolerance || width > kPaletteWidth + kLimitTolerance)
        width = kPaletteWidth;
    if (height < kMinHeight - kLimitTolerance)
        height = kMinHeight;
    else if (height > kMaxHeight + kLimitTolerance)
        height = kMaxHeight;
    return PMPoint(width, height);
}

// Returns false with nothing changed when the panel or palette is missing or the widget is not a
// mode icon. The selection is used only by the FrameSetting mode.
bool SwitchPaletteMode(IPanelControlData* panel, const WidgetID& icon, const UIDList& selection)
{
    InterfacePtr<IControlView> palette = QueryPaletteView();
    if (palette == nullptr || panel == nullptr)
        return false;
    // List frames are measured up from this edge: with a bottom of 400 the PageQ list runs from 33
    // to 375.
    const PMReal bottom = palette->GetFrame().Bottom();
    const uint32 id = icon.Get();
    if (id == 0xAFE13) // Basic
    {
        CurrentPanelView = "Basic";
        ShowListboxUI(panel, false);
        MoveTopTo(panel, kKxUIMovingEdgeWidgetID, 87);
        // Uses the names found by the last scan; this mode does not read the folder again.
        CreateStringListData(ItemNameList);
        ApplyGroups(panel, {.basic = true, .grid = true});
        ShowGroup(panel, std::array{W(0xAFEC3)}, true);
        ShowSelectedPaletteIcon(panel, "Basic");
    }
    else if (id == 0xAFE14) // Calc
    {
        CurrentPanelView = "Calc";
        ShowListboxUI(panel, false);
        // The list is out of view in this mode, so its rows are left as they were.
        ApplyGroups(panel, {.grid = true, .calc = true});
        ShowSelectedPaletteIcon(panel, "Calc");
    }
    else if (id == 0xAFE15) // PageQ
    {
        CurrentPanelView = "PageQ";
        SetListTopBottom(panel, 33, bottom - 25);
        CreateStringListData(PageList);
        ApplyGroups(panel, {.pageQ = true});
        ShowSelectedPaletteIcon(panel, "PageQ");
    }
    else if (id == 0xAFE16) // Tags
    {
        CurrentPanelView = "Tags";
        SetListTopBottom(panel, 53, bottom - 25);
        CreateStringListData(MergeFieldList);
        ApplyGroups(panel, {.tags = true});
        ShowSelectedPaletteIcon(panel, "Link");
    }
    else if (id == 0xAFEC6) // NewBasic
    {
        CurrentPanelView = "NewBasic";
        ItemNameList.clear();
        // Passing the list widget's ID makes the scan use the extensions of the list mode.
        FindAnyDropListContent(DesignPath, ItemNameList, int32(kKxUIListWidgetID.Get()));
        ShowListboxUI(panel, false);
        // Must follow ShowListboxUI, which has just moved the list out of view.
        SetListTopBottom(panel, 110, bottom - 45);
        MoveTopTo(panel, kKxUIMovingEdgeWidgetID, 59);
        CreateStringListData(ItemNameList);
        ApplyGroups(panel, {.grid = true});
        // Must come after ApplyGroups, which hides these widgets as part of the basic group. No
        // icon is marked, because this mode has no entry in kIconLooks.
        ShowHideNewBasicUI(panel, true);
    }
    else if (id == 0xAFE2E) // FrameSetting
    {
        CurrentPanelView = "FrameSetting";
        ShowListboxUI(panel, false);
        ApplyGroups(panel, {.frameSettings = true});
        ShowSelectedPaletteIcon(panel, "FrameSetting");
        FillFrameList(panel, selection);
    }
    else if (id == 0xAFEE9) // Advanced
    {
        CurrentPanelView = "Advanced";
        ShowListboxUI(panel, false);
        ApplyGroups(panel, {.advanced = true});
        ShowSelectedPaletteIcon(panel, "Advanced");
    }
    else if (id == 0xAFEEE) // UpdateStatus
    {
        PMString report;
        // Without the remote object the report stays empty, and the list is refilled from that
        // empty text.
        if (InterfacePtr<IKXSQLRemote> remote{
                CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss, IID_IKXSQLREMOTE)})
            remote->CreateUpdateStatus(GetFrontDocument(), report);
        IDocument* front = GetFrontDocument();
        // Remembers the front document's database beside the report, so that a row resolves to an
        // item only while that document is in front.
        SetUpdateStatusDataBase(front != nullptr ? front->GetDocumentDataBase() : nullptr);
        ChangePaletteRows("UpdateStatus");
        CurrentPanelView = "UpdateStatus";
        SetListTopBottom(panel, 5, bottom - 25);
        CreateStringListData(report);
        ApplyGroups(panel, {.updateStatus = true});
        ShowSelectedPaletteIcon(panel, "UpdateStatus");
    }
    else
        return false;
    return true;
}

// Shows the widgets of the Basic mode for a palette that has just appeared. Unlike a click on the
// Basic icon it does not refill the list, move the edge widget or mark an icon, but it does show
// the mode icons, which SwitchPaletteMode leaves alone.
void ShowInitialPaletteMode(IPanelControlData* panel)
{
    CurrentPanelView = "Basic";
    ShowHideCalcUI(panel, false);
    ShowPersistInfoUI(panel, false);
    ShowPageQUI(panel, false);
    ShowTextScaleInfoUI(panel, false);
    ShowHideKestrixAdvancedUI(panel, false);
    ShowUpdateStatusInfoUI(panel, false);
    ShowAboutUI(panel, true);
    ShowListboxUI(panel, false);
    ShowHideGridUI(panel, true);
    ShowFourIconsUI(panel, true);
    ShowHideBasicUI(panel, true);
}
