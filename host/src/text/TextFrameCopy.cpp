// Copied text frames get stories of their own.
//
// The rule, as a page-layout user expects it: the copies of the frames that showed one story
// show one new story, a copy of the whole story (text, character and paragraph attributes with
// their styles, plug-in attribute data as it was, anchored items and tables as new objects).
// The copies are threaded among themselves in the order their originals had in the thread.
// Copying one frame of a longer thread thus gives a frame holding the whole text of the
// thread; what it cannot show is overset.

#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IInlineData.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"
#include "document/ItemCopy.h"
#include "text/TextFrameColumns.h"
#include "text/TextFrameModel.h"
#include "text/TextStory.h"
#include "text/TextTables.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace kx {

namespace {

// Stories whose copy is being made: a story anchored (through its items) inside one of its own
// frames is copied once, not again and again.
std::set<std::pair<IDataBase*, UID>>& StoriesBeingCopied()
{
    thread_local std::set<std::pair<IDataBase*, UID>> stories;
    return stories;
}

// A new object with the persistent data of `original`; kInvalidUID when it cannot be made.
UID CopyObject(IDataBase* dataBase, UID original)
{
    DocumentDataBase* documentDataBase = DocumentDataBase::Of(dataBase);
    const UID copy = dataBase->NewUID(dataBase->GetClass(original));
    if (copy == kInvalidUID)
        return kInvalidUID;
    if (!documentDataBase->Restore(copy, documentDataBase->Capture(original))) {
        dataBase->DeleteUID(copy);
        return kInvalidUID;
    }
    return copy;
}

// The copy of an item the story owns, made to belong to `story`.
UID CopyOwnedItem(IDataBase* dataBase, const OwnedItem& item, UID story)
{
    if (item.classID == kInlineBoss) {
        const UID copy = CopyItemTree(dataBase, item.uid);
        InterfacePtr<IInlineData> data(dataBase, copy, UseDefaultIID());
        if (data == nullptr)
            return kInvalidUID;
        data->Set(story, item.at);
        return copy;
    }
    const UID copy = CopyObject(dataBase, item.uid);
    if (copy != kInvalidUID && item.classID == kTableModelBoss)
        SetTableStory(UIDRef(dataBase, copy), story);
    return copy;
}

// A copy of `original` (whole text, attributes and owned items) in the story list, threaded
// through `frames` (multi-column items that still name the original). Within a command;
// kInvalidUID when it cannot be made.
UID CopyStory(IDataBase* dataBase, UID original, const std::vector<UID>& frames)
{
    const UID story = CopyObject(dataBase, original);
    InterfacePtr<ITextModel> model(dataBase, story, UseDefaultIID());
    InterfacePtr<IFrameList> list(dataBase, story, UseDefaultIID());
    InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    TextStory* copy = StoryOf(model);
    auto* thread = static_cast<FrameListImpl*>(list.get());
    if (copy == nullptr || thread == nullptr || stories == nullptr)
        return kInvalidUID;

    const auto key = std::make_pair(dataBase, original);
    const bool nested = StoriesBeingCopied().contains(key);
    StoriesBeingCopied().insert(key);
    const std::vector<OwnedItem> owned = copy->Data().OwnedItems();
    bool copied = true;
    for (const OwnedItem& item : owned) {
        const UID itemCopy = nested ? kInvalidUID : CopyOwnedItem(dataBase, item, story);
        StoryData& data = copy->Edit();
        data.RemoveOwnedItem(item.uid);
        if (itemCopy != kInvalidUID)
            data.AddOwnedItem(OwnedItem{item.at, itemCopy, item.classID});
        else if (!nested)
            copied = false; // nested: the anchor stays, without its item
    }
    if (!nested)
        StoriesBeingCopied().erase(key);
    if (!copied)
        return kInvalidUID;

    stories->AddStory(story);
    for (UID frame : frames) {
        InterfacePtr<IMultiColumnTextFrame> columns(dataBase, frame, UseDefaultIID());
        if (auto* field = dynamic_cast<MultiColumnStory*>(columns.get()))
            field->SetStoryField(story);
    }
    thread->SetFrames(frames);
    return story;
}

void GiveCopiedFramesTheirStories(IDataBase* dataBase, const CopyMap& copies)
{
    // Original story -> (place of the original frame in its thread, copy of the frame).
    std::map<UID, std::vector<std::pair<int32, UID>>> threads;
    for (const auto& [original, copy] : copies) {
        if (!IsTextFrameClass(dataBase->GetClass(copy)))
            continue;
        InterfacePtr<IMultiColumnTextFrame> columns(dataBase, copy, UseDefaultIID());
        const UID story = columns != nullptr ? columns->GetTextModelUID() : kInvalidUID;
        InterfacePtr<IFrameList> thread(dataBase, story, UseDefaultIID());
        if (thread == nullptr)
            continue;
        const int32 place = thread->GetFrameIndex(original);
        threads[story].emplace_back(place < 0 ? std::numeric_limits<int32>::max() : place, copy);
    }
    for (auto& [story, frames] : threads) {
        std::stable_sort(frames.begin(), frames.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<UID> thread;
        for (const auto& frame : frames)
            thread.push_back(frame.second);
        if (CopyStory(dataBase, story, thread) == kInvalidUID)
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
}

const bool copyFixupAdded = (AddCopyFixup(&GiveCopiedFramesTheirStories), true);

} // namespace

} // namespace kx
