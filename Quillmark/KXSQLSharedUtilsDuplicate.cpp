// Continuation of overset text: the placed items are duplicated in place and the overset frame
// is threaded into its copy.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelTextHandlers.h"
#include "ICopyCmdData.h"
#include "IDragDropController.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IKXSQLData.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLRubberBox.h"
#include "KXSQLSharedUtils.h"

namespace
{

// Positions of the object-settings field read here (from 1).
constexpr int32 kContinueOverset = 21;
constexpr int32 kFitHeight = 7;
constexpr int32 kFitFromTop = 8;

bool ObjectSetting(const UIDRef& item, int32 position)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return false;
    const PMString objectSettings = myGetLine(myReplace(data->Get(), kKXSQLFieldSeparator, "\t"), '\t', 3);
    return GetAsBool(myGetLine(objectSettings, ';', position));
}

// Overset, and the frame shows at least one character: a frame that shows none would hand
// the whole text to its copy, which would show none either, copy after copy.
bool CanContinue(const UIDRef& frame)
{
    InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(frame);
    if (columns == nullptr)
        return false;
    InterfacePtr<IFrameList> frames(columns->QueryFrameList());
    return frames != nullptr && frames->IsOverset() && columns->TextSpan() > 0;
}

bool Duplicate(const UIDList& items, const UIDRef& overset, int32 index, UIDList& newItems)
{
    IDataBase* db = items.GetDataBase();
    InterfacePtr<IDataExchangeHandler> handler(
        CreateObject2<IDataExchangeHandler>(kPageItemDataExchangeHandlerBoss, IID_IDATAEXCHANGEHANDLER));
    InterfacePtr<IHierarchy> hierarchy(overset, UseDefaultIID());
    InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(duplicate, UseDefaultIID());
    if (handler == nullptr || hierarchy == nullptr || data == nullptr)
        return false;

    // Duplicate, clear the copy's story and thread into it: one step, undone as a whole.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    data->Set(duplicate, items, UIDRef(db, hierarchy->GetSpreadLayerUID()), handler);
    data->SetOffset(PMPoint(0, 0));
    if (CmdUtils::ProcessCommand(duplicate) != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return false;
    }
    const UIDList copies = *duplicate->GetItemList();
    UIDList flatCopies = copies;
    releaseGroup(flatCopies);
    const UIDRef copy = flatCopies.GetRef(index);
    ITextModel* story = GetTextModelFromFrame(copy);
    if (story != nullptr)
        DeleteAllText(story, 0, story->TotalLength() - 1);
    InterfacePtr<ICommand> link(CmdUtils::CreateCommand(kTextLinkCmdBoss));
    UIDList thread(overset);
    thread.Append(copy.GetUID());
    if (story == nullptr || link == nullptr ||
        (link->SetItemList(thread), CmdUtils::ProcessCommand(link)) != kSuccess)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return false;
    }
    CmdUtils::EndCommandSequence(sequence);
    newItems = copies;
    return true;
}

} // namespace

bool HandleDuplicationOfItem(UIDList items, UIDList& newItems, bool)
{
    UIDList flat = items;
    releaseGroup(flat);
    for (int32 i = flat.Length() - 1; i >= 0; --i)
    {
        const UIDRef entry = flat.GetRef(i);
        if (!ObjectSetting(entry, kContinueOverset))
            continue;
        if (CanContinue(entry))
            return Duplicate(items, entry, i, newItems);
        // A frame whose text fits takes the height of its text (bottom edge), as asked.
        if (ObjectSetting(entry, kFitHeight) && !ObjectSetting(entry, kFitFromTop))
        {
            UIDRef frame = entry;
            HandleObjectBounds(flat.GetDataBase(), frame, true, false);
        }
    }
    return false;
}
