/*
 * Reads and writes palette widgets by ID: the text, number, state and drop-down helpers find the
 * widget's view through FindPaletteWidget, query the one interface they need and test it for null
 * before use. QueryPalettePanel supplies the panel by going from the session to the application
 * and its panel manager. The guide functions work on the front document instead and share
 * paletteGuides, the record of what the palette drew, so that a later call can remove those guides
 * and no others.
 */
#include "KxUIWidgetFunctions.h"

#include "DocumentInUse.h"
#include "DorvelLayoutHandlers.h"
#include "IApplication.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "ILayoutControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "KxUIGridFields.h"
#include "KxUIID.h"
#include "LocaleSetting.h"
#include "RsrcSpec.h"
#include "Utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The session hands over a reference that is already counted; the InterfacePtr takes it over and
// releases it. Without a session the result is null, which the callers pass on to their next
// query.
InterfacePtr<IApplication> QueryApplication()
{
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<IApplication>(session != nullptr ? session->QueryApplication() : nullptr);
}

// A missing panel or widget gives a null view, and querying a null view gives a null InterfacePtr.
// One null test in the caller therefore covers a missing panel, widget or interface.
template <class I>
InterfacePtr<I> QueryWidgetInterface(IPanelControlData* panel, const WidgetID& widget)
{
    return InterfacePtr<I>(FindPaletteWidget(panel, widget), UseDefaultIID());
}
} // namespace

InterfacePtr<IPanelControlData> QueryPalettePanel()
{
    InterfacePtr<IApplication> application = QueryApplication();
    InterfacePtr<IPanelMgr> panels(application, UseDefaultIID());
    IControlView* view =
        panels != nullptr ? panels->GetPanelFromWidgetID(kKxUIPanelWidgetID) : nullptr;
    return InterfacePtr<IPanelControlData>(view, UseDefaultIID());
}

// The view is borrowed from the panel and must not be released by the caller.
IControlView* FindPaletteWidget(IPanelControlData* panel, const WidgetID& widget)
{
    return panel != nullptr ? panel->FindWidget(widget, 9999) : nullptr;
}

IDocument* GetFrontDocument()
{
    Utils<ILayoutUIUtils> layout;
    return layout ? layout->GetFrontDocument() : nullptr;
}

void SetTextToWidget(IPanelControlData* panel, const WidgetID& widget, PMString text)
{
    SetWidgetText(panel, widget, text, true);
}

PMString GetTextOfWidget(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITextControlData> text = QueryWidgetInterface<ITextControlData>(panel, widget);
    return text != nullptr ? text->GetString() : PMString();
}

// The redraw happens whatever notify says. Pass false when code fills a field that
// KxUIWidgetObserver watches, or the write comes back to its Update as if the user had typed.
void SetWidgetText(IPanelControlData* panel, const WidgetID& widget, const PMString& text,
                   bool notify)
{
    InterfacePtr<ITextControlData> data = QueryWidgetInterface<ITextControlData>(panel, widget);
    if (data != nullptr)
        data->SetString(text, kTrue, notify ? kTrue : kFalse, notify ? kTrue : kFalse);
}

PMReal GetWidgetValue(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITextValue> value = QueryWidgetInterface<ITextValue>(panel, widget);
    return value != nullptr ? value->GetTextAsValue() : PMReal(0);
}

void SetWidgetValue(IPanelControlData* panel, const WidgetID& widget, const PMReal& value,
                    bool notify)
{
    InterfacePtr<ITextValue> data = QueryWidgetInterface<ITextValue>(panel, widget);
    if (data != nullptr)
        data->SetTextFromValue(value, kTrue, notify ? kTrue : kFalse);
}

