/*
 * Carries values between the dialog's widgets and plain structures, looking widgets up by ID each
 * time instead of holding on to them. SetPrefsToPalette writes the settings, switches the visible
 * widgets to the connection mode, gathers groups and sub-folders from disk or job server and fills
 * both drop-downs. GetPrefsFromPalette reads the values back, and GetListInfoFromPalette does the
 * same for the merge field being edited. The setters skip a missing widget, whereas the two
 * readers return false for a missing text widget.
 */
#include "KxULGetSetDialog.h"

#include "CAlert.h"
#include "DorvelTextHandlers.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "KxULDroplist.h"
#include "KxULFindClientGroups.h"
#include "KxULID.h"

namespace
{

// The depth given to FindWidget, large enough to reach widgets nested in groups of the panel.
constexpr int32 kWholeTree = 9999;

IControlView* Find(IPanelControlData* panel, const WidgetID& widget)
{
    return panel != nullptr ? panel->FindWidget(widget, kWholeTree) : nullptr;
}

bool ReadText(IPanelControlData* panel, const WidgetID& widget, PMString& out)
{
    // QueryTextControlData returns a pointer that already carries a reference; the InterfacePtr
    // takes it over and releases it on leaving. On failure out keeps its old value.
    InterfacePtr<ITextControlData> text(QueryTextControlData(widget, panel));
    if (text == nullptr)
        return false;
    out = text->GetString();
    return true;
}

} // namespace

ITextControlData* QueryTextControlData(const WidgetID& widget, IPanelControlData* panel)
{
    IControlView* view = Find(panel, widget);
    if (view == nullptr)
        return nullptr;
    InterfacePtr<ITextControlData> text(view, UseDefaultIID());
    // forget() gives up the pointer without releasing it, so the reference passes to the caller,
    // who must release it. Returning text.get() would hand out a reference already released here.
    return text.forget();
}

InterfacePtr<IStringListControlData> QueryStringList(const WidgetID& widget,
                                                     IPanelControlData* panel)
{
    return InterfacePtr<IStringListControlData>(Find(panel, widget), UseDefaultIID());
}

ITriStateControlData::TriState GetTriState(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITriStateControlData> state(Find(panel, widget), UseDefaultIID());
    return state != nullptr ? state->GetState() : ITriStateControlData::kUnselected;
}

void SetTriState(IPanelControlData* panel, const WidgetID& widget, bool selected, bool16 notify)
{
    InterfacePtr<ITriStateControlData> state(Find(panel, widget), UseDefaultIID());
    if (state != nullptr)
        state->SetState(selected ? ITriStateControlData::kSelected
                                 : ITriStateControlData::kUnselected,
                        kTrue, notify);
}

void SetText(IPanelControlData* panel, const WidgetID& widget, const PMString& value, bool16 notify)
{
    InterfacePtr<ITextControlData> text(QueryTextControlData(widget, panel));
    if (text != nullptr)
        text->SetString(value, kTrue, notify, notify);
}

void ShowModeWidgets(IPanelControlData* panel, bool fileMode)
{
    for (const WidgetID& widget : {kKxULWorkspaceFileWidgetID, kKxULWorkspaceFolderButtonWidgetID})
        if (IControlView* view = Find(panel, widget))
            view->Show(fileMode ? kTrue : kFalse);
    // The template check box belongs to Http mode, so it is hidden together with the address and
    // port in File mode.
    for (const WidgetID& widget :
         {kKxULWorkspaceHttpWidgetID, kKxULWorkspacePortWidgetID, kKxULSendTemplateWidgetID})
        if (IControlView* view = Find(panel, widget))
            view->Show(fileMode ? kFalse : kTrue);
}

bool GetPrefsFromPalette(IPanelControlData* panel, DialogValues& values)
{
    const std::pair<WidgetID, PMString*> texts[] = {
        {kKxULWorkspaceFileWidgetID, &values.workspaceFile},
        {kKxULWorkspaceHttpWidgetID, &values.workspaceHttp},
        {kKxULWorkspacePortWidgetID, &values.workspacePort},
        {kKxULClientGroupWidgetID, &values.clientGroup},
        {kKxULSubFolderWidgetID, &values.subFolder},
        {kKxULUserNameWidgetID, &values.userName},
        {kKxULUserPasswordWidgetID, &values.userPassword},
    };
    for (const auto& [widget, value] : texts)
        if (!ReadText(panel, widget, *value))
            return false;
    // GetTriState answers "unselected" for an absent widget, so presence has to be tested first.
    // Without this test a missing connection button would read as "Http" and the missing check
    // boxes as switched off.
    if (Find(panel, kKxULConnectTypeWidgetID) == nullptr ||
        Find(panel, kKxULFullPreviewWidgetID) == nullptr ||
        Find(panel, kKxULSendTemplateWidgetID) == nullptr)
        return false;
    // One button of the pair decides the mode; the Http button is not consulted. SetPrefsToPalette
    // therefore has to set the two to opposite states.
    values.connectType =
        GetTriState(panel, kKxULConnectTypeWidgetID) != ITriStateControlData::kUnselected ? "File"
                                                                                          : "Http";
    values.fullPreview =
        GetTriState(panel, kKxULFullPreviewWidgetID) != ITriStateControlData::kUnselected;
    values.sendTemplate =
        GetTriState(panel, kKxULSendTemplateWidgetID) != ITriStateControlData::kUnselected;
    const std::pair<WidgetID, PMString*> jobTexts[] = {
        {kKxULJobNameWidgetID, &values.jobName},
        {kKxULJobDescriptionWidgetID, &values.jobDescription},
        {kKxULJobHeightWidgetID, &values.jobHeight},
        {kKxULJobWidthWidgetID, &values.jobWidth},
    };
    for (const auto& [widget, value] : jobTexts)
        if (!ReadText(panel, widget, *value))
            return false;
    return true;
}

