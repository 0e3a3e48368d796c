/*
 * Routes a message from one of the palette's widgets to its action. HandleCommandButton first
 * serves the grid fields, step buttons and image button, which react to more than a press, then
 * looks the widget up among the plain command buttons and runs the matching case only when it was
 * pressed. The item updates check the front document and their list of items, then pass the work
 * to a remote object of the data plug-in. Selections, settings and the image path are shared with
 * the rest of the palette through globals.
 */
#include "KxUICommandButtons.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelDialogHandlers.h"
#include "DorvelHeldDocument.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "IKXSQLFacade.h"
#include "IKXSQLRemote.h"
#include "IQMSERemote.h"
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KeyStates.h"
#include "KxUICalcStyle.h"
#include "KxUICopyTextFrames.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIDesignBrowser.h"
#include "KxUIListBoxObserver.h"
#include "KxUIPalView.h"
#include "KxUISaveDesigns.h"
#include "KxUIWidgetFunctions.h"
#include "Utils.h"

#include <algorithm>
#include <iterator>

namespace
{
// Linked as the update reads it: the item names its record's key and its data source's
// settings (either alone links it to nothing the update can read).
bool IsLinked(const UIDRef& item)
{
    // Only the key and the settings decide; the other values are fetched because GetKXSQLData
    // returns them together.
    PMString carried, key, settings, objectSettings, buildOrder, date;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, date);
    return !key.IsEmpty() && !settings.IsEmpty();
}

// The list is taken by value because the caller's selection is const and releaseGroup works on
// this copy.
void UpdateSelectedItems(UIDList selection)
{
    IDocument* document = GetFrontDocument();
    if (document == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("update linked page items in"));
        return;
    }
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    // Created before the selection is tested, so without the data plug-in the button stays silent
    // and does not ask for a selection that could not be updated.
    if (remote == nullptr)
        return;
    if (selection.IsEmpty())
    {
        CAlert::InformationAlert("Select the linked page items to update.");
        return;
    }
    releaseGroup(selection);
    // The search ends at the first linked item, and one is enough: with five items of which the
    // third is linked, three are read and all five are passed on.
    bool linked = false;
    for (int32 i = 0; i < selection.Length() && !linked; ++i)
        linked = IsLinked(selection.GetRef(i));
    if (!linked)
    {
        CAlert::InformationAlert(
            "None of the selected page items is linked to a record: nothing was updated.");
        return;
    }
    remote->RemoteUpdateItemsInList(document, selection, false, PMString(), "Quillmark");
}

// The update-status rows whose record changed leave the list; of them only the rows that still
// stand for a live page item linked to the row's record are refreshed (a row may name an item
// deleted or relinked since). Nothing happens unless the list was made for the front document.
void UpdateListedItems()
{
    IDocument* document = GetFrontDocument();
    if (document == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("update linked page items in"));
        return;
    }
    IDataBase* database = ::GetDataBase(document);
    // UIDs mean something only within their own database, so rows made for another document must
    // not be looked up in this one.
    if (!IsUpdateStatusDataBase(database))
    {
        CAlert::InformationAlert("The update status list was not made for this document: show "
                                 "the Update Status mode again to list its changed records.");
        return;
    }
    // The rows are copied before GetAllListBoxItem runs, so the loop below goes through the list
    // as it stood before that call.
    const K2Vector<PMString> rows = GetListBoxRows();
    UIDList listed(database);
    GetAllListBoxItem(listed);
    UIDList items(database);
    for (const PMString& row : rows)
    {
        // A row counts only if it yields an item with a database and that item is among the listed
        // ones. Two rows for the same item add it once, so rows for items 12, 12 and 15, with 15
        // not listed, leave just 12.
        const UIDRef item = UpdateStatusRowItem(row);
        if (item.GetDataBase() != nullptr && listed.Contains(item.GetUID()) &&
            !items.Contains(item.GetUID()))
            items.Append(item.GetUID());
    }
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote == nullptr)
        return;
    if (items.Length() == 0)
    {
        CAlert::InformationAlert("The update status list names no linked page item whose record "
                                 "changed: nothing was updated.");
        return;
    }
    releaseGroup(items);
    remote->RemoteUpdateItemsInList(document, items, false, PMString(), "Quillmark");
}

