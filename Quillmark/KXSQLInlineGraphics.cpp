#include "KXSQLInlineGraphics.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IKXSQLFacade.h"
#include "IKXSQLRemote.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "InterfacePtr.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLChangeToInline.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLImageItem.h"
#include "KXSQLItemScript.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "KXSQLUpdateSteps.h"
#include "Utils.h"

namespace
{

bool Exists(const UIDRef& item)
{
    return item.GetDataBase() != nullptr && item.GetUID() != kInvalidUID
        && item.GetDataBase()->GetClass(item.GetUID()) != kInvalidClass;
}

// The page item anchored by the inline object; the empty reference for a deleted or empty one.
UIDRef AnchoredItem(const UIDRef& inlineObject)
{
    if (!Exists(inlineObject))
        return UIDRef(nullptr, kInvalidUID);
    InterfacePtr<IHierarchy> hierarchy(inlineObject, UseDefaultIID());
    if (hierarchy == nullptr || hierarchy->GetChildCount() < 1)
        return UIDRef(nullptr, kInvalidUID);
    const UIDRef child(inlineObject.GetDataBase(), hierarchy->GetChildUID(0));
    return Exists(child) ? child : UIDRef(nullptr, kInvalidUID);
}

// The first column of the story that anchors the inline object; kInvalidUID when none.
UID AnchoringColumn(const UIDRef& inlineObject)
{
    InterfacePtr<IInlineData> anchor(inlineObject, UseDefaultIID());
    InterfacePtr<ITextModel> story(anchor != nullptr ? anchor->QueryTextModel() : nullptr);
    InterfacePtr<IFrameList> frames(story != nullptr ? story->QueryFrameList() : nullptr);
    return frames != nullptr && frames->GetFrameCount() > 0 ? frames->GetNthFrameUID(0)
                                                            : kInvalidUID;
}

bool IsAnchored(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    return hierarchy != nullptr
        && item.GetDataBase()->GetClass(hierarchy->GetParentUID()) == kInlineBoss;
}

struct RecordContext
{
    IDocument* document;
    // Referred to, not copied: a record or header may be as long as its file base.
    const WideString& header;
    const WideString& record;
    PMString key;
    PMString settings;
    bool relink;
    PMString mode;
    bool flag;
    PMString text;
};

void UpdateInlineTextFrame(const RecordContext& context, const UIDRef& frame)
{
    ITextModel* story = GetTextModelFromFrame(frame);
    if (story == nullptr)
        return;
    RestoreAndMergeStory(story, context.header, context.record, context.key, context.settings,
                         false, context.mode, context.document);
    ApplyInLineObjectScript(frame, context.header, context.record, context.settings);
    // The item script may have deleted the frame (empty clean-up): nothing left to walk.
    if (!Exists(frame))
        return;
    if (ITextModel* after = GetTextModelFromFrame(frame))
        GetInlineGraphics(context.document, frame, after, context.header, context.record,
                          context.key, context.settings, false, "Quillmark", false, PMString());
}

// Rebuilds the barcode on the walked frame's layer, anchors the new one at the old anchor's
// current index and deletes the old anchor (with the old inline and barcode): one step, rolled
// back when any part fails.
void UpdateInlineBarcode(const RecordContext& context, const UIDRef& walkedFrame,
                         const UIDRef& inlineObject, const UIDRef& barcode)
{
    const UIDRef layer = LayerHoldingFrame(walkedFrame);
    if (layer.GetDataBase() == nullptr)
        return;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Update Barcode");
    UIDRef created(nullptr, kInvalidUID);
    UpdateBarItem(created, barcode, layer, context.header, context.record,
                  barcode.GetDataBase(), context.document, context.key, context.settings, false,
                  context.flag, context.text, context.mode);
    if (created.GetDataBase() == nullptr && created.GetUID() == kInvalidUID)
    {
        CmdUtils::EndCommandSequence(sequence); // nothing was made: nothing to keep
        return;
    }
    InterfacePtr<IInlineData> anchor(inlineObject, UseDefaultIID());
    InterfacePtr<ITextModel> story(anchor != nullptr ? anchor->QueryTextModel() : nullptr);
    const int32 index = anchor != nullptr ? anchor->GetTextIndex() : -1;
    bool succeeded = story != nullptr && index >= 0;
    if (succeeded)
    {
        ChangeToInline(::GetUIDRef(story.get()), index, created);
        succeeded = IsAnchored(created)
            && KXSQLFacadeUtils::DeleteText(story, index + 1, 1) == kSuccess;
    }
    if (!succeeded)
    {
        // The new barcode goes with the rest of the step: the old one stays anchored as it was,
        // and the walk goes on with the next item.
        CmdUtils::AbortCommandSequence(sequence);
        PMString alert("The barcode anchored in the text at character ");
        alert.AppendNumber(index + 1);
        alert.Append(" could not be replaced by the barcode of the new record; it stays as it was.");
        CAlert::WarningAlert(alert);
        return;
    }
    CmdUtils::EndCommandSequence(sequence);
}

void UpdateInlineGroup(const RecordContext& context, const UIDRef& group)
{
    UIDList members(group);
    releaseGroup(members);
    InterfacePtr<IKXSQLRemote> remote(
        static_cast<IKXSQLRemote*>(::CreateObject(kKXSQLRemoteBoss, IID_IKXSQLREMOTE)));
    if (remote != nullptr)
        remote->RemoteUpdateItemsInListNewID(context.document, members, context.header,
                                             context.record, context.key, context.settings,
                                             context.relink, context.mode);
}

void UpdateAnchoredItem(const RecordContext& context, const UIDRef& walkedFrame,
                        const UIDRef& inlineObject)
{
    const UIDRef item = AnchoredItem(inlineObject);
    if (item.GetDataBase() == nullptr)
        return;
    Utils<IPageItemTypeUtils> types;
    if (types != nullptr && types->IsTextFrame(item))
        UpdateInlineTextFrame(context, item);
    else if (IsBarCode(item))
        UpdateInlineBarcode(context, walkedFrame, inlineObject, item);
    else if (types != nullptr && types->IsGroup(item))
        UpdateInlineGroup(context, item);
    else
    {
        UpdateImageItem(item, context.header, context.record, item.GetDataBase(),
                        context.document, context.key, context.settings, context.relink,
                        context.mode, context.flag, context.text);
        if (Exists(item))
            ApplyInLineObjectScript(item, context.header, context.record, context.settings);
    }
}

} // namespace