int32 GetWidgetCount(IPanelControlData* panel, const WidgetID& widget)
{
    const double value = ToDouble(GetWidgetValue(panel, widget));
    // Infinity and NaN count as 0. The test has to come first, since std::clamp lets a NaN through
    // and converting that to int32 is undefined.
    if (!std::isfinite(value))
        return 0;
    // Clamped before the conversion because a double outside the int32 range has no defined
    // result. 3.9 gives 3, -3.9 gives -3 and 5000000000 gives 2147483647.
    return static_cast<int32>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// Passes on the raw state, so a mixed state stays distinct from selected and unselected;
// IsWidgetChecked reduces it to yes or no. A missing widget reads as unselected.
int32 GetWidgetState(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITriStateControlData> state =
        QueryWidgetInterface<ITriStateControlData>(panel, widget);
    return state != nullptr ? state->GetState() : ITriStateControlData::kUnselected;
}

bool IsWidgetChecked(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITriStateControlData> state =
        QueryWidgetInterface<ITriStateControlData>(panel, widget);
    return state != nullptr && state->IsSelected();
}

void SetWidgetChecked(IPanelControlData* panel, const WidgetID& widget, bool checked, bool notify)
{
    InterfacePtr<ITriStateControlData> state =
        QueryWidgetInterface<ITriStateControlData>(panel, widget);
    if (state != nullptr)
        state->SetState(checked ? ITriStateControlData::kSelected
                                : ITriStateControlData::kUnselected,
                        kTrue, notify ? kTrue : kFalse);
}

// The texts and the chosen index live in two interfaces of the same widget, so both must be there
// before the index can be turned into a text.
PMString GetDropDownText(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<IStringListControlData> strings =
        QueryWidgetInterface<IStringListControlData>(panel, widget);
    InterfacePtr<IDropDownListController> dropDown =
        QueryWidgetInterface<IDropDownListController>(panel, widget);
    if (strings == nullptr || dropDown == nullptr)
        return PMString();
    return strings->GetString(dropDown->GetSelected());
}

void SelectDropDownIndex(IPanelControlData* panel, const WidgetID& widget, int32 index, bool notify)
{
    InterfacePtr<IDropDownListController> dropDown =
        QueryWidgetInterface<IDropDownListController>(panel, widget);
    if (dropDown == nullptr)
        return;
    // Any negative index clears the choice, so the -1 that DropDownIndexOf answers for a missing
    // list can be passed straight in.
    if (index < 0)
        dropDown->Deselect(kTrue, notify ? kTrue : kFalse);
    else
        dropDown->Select(index, kTrue, notify ? kTrue : kFalse);
}

int32 DropDownLength(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<IStringListControlData> strings =
        QueryWidgetInterface<IStringListControlData>(panel, widget);
    return strings != nullptr ? strings->Length() : 0;
}

// An index of 0 is a real entry, the first one, so callers must test for a negative answer and not
// for zero.
int32 DropDownIndexOf(IPanelControlData* panel, const WidgetID& widget, const PMString& text)
{
    InterfacePtr<IStringListControlData> strings =
        QueryWidgetInterface<IStringListControlData>(panel, widget);
    return strings != nullptr ? strings->GetIndex(text) : -1;
}

int32 GetWidgetIcon(IPanelControlData* panel, const WidgetID& widget)
{
    IControlView* view = FindPaletteWidget(panel, widget);
    return view != nullptr ? view->GetRsrcID() : 0;
}

void SetWidgetIcon(IPanelControlData* panel, const WidgetID& widget, int32 icon)
{
    // The icon is changed before the view is invalidated, so the redraw shows the new one.
    if (IControlView* view = FindPaletteWidget(panel, widget))
    {
        view->SetRsrcID(icon);
        view->Invalidate();
    }
}

void DoDialog(int32 rsrcID, uint32)
{
    InterfacePtr<IApplication> application = QueryApplication();
    InterfacePtr<IDialogMgr> dialogs(application, UseDefaultIID());
    if (dialogs == nullptr)
        return;
    // The dialog is looked up by the current locale, this plug-in's ID and the view resource type,
    // so rsrcID has to name a view resource of this plug-in.
    RsrcSpec spec(LocaleSetting::GetLocale(), kKxUIPluginID, kViewRsrcType, rsrcID);
    // The modal kind is what makes Open hold the caller until the user is done; code after
    // DoDialog may count on the dialog being closed.
    IDialog* dialog = dialogs->CreateNewDialog(spec, IDialog::kMovableModal);
    if (dialog != nullptr)
        dialog->Open();
}

namespace
{
// Only the guides the palette drew are replaced; the user's own guides stay.
DorvelOwnedGuides paletteGuides;
} // namespace

void DeletePaletteGuidesOutsideFront()
{
    DeleteOwnedGuidesOutside(GetFrontDocument(), paletteGuides);
}

// Guides left in other documents go first, even when nothing new is drawn afterwards. An early
// return then leaves the front document's earlier grid as it was.
void CreateGuides(int32 rows, int32 columns, PMReal horizontalGap, PMReal verticalGap)
{
    // The grid of the document in front replaces the one drawn in another document.
    DeletePaletteGuidesOutsideFront();
    IDocument* document = GetFrontDocument();
    // Not while a build or the refresh pass works on it (a script of it set the grid): the
    // build would take the guides for part of its cards.
    if (document == nullptr || DocumentUpdating::IsUpdating(::GetDataBase(document)))
        return;
    // A grid the fields cannot make, or finer than the page can show, is drawn as none.
    if (!GridCanBeDrawn(document, rows, columns, horizontalGap, verticalGap))
        rows = columns = 0;
    // Also called with 0 rows and 0 columns: the replace then takes away the palette's earlier
    // guides and draws none, so an undrawable grid does not leave the old one on the page.
    ReplaceOwnedGuidesCmd(document, rows, columns, horizontalGap, verticalGap, paletteGuides);
}
