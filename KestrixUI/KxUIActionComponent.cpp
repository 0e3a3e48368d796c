#include "KxUIActionComponent.h"

#include "CActionComponent.h"
#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelHeldDocument.h"
#include "DorvelTextHandlers.h"
#include "DorvelWebHost.h"
#include "IActionIDToUIDData.h"
#include "IControlView.h"
#include "IKXSQLRemote.h"
#include "IKxUISuite.h"
#include "IQMSERemote.h"
#include "IStringListControlData.h"
#include "ISelectionManager.h"
#include "ImplementationFactory.h"
#include "KXSQLUIGetSetPrefs.h"
#include "KxUIDynamicMenu.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIDesignBrowser.h"
#include "KxUIMain.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPageList.h"
#include "KxUIWidgetFunctions.h"
#include "OpenURL.h"
#include "Utils.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
bool IsFixedAction(const ActionID& action)
{
    for (const ActionID& fixed :
         {kKxUIAboutActionID, kKxUIRefreshListsActionID, kKxUIFAQActionID, kKxUIManualActionID,
          kKxUISampleIfActionID, kKxUISampleFormatActionID, kKxUISampleTableActionID,
          kKxUIWriteBackActionID, kKxUIEvenPagesActionID, kKxUIOddPagesActionID})
        if (action == fixed)
            return true;
    return false;
}
} // namespace

PMString SampleTextOfAction(const ActionID& action)
{
    switch (action.Get())
    {
    case kKxUISampleIfActionID.Get():
        return "<KXIF>'test'=='test2','right','wrong'</KXIF>";
    case kKxUISampleFormatActionID.Get():
        return "<KXFM>'1234567','###-###-###'</KXFM>";
    case kKxUISampleTableActionID.Get():
        return "<KXTB TableStyle=\"your table style\" HeaderRow=\"true\" FooterRow=\"true\">your "
               "data</KXTB>";
    default:
        return PMString();
    }
}

void RefreshPaletteLists(IPanelControlData* panel)
{
    for (const int32 widget : {0xAFE02, 0xAFE18, 0xAFE3A, 0xAFEA4})
        MaintainAnyDropLists(DesignPath, widget, PMString(), panel);
    MaintainAnyDropLists(InDesignTemplatePath, 0xAFE23, PMString(), panel);
    PMString scripts;
    FindAnyDropListContent(ScriptPath, scripts, 0xAFEEC);
    PMString list("None\r-\r");
    list.Append(scripts);
    FillTextInDropList(list, 0xAFEEC, PMString(), panel);
}

namespace
{
constexpr int32 kRefreshedLists[] = {0xAFE02, 0xAFE18, 0xAFE3A, 0xAFEA4, 0xAFE23, 0xAFEEC};

// The entries of the lists that a refresh fills, one after another (a CR after each, a TAB
// after each list): what the lists show, apart from their choices.
std::u16string ListEntries(IPanelControlData* panel)
{
    std::u16string entries;
    for (const int32 widget : kRefreshedLists)
    {
        InterfacePtr<IStringListControlData> strings(
            FindPaletteWidget(panel, WidgetID(widget)), UseDefaultIID());
        for (int32 i = 0; strings != nullptr && i < strings->Length(); ++i)
            entries += strings->GetString(i).GetUTF16String() + u'\r';
        entries += u'\t';
    }
    return entries;
}

// Why a folder of the project settings gives its lists nothing: not set (only the design folder
// must be), missing or a file; empty when it is a folder.
std::string FolderProblem(const PMString& folder, const char* kind, bool required)
{
    if (folder.empty())
        return required ? std::string("the project settings name no ") + kind + " folder"
                        : std::string();
    const std::filesystem::path path(folder.GetUTF8String());
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return std::string();
    return std::string("the ") + kind + " folder \"" + folder.GetUTF8String() + "\" " +
           (std::filesystem::exists(path, error) ? "is a file, not a folder" : "does not exist");
}

// The menu's Refresh Lists: the palette's lists are filled again from the folders, and what
// would leave the user looking at lists that did not change is told: the palette not shown,
// a folder that lists nothing, or folders that hold what the lists showed.
void RefreshListsAsked(IPanelControlData* panel)
{
    InterfacePtr<IControlView> view(panel, UseDefaultIID());
    if (view == nullptr || !view->IsVisible())
    {
        CAlert::InformationAlert("The catalogue palette is not shown: its lists are filled from "
                                 "the project's folders when it is shown.");
        return;
    }
    const std::u16string before = ListEntries(panel);
    RefreshPaletteLists(panel);
    std::string problems;
    for (const std::string& problem :
         {FolderProblem(DesignPath, "design", true),
          FolderProblem(InDesignTemplatePath, "template", false),
          FolderProblem(ScriptPath, "script", false)})
        if (!problem.empty())
            problems += (problems.empty() ? "" : "; ") + problem;
    if (!problems.empty())
        CAlert::InformationAlert(PMString("The palette's lists were read again, but " + problems +
                                          "."));
    else if (ListEntries(panel) == before)
        CAlert::InformationAlert("The palette's lists were read again: the design, template and "
                                 "script folders hold the same files as before.");
}
} // namespace

class KxUIActionComponent : public CActionComponent
{
public:
    using CActionComponent::CActionComponent;

