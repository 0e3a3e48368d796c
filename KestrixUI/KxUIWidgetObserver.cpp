/*
 * Turns messages from the watched palette widgets into actions. AutoAttach sets the first mode,
 * loads the project's setting, attaches to the widgets of kObserved and fills the lists;
 * AutoDetach walks the same table. For each message Update reads the grid fields and the page
 * selection, and Dispatch offers the widget to the handlers in a fixed order, where the first to
 * claim it ends the search. Dispatch's answer decides whether the mode's row style is applied
 * afterwards. The choices and the current mode are globals shared with the rest of the palette.
 */
#include "KxUIWidgetObserver.h"

#include "CAlert.h"
#include "CObserver.h"
#include "HostIDs.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ImplementationFactory.h"
#include "KxUIActionComponent.h"
#include "KxUICommandButtons.h"
#include "KxUIDropDowns.h"
#include "KxUIDynamicMenu.h"
#include "KxUIFrameSettings.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIDesignBrowser.h"
#include "KxUIMergeFields.h"
#include "KxUIPageList.h"
#include "KxUIPalView.h"
#include "KxUIModes.h"
#include "KxUIWidgetFunctions.h"

#include <array>

namespace
{
// The protocol says which kind of change is listened for: text, button state or string list. A
// widget attached under another protocol than the one it reports on would stay silent.
constexpr PMIID T = IID_ITEXTCONTROLDATA;
constexpr PMIID S = IID_ITRISTATECONTROLDATA;
constexpr PMIID L = IID_ISTRINGLISTCONTROLDATA;

constexpr ObservedPaletteWidget W(uint32 id, PMIID protocol)
{
    return {WidgetID(id), protocol};
}

// One table serves attaching, detaching and ObservedPaletteWidgets, so the three cannot differ.
// The count has to follow each change: an entry too many does not compile, and one too few leaves
// an empty entry that the loops still visit.
constexpr std::array<ObservedPaletteWidget, 77> kObserved = {
    // drop-downs: designs, template, calculation type, page queue, frame, script
    W(0xAFE02, L), W(0xAFE18, L), W(0xAFE23, L), W(0xAFEA4, L), W(0xAFE3A, L), W(0xAFEC9, L),
    W(0xAFEEC, L),
    // grid fields and step buttons
    W(0xAFE05, T), W(0xAFE06, T), W(0xAFE09, T), W(0xAFE0A, T), W(0xAFE0D, S), W(0xAFE0E, S),
    W(0xAFE0F, S), W(0xAFE10, S),
    // frame settings: text fitting, fields, check boxes, fit icon, alignment, fitting buttons
    W(0xAFE41, T), W(0xAFE42, T), W(0xAFE43, T), W(0xAFE44, T), W(0xAFE45, T), W(0xAFE46, T),
    W(0xAFE1E, T), W(0xAFECB, T), W(0xAFECE, T), W(0xAFEDB, T), W(0xAFE54, S), W(0xAFE5D, S),
    W(0xAFE5E, S), W(0xAFEC8, S), W(0xAFECD, S), W(0xAFED5, S), W(0xAFED8, S), W(0xAFEE7, S),
    W(0xAFEEB, S), W(0xAFEDD, S), W(0xAFEDE, S), W(0xAFEDF, S), W(0xAFEE0, S), W(0xAFEE1, S),
    W(0xAFEE2, S), W(0xAFEE3, S), W(0xAFEE4, S), W(0xAFEE5, S), W(0xAFE24, S), W(0xAFE25, S),
    W(0xAFE53, S), W(0xAFE55, S),
    // calculation image, mode icons, merge-tag buttons, third merge template
    W(0xAFE5C, S), W(0xAFE13, S), W(0xAFE14, S), W(0xAFE15, S), W(0xAFE16, S), W(0xAFEC6, S),
    W(0xAFE2E, S), W(0xAFEE9, S), W(0xAFEEE, S), W(0xAFE36, S), W(0xAFE37, S), W(0xAFE38, S),
    W(0xAFE39, S), W(0xAFEA1, T),
    // page list, saves, data tags, updates, settings, grid dialog, text frames, two without rows
    W(0xAFE2F, S), W(0xAFE40, S), W(0xAFE3B, S), W(0xAFE3C, S), W(0xAFE3D, S), W(0xAFE3E, S),
    W(0xAFE31, S), W(0xAFEF4, S), W(0xAFEF5, S), W(0xAFEEF, S), W(0xAFEF0, S), W(0xAFEA7, S),
    W(0xAFEF3, S), W(0xAFEF6, S), W(0xAFECC, S), W(0xAFED4, T)};

// A range test, so the first to the fourth tag button must keep consecutive IDs with no other
// widget's ID between them.
bool IsMergeTagButton(const WidgetID& widget)
{
    return widget.Get() >= kKxUIMergeTag1WidgetID.Get() &&
           widget.Get() <= kKxUIMergeTag4WidgetID.Get();
}

// Widgets after whose action the notification ends (no list style is re-applied): the grid
// and the calculation image on every message, the buttons when pressed.
bool EndsAfter(const WidgetID& widget, bool pressed)
{
    switch (widget.Get())
    {
    case 0xAFE05: // grid fields and step buttons
    case 0xAFE06:
    case 0xAFE09:
    case 0xAFE0A:
    case 0xAFE0D:
    case 0xAFE0E:
    case 0xAFE0F:
    case 0xAFE10:
    case 0xAFE5C: // calculation image
        return true;
    default:
        break;
    }
    // The widgets above end the notification on any message, those below only when pressed.
    // Releasing 0xAFE0D gives true, while releasing 0xAFEA7 gives false and the row style is
    // applied again.
    if (!pressed)
        return false;
    switch (widget.Get())
    {
    case 0xAFEA7: // settings
    case 0xAFEF6: // text frames to the next layer
    case 0xAFEF4: // data tags shown
    case 0xAFEF5: // data tags highlighted
    case 0xAFE3D: // page design saved
    case 0xAFE53: // scale text
    case 0xAFE55: // fit frame
    case 0xAFE24: // image fitting
    case 0xAFE25:
        return true;
    default:
        return false;
    }
}

// Re-applies the list style of the mode.
void ApplyModeRowStyle()
{
    // The mode is compared by its exact name. Under any name other than these three, the rows keep
    // the style they have.
    if (CurrentPanelView == PMString("NewBasic"))
        ChangePaletteRows("Norm");
    if (CurrentPanelView == PMString("PageQ") || CurrentPanelView == PMString("Tags"))
        ChangePaletteRows("List");
}

void LoadSelectedProject()
{
    // SelectedSettings links the two calls: the second works on it as the first left it, so their
    // order matters.
    GetSelectedSetting(kKxUIProduct, SelectedSettings, SyncPrefs);
    GetPrefSettings(SelectedSettings, kKxUIProduct);
}
} // namespace

