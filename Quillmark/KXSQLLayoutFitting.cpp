/*
 * Resizes page items one by one, threads one text frame into another, and answers or edits single
 * stories. The two functions that change several things each wrap their commands in a command
 * sequence: any refusal aborts it, which takes back the commands already processed, and only full
 * success ends it. Arguments are tested before a sequence begins, so those early returns leave
 * none open.
 */
#include "KXSQLLayoutFitting.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "IFrameList.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "KXSQLRubberBox.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The finite test turns away NaN and infinity, which would otherwise reach the host as a width or
// height.
bool IsUsablePercent(PMReal percent)
{
    const double value = ::ToDouble(percent);
    return std::isfinite(value) && value > 0;
}
} // namespace

void ScaleObjectsBounds(UIDList items, PMReal horizontalPercent, PMReal verticalPercent,
                        PMReal top, PMReal left)
{
    if (items.IsEmpty() || !IsUsablePercent(horizontalPercent) ||
        !IsUsablePercent(verticalPercent))
        return;
    if (horizontalPercent == 100 && verticalPercent == 100)
        return;
    releaseGroup(items);
    Utils<IGeometryFacade> geometry;
    Utils<IPageItemTypeUtils> types;
    if (geometry == nullptr || types == nullptr)
        return;
    // One step: a refused resize leaves every item as it was.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Scale Items");
    const PMPoint reference(left, top);
    for (int32 index = 0; index < items.Length(); ++index)
    {
        // A list of one, so that the bounds and the resize are this item's own and not those of
        // the whole selection.
        const UIDList item(items.GetRef(index));
        const PMRect bounds = geometry->GetItemsBounds(item, 0, 0);
        // A frame's content is fitted again as it sat before the resize.
        const bool graphicFrame = types->IsGraphicFrame(item.GetRef(0));
        PMString horizontal("Center"), vertical("Center");
        bool fits = true;
        if (graphicFrame)
        {
            PMReal angle = 0;
            // Read before the resize, because afterwards the content no longer sits in the frame
            // as it did. The angle is received only because the call requires it.
            DetectScaleTypeSettings(item.GetRef(0), horizontal, vertical, fits, angle);
        }
        // Resized, not scaled: text keeps its point size and the stroke its weight.
        const PMReal width = bounds.Width() * horizontalPercent / 100.0;
        // The host is given target sizes, not factors: an item 200 wide and 80 high at 150 and 50
        // percent is resized to 300 by 40.
        const PMReal height = bounds.Height() * verticalPercent / 100.0;
        if (geometry->ResizeItems(item, 0, 0, reference, width, height) != kSuccess)
        {
            // Aborting also takes back the items resized in earlier rounds of the loop.
            CmdUtils::AbortCommandSequence(sequence);
            return;
        }
        // Only now does the frame have the new size that the content must be fitted to.
        if (graphicFrame)
            ApplyScaleTypeSettings(item.GetRef(0), horizontal, vertical, fits, "Kestrix");
    }
    CmdUtils::EndCommandSequence(sequence);
}

ErrorCode TextLinkCmd(IDataBase* dataBase, UID from, UID to)
{
    if (dataBase == nullptr || from == kInvalidUID || to == kInvalidUID || from == to)
        return kFailure;
    InterfacePtr<IMultiColumnTextFrame> source = MultiColumnFrameOf(UIDRef(dataBase, from));
    InterfacePtr<IMultiColumnTextFrame> target = MultiColumnFrameOf(UIDRef(dataBase, to));
    // A target that is no text frame gives a null story here, so the test below covers both cases.
    InterfacePtr<ITextModel> targetStory(target != nullptr ? target->QueryTextModel() : nullptr);
    if (source == nullptr || targetStory == nullptr)
        return kFailure;
    // Only an empty frame (or one holding a single character, which goes) is threaded onto:
    // the text of a frame that holds more would be lost.
    const int32 length = targetStory->TotalLength();
    // The length counts the story's final paragraph return: an empty story has 1, a single
    // character makes 2, and "ab" makes 3 and is refused.
    if (length > 2)
        return kFailure;
    // The deletion and the link are one step: a refused link keeps the target's character.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return kFailure;
    sequence->SetName("Link Text Frames");
    ErrorCode status = kSuccess;
    if (length == 2)
    {
        DeleteAllText(targetStory, 0, 1);
        // The deletion is judged by what is left: only the final return may remain before the link
        // is tried.
        status = targetStory->TotalLength() == 1 ? kSuccess : kFailure;
    }
    // After a failed deletion no command is created, and the null pointer leads to the same abort
    // as a command that could not be made.
    InterfacePtr<ICommand> link(status == kSuccess ? CmdUtils::CreateCommand(kTextLinkCmdBoss)
                                                   : nullptr);
    if (link != nullptr)
    {
        UIDList items(dataBase, from);
        // The order of the list gives the direction of the thread: the source frame first, then
        // the frame it continues in.
        items.Append(to);
        link->SetItemList(items);
        status = CmdUtils::ProcessCommand(link);
    }
    else
        status = kFailure;
    if (status != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return kFailure;
    }
    return CmdUtils::EndCommandSequence(sequence);
}

bool HasPageItemTextFrameOversetText(UIDRef item, IDataBase* dataBase)
{
    if (dataBase == nullptr)
        return false;
    InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(item);
    InterfacePtr<IFrameList> frames(columns != nullptr ? columns->QueryFrameList() : nullptr);
    // An item without a text frame has no frame list and so counts as not overset.
    return frames != nullptr && frames->IsOverset();
}

void InsertTextAt(ITextModel* story, int32 position, const WideString& text)
{
    InterfacePtr<ITextModelCmds> edits(story, UseDefaultIID());
    // The last position allowed is just before the final return: in a story of length 1 that is 0,
    // and a position equal to the length is refused.
    if (edits == nullptr || position < 0 || position >= story->TotalLength())
        return;
    // The command gets a copy of its own, so it does not depend on how long the caller's text
    // lives.
    InterfacePtr<ICommand> insert(edits->InsertCmd(position, std::make_shared<WideString>(text)));
    CmdUtils::ProcessCommand(insert);
}
