// Deleted text frames leave their threads; a story whose last frame is deleted goes with it,
// with the items and tables it owns (undo brings all of it back).

#include "IDataBase.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "text/TextFrameColumns.h"
#include "text/TextFrameModel.h"
#include "text/TextStory.h"

#include <algorithm>

namespace kx {

namespace {

// Takes deleted text frames out of their threads and deletes the stories left without a frame. The
// fixup first removes the frames and notes each story once, then looks at the stories, so one that
// loses several frames is judged after the last is out. DeleteStory deletes the owned items, then
// the list entry, then the story.
void DeleteStory(IDataBase* dataBase, UID story)
{
    // Copied out in a scope of its own, so the model reference is released before the story is
    // deleted.
    std::vector<OwnedItem> owned;
    {
        InterfacePtr<ITextModel> model(dataBase, story, UseDefaultIID());
        if (const TextStory* data = StoryOf(model))
            owned = data->Data().OwnedItems();
    }
    for (const OwnedItem& item : owned) {
        if (item.classID == kInlineBoss)
            DeleteItemTree(UIDRef(dataBase, item.uid));
        else
            dataBase->DeleteUID(item.uid);
    }
    InterfacePtr<IStoryList> stories(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (stories != nullptr)
        stories->RemoveStory(story);
    dataBase->DeleteUID(story);
}

void ReleaseStoriesOfDeletedFrames(IDataBase* dataBase, const UIDList& tree)
{
    std::vector<UID> stories;
    for (UID uid : tree) {
        if (!IsTextFrameClass(dataBase->GetClass(uid)))
            continue;
        InterfacePtr<IMultiColumnTextFrame> columns(dataBase, uid, UseDefaultIID());
        const UID story = columns != nullptr ? columns->GetTextModelUID() : kInvalidUID;
        InterfacePtr<IFrameList> thread(dataBase, story, UseDefaultIID());
        if (thread == nullptr)
            continue;
        static_cast<FrameListImpl*>(thread.get())->Remove(uid);
        if (std::find(stories.begin(), stories.end(), story) == stories.end())
            stories.push_back(story);
    }
    for (UID story : stories) {
        InterfacePtr<IFrameList> thread(dataBase, story, UseDefaultIID());
        // Deleting A from a thread A, B leaves B live and the story stays.
        const bool orphan = thread != nullptr && static_cast<FrameListImpl*>(thread.get())->LiveFrames().empty();
        // Drops the reference before DeleteStory deletes the object behind it.
        thread.reset();
        if (orphan)
            DeleteStory(dataBase, story);
    }
}

// The initializer registers the fixup during static initialization.
const bool deleteFixupAdded = (AddDeleteFixup(&ReleaseStoriesOfDeletedFrames), true);

} // namespace

} // namespace kx
