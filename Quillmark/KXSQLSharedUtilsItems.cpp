// Page-item lists, groups, text models and small item helpers.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IKXSQLDesignItems.h"
#include "ILayerList.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextOnPath.h"
#include "ITextStrand.h"
#include "InterfacePtr.h"
#include "IKxBarsRemote.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Appends the direct children of every content layer of the spread.
void AppendSpreadItems(IDataBase* db, UID spread, UIDList& items)
{
    InterfacePtr<IHierarchy> hierarchy(db, spread, UseDefaultIID());
    // Without a hierarchy the spread adds nothing, and the items gathered so far stay in the list.
    if (hierarchy == nullptr)
        return;
    for (int32 l = 0; l < hierarchy->GetChildCount(); ++l)
    {
        InterfacePtr<IHierarchy> layer(hierarchy->QueryChild(l));
        if (layer == nullptr)
            continue;
        // The pages layer holds the pages, not page items.
        if (InterfacePtr<ISpreadLayer> spreadLayer(layer, UseDefaultIID());
            spreadLayer != nullptr && spreadLayer->IsPagesLayer())
            continue;
        // Only UIDs are appended, so the caller's list must already belong to this database. A
        // group goes in as one entry; releaseGroup opens it where members are needed.
        for (int32 c = 0; c < layer->GetChildCount(); ++c)
            items.Append(layer->GetChildUID(c));
    }
}

bool IsGroup(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    return types != nullptr && types->IsGroup(item);
}

} // namespace

// A text frame's multi-column frame is the first child of its page item. The interface query on
// that child decides: an item without children, or whose first child lacks the interface, gives a
// null pointer, which callers must test.
InterfacePtr<IMultiColumnTextFrame> MultiColumnFrameOf(const UIDRef& frame)
{
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    if (hierarchy == nullptr || hierarchy->GetChildCount() == 0)
        return InterfacePtr<IMultiColumnTextFrame>();
    return InterfacePtr<IMultiColumnTextFrame>(frame.GetDataBase(), hierarchy->GetChildUID(0),
                                               UseDefaultIID());
}

// Appends to the caller's list without clearing it: first the items of the document spreads, then
// those of the master spreads. Both spread lists are read from the document's root object.
void GetPageItemList(IDataBase* db, UIDList& items)
{
    if (db == nullptr)
        return;
    const UID root = db->GetRootUID();
    if (InterfacePtr<ISpreadList> spreads(db, root, UseDefaultIID()); spreads != nullptr)
        for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
            AppendSpreadItems(db, spreads->GetNthSpreadUID(i), items);
    if (InterfacePtr<IMasterSpreadList> masters(db, root, UseDefaultIID()); masters != nullptr)
        for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i)
            AppendSpreadItems(db, masters->GetNthMasterSpreadUID(i), items);
}

// Replaces each group by its members, nested groups included, in place. Members go to the end: a
// list of group (a, b) and c becomes c, a, b. HandleDuplicationOfItem and Duplicate flatten the
// originals and the copies separately and pair them by index, so the resulting order must depend
// on the structure alone.
void releaseGroup(UIDList& items)
{
    Utils<IPageItemTypeUtils> types;
    if (types == nullptr)
        return;
    // Remove moves the following entry into position i, which the inner loop then steps past. A
    // group skipped that way is caught by another pass; the loop ends only after a pass that
    // replaced nothing.
    for (bool replaced = true; replaced;)
    {
        replaced = false;
        for (int32 i = 0; i < items.Length(); ++i)
        {
            // Taken as a copy before Remove, because the group's children are read after its entry
            // has left the list.
            const UIDRef entry = items.GetRef(i);
            if (!types->IsGroup(entry))
                continue;
            items.Remove(i);
            if (InterfacePtr<IHierarchy> group(entry, UseDefaultIID()); group != nullptr)
                for (int32 c = 0; c < group->GetChildCount(); ++c)
                    items.Append(group->GetChildUID(c));
            replaced = true;
        }
    }
}

void unGroup(UIDRef item, UIDList& members)
{
    // The members are collected before the command runs, since ungrouping takes them out of the
    // group and it could no longer name them. They are appended to what the list already holds.
    if (IsGroup(item))
        if (InterfacePtr<IHierarchy> group(item, UseDefaultIID()); group != nullptr)
            for (int32 c = 0; c < group->GetChildCount(); ++c)
                members.Append(group->GetChildUID(c));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUngroupCmdBoss));
    if (command == nullptr)
        return;
    command->SetItemList(UIDList(item));
    CmdUtils::ProcessCommand(command);
}