    void DoAction(IActiveContext* context, ActionID action, GSysPoint, IPMUnknown*) override
    {
        InterfacePtr<IPanelControlData> panel = QueryPalettePanel();
        switch (action.Get())
        {
        case kKxUIAboutActionID.Get():
            DoAbout();
            break;
        case kKxUIRefreshListsActionID.Get():
            ProjectList.clear();
            RefreshListsAsked(panel);
            break;
        case kKxUIFAQActionID.Get():
            OpenURLInDefaultBrowser(DorvelWebPage("faq.php?jobID=KXSU"));
            break;
        case kKxUIManualActionID.Get():
            OpenURLInDefaultBrowser(DorvelWebPage("manual.php?lang=UK&jobID=KXSU&task=LIST"));
            break;
        case kKxUISampleIfActionID.Get():
        case kKxUISampleFormatActionID.Get():
        case kKxUISampleTableActionID.Get():
            DoHandleStaticMenu(action);
            break;
        case kKxUIWriteBackActionID.Get():
            // Without a front document there is nothing to write back: the action does nothing.
            if (IDocument* document = GetFrontDocument())
            {
                InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
                if (remote != nullptr)
                    remote->ExportTextAllFrames(document);
            }
            break;
        case kKxUIEvenPagesActionID.Get():
        case kKxUIOddPagesActionID.Get():
            if (panel != nullptr)
            {
                ApplyEvenOddPages(panel, action == kKxUIEvenPagesActionID ? 0 : 1);
                CreateStringListData(PageList);
            }
            break;
        default:
            if (DoHandleDynamic(context, action) && panel != nullptr)
                RefreshPaletteLists(panel);
            break;
        }
    }

    // The fixed actions are always enabled; a Projects entry is checked when it is the
    // selected setting; actions without an entry are disabled.
    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint,
                            IPMUnknown*) override
    {
        if (list == nullptr)
            return;
        int32 selected = -1;
        const int32 lines = CountNumber(ProjectList, PlatformChar('\r')) + 1;
        for (int32 i = 1; i <= lines; ++i)
            if (myGetLine(ProjectList, PlatformChar('\r'), i) == SelectedSettings)
                selected = i;
        InterfacePtr<IActionIDToUIDData> table(this, UseDefaultIID());
        for (int32 k = 0; k < list->Length(); ++k)
        {
            const ActionID action = list->GetNthAction(k);
            if (IsFixedAction(action))
            {
                list->SetNthActionState(k, kEnabledAction);
                continue;
            }
            if (table == nullptr)
                continue;
            const uint32 number = table->GetUID(action);
            int16 state = kDisabled_Unselected;
            if (number != IActionIDToUIDData::kInvalidNumber)
                state = int32(number) == selected ? int16(kEnabledAction | kSelectedAction)
                                                  : int16(kEnabledAction);
            list->SetNthActionState(k, state);
        }
    }

private:
    static void DoAbout()
    {
        CAlert::InformationAlert("KestrixUI 1.0\rThe Kestrix catalogue palette.\r\xC2\xA9 Dorvel");
    }

    static void DoHandleStaticMenu(const ActionID& action)
    {
        const PMString text = SampleTextOfAction(action);
        if (GetFrontDocument() == nullptr)
        {
            CAlert::InformationAlert(NoDocumentSentence("insert the sample code in"));
            return;
        }
        Utils<ISelectionUtils> selection;
        InterfacePtr<IKxUISuite> suite(selection ? selection->QuerySuite<IKxUISuite>() : nullptr);
        // The sample goes into text only: at the insertion point, or over the text selected.
        // A layout selection (or none) has no place for it, and the action would do nothing
        // without a word.
        if (suite == nullptr || suite->CanDoSomething() != 1)
        {
            CAlert::InformationAlert("Click into the text where the sample code goes.");
            return;
        }
        int32 start = 0, length = 0;
        suite->GetTextSelectionRange(start, length, text);
    }

    // A Projects entry: the chosen setting (or, through "Project Settings..", the one the dialog
    // leaves selected) becomes the suite's selection and is loaded. False when the action has
    // no entry: nothing is selected or written then.
    bool DoHandleDynamic(IActiveContext* context, const ActionID& action)
    {
        InterfacePtr<IActionIDToUIDData> table(this, UseDefaultIID());
        if (context == nullptr || table == nullptr)
            return false;
        const uint32 number = table->GetUID(action);
        if (number == IActionIDToUIDData::kInvalidNumber)
            return false;
        PMString entry = myGetLine(ProjectList, PlatformChar('\r'), int32(number));
        if (entry.empty())
            return false;
        if (entry == PMString("Project Settings.."))
        {
            InterfacePtr<IQMSERemote> settings(CreateObject2<IQMSERemote>(kQMSERemoteBoss));
            if (settings != nullptr)
                settings->ShowPrefsDialog(kKxUIProduct);
            GetSelectedSetting(kKxUIProduct, SelectedSettings, SyncPrefs);
            ProjectList.clear();
        }
        else
        {
            SelectedSettings = entry;
        }
        ChangeSelectedSettingsToPrefs(kKxUIProduct, SelectedSettings, SyncPrefs);
        if (SyncPrefs)
        {
            ChangeSelectedSettingsToPrefs("Quillmark", SelectedSettings, true);
            redrawPal();
        }
        GetPrefSettings(SelectedSettings, kKxUIProduct);
        return true;
    }
};

CREATE_PMINTERFACE(KxUIActionComponent, kKxUIActionComponentImpl)