// The layer that holds the frame (a text frame holds no page items of its own); for a frame
// anchored in text, the layer of the frame whose story anchors it. The empty reference when
// there is none.
UIDRef LayerHoldingFrame(const UIDRef& frame)
{
    constexpr int32 kMaximumDepth = 256; // a broken hierarchy ends the climb
    IDataBase* db = frame.GetDataBase();
    UID current = frame.GetUID();
    for (int32 step = 0; db != nullptr && current != kInvalidUID && step < kMaximumDepth; ++step)
    {
        const ClassID kind = db->GetClass(current);
        if (kind == kSpreadLayerBoss)
            return UIDRef(db, current);
        if (kind == kInlineBoss)
        {
            current = AnchoringColumn(UIDRef(db, current));
            continue;
        }
        InterfacePtr<IHierarchy> hierarchy(UIDRef(db, current), UseDefaultIID());
        if (hierarchy == nullptr)
            break;
        current = hierarchy->GetParentUID();
    }
    return UIDRef(nullptr, kInvalidUID);
}

namespace
{

// Whether the update of an anchored item (as the walk makes it) would change nothing.
bool AnchoredItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                             const PMString& key, const PMString& settings,
                             const std::function<bool(ITextModel*)>& storyShowsRecord,
                             IPageItemTypeUtils& types, int32 depth)
{
    constexpr int32 kMaximumDepth = 32; // groups in groups: a broken document ends here
    if (types.IsTextFrame(item))
        return storyShowsRecord(GetTextModelFromFrame(item));
    if (IsBarCode(item))
        return BarcodeItemShowsRecord(item, header, record, key);
    if (types.IsGroup(item))
    {
        // The group's update goes member by member.
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        if (group == nullptr || depth >= kMaximumDepth)
            return false;
        for (int32 i = 0; i < group->GetChildCount(); ++i)
            if (!AnchoredItemShowsRecord(UIDRef(item.GetDataBase(), group->GetChildUID(i)), header,
                                         record, key, settings, storyShowsRecord, types, depth + 1))
                return false;
        return true;
    }
    if (item.GetDataBase()->GetClass(item.GetUID()) == kPushButtonItemBoss)
        return false;
    return ImageUpdateChangesNothing(item, header, record, key, settings);
}

} // namespace

std::vector<UIDRef> ItemsAnchoredIn(ITextModel* story, std::vector<int32>* at)
{
    std::vector<UIDRef> items;
    if (at != nullptr)
        at->clear();
    IDataBase* db = story != nullptr ? ::GetDataBase(story) : nullptr;
    InterfacePtr<IOwnedItemStrand> owned(
        db != nullptr ? static_cast<IOwnedItemStrand*>(
                            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND))
                      : nullptr);
    if (owned == nullptr)
        return items;
    OwnedItemDataList entries;
    owned->CollectOwnedItems(0, story->TotalLength(), &entries);
    for (const OwnedItemData& entry : entries)
        if (entry.fClassID == kInlineBoss)
            if (const UIDRef item = AnchoredItem(UIDRef(db, entry.fUID)); item.GetDataBase() != nullptr)
            {
                items.push_back(item);
                if (at != nullptr)
                    at->push_back(entry.fAt);
            }
    return items;
}

bool InlineItemsShowRecord(ITextModel* story, const WideString& header, const WideString& record,
                           const PMString& key, const PMString& settings,
                           const std::function<bool(ITextModel*)>& storyShowsRecord)
{
    Utils<IPageItemTypeUtils> types;
    for (const UIDRef& item : ItemsAnchoredIn(story))
        if (types == nullptr ||
            !AnchoredItemShowsRecord(item, header, record, key, settings, storyShowsRecord, *types, 0))
            return false;
    return true;
}

void GetInlineGraphics(IDocument* document, UIDRef frame, ITextModel* story,
                       const WideString& header, const WideString& record, PMString key,
                       PMString settings, bool relink, PMString mode, bool flag, PMString text)
{
    if (story == nullptr)
        return;
    IDataBase* db = ::GetDataBase(story);
    InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
        story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (db == nullptr || owned == nullptr)
        return;
    OwnedItemDataList entries;
    owned->CollectOwnedItems(0, story->TotalLength(), &entries);
    const RecordContext context{document, header, record, key, settings, relink, mode, flag, text};
    // Tables, index entries and hyperlink destination markers are passed over silently.
    for (const OwnedItemData& entry : entries)
        if (entry.fClassID == kInlineBoss)
            UpdateAnchoredItem(context, frame, UIDRef(db, entry.fUID));
}
