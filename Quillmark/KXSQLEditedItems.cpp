#include "KXSQLEditedItems.h"

#include "HostIDs.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "ILayerList.h"
#include "IPageItemTypeUtils.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "ITextOnPath.h"
#include "InterfacePtr.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLDesignLeftOvers.h"
#include "KXSQLFileIdentity.h"
#include "Utils.h"

#include <algorithm>
#include <set>

namespace
{

// Deeper than any page item nests: a hierarchy that climbs further is taken as untraceable.
constexpr int kMaxDepth = 256;

// Objects whose change touches no linked item by itself: a page item added to or taken from a
// spread, a layer or a group is changed (or made, restored, deleted) with it.
bool HoldsNoLinkedContent(ClassID objectClass)
{
    return objectClass == kSpreadBoss || objectClass == kMasterPagesBoss ||
           objectClass == kSpreadLayerBoss || objectClass == kPageBoss ||
           objectClass == kDocumentLayerBoss || objectClass == kGuideItemBoss;
}

// Follows each changed object to the items of the full pass's list whose check reads it.
class EditTracer
{
public:
    explicit EditTracer(IDataBase* dataBase) : m_dataBase(dataBase) {}

    bool Trace(const DataBaseChange& change)
    {
        m_edited.changed.push_back(change.uid);
        if (!m_dataBase->IsValidUID(change.uid))
        {
            m_deleted = true;
            return true;
        }
        // The document's story list changes with a story made or deleted, which comes itself.
        if (change.uid == m_dataBase->GetRootUID())
            return change.part == kStoryListImpl;
        return TraceObject(change.uid);
    }

    KXSQLEditedItems Result()
    {
        // A design's anchored item deleted leaves the items its placement put beside it over,
        // each to follow its record from now on (KXSQLDesignLeftOvers.h).
        if (m_deleted)
            for (const UID leftOver : LeftOversFollowingTheirRecord(m_dataBase))
                AddMembers(leftOver);
        m_edited.touched.assign(m_touched.begin(), m_touched.end());
        return std::move(m_edited);
    }

private:
    bool TraceObject(UID uid)
    {
        if (!m_objectsSeen.insert(uid).second)
            return true;
        const ClassID objectClass = m_dataBase->GetClass(uid);
        if (HoldsNoLinkedContent(objectClass))
            return true;
        if (InterfacePtr<ITextModel> story(m_dataBase, uid, UseDefaultIID()); story != nullptr)
            return TraceStory(uid);
        if (InterfacePtr<IInlineData> anchor(m_dataBase, uid, UseDefaultIID()); anchor != nullptr)
            return TraceStory(anchor->GetStoryUID());
        // A table is read with the story it stands in.
        if (InterfacePtr<ITableModel> table(m_dataBase, uid, UseDefaultIID()); table != nullptr)
        {
            InterfacePtr<ITextModel> story(table->QueryTextModel());
            return story != nullptr && TraceStory(::GetUID(story.get()));
        }
        if (InterfacePtr<ITOPFrameData> onPath(m_dataBase, uid, UseDefaultIID()); onPath != nullptr)
            return TraceItem(onPath->GetMainItemUID());
        if (InterfacePtr<IHierarchy> hierarchy(m_dataBase, uid, UseDefaultIID()); hierarchy != nullptr)
            return TraceItem(uid);
        return false;
    }

    // Every frame of the story and of its thread: the items showing it.
    bool TraceStory(UID storyUID)
    {
        if (!m_storiesSeen.insert(storyUID).second)
            return true;
        InterfacePtr<ITextModel> story(m_dataBase, storyUID, UseDefaultIID());
        if (story == nullptr)
            return m_dataBase->GetClass(storyUID) == kInvalidClass; // deleted: comes itself
        InterfacePtr<IFrameList> frames(story->QueryFrameList());
        if (frames == nullptr)
            return false;
        for (int32 n = 0; n < frames->GetFrameCount(); ++n)
        {
            const UID frame = frames->GetNthFrameUID(n);
            InterfacePtr<ITOPFrameData> onPath(m_dataBase, frame, UseDefaultIID());
            if (!TraceItem(onPath != nullptr ? onPath->GetMainItemUID() : frame))
                return false;
        }
        return true;
    }

