/*
 * Makes, names and deletes frames on a spread's page-item layer, with the label string of each
 * item deciding whether it counts as a preview. Naming and deletion both read that label through
 * LabelOf but judge it by different rules. NotePreviewPlaced keeps one document in a
 * function-local static, and DeletePreviewObjectCmd reads it later to reach previews in a document
 * that has left the front. The two frame makers report success through newFrame alone, so a caller
 * has to pass in an empty reference and look at it afterwards.
 */
#include "KxMainPreviewFrames.h"

#include "CmdUtils.h"
#include "DorvelDialogHandlers.h"
#include "DorvelHeldDocument.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "FileUtils.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKestrixLblData.h"
#include "ILayoutControlData.h"
#include "IPlacedImages.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <memory>
#include <optional>
#include <vector>
#include "DorvelLayoutHandlers.h"

namespace
{

// Child 0 of a spread holds its pages; child 1 is the first document layer's page items.
constexpr int32 kPageItemLayerIndex = 1;

bool LabelOf(const UIDRef& item, PMString& label)
{
    // False means that the item carries no label data at all, and label is then left as it was; an
    // item with an empty label still gives true.
    InterfacePtr<IKestrixLblData> data(item, UseDefaultIID());
    if (data == nullptr)
        return false;
    label = data->GetString();
    return true;
}

void ApplyInset(const UIDRef& frame)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kInsetFrameCmdBoss));
    if (command == nullptr)
        return;
    command->SetItemList(UIDList(frame));
    InterfacePtr<IRectCmdData> inset(command, UseDefaultIID());
    if (inset != nullptr)
        inset->Set(PMRect(0, 0, 0, 0));
    CmdUtils::ProcessCommand(command);
}

} // namespace

bool IsPreviewItemLabel(const PMString& label)
{
    // Pieces count from 1. "3-Preview", a tab and more text gives the name "3-Preview", whose
    // second hyphen piece is "Preview", so it matches; a first field of plain "Preview" matches
    // too.
    const PMString name = myGetLine(label, '\t', 1);
    return name == PMString("Preview") || myGetLine(name, '-', 2) == PMString("Preview");
}

bool IsPreviewFrameLabel(const PMString& label)
{
    // Splits the whole label, not its first tab field: "3-Preview" matches, but with a tab and
    // more text after it the second piece is longer than "Preview" and the label is refused.
    return myGetLine(label, '-', 2) == PMString("Preview");
}

UIDRef PageItemLayerOf(const UIDRef& spread)
{
    InterfacePtr<IHierarchy> hierarchy(spread, UseDefaultIID());
    // A spread with a single child has pages but no layer to put items on. It gives an empty
    // reference, which callers recognise by its null database.
    if (spread.GetDataBase() == nullptr || hierarchy == nullptr ||
        hierarchy->GetChildCount() <= kPageItemLayerIndex)
        return UIDRef();
    return UIDRef(spread.GetDataBase(), hierarchy->GetChildUID(kPageItemLayerIndex));
}

// Works on the whole story that the frame belongs to, so in a threaded chain the text of the other
// frames is replaced as well.
bool ReplaceFrameText(const UIDRef& frame, const PMString& text)
{
    Utils<ITextUtils> textUtils;
    InterfacePtr<ITextModel> story(textUtils != nullptr ? textUtils->QueryTextModel(frame)
                                                        : nullptr);
    InterfacePtr<ITextModelCmds> edits(story, UseDefaultIID());
    if (story == nullptr || edits == nullptr)
        return false;
    // The closing character counts in TotalLength and may not be deleted: a story of "abc" has
    // length 4, so 3 characters go, and an empty one has length 1, so nothing is deleted.
    const int32 length = story->TotalLength() - 1;
    if (length > 0)
    {
        InterfacePtr<ICommand> remove(edits->DeleteCmd(0, length));
        CmdUtils::ProcessCommand(remove);
    }
    if (!text.empty())
    {
        InterfacePtr<ICommand> insert(
            edits->InsertCmd(0, std::make_shared<WideString>(WideString(text))));
        CmdUtils::ProcessCommand(insert);
    }
    return true;
}