// The front document's data tags shown (or highlighted) when they were not, and back.
void ToggleDataTags(bool highlight)
{
    IDocument* document = GetFrontDocument();
    if (document == nullptr)
    {
        CAlert::InformationAlert(
            NoDocumentSentence(highlight ? "highlight the data tags of" : "show the data tags of"));
        return;
    }
    Utils<IKXSQLFacade> facade;
    if (facade == nullptr)
        return;
    const UIDRef ref = ::GetUIDRef(document);
    // Any state other than 0 counts as on and is switched to 0.
    if (highlight)
        facade->SetTagHilited(ref, facade->GetTagHilited(ref) == 0 ? 1 : 0);
    else
        facade->SetTagDisplayed(ref, facade->GetTagDisplayed(ref) == 0 ? 1 : 0);
}

void ShowConnectionSettings()
{
    InterfacePtr<IQMSERemote> settings(CreateObject2<IQMSERemote>(kQMSERemoteBoss));
    if (settings != nullptr)
        settings->ShowPrefsDialog(kKxUIProduct);
    // Read after the dialog call so that the globals take up what was chosen there. This and the
    // emptying of ProjectList also happen when the dialog's object could not be created.
    GetSelectedSetting(kKxUIProduct, SelectedSettings, SyncPrefs);
    ProjectList.clear();
}

void DrawGridGuides()
{
    int32 rows = 3, columns = 3;
    PMReal horizontalGap = 0.0, verticalGap = 0.0;
    // Local strings receive the design choices, so drawing guides leaves the palette's selection
    // globals untouched.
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
    // Tests a range, so the four step ids must stay consecutive; an id placed between them would
    // be treated as a step button too.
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
    // The grid's step buttons, like its fields, and the image button act on every message; a
    // press with no document open has no page to draw the guides on, and says so.
    if (IsGridStepButton(widget))
    {
        if (message == kTrueStateMessage && GetFrontDocument() == nullptr)
            CAlert::InformationAlert(NoDocumentSentence("draw the grid's guides in"));
        else
            DrawGridGuides();
        return true;
    }
    if (widget == kKxUIChooseImageWidgetID)
    {
        // The path is kept in the global that CreateCalcStyle writes as field 1 of the next saved
        // style.
        DorvelSelectFile(myImageNameAndPath, "IMAGE");
        return true;
    }
    const bool pressed = message == kTrueStateMessage;
    // This table and the switch below must name the same widgets: an id only in the table would be
    // claimed without doing anything, and a case only in the switch would never be reached.
    const WidgetID buttons[] = {
        kKxUISaveCatWidgetID,        kKxUISaveItemWidgetID,         kKxUISavePageWidgetID,
        kKxUISaveTemplateWidgetID,   kKxUISaveCalcStyleWidgetID,    kKxUIUpdateSelectedWidgetID,
        kKxUISettingsButtonWidgetID, kKxUIGridDialogButtonWidgetID, kKxUICopyToNextLayerWidgetID,
        kKxUIUpdateListedWidgetID,   kKxUIShowTagsWidgetID,         kKxUIHiliteTagsWidgetID};
    if (std::find(std::begin(buttons), std::end(buttons), widget) == std::end(buttons))
        return false;
    // Other messages of these buttons are claimed too, so the caller learns that the widget
    // belongs here although nothing is run.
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
        ShowConnectionSettings();
        break;
    case kKxUIUpdateListedWidgetID.Get():
        UpdateListedItems();
        break;
    case kKxUIShowTagsWidgetID.Get():
        ToggleDataTags(false);
        break;
    case kKxUIHiliteTagsWidgetID.Get():
        ToggleDataTags(true);
        break;
    case kKxUIGridDialogButtonWidgetID.Get():
        // With Shift held the press is still claimed, but the dialog does not open.
        if (!IsShiftKeyPressed())
            DoDialog(kKxUIGridDialogRsrcID);
        break;
    case kKxUICopyToNextLayerWidgetID.Get():
        CopyTextFramesToNextLayer();
        break;
    }
    return true;
}