// The span points into a constant table that lives as long as the plug-in is loaded, so callers
// may keep it.
std::span<const ObservedPaletteWidget> ObservedPaletteWidgets()
{
    return kObserved;
}

class KxUIWidgetObserver : public CObserver
{
public:
    using CObserver::CObserver;

    void AutoAttach() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        // Mode, setting and icon are set before the loop below attaches, so the widget changes
        // they make do not arrive in Update as user actions.
        ShowInitialPaletteMode(panel);
        LoadSelectedProject();
        ShowSelectedPaletteIcon(panel, "Basic");
        for (const ObservedPaletteWidget& watched : kObserved)
            AttachTo(panel->FindWidget(watched.widget, 9999), watched.protocol);
        // Tested once the setting has been loaded. An empty path only brings up the alert; the
        // setup goes on, so the palette stays usable for choosing a folder.
        if (DesignPath.empty())
            CAlert::InformationAlert("Item Folder Does Not Exist! \rPlease Choose you Root Folder "
                                     "for Item Design and Page Design");
        const PMString item = GetDropDownText(panel, kKxUIItemDesignWidgetID);
        // The current and the old choice start out equal, both taken from what the drop-downs show
        // before RefreshPaletteLists runs.
        PopPageSelection = OldPopPageSelection = GetDropDownText(panel, kKxUIPageDesignWidgetID);
        PopItemSelection = OldPopItemSelection = item;
        LoadSelectedProject();
        CreateProjectList(ProjectList);
        RefreshPaletteLists(panel);
    }

    void AutoDetach() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        // Each widget is detached under the protocol it was attached with; a different one would
        // leave the attachment in place.
        for (const ObservedPaletteWidget& watched : kObserved)
            DetachFrom(panel->FindWidget(watched.widget, 9999), watched.protocol);
    }

    void Update(const ClassID& change, ISubject* subject, const PMIID&, void*) override
    {
        if (subject == nullptr)
            return;
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        InterfacePtr<IPanelControlData> palette = QueryPalettePanel();
        // palette is only tested, not used further: a message is dropped while the panel manager
        // cannot find the palette.
        if (panel == nullptr || view == nullptr || palette == nullptr)
            return;
        // A 3 by 3 grid without gaps is the starting value that is handed to GetBasicWidgetData
        // along with the three design choices.
        int32 rows = 3, columns = 3;
        PMReal horizontalGap = 0.0, verticalGap = 0.0;
        GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, PopItemSelection,
                           PopPageSelection, PopTemplateSelection);
        UIDList selection;
        // Read anew for each message, so an action works on what is selected now and not on an
        // earlier selection.
        GetSelectedPageItems(selection);
        if (Dispatch(panel, view->GetWidgetID(), change, selection, rows, columns, horizontalGap,
                     verticalGap))
            ApplyModeRowStyle();
    }