namespace
{

// The document that received the last preview item: a preview is deleted from it though another
// document has come to the front since.
std::optional<DorvelHeldDocument>& PreviewHolder()
{
    // Holds one document at a time: noting a preview in a second document drops the first, whose
    // previews are then reached only when it is in front.
    static std::optional<DorvelHeldDocument> holder;
    return holder;
}

void DeletePreviewsOnSpread(const UIDRef& spreadRef)
{
    InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
    IDataBase* dataBase = spreadRef.GetDataBase();
    if (spread == nullptr || dataBase == nullptr)
        return;
    for (int32 page = 0; page < spread->GetNumPages(); ++page)
    {
        UIDList items(dataBase);
        // The list is complete before anything on the page is deleted, so the loop below does not
        // walk a list that changes under it.
        spread->GetItemsOnPage(page, &items, kFalse, kTrue, kTrue);
        for (int32 i = 0; i < items.Length(); ++i)
        {
            const UIDRef item = items.GetRef(i);
            // An item on two pages was deleted with the first.
            if (!dataBase->IsValidUID(item.GetUID()))
                continue;
            PMString label;
            if (LabelOf(item, label) && IsPreviewItemLabel(label))
                DeletePageItems(UIDList(item));
        }
    }
}

// One undo step in the document of the spreads.
void DeletePreviewsOnSpreads(const std::vector<UIDRef>& spreads)
{
    // Without a sequence the deletions still run, as separate undo steps; that is why the pointer
    // is tested again before it is ended.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Delete Previews");
    for (const UIDRef& spread : spreads)
        DeletePreviewsOnSpread(spread);
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}

} // namespace

void NotePreviewPlaced(const UIDRef& item)
{
    if (item.GetDataBase() != nullptr)
        PreviewHolder().emplace(UIDList(item));
}

void DeletePreviewObjectCmd()
{
    Utils<ILayoutUIUtils> layout;
    IDocument* front = layout != nullptr ? layout->GetFrontDocument() : nullptr;
    InterfacePtr<ILayoutControlData> view(layout != nullptr ? layout->QueryFrontLayoutData()
                                                            : nullptr);
    if (front != nullptr && view != nullptr)
        DeletePreviewsOnSpreads({view->GetSpreadRef()});
    IDocument* holder = PreviewHolder() ? PreviewHolder()->Get() : nullptr;
    // Equal when the noted document is in front, where its spread has just been dealt with and the
    // note stays for a later call, and also when there is neither a front nor a noted document.
    if (holder == front)
        return;
    // Its preview may be on any of its spreads: the view it was placed in has gone to the back.
    PreviewHolder().reset();
    InterfacePtr<ISpreadList> spreadList(holder, UseDefaultIID());
    if (spreadList == nullptr)
        return;
    IDataBase* dataBase = ::GetDataBase(holder);
    std::vector<UIDRef> spreads;
    for (int32 i = 0; i < spreadList->GetSpreadCount(); ++i)
        spreads.emplace_back(dataBase, spreadList->GetNthSpreadUID(i));
    DeletePreviewsOnSpreads(spreads);
}

