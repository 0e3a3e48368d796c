/*
 * Moves the front document's linked items to the connection shown in the dialog. The dialog is
 * read into the settings globals and checked, then the document's items are gathered and counted,
 * and after a question the linked-record plug-in is asked to make the change. The settings string
 * and the mode are both fixed before the question, so what the user agrees to is what is carried
 * out.
 */
#include "QMSERelink.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelHeldDocument.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "ILayoutControlData.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"
#include "KeyStates.h"
#include "QMSEDoDialog.h"
#include "QMSEGetSetPrefs.h"
#include "QMSEMaintainDropList.h"
#include "TextExcerpt.h"
#include "Utils.h"

#include <array>
#include <string>

namespace
{

// What a relink mode moves of each item's settings (the linked-record plug-in's modes 1 to 4;
// mode 0 moves the whole setting), told under the question.
constexpr std::array<const char*, 5> kModeMoves = {
    "",
    "Shift is held: only their connection moves (server, port, user, password, database, table, "
    "ID field, connection type, ODBC data source, file base, data query and pre-script).",
    "Option is held: only their grouping moves (grouping field and group contents).",
    "Command is held: only their word-styling file, design and script folders, pre-script and "
    "post-script move.",
    "Command and Shift are held: only their word-styling file and date field move.",
};

} // namespace

// Later tests override earlier ones, so Command wins over Option and Option over Shift. Shift with
// Option gives 2, because the 1 is overwritten; all three keys give 4, because the Command branch
// looks at Shift again.
int32 RelinkModeFromKeys()
{
    int32 mode = IsShiftKeyPressed() ? 1 : 0;
    if (IsOptionAltKeyPressed())
        mode = 2;
    if (IsCommandKeyPressed())
        mode = IsShiftKeyPressed() ? 4 : 3;
    return mode;
}

void RelinkFrontDocument(IPanelControlData* panel)
{
    // Has to come first: SettingsProblem and CreateDBInfo work on the globals filled here, not on
    // the widgets.
    GetPrefFromUI(panel, SelectedSettings, SyncPrefs);
    if (const PMString problem = SettingsProblem(SelectedSettings); !problem.empty())
    {
        ShowProblem(problem);
        return;
    }
    PMString settings;
    CreateDBInfo(settings);
    Utils<ILayoutUIUtils> layout;
    IDocument* document = layout != nullptr ? layout->GetFrontDocument() : nullptr;
    if (document == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("relink"));
        return;
    }
    // Read before the question opens, since the keys may be released by the time it is answered.
    const int32 mode = RelinkModeFromKeys();
    IDataBase* db = document->GetDocumentDataBase();
    UIDList items(db);
    GetUpdatePageItemList(db, items);
    releaseGroup(items);
    int32 linked = 0;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        PMString carried, key, stored, objects, order, date;
        GetKXSQLData(items.GetRef(i), carried, key, stored, objects, order, date);
        // Items with no stored settings stay in the list; only the count told to the user leaves
        // them out.
        linked += stored.empty() ? 0 : 1;
    }
    const std::string documentName = kx::Excerpt(document->GetDocumentName().GetUTF8String());
    if (linked == 0)
    {
        CAlert::InformationAlert(
            PMString("\"" + documentName + "\" has no linked items to relink."));
        return;
    }
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote == nullptr)
        return;
    std::string question = "Move the " + std::to_string(linked) + " linked items of \"" +
                           documentName + "\" to the settings shown?";
    if (const std::string moves = kModeMoves.at(std::size_t(mode)); !moves.empty())
        question += "\r" + moves;
    const DorvelHeldDocument held(document);
    // 2 is the second button, "No".
    if (CAlert::ModalAlert(PMString(question), "Yes", "No", "", 1, 2) == 2)
        return;
    // The question may have closed the document or deleted items.
    document = held.Get();
    if (document == nullptr)
    {
        CAlert::InformationAlert(
            held.GoneSentence("the question was open", "nothing was relinked"));
        return;
    }
    items = held.LiveItems(items);
    // Without a sequence the change still runs, but it is not named or grouped as one undo step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Change Database Settings");
    remote->RemoteChangeDatabaseSettingToNewDatabaseSettings(document, items, settings, mode);
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}
