/*
 * Turns edits of story text and data tags into host commands and processes them before returning.
 * Most edits share one path: check the pointers and the range, let a host interface build the
 * command, then hand it to ProcessAndRelease, which marks the edit as the plug-in's own while it
 * runs. Clearing an attribute takes a separate path with an explicit command sequence.
 * ReplaceWhereDiffering sits on top and picks one of the three text edits.
 */
#include "KXSQLFacadeUtils.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostIDs.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "Utils.h"

#include <memory>

namespace
{

// Takes over the caller's reference to the command, so callers pass a freshly built one and must
// not use it afterwards. A null command, from a builder that made none, becomes kFailure.
ErrorCode ProcessAndRelease(ICommand* command)
{
    if (command == nullptr)
        return kFailure;
    // Must be alive during processing: KXSQLOwnEdit::Active() is true until the result has been
    // computed, and the destructor lowers the count on return.
    KXSQLOwnEdit own;
    return CmdUtils::ProcessCommandAndRelease(command);
}

} // namespace

IKXSQLDataTagTextAttr* KXSQLFacadeUtils::CreateDataTagCharacterAttribute(const PMString& table,
                                                                         const PMString& key,
                                                                         const PMString& field,
                                                                         const PMString& value,
                                                                         const int32& number)
{
    IKXSQLDataTagTextAttr* tag =
        CreateObject2<IKXSQLDataTagTextAttr>(kKXSQLDataTagTextAttrBoss);
    if (tag == nullptr)
        return nullptr;
    tag->SetTable(table);
    tag->SetKey(key);
    tag->SetField(field);
    tag->SetValue(value);
    // Comes after the four setters because the hash is taken from the texts they store. Adding the
    // number gives tags with equal texts different IDs when their numbers differ.
    tag->SetTagID(tag->GetTag().Hash() + static_cast<uint32>(number));
    return tag;
}

ErrorCode KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(ITextModel* story,
                                                           const int32& position, uint32 length,
                                                           const IKXSQLDataTagTextAttr* tag)
{
    Utils<ITextAttrUtils> utils;
    if (story == nullptr || tag == nullptr || utils == nullptr)
        return kFailure;
    return ProcessAndRelease(utils->BuildApplyTextAttrCmd(story, position, int32(length), tag,
                                                          kCharAttrStrandBoss));
}

ErrorCode KXSQLFacadeUtils::ClearCharacterAttribute(ITextModel* story, const int32& position,
                                                    uint32 length, const ClassID& attributeClass)
{
    Utils<ITextAttrUtils> utils;
    if (story == nullptr || utils == nullptr)
        return kFailure;
    // The InterfacePtr holds the reference and drops it on each return, hence ProcessCommand below
    // and not the releasing variant.
    InterfacePtr<ICommand> command(utils->BuildClearTextAttrCmd(
        story, position, int32(length), attributeClass, kCharAttrStrandBoss));
    KXSQLOwnEdit own;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ErrorCode error = kFailure;
    if (command != nullptr)
    {
        error = CmdUtils::ProcessCommand(command);
        if (error == kSuccess)
            return CmdUtils::EndCommandSequence(sequence);
        CAlert::ErrorAlert("ClearTextAttrCmd");
    }
    // The error is set before the sequence is closed, so that the host ends it as failed. The
    // saved error is returned, not the result of closing.
    ErrorUtils::PMSetGlobalErrorCode(error);
    CmdUtils::EndCommandSequence(sequence);
    return error;
}

ErrorCode KXSQLFacadeUtils::InsertText(ITextModel* story, int32 position, const WideString& text)
{
    if (position == -1 || story == nullptr)
        return kFailure;
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return kFailure;
    // The command shares ownership of its own copy of the text, so it does not depend on the
    // caller's string staying alive.
    return ProcessAndRelease(commands->InsertCmd(position, std::make_shared<WideString>(text)));
}

ErrorCode KXSQLFacadeUtils::ReplaceText(ITextModel* story, const int32& position, int32 length,
                                        const WideString& text)
{
    if (story == nullptr)
        return kFailure;
    const int32 total = story->TotalLength();
    // With a total of 10 and position 6, length 4 becomes 3 here and length 8 becomes 3 in the
    // next step; index 9 stays untouched.
    if (position + length == total)
        --length;
    if (position + length > total - 1)
        length = total - 1 - position;
    // Clipping can leave nothing: position 9 of 10 with length 1 ends at 0 and fails.
    if (length <= 0 || position < 0)
        return kFailure;
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return kFailure;
    return ProcessAndRelease(commands->ReplaceCmd(
        position, length, std::make_shared<WideString>(text), nullptr, kTrue));
}

ErrorCode KXSQLFacadeUtils::DeleteText(ITextModel* story, const int32& position, int32 length)
{
    if (story == nullptr)
        return kFailure;
    const int32 total = story->TotalLength();
    // Nothing is clipped here, unlike ReplaceText: in a story of 10, position 0 with length 10
    // fails, while length 9 passes.
    if (position < 0 || position >= total || length <= 0 || length >= total)
        return kFailure;
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return kFailure;
    return ProcessAndRelease(commands->DeleteCmd(position, length));
}

void KXSQLFacadeUtils::ReplaceWhereDiffering(ITextModel* story, int32 position,
                                             const std::u16string& current,
                                             const std::u16string& wanted)
{
    std::size_t head = 0;
    while (head < current.size() && head < wanted.size() && current[head] == wanted[head])
        ++head;
    std::size_t tail = 0;
    // The tail may not run into the head. For "aa" to "aaa" the head is 2 and the tail stays 0, so
    // one "a" is inserted; an overlapping tail would make the removed count wrap.
    while (tail < current.size() - head && tail < wanted.size() - head &&
           current[current.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    // For "10,50" to "12,50" the head is 1 and the tail 3, so one character at position + 1 is
    // replaced by "2".
    const int32 at = position + int32(head);
    const int32 removed = int32(current.size() - head - tail);
    const WideString inserted(wanted.substr(head, wanted.size() - head - tail));
    // Equal texts leave both counts at zero, so no command runs and no undo step appears.
    if (removed > 0 && inserted.NumUTF16TextChars() > 0)
        ReplaceText(story, at, removed, inserted);
    else if (removed > 0)
        DeleteText(story, at, removed);
    else if (inserted.NumUTF16TextChars() > 0)
        InsertText(story, at, inserted);
}

bool SameDataTag(const IKXSQLDataTagTextAttr& a, const IKXSQLDataTagTextAttr& b)
{
    // The number is compared first and usually settles a mismatch, but different texts can share a
    // hash, so the texts are compared too.
    return a.GetTagID() == b.GetTagID() && a.GetTable() == b.GetTable()
        && a.GetKey() == b.GetKey() && a.GetField() == b.GetField()
        && a.GetValue() == b.GetValue();
}
