#include "KXSQLLayoutFitting.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "IFrameList.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IPageItemTypeUtils.h"
#include "ITransformFacade.h"
#include "KXSQLRubberBox.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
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
    Utils<ITransformFacade> transform;
    Utils<IPageItemTypeUtils> types;
    if (transform == nullptr || types == nullptr)
        return;
    // A frame's content is fitted again as it sat before the scaling.
    struct Fitting
    {
        UIDRef frame;
        PMString horizontal{"Center"};
        PMString vertical{"Center"};
        bool fits = true;
    };
    std::vector<Fitting> fittings;
    for (int32 index = 0; index < items.Length(); ++index)
    {
        const UIDRef item = items.GetRef(index);
        if (!types->IsGraphicFrame(item))
            continue;
        Fitting fitting{item};
        PMReal angle = 0;
        DetectScaleTypeSettings(item, fitting.horizontal, fitting.vertical, fitting.fits, angle);
        fittings.push_back(fitting);
    }
    // One step: a refused scaling leaves every item as it was.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Scale Items");
    if (transform->ScaleItems(items, horizontalPercent / 100, verticalPercent / 100,
                              PMPoint(left, top)) != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return;
    }
    for (const Fitting& fitting : fittings)
        ApplyScaleTypeSettings(fitting.frame, fitting.horizontal, fitting.vertical, fitting.fits,
                               "Kestrix");
    CmdUtils::EndCommandSequence(sequence);
}

ErrorCode TextLinkCmd(IDataBase* dataBase, UID from, UID to)
{
    if (dataBase == nullptr || from == kInvalidUID || to == kInvalidUID || from == to)
        return kFailure;
    InterfacePtr<IMultiColumnTextFrame> source = MultiColumnFrameOf(UIDRef(dataBase, from));
    InterfacePtr<IMultiColumnTextFrame> target = MultiColumnFrameOf(UIDRef(dataBase, to));
    InterfacePtr<ITextModel> targetStory(target != nullptr ? target->QueryTextModel() : nullptr);
    if (source == nullptr || targetStory == nullptr)
        return kFailure;
    // Only an empty frame (or one holding a single character, which goes) is threaded onto:
    // the text of a frame that holds more would be lost.
    const int32 length = targetStory->TotalLength();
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
        status = targetStory->TotalLength() == 1 ? kSuccess : kFailure;
    }
    InterfacePtr<ICommand> link(status == kSuccess ? CmdUtils::CreateCommand(kTextLinkCmdBoss)
                                                   : nullptr);
    if (link != nullptr)
    {
        UIDList items(dataBase, from);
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
    return frames != nullptr && frames->IsOverset();
}

void InsertTextAt(ITextModel* story, int32 position, const WideString& text)
{
    InterfacePtr<ITextModelCmds> edits(story, UseDefaultIID());
    if (edits == nullptr || position < 0 || position >= story->TotalLength())
        return;
    InterfacePtr<ICommand> insert(edits->InsertCmd(position, std::make_shared<WideString>(text)));
    CmdUtils::ProcessCommand(insert);
}