private:
    // The widget's action; true when the tail (the mode's list style) follows.
    static bool Dispatch(IPanelControlData* panel, const WidgetID& widget, const ClassID& change,
                         const UIDList& selection, int32 rows, int32 columns, PMReal horizontalGap,
                         PMReal verticalGap)
    {
        // These drop-downs act on every message, without a test for pressed, since a choice in a
        // list is not a button state. The page queue's function decides by its own answer whether
        // the row style follows.
        switch (widget.Get())
        {
        case kKxUITemplateWidgetID.Get():
            ChooseTemplate(GetDropDownText(panel, widget));
            return true;
        case kKxUICalcTypeWidgetID.Get():
            ChooseCalcType(panel, rows, columns, horizontalGap, verticalGap);
            return false;
        case kKxUIItemDesignWidgetID.Get():
            ChooseItemDesign(GetDropDownText(panel, widget), selection);
            return false;
        case kKxUIPageDesignWidgetID.Get():
            ChoosePageDesign(GetDropDownText(panel, widget));
            return false;
        case kKxUIPageQueueWidgetID.Get():
            return ChoosePageQueueDesign(GetDropDownText(panel, widget));
        default:
            break;
        }
        // Frame settings store on every message; their buttons act when pressed.
        const bool pressed = change == kTrueStateMessage;
        // Claimed widgets go no further. A press of 0xAFE53 makes EndsAfter true, so Dispatch
        // answers false and the rows stay alone; its release makes it false, so the row style is
        // applied.
        if (HandleFrameSettingWidget(panel, selection, widget, change))
            return !EndsAfter(widget, pressed);
        if (pressed)
        {
            // The Tags mode lists the merge fields of the setting as it is now.
            if (widget == kKxUIModeTagsWidgetID)
                CreateMergeFieldList();
            // Runs after the merge field list is rebuilt, so that the mode opens on fresh fields.
            // A pressed widget that is no mode button falls through to the tests below.
            if (SwitchPaletteMode(panel, widget, selection))
                return true;
        }
        // The release is claimed too, so that it does not reach HandleCommandButton.
        if (IsMergeTagButton(widget))
        {
            if (pressed)
                PutMergeTag(panel, widget);
            return true;
        }
        // Only the press opens the dialog, and it ends without the row style; a release does
        // nothing but let the style be applied.
        if (widget == kKxUIPagesWidgetID)
        {
            if (!pressed)
                return true;
            AddPagesByDialog();
            return false;
        }
        if (widget == kKxUIRemovePagesWidgetID)
        {
            if (pressed)
                RemoveSelectedPagesFromList();
            return true;
        }
        if (HandleCommandButton(panel, selection, widget, change))
            return !EndsAfter(widget, pressed);
        // A watched widget that no handler claims has no action here but still gets the mode's row
        // style.
        return true;
    }
};

CREATE_PMINTERFACE(KxUIWidgetObserver, kKxUIWidgetObserverImpl)
