// The upload dialog's observer: choosing a merge field stores the values shown for the field
// before and shows the chosen one's; refresh and a new client group reload the lists; the sort
// buttons reorder the text fields; File and Http show the widgets of their mode.

#include "CDialogObserver.h"
#include "DorvelTextHandlers.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxULDroplist.h"
#include "KxULGetSetDialog.h"
#include "KxULGlobals.h"
#include "KxULID.h"
#include "KxULSortMergeFields.h"

#include <array>

namespace
{

// Pairs a widget with the interface whose changes are listened to; attaching and detaching must
// name the same pair.
struct Observed
{
    WidgetID widget;
    PMIID protocol;
};

// AutoAttach and AutoDetach both walk this table, so a new row is enough to keep the two in step.
// What a change does is still decided in Update.
constexpr std::array kObserved = {
    Observed{kKxULMergeFieldListWidgetID, IID_ISTRINGLISTCONTROLDATA},
    Observed{kKxULClientGroupWidgetID, IID_ISTRINGLISTCONTROLDATA},
    Observed{kKxULConnectTypeWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kKxULConnectHttpWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kKxULRefreshWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kKxULSortManualWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kKxULSortDscWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kKxULSortAscWidgetID, IID_ITRISTATECONTROLDATA},
};

// Needed whenever the order of the names changes, since the drop list holds its own copy of the
// text.
void FillMergeFieldList(IPanelControlData* panel)
{
    FillTextInDropList(MergeFieldListText(),
                       QueryStringList(kKxULMergeFieldListWidgetID, panel).get(), PMString());
}

// Stores the values on screen for the field shown so far and shows the chosen field's values.
void ShowChosenField(IPanelControlData* panel)
{
    // At this moment `name` is already the newly chosen field, but the other values are still
    // those typed for OldSelection. They must be stored before the widgets are overwritten, or the
    // typing would be lost.
    PMString name, data, sort, maxCharacters, hidden;
    if (!GetListInfoFromPalette(panel, name, data, sort, maxCharacters, hidden))
        return;
    // No earlier choice is recorded yet, so the values on screen are taken as those of the first
    // text field, the same start the controller sets when the dialog opens.
    if (OldSelection.empty())
        OldSelection = myGetLine(MergeTextNameList, PlatformChar('\r'), 1);
    SetDataToList(OldSelection, TableValue(data), TableValue(sort), TableValue(maxCharacters),
                  hidden);
    // Moves on only after the store above; set earlier, it would file the old field's values under
    // the new name.
    OldSelection = name;
    PMString newData, newSort, newMax, newHidden;
    GetDataFromList(name, newData, newSort, newMax, newHidden);
    SetText(panel, kKxULFieldDataWidgetID, newData);
    SetText(panel, kKxULFieldSortWidgetID, newSort);
    SetText(panel, kKxULFieldMaxCharactersWidgetID, newMax);
    // The flag is kept as text, and anything but "kTrue" shows the box as off.
    SetTriState(panel, kKxULFieldHiddenWidgetID, newHidden == PMString("kTrue"));
}

} // namespace

class KxULDialogObserver : public CDialogObserver
{
public:
    explicit KxULDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    // Also empties the data lists, which are global and outlive the dialog, so that values typed
    // in an earlier session do not appear again. The names are left alone, as the controller fills
    // them.
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (const Observed& observed : kObserved)
            AttachToWidget(observed.widget, observed.protocol);
        for (int kind = 0; kind < kMergeKindCount; ++kind)
            MergeKindAt(kind).data.clear();
    }

    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (const Observed& observed : kObserved)
            DetachFromWidget(observed.widget, observed.protocol);
    }

    // Handles one change from start to end: first the field choice, then refresh, sorting and mode
    // buttons, then the client group, and last the widgets of the current mode.
    void Update(const ClassID& change, ISubject* subject, const PMIID& protocol,
                void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (panel == nullptr || view == nullptr)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (widget == kKxULMergeFieldListWidgetID)
        {
            // Filling the list itself tells nothing; a choice does.
            if (change != kPopupChangeStateMessage)
                return;
            ShowChosenField(panel.get());
        }
        // Read before any list is reloaded, so that SetPrefsToPalette gets what the user has on
        // screen now.
        DialogValues values;
        GetPrefsFromPalette(panel.get(), values);
        // Reacts to a button going on; in a group of radio buttons the one going off sends its own
        // message, which would otherwise repeat the work.
        if (change == kTrueStateMessage)
        {
            // Stays null for a widget that is not a sort button, and the code below uses that as
            // its test for sorting.
            const char* mode = widget == kKxULSortAscWidgetID      ? "Asc"
                               : widget == kKxULSortDscWidgetID    ? "Dsc"
                               : widget == kKxULSortManualWidgetID ? "Manual"
                                                                   : nullptr;
            // The five text lists run in parallel, entry by entry, so they are handed over
            // together; sorting the names alone would give fields the values of others.
            if (widget == kKxULRefreshWidgetID)
                SetPrefsToPalette(panel.get(), values);
            else if (mode != nullptr)
                SortMergeFields(MergeTextNameList, MergeTextDataList, MergeTextMaxCharactersList,
                                MergeTextHiddenList, MergeTextSortList, PMString(mode));
            if (widget == kKxULRefreshWidgetID || mode != nullptr ||
                widget == kKxULConnectTypeWidgetID || widget == kKxULConnectHttpWidgetID)
                FillMergeFieldList(panel.get());
        }
        // A drop list reports its choice with the popup message, so this case cannot sit inside
        // the block for buttons above.
        if (widget == kKxULClientGroupWidgetID && change == kPopupChangeStateMessage)
            SetPrefsToPalette(panel.get(), values);
        // Runs for every change that gets this far, whichever widget sent it. A state other than
        // unselected counts as on.
        ShowModeWidgets(panel.get(), GetTriState(panel.get(), kKxULConnectTypeWidgetID) !=
                                         ITriStateControlData::kUnselected);
    }
};

// Ties the class to its implementation ID so that the plug-in's object model can create it.
CREATE_PMINTERFACE(KxULDialogObserver, kKxULDialogObserverImpl)