// Climbs past enclosing groups to the first ancestor that is not a group: for an item in a group
// inside another group on a layer, that is the layer. If the item has no hierarchy, parent keeps
// the caller's value.
void GetParentRef(UIDRef item, UIDRef& parent)
{
    for (UIDRef at = item;;)
    {
        InterfacePtr<IHierarchy> hierarchy(at, UseDefaultIID());
        if (hierarchy == nullptr)
            return;
        parent = UIDRef(at.GetDataBase(), hierarchy->GetParentUID());
        if (!IsGroup(parent))
            return;
        at = parent;
    }
}

// The uid is both the starting point and the result. It climbs parent by parent until it names an
// object with ISpread; a uid that is already a spread stays unchanged. If the chain ends first,
// uid is left at the last object reached, so callers cannot take the result as a spread without
// checking.
void FindSpreadUID(UID& uid, IDataBase* db)
{
    if (db == nullptr)
        return;
    while (InterfacePtr<ISpread>(db, uid, UseDefaultIID()) == nullptr)
    {
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        if (hierarchy == nullptr || hierarchy->GetParentUID() == kInvalidUID)
            return;
        uid = hierarchy->GetParentUID();
    }
}

// Finds the page items anchored in the story's text. The owned-item strand lists everything the
// text owns, so entries of other classes are passed over. What is appended is the inline object's
// first child, the actual page item, not the inline object itself.
void FindInlineGroups(ITextModel* story, UIDList& items)
{
    if (story == nullptr)
        return;
    // QueryStrand hands over a counted reference, which the InterfacePtr releases on leaving the
    // function.
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (strand == nullptr)
        return;
    OwnedItemDataList owned;
    strand->CollectOwnedItems(0, story->TotalLength(), &owned);
    IDataBase* db = ::GetUIDRef(story).GetDataBase();
    for (const OwnedItemData& entry : owned)
    {
        if (entry.fClassID != kInlineBoss)
            continue;
        InterfacePtr<IHierarchy> inlineItem(db, entry.fUID, UseDefaultIID());
        if (inlineItem != nullptr && inlineItem->GetChildCount() > 0)
            items.Append(UIDRef(db, inlineItem->GetChildUID(0)));
    }
}

// The order of the tests matters: the database pointer is checked before it is used, and the class
// is asked only for a UID the database accepts as valid.
bool ObjectStillExists(const UIDRef& object)
{
    IDataBase* dataBase = object.GetDataBase();
    return dataBase != nullptr && object.GetUID() != kInvalidUID &&
           dataBase->IsValidUID(object.GetUID()) &&
           dataBase->GetClass(object.GetUID()) != kInvalidClass;
}

// The link must hold from both sides: the item names its design through PlacedWith, and that
// design must list the item in PlacedBeside. A link known to one side only, to a deleted object or
// to the item itself counts as none.
bool IsPlacedBesideAnchoredDesign(const UIDRef& item)
{
    InterfacePtr<IKXSQLDesignItems> design(ObjectStillExists(item) ? item : UIDRef(),
                                           UseDefaultIID());
    if (design == nullptr)
        return false;
    const UIDRef anchored(item.GetDataBase(), design->PlacedWith());
    if (anchored.GetUID() == item.GetUID() || !ObjectStillExists(anchored))
        return false;
    InterfacePtr<IKXSQLDesignItems> placement(anchored, UseDefaultIID());
    if (placement == nullptr)
        return false;
    const std::vector<UID>& beside = placement->PlacedBeside();
    return std::find(beside.begin(), beside.end(), item.GetUID()) != beside.end();
}

ITextModel* GetTextModelFromFrame(UIDRef frame)
{
    InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(frame);
    if (columns == nullptr)
        return nullptr;
    // Borrowed: the document keeps the story alive.
    InterfacePtr<ITextModel> story(columns->QueryTextModel());
    // The InterfacePtr gives up its reference on return, so callers must not release the pointer
    // or keep it beyond the story's life. Null means the item is no text frame.
    return story.get();
}