void SetPrefsToPalette(IPanelControlData* panel, const UploadSettings& settings)
{
    if (panel == nullptr)
        return;
    // SetText and SetTriState notify observers here by their default argument, unlike the
    // connection buttons below, which are set silently.
    SetText(panel, kKxULWorkspaceFileWidgetID, settings.workspaceFile);
    SetText(panel, kKxULWorkspaceHttpWidgetID, settings.workspaceHttp);
    SetText(panel, kKxULWorkspacePortWidgetID, settings.workspacePort);
    SetText(panel, kKxULUserNameWidgetID, settings.userName);
    SetText(panel, kKxULUserPasswordWidgetID, settings.userPassword);
    SetTriState(panel, kKxULFullPreviewWidgetID, settings.fullPreview);
    SetTriState(panel, kKxULSendTemplateWidgetID, settings.sendTemplate);

    PMString groups, subFolders;
    if (settings.connectType == PMString("File"))
    {
        // Set with kFalse so that observers do not react to the mode change; this function
        // switches the visible widgets and fills the lists itself.
        SetTriState(panel, kKxULConnectTypeWidgetID, true, kFalse);
        SetTriState(panel, kKxULConnectHttpWidgetID, false, kFalse);
        ShowModeWidgets(panel, true);
        FindClientGroupsFolders(groups, settings.workspaceFile, PMString());
        // The separator must come before the group name: "/w" and "G" give "/w/G", below which the
        // Jobs folder is then searched.
        PMString groupFolder = WithSeparator(settings.workspaceFile);
        groupFolder += settings.clientGroup;
        FindClientSubGroupsFolders(subFolders, groupFolder);
    }
    else if (settings.connectType == PMString("Http"))
    {
        SetTriState(panel, kKxULConnectTypeWidgetID, false, kFalse);
        SetTriState(panel, kKxULConnectHttpWidgetID, true, kFalse);
        // JobServerProblem accepts an empty address, so it is tested separately; with no address
        // nothing is asked and no alert appears. A refused address or port leaves both lists
        // empty, yet the Http widgets are still shown below.
        if (!settings.workspaceHttp.empty() &&
            !TellJobServerProblem(settings.workspaceHttp, settings.workspacePort))
        {
            FindClientGroupsFoldersHttp(groups, settings.workspaceHttp, settings.workspacePort,
                                        GroupListQuery(settings.userName, settings.userPassword));
            // An empty group answer saves the second request, which would ask for the sub-folders
            // of the saved client group.
            if (!groups.empty())
                FindClientGroupsFoldersHttp(subFolders, settings.workspaceHttp,
                                            settings.workspacePort,
                                            SubFolderListQuery(settings.clientGroup));
        }
        ShowModeWidgets(panel, false);
    }
    // The lists are split at CR, so "<br>" separators have to be turned into CR first:
    // "A<br>B<br>" becomes "A\rB\r" and fills two entries, the blank last line being skipped. With
    // an unknown connection type both lists are still empty here, and the drop-downs are emptied.
    groups = myReplace(groups, "<br>", "\r");
    subFolders = myReplace(subFolders, "<br>", "\r");
    // The temporary InterfacePtr lives until the whole call has ended, so the raw pointer from
    // get() stays valid inside it. Storing that pointer for later use would not be covered.
    FillTextInDropList(groups, QueryStringList(kKxULClientGroupWidgetID, panel).get(),
                       settings.clientGroup);
    FillTextInDropList(subFolders, QueryStringList(kKxULSubFolderWidgetID, panel).get(),
                       settings.subFolder);
}

bool GetListInfoFromPalette(IPanelControlData* panel, PMString& name, PMString& data,
                            PMString& sort, PMString& maxCharacters, PMString& hidden)
{
    // Reading stops at the first missing widget, with the outputs before it already overwritten,
    // so a caller must not use them after false.
    if (!ReadText(panel, kKxULMergeFieldListWidgetID, name) ||
        !ReadText(panel, kKxULFieldDataWidgetID, data) ||
        !ReadText(panel, kKxULFieldSortWidgetID, sort) ||
        !ReadText(panel, kKxULFieldMaxCharactersWidgetID, maxCharacters))
        return false;
    // The flag is kept as text because the table stores the hidden values as a line list like the
    // others; any state but unselected counts as hidden.
    hidden = GetTriState(panel, kKxULFieldHiddenWidgetID) != ITriStateControlData::kUnselected
                 ? "kTrue"
                 : "kFalse";
    return true;
}
