/*
 * Moves a page item from the layout into a story's text with three commands run in one sequence:
 * detach the item, insert an anchor character, then bind the item to that character. Each step
 * reports an error code, and the first failure aborts the sequence, which takes back the steps
 * already made.
 */
#include "KXSQLChangeToInline.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "ICommandData.h"
#include "IGeometry.h"
#include "IInlineData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "KXSQLFacadeUtils.h"

#include <memory>

namespace
{

ErrorCode RemoveFromLayout(const UIDRef& item)
{
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
    if (remove == nullptr)
        return kFailure;
    remove->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(remove);
}

ErrorCode InsertAnchor(ITextModel* story, int32 position)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return kFailure;
    WideString anchor;
    anchor.Append(UTF32TextChar(kTextChar_Inline));
    return CmdUtils::ProcessCommandAndRelease(
        commands->InsertCmd(position, std::make_shared<WideString>(anchor)));
}

// Position must already hold the character InsertAnchor put there. The range starts and ends at
// position, and the story is the command's item, while the page item travels as UID data.
ErrorCode Anchor(const UIDRef& story, int32 position, const UIDRef& item)
{
    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
    InterfacePtr<IRangeData> range(change, UseDefaultIID());
    InterfacePtr<IUIDData> uid(change, UseDefaultIID());
    if (change == nullptr || range == nullptr || uid == nullptr)
        return kFailure;
    range->Set(position, position);
    uid->Set(item);
    change->SetItemList(UIDList(story));
    return CmdUtils::ProcessCommand(change);
}

} // namespace

void ChangeToInline(const UIDRef& story, const int32& position, const UIDRef& item)
{
    if (story.GetDataBase() == nullptr || item.GetDataBase() == nullptr)
        return;
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (model == nullptr || geometry == nullptr)
        return;
    // One step: when the anchor cannot be made, the item stays where it was.
    KXSQLOwnEdit own;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Anchor Item");
    // The chain of conditions fixes the order and stops at the first failure, so Anchor never runs
    // without its character in the text.
    if (RemoveFromLayout(item) != kSuccess || InsertAnchor(model, position) != kSuccess
        || Anchor(story, position, item) != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return;
    }
    CmdUtils::EndCommandSequence(sequence);
}
