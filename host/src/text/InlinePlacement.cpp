#include "text/InlinePlacement.h"

#include "IGeometry.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"
#include "text/TextFrameModel.h"

#include <cmath>
#include <map>
#include <set>

namespace kx {

namespace {

constexpr int kMaxDepth = 256; // as deep as a hierarchy that a document may hold

bool IsInline(IDataBase* dataBase, UID uid)
{
    return dataBase != nullptr && uid != kInvalidUID && dataBase->GetClass(uid) == kInlineBoss;
}

// The anchored item's box in the inline's inner space, as composition measures it.
std::optional<PMRect> AnchoredBox(IDataBase* dataBase, UID inlineObject)
{
    InterfacePtr<IHierarchy> anchor(dataBase, inlineObject, UseDefaultIID());
    if (anchor == nullptr || anchor->GetChildCount() < 1)
        return std::nullopt;
    InterfacePtr<IGeometry> geometry(dataBase, anchor->GetChildUID(0), UseDefaultIID());
    if (geometry == nullptr)
        return std::nullopt;
    const PMRect box = geometry->GetPathBoundingBox(InnerToParentMatrix(geometry));
    if (!std::isfinite(box.Left()) || !std::isfinite(box.Top()))
        return std::nullopt;
    return box;
}

// The placements of every inline object that the frames of `story` show.
std::map<UID, PMMatrix> PlacementsOfStory(IDataBase* dataBase, UID story)
{
    std::map<UID, PMMatrix> placements;
    InterfacePtr<ICompositionState> state(dataBase, story, UseDefaultIID());
    if (state == nullptr)
        return placements;
    // Taken out first: the frames' matrices may compose other stories (frames anchored in text).
    std::vector<std::pair<UID, std::vector<ComposedInline>>> shown;
    const std::vector<ComposedFrame>& frames = state->Update().Frames();
    const std::vector<UID>& frameUIDs = state->FrameUIDs();
    for (std::size_t f = 0; f < frames.size() && f < frameUIDs.size(); ++f)
        if (!frames[f].inlines.empty() && dataBase->GetClass(frameUIDs[f]) == kMultiColumnItemBoss)
            shown.emplace_back(frameUIDs[f], frames[f].inlines);
    for (const auto& [frameUID, inlines] : shown) {
        InterfacePtr<IGeometry> frame(FrameItemOf(UIDRef(dataBase, frameUID)), UseDefaultIID());
        if (frame == nullptr)
            continue;
        const PMMatrix frameToPasteboard = InnerToPasteboardMatrix(frame);
        // Lines stand in the frame's inner space from the top left corner of its path's box.
        const PMRect frameBox = frame->GetPathBoundingBox();
        for (const ComposedInline& object : inlines) {
            const UID inlineObject(static_cast<uint32>(object.key));
            const std::optional<PMRect> box = AnchoredBox(dataBase, inlineObject);
            if (!box)
                continue;
            const PMMatrix shift(1, 0, 0, 1, frameBox.Left() + object.left - box->Left(),
                frameBox.Top() + object.top - box->Top());
            placements[inlineObject] = shift * frameToPasteboard;
        }
    }
    return placements;
}

// Placements of one state of one database (DocumentDataBase::ChangeStamp): the renderer asks
// for the matrix of every part of every anchored item, and composition answers once per story.
class PlacementCache {
public:
    std::optional<PMMatrix> Find(IDataBase* dataBase, UID inlineObject)
    {
        StartOver(dataBase);
        if (const auto found = m_placements.find(inlineObject); found != m_placements.end())
            return found->second;
        InterfacePtr<IInlineData> data(dataBase, inlineObject, UseDefaultIID());
        const UID story = data != nullptr ? data->GetStoryUID() : kInvalidUID;
        // A story whose own frame is anchored in it (directly or through others) places nothing
        // the second time round.
        if (story == kInvalidUID || m_stories.count(story) != 0)
            return std::nullopt;
        m_stories.insert(story);
        std::map<UID, PMMatrix> placements = PlacementsOfStory(dataBase, story);
        StartOver(dataBase);
        m_stories.insert(story);
        m_placements.merge(placements);
        const auto found = m_placements.find(inlineObject);
        return found != m_placements.end() ? std::optional(found->second) : std::nullopt;
    }

private:
    // Forgets what an earlier state of the databases answered.
    void StartOver(IDataBase* dataBase)
    {
        const uint64 stamp = DocumentDataBase::Of(dataBase)->ChangeStamp();
        if (dataBase == m_dataBase && stamp == m_stamp)
            return;
        m_dataBase = dataBase;
        m_stamp = stamp;
        m_placements.clear();
        m_stories.clear();
    }

    IDataBase* m_dataBase = nullptr;
    uint64 m_stamp = 0;
    std::map<UID, PMMatrix> m_placements;
    std::set<UID> m_stories; // placed, or being placed
};

} // namespace

std::optional<PMMatrix> InlineToPasteboardMatrix(IDataBase* dataBase, UID inlineObject)
{
    if (!IsInline(dataBase, inlineObject))
        return std::nullopt;
    thread_local PlacementCache cache;
    return cache.Find(dataBase, inlineObject);
}

std::vector<UIDRef> AnchoredItemsShownIn(const UIDRef& frame)
{
    std::vector<UIDRef> items;
    IDataBase* dataBase = frame.GetDataBase();
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    if (composed == nullptr)
        return items;
    for (const ComposedInline& object : composed->inlines) {
        const UID inlineObject(static_cast<uint32>(object.key));
        InterfacePtr<IHierarchy> anchor(dataBase, inlineObject, UseDefaultIID());
        if (IsInline(dataBase, inlineObject) && anchor != nullptr && anchor->GetChildCount() > 0)
            items.emplace_back(dataBase, anchor->GetChildUID(0));
    }
    return items;
}

bool IsAnchoredOutOfSight(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    UID uid = item.GetUID();
    for (int depth = 0; depth < kMaxDepth && uid != kInvalidUID; ++depth) {
        if (IsInline(dataBase, uid))
            return !InlineToPasteboardMatrix(dataBase, uid);
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        uid = node != nullptr ? node->GetParentUID() : kInvalidUID;
    }
    return false;
}

} // namespace kx
