/*
 * Moves the active layer's text frames to the layer that follows it in the document's layer list,
 * taking the first page of every spread. CopyTextFramesToNextLayer finds the layer's name and
 * position, then goes through the spreads; for each, TextFramesOnFirstPage collects the frames and
 * MoveFrames copies them and deletes the originals. All of this runs in one command sequence, so a
 * failed copy or deletion takes back the spreads already done.
 */
#include "KxUICopyTextFrames.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelHeldDocument.h"
#include "ICopyCmdData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "Utils.h"

namespace
{
// Layers are compared by name because each spread has its own spread layer object for a document
// layer, so the UIDs differ from spread to spread. A layer that cannot be reached gives an empty
// name.
PMString SpreadLayerName(IDataBase* dataBase, UID spreadLayer)
{
    InterfacePtr<ISpreadLayer> layer(dataBase, spreadLayer, UseDefaultIID());
    return layer != nullptr ? layer->GetName() : PMString();
}

// The active layer's text frames on the first page of the spread.
UIDList TextFramesOnFirstPage(ISpread* spread, IDataBase* dataBase, const PMString& layerName)
{
    UIDList items(dataBase), frames(dataBase);
    spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
    Utils<IPageItemTypeUtils> types;
    // A frame is kept only when it has graphic frame data and a hierarchy, lies on the named layer
    // and is a text frame. Without the type utility nothing is kept.
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        if (frame != nullptr && hierarchy != nullptr &&
            SpreadLayerName(dataBase, hierarchy->GetSpreadLayerUID()) == layerName &&
            types != nullptr && types->IsTextFrame(item))
            frames.Append(item.GetUID());
    }
    return frames;
}

// Copies the spread's frames, then deletes the originals; false when either step fails.
bool MoveFrames(const UIDList& frames, const UIDRef& document, int32 layerPosition,
                int32 spreadIndex)
{
    // A spread without matching frames counts as done; a failure here would abort the move for the
    // whole document.
    if (frames.IsEmpty())
        return true;
    // The order protects the content: the originals are deleted only after the copy has succeeded.
    return CopyFrames(frames, document, layerPosition, spreadIndex) == kSuccess &&
           ProcessDeleteCmd(frames) == kSuccess;
}
} // namespace

void CopyTextFramesToNextLayer()
{
    Utils<ILayoutUIUtils> layoutUtils;
    IDocument* document = layoutUtils != nullptr ? layoutUtils->GetFrontDocument() : nullptr;
    if (document == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("move text frames in"));
        return;
    }
    IDataBase* dataBase = ::GetDataBase(document);
    const UIDRef documentRef = ::GetUIDRef(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ILayoutControlData> layout(layoutUtils->QueryFrontLayoutData());
    InterfacePtr<IDocumentLayer> activeLayer(layout != nullptr ? layout->QueryActiveLayer()
                                                               : nullptr);
    if (spreads == nullptr || activeLayer == nullptr || spreads->GetSpreadCount() == 0)
        return;
    // The first spread serves only to reach the active layer's name; the name then finds the layer
    // on the other spreads.
    InterfacePtr<ISpread> firstSpread(spreads->QueryNthSpread(0));
    InterfacePtr<IHierarchy> activeSpreadLayer(
        firstSpread != nullptr ? firstSpread->QueryLayer(activeLayer) : nullptr);
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    if (activeSpreadLayer == nullptr || layers == nullptr)
        return;
    const PMString layerName = SpreadLayerName(dataBase, ::GetUID(activeSpreadLayer));
    const int32 position = layers->GetLayerIndex(layers->FindByName(layerName));
    if (position < 0)
        return;
    // With three layers the last position is 2: from position 1 the frames can go to 2, while from
    // 2 there is no next layer and the user is asked to make one.
    if (position + 1 > layers->GetCount() - 1)
    {
        CAlert::InformationAlert("Please Create a New Layer to Move Text Frames to!");
        return;
    }

    // Opened only after every check that needs no change to the document; from here on each way
    // out has to end or abort the sequence.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Move Text Frames");
    for (int32 index = 0; index < spreads->GetSpreadCount(); ++index)
    {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(index));
        if (spread == nullptr)
            break;
        if (!MoveFrames(TextFramesOnFirstPage(spread, dataBase, layerName), documentRef, position,
                        index))
        {
            // Undoes the spreads moved so far, so no frames are left half moved or doubled.
            CmdUtils::AbortCommandSequence(sequence);
            return;
        }
    }
    CmdUtils::EndCommandSequence(sequence);
}

ErrorCode CopyFrames(const UIDList& items, const UIDRef& document, int32 layerPosition,
                     int32 spreadIndex)
{
    // Tested before the indexes, so an empty list succeeds whatever position is given.
    if (items.IsEmpty())
        return kSuccess;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    // layerPosition is that of the source layer, and the one after it must exist: with three
    // layers 0 and 1 are accepted and 2 fails.
    if (spreads == nullptr || layers == nullptr || spreadIndex < 0 ||
        spreadIndex >= spreads->GetSpreadCount() || layerPosition < 0 ||
        layerPosition + 1 >= layers->GetCount())
        return kFailure;
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    InterfacePtr<IDocumentLayer> nextLayer(layers->QueryLayer(layerPosition + 1));
    if (spread == nullptr || nextLayer == nullptr)
        return kFailure;
    // The copies need a parent inside this spread, so the target is the spread's own object for
    // the next layer, not the document layer.
    InterfacePtr<IHierarchy> target(spread->QueryLayer(nextLayer));
    InterfacePtr<IDataExchangeHandler> handler(
        CreateObject2<IDataExchangeHandler>(kPageItemDataExchangeHandlerBoss));
    if (target == nullptr || handler == nullptr)
        return kFailure;
    return ProcessCopyCmd(items, ::GetUIDRef(target), handler);
}

ErrorCode ProcessCopyCmd(const UIDList& items, const UIDRef& target,
                         InterfacePtr<IDataExchangeHandler>& handler)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return kFailure;
    // The command data gets its own heap copy of the list, so the caller's list can still be used
    // for the deletion.
    data->Set(command, new UIDList(items), target, handler);
    return CmdUtils::ProcessCommand(command);
}

ErrorCode ProcessDeleteCmd(const UIDList& items)
{
    // Each item gets its own command, and the first failure ends the loop. Items deleted before it
    // come back only if the caller aborts the surrounding sequence, as CopyTextFramesToNextLayer
    // does.
    for (int32 i = 0; i < items.Length(); ++i)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (command == nullptr)
            return kFailure;
        command->SetItemList(UIDList(items.GetRef(i)));
        const ErrorCode result = CmdUtils::ProcessCommand(command);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}