void InsertSelectedFramesWithText(PMString itemName, UIDList frames)
{
    if (frames.Length() == 0)
        return;
    Utils<ILayoutUIUtils> layout;
    IDocument* document = layout != nullptr ? layout->GetFrontDocument() : nullptr;
    if (document == nullptr)
        return;
    // Begun after the early returns, and the loop below leaves frames out with continue rather
    // than return, so that the sequence is ended on every path.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Insert Item Name");
    for (int32 i = 0; i < frames.Length(); ++i)
    {
        const UIDRef frame = frames.GetRef(i);
        if (frame.GetDataBase() == nullptr || !frame.GetDataBase()->IsValidUID(frame.GetUID()))
            continue;
        PMString label;
        if (!LabelOf(frame, label) || !IsPreviewFrameLabel(label))
            continue;
        // A frame without a story is no preview frame to name: skipped before it is coloured.
        Utils<ITextUtils> textUtils;
        InterfacePtr<ITextModel> story(textUtils != nullptr ? textUtils->QueryTextModel(frame)
                                                            : nullptr);
        if (story == nullptr)
            continue;
        PMString text = itemName;
        // The name picks both colour and text. "Skip Item" and ordinary names are written as they
        // are, in green and blue; "Ad" turns red and gets "Ad-" followed by the chosen path, with
        // a file dialog for each frame in the list.
        if (itemName == PMString("Skip Item"))
            GetAndApplyColorUID(document, frame, "PreviewGreen");
        else if (itemName == PMString("Ad"))
        {
            PMString imagePath;
            DorvelSelectFile(imagePath, "IMAGE");
            text = "Ad-";
            text.Append(imagePath);
            GetAndApplyColorUID(document, frame, "PreviewRed");
        }
        else
            GetAndApplyColorUID(document, frame, "PreviewBlue");
        ReplaceFrameText(frame, text);
    }
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}

void CreateBasicTextFrame(IDocument*, UIDRef spread, PMReal top, PMReal left, PMReal bottom,
                          PMReal right, UIDRef& newFrame, int32 columns, PMReal gutter)
{
    const UIDRef parent = PageItemLayerOf(spread);
    Utils<ITextUtils> textUtils;
    if (parent.GetDataBase() == nullptr || textUtils == nullptr)
        return;
    // The parameters run top, left, bottom, right, but PMRect takes left, top, right, bottom; keep
    // the swap when changing either. The parent's database decides where the frame is made, not
    // the document argument.
    const UIDRef frame = textUtils->CreateTextFrame(parent, PMRect(left, top, right, bottom),
                                                    WideString(), columns, gutter);
    if (frame.GetDataBase() == nullptr)
        return;
    // Set before the inset is applied, so a frame whose inset could not be set is still handed
    // back.
    newFrame = frame;
    ApplyInset(frame);
}

void CreateBasicImageFrame(IDocument*, UIDRef spread, PMReal top, PMReal left, PMReal bottom,
                           PMReal right, UIDRef& newFrame, PMString imagePath)
{
    const UIDRef parent = PageItemLayerOf(spread);
    // Tested before any command is made, so a missing file leaves the document untouched.
    if (parent.GetDataBase() == nullptr || SDKUtilities::FileExistsForRead(imagePath) != kSuccess)
        return;
    IDFile file;
    URI uri;
    Utils<IURIUtils> uris;
    if (!FileUtils::PMStringToIDFile(imagePath, file) || uris == nullptr ||
        !uris->IDFileToURI(file, uri))
        return;
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
    InterfacePtr<IPlacementData> placement(place, UseDefaultIID());
    InterfacePtr<IImportCmdData> import(place, UseDefaultIID());
    if (place == nullptr || placement == nullptr || import == nullptr)
        return;
    // Points take the horizontal value first, hence left before top and right before bottom.
    placement->Set(parent, PMPoint(left, top), PMPoint(right, bottom));
    import->Set(parent.GetDataBase(), uri);
    if (CmdUtils::ProcessCommand(place) != kSuccess || place->GetItemList()->Length() == 0)
        return;
    const UIDRef placed = place->GetItemList()->GetRef(0);
    // Queried just to learn whether the placed item is a graphic frame; the pointer has no other
    // use.
    InterfacePtr<IPMUnknown> graphicFrame(placed, IID_IGRAPHICFRAMEDATA);
    if (graphicFrame != nullptr)
        newFrame = placed;
}
