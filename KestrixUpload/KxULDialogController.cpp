// The upload dialog's controller: fills the dialog when it opens (settings, the palette's
// choice, the merge fields of the design placed for a moment), refuses settings that the
// settings file cannot hold, a workspace folder that is not there and a client group or
// sub-folder that names no job folder, and runs the upload when the user confirms.

#include "CAlert.h"
#include "CDialogController.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "IKXSQLRemote.h"
#include "IKxUIMain.h"
#include "ILayoutControlData.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLID.h"
#include "KXSQLSharedUtils.h"
#include "KxULDetectMergeFields.h"
#include "KxULDroplist.h"
#include "KxULFindClientGroups.h"
#include "KxULGetSetDialog.h"
#include "KxULGlobals.h"
#include "KxULID.h"
#include "KxULUpload.h"
#include "Utils.h"

namespace
{

// The scripts of the placed items: value 14 of each item's object settings, last item first.
void CollectUsedScripts(const UIDList& items)
{
    UsedScriptList.clear();
    for (int32 i = items.Length(); i-- > 0;)
    {
        const PMString objectSettings = ItemDataField(items.GetRef(i), 3);
        const PMString script = myGetLine(objectSettings, PlatformChar(';'), 14);
        if (script.empty())
            continue;
        if (!UsedScriptList.empty())
            UsedScriptList += "\r";
        UsedScriptList += script;
    }
}

// Places the design in the front document, finds its merge fields and scripts and rolls the
// placement back: the document's content, modified flag and undo steps stay as they were.
void DetectDesignFields(const UIDRef& spread)
{
    InterfacePtr<IKXSQLRemote> linked(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    PMReal left = 0, top = 0;
    DorvelFindInfoInSnippet(PopFullItemSelection, left, top);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    UIDList placed(spread.GetDataBase());
    if (linked != nullptr)
        linked->RemoteImportToElement(spread, PopFullItemSelection, placed, left, top, 1);
    releaseGroup(placed);
    CollectUsedScripts(placed);
    DetectMergeFields(placed, MergeTextNameList, MergeImageNameList, MergeBarNameList,
                      MergeButtonNameList);
    CmdUtils::AbortCommandSequence(sequence);
}

WidgetID WidgetOfSetting(const PMString& key)
{
    const std::pair<const char*, WidgetID> widgets[] = {
        {"WorkspaceFile", kKxULWorkspaceFileWidgetID},
        {"WorkspaceHttp", kKxULWorkspaceHttpWidgetID},
        {"WorkspacePort", kKxULWorkspacePortWidgetID},
        {"ClientGroup", kKxULClientGroupWidgetID},
        {"SubFolder", kKxULSubFolderWidgetID},
        {"UserName", kKxULUserNameWidgetID},
        {"UserPassword", kKxULUserPasswordWidgetID}};
    for (const auto& [name, widget] : widgets)
        if (key == PMString(name))
            return widget;
    return kKxULDialogWidgetID;
}

} // namespace

class KxULDialogController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ClearMergeFieldTable();
        ForgetToldJobServerProblem();
        SetPrefsToPalette(panel.get(), ReadUploadSettings(UploadSettingsPath()));

        InterfacePtr<IKxUIMain> palette(CreateObject2<IKxUIMain>(kKxUIMainBoss));
        if (palette != nullptr)
            palette->GetUploadData(PopFullItemSelection, DocName, nAntalV, nAntalH, nColumnsGutter,
                                   nRowsGutter, ScriptPath);

        Utils<ILayoutUIUtils> layoutUtils;
        if (layoutUtils == nullptr || layoutUtils->GetFrontDocument() == nullptr)
            return;
        InterfacePtr<ILayoutControlData> layout(layoutUtils->QueryFrontLayoutData());
        if (layout == nullptr)
            return;
        DetectDesignFields(layout->GetSpreadRef());
        for (int kind = 0; kind < kMergeKindCount; ++kind)
            CleanForDuplicate(MergeKindAt(kind).names);

        OldSelection = myGetLine(MergeTextNameList, PlatformChar('\r'), 1);
        InterfacePtr<IStringListControlData> fields =
            QueryStringList(kKxULMergeFieldListWidgetID, panel.get());
        FillTextInDropList(MergeFieldListText(), fields.get(), PMString());
        InterfacePtr<IDropDownListController> chooser(fields, UseDefaultIID());
        if (chooser != nullptr && fields->Length() > 0)
            chooser->Select(0, kTrue, kFalse);
        SetText(panel.get(), kKxULJobNameWidgetID,
                RemoveExtention(ExtractImageNameFromPath(PopFullItemSelection)));
    }

    // Settings that the settings file cannot hold are refused before anything is done.
    WidgetID ValidateDialogFields(IActiveContext* context) override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        DialogValues values;
        if (GetPrefsFromPalette(panel.get(), values))
        {
            const PMString key = FirstUnstorableSetting(values);
            if (!key.empty())
            {
                CAlert::InformationAlert(
                    PMString("The setting " + key.GetUTF8String() +
                             " holds a character that the upload settings file cannot store "
                             "(Windows-1252). Please change it."));
                return WidgetOfSetting(key);
            }
            // Refused while the dialog is open, so the job data typed is not lost.
            // Told once for the values typed: OK after a refresh that told it only keeps the
            // dialog open on the field.
            if (values.connectType == PMString("Http") &&
                TellJobServerProblem(values.workspaceHttp, values.workspacePort))
                return JobServerPort(values.workspacePort) == 0 ? kKxULWorkspacePortWidgetID
                                                                : kKxULWorkspaceHttpWidgetID;
            if (values.connectType != PMString("Http"))
                if (const PMString problem = WorkspaceFolderProblem(values.workspaceFile);
                    !problem.empty())
                {
                    CAlert::InformationAlert(problem);
                    return kKxULWorkspaceFileWidgetID;
                }
            if (const PMString problem = JobFolderNamesProblem(values); !problem.empty())
            {
                CAlert::InformationAlert(problem);
                return IsAllowedClientGroup(values) ? kKxULSubFolderWidgetID
                                                    : kKxULClientGroupWidgetID;
            }
        }
        return CDialogController::ValidateDialogFields(context);
    }

    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ApplyUpload(panel.get());
    }
};

CREATE_PMINTERFACE(KxULDialogController, kKxULDialogControllerImpl)