    // Climbs from the object to the spread layer that holds it: the list item is the highest
    // object on the way below the layer and its groups (a group's members, for a group). An
    // object anchored in text leads to the story it is anchored in.
    bool TraceItem(UID uid)
    {
        std::vector<UID> path;
        for (UID at = uid; path.size() < std::size_t(kMaxDepth);)
        {
            const ClassID objectClass = m_dataBase->GetClass(at);
            if (objectClass == kInvalidClass)
                return true; // going with an object deleted in the same edit
            if (objectClass == kInlineBoss)
            {
                InterfacePtr<IInlineData> anchor(m_dataBase, at, UseDefaultIID());
                return anchor != nullptr && TraceStory(anchor->GetStoryUID());
            }
            if (objectClass == kSpreadLayerBoss)
            {
                InterfacePtr<ISpreadLayer> layer(m_dataBase, at, UseDefaultIID());
                if (layer == nullptr || !layer->IsPagesLayer())
                    AddListItemOf(path);
                return true;
            }
            if (HoldsNoLinkedContent(objectClass) || at == m_dataBase->GetRootUID())
                return true;
            InterfacePtr<IHierarchy> hierarchy(m_dataBase, at, UseDefaultIID());
            if (hierarchy == nullptr)
                return false;
            path.push_back(at);
            at = hierarchy->GetParentUID();
            if (at == kInvalidUID)
                return true; // on no spread: in no list
        }
        return false;
    }

    void AddListItemOf(const std::vector<UID>& path)
    {
        if (path.empty())
            return;
        std::size_t at = path.size() - 1;
        while (at > 0 && IsGroup(path[at]))
            --at;
        AddMembers(path[at]);
    }

    // The item, or for a group each of its members as the full pass lists them.
    void AddMembers(UID item)
    {
        if (!IsGroup(item))
        {
            m_touched.insert(item);
            return;
        }
        InterfacePtr<IHierarchy> group(m_dataBase, item, UseDefaultIID());
        for (int32 c = 0; group != nullptr && c < group->GetChildCount(); ++c)
            AddMembers(group->GetChildUID(c));
    }

    bool IsGroup(UID item) const
    {
        return m_types != nullptr && m_types->IsGroup(UIDRef(m_dataBase, item));
    }

    IDataBase* m_dataBase;
    Utils<IPageItemTypeUtils> m_types;
    KXSQLEditedItems m_edited;
    std::set<UID> m_touched;
    std::set<UID> m_objectsSeen;
    std::set<UID> m_storiesSeen;
    bool m_deleted = false;
};

} // namespace

std::optional<KXSQLEditedItems> EditedItemsSince(IDataBase* dataBase, uint64 stamp,
                                                 std::size_t maxChanges)
{
    std::vector<DataBaseChange> changes;
    if (dataBase == nullptr || !GetChangesSince(dataBase, stamp, changes) ||
        changes.size() > maxChanges)
        return std::nullopt;
    EditTracer tracer(dataBase);
    for (const DataBaseChange& change : changes)
        if (!tracer.Trace(change))
            return std::nullopt;
    return tracer.Result();
}

void ForgetEditedItems(KXSQLCurrentItems& databaseItems, const KXSQLEditedItems& edited)
{
    std::vector<UID> forgotten = edited.changed;
    forgotten.insert(forgotten.end(), edited.touched.begin(), edited.touched.end());
    databaseItems.Remove(forgotten);
}

void AppendEditedItems(UIDList& items, const KXSQLEditedItems& edited)
{
    std::set<UID> listed;
    for (int32 i = 0; i < items.Length(); ++i)
        listed.insert(items[i]);
    for (UID uid : edited.touched)
        if (listed.insert(uid).second)
            items.Append(uid);
}

void AddNewFiles(std::vector<KXSQLFileIdentity>& files, std::vector<KXSQLFileIdentity>& read)
{
    for (KXSQLFileIdentity& file : read)
        if (std::none_of(files.begin(), files.end(), [&](const KXSQLFileIdentity& known)
                         { return known.path == file.path; }))
            files.push_back(std::move(file));
}