// Text on a path has its own frame column, reached through the path item rather than through child
// 0 as in GetTextModelFromFrame. The returned story is borrowed in the same way.
ITextModel* GetTextModelFromTOP(UIDRef item)
{
    InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
    if (onPath == nullptr || onPath->GetTextOnPathUID() == kInvalidUID)
        return nullptr;
    InterfacePtr<ITextFrameColumn> column(
        static_cast<ITextFrameColumn*>(onPath->QueryTextOnPath(IID_ITEXTFRAMECOLUMN)));
    if (column == nullptr)
        return nullptr;
    InterfacePtr<ITextModel> story(column->QueryTextModel());
    return story.get();
}

bool hasTextOnPath(UIDRef item)
{
    InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
    return onPath != nullptr && onPath->GetTextOnPathUID() != kInvalidUID;
}

// The update lists use this to take a thread once, by its first frame. The frame is located by its
// first column, and index 0 means the thread starts there.
bool IsFirstFrameInTextThread(UIDRef frame)
{
    InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(frame);
    if (columns == nullptr)
        return false;
    InterfacePtr<IFrameList> frames(columns->QueryFrameList());
    return frames != nullptr && frames->GetFrameIndex(columns->GetFirstColumnUID()) == 0;
}

// The picture is the frame's first child. An empty frame, or an item without graphic frame data,
// gives a reference with a null database and kInvalidUID.
UIDRef GetImageUIDRef(UIDRef frame)
{
    InterfacePtr<IGraphicFrameData> graphic(frame, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    if (graphic == nullptr || hierarchy == nullptr || hierarchy->GetChildCount() == 0)
        return UIDRef(nullptr, kInvalidUID);
    return UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
}

bool IsEmptyGraphicFrame(const UIDRef& item)
{
    if (item.GetDataBase() == nullptr)
        return false;
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    return graphic != nullptr && graphic->IsGraphicFrame() && !graphic->HasContent();
}

bool IsBarCode(UIDRef item)
{
    InterfacePtr<IKxBarsRemote> engine(CreateObject2<IKxBarsRemote>(kKxBarsRemoteBoss));
    if (engine == nullptr)
        return false;
    // Stored bar code data of any kind marks the item as a bar code; without the engine the answer
    // is false.
    PMString data;
    engine->GetPersistBarVarData(item, data);
    return !data.empty();
}

void DeleteAllText(ITextModel* story, int32 position, int32 length)
{
    if (story == nullptr)
        return;
    // The length must stay below the total because a story's closing paragraph mark cannot be
    // deleted. Duplicate passes TotalLength() - 1: for a total of 6 that removes 5 characters, and
    // for an empty story of total 1 the length is 0 and nothing runs.
    const int32 total = story->TotalLength();
    if (position < 0 || position >= total || length < 1 || length >= total)
        return;
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return;
    InterfacePtr<ICommand> remove(commands->DeleteCmd(position, length));
    if (remove != nullptr)
        CmdUtils::ProcessCommand(remove);
}

void GetUidAsString(UIDRef item, PMString& decimal, PMString& hexadecimal)
{
    char digits[16];
    // A 32-bit value needs at most 8 hexadecimal digits and the closing NUL, so 16 characters
    // suffice. UID 255 gives "ff" and "255".
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(item.GetUID().Get()));
    hexadecimal = digits;
    decimal.clear();
    decimal.AppendNumber(static_cast<uint32>(item.GetUID().Get()));
}

// Splits a reference such as "fit(10,2)" into the name "fit" and the arguments "10,2", dropping
// the parentheses. Both results are appended to, so the caller passes them in empty.
void HandleScriptName(PMString reference, PMString& name, PMString& arguments)
{
    bool inside = false;
    for (int32 i = 0; i < reference.CharCount(); ++i)
    {
        const PlatformChar c = reference.GetChar(i);
        if (!inside && c == '(')
            inside = true;
        else if (inside && c == ')')
            inside = false;
        else
            (inside ? arguments : name).Append(c);
    }
}

// Each capital adds its distance from 'A' to a start of 1: "A" gives 1 and "C" gives 3. Other
// characters are ignored, so an empty string gives 1.
int32 GetLetterAsNumber(PMString letters)
{
    int32 number = 1;
    for (int32 i = 0; i < letters.CharCount(); ++i)
    {
        const uint32 c = letters.GetChar(i).GetValue();
        if (c >= 'A' && c <= 'Z')
            number += static_cast<int32>(c - 'A');
    }
    return number;
}
