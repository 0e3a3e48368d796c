/*
 * Puts build labels on page items and attaches or removes the adornment that goes with them,
 * changing the items through commands. Writing a label fills the data carried by the label command
 * and processes it; a preview label is then noted as placed. Showing and hiding share one path and
 * differ just in the command class: it walks the front document's spreads page by page and hands
 * the items of each page to a helper that processes one adornment command.
 */
#include "KxMainLabels.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IClassIDData.h"
#include "IDocument.h"
#include "IKestrixLblData.h"
#include "ILayoutControlData.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KxMainID.h"
#include "KxMainPreviewFrames.h"
#include "Utils.h"

namespace
{

constexpr int32 kLabelWidth = 60;
constexpr int32 kLabelSize = 12;
constexpr int16 kLabelVisible = 1;

// Serves adding and removing alike: commandClass decides which, and the class ID set on the
// command names the adornment concerned.
void ProcessAdornmentCommand(ClassID commandClass, const UIDList& items)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (command == nullptr)
        return;
    command->SetItemList(items);
    InterfacePtr<IClassIDData> adornment(command, UseDefaultIID());
    if (adornment != nullptr)
        adornment->Set(kKestrixLblAdornmentBoss);
    CmdUtils::ProcessCommand(command);
}

void ChangeFrontDocumentAdornments(ClassID commandClass, const char* stepName)
{
    Utils<ILayoutUIUtils> layout;
    IDocument* document = layout != nullptr ? layout->GetFrontDocument() : nullptr;
    if (document == nullptr)
        return;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ILayoutControlData> view(layout->QueryFrontLayoutData());
    if (spreads == nullptr || view == nullptr)
        return;
    IDataBase* dataBase = ::GetDataBase(document);
    // Each page below gets its own command, and the sequence joins them into one undo step. It is
    // opened after the early returns and closed after the loops, so a return added in between
    // would leave it open.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName(stepName);
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s)
    {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        if (spread == nullptr)
            continue;
        for (int32 p = 0; p < spread->GetNumPages(); ++p)
        {
            UIDList items(dataBase);
            spread->GetItemsOnPage(p, &items, kFalse, kTrue, kTrue);
            ProcessAdornmentCommand(commandClass, items);
        }
    }
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}

} // namespace

void InsertPersistentDataOneObject(const UIDRef& item, PMString label)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kKestrixLblCmdBoss));
    if (command == nullptr)
        return;
    command->SetItemList(UIDList(item));
    InterfacePtr<IKestrixLblData> data(command, UseDefaultIID());
    if (data == nullptr)
    {
        CAlert::WarningAlert("FrameLabelDlgController::ApplyFields: labelData invalid");
        return;
    }
    data->Set(label, kLabelWidth, kLabelSize, kLabelVisible);
    // The item is noted as a placed preview only once the command has succeeded, so a failed label
    // leaves no note behind.
    if (CmdUtils::ProcessCommand(command) == kSuccess && IsPreviewItemLabel(label))
        NotePreviewPlaced(item);
}

void ShowBuiltOrderPersist(UIDList items)
{
    ProcessAdornmentCommand(kAddPageItemAdornmentCmdBoss, items);
}

void ShowPersistDataCmd()
{
    ChangeFrontDocumentAdornments(kAddPageItemAdornmentCmdBoss, "Show Kestrix Tags");
}

void HidePersistDataCmd()
{
    ChangeFrontDocumentAdornments(kRemovePageItemAdornmentCmdBoss, "Hide Kestrix Tags");
}
