// Taking page items out of a document into a snippet.

#include "scripting/Snippet.h"

#include "HostIDs.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"
#include "objectmodel/ClassRegistry.h"
#include "scripting/SnippetShared.h"

#include <algorithm>
#include <map>
#include <set>

namespace kx {

namespace {

// Deepest hierarchy climbed; deeper means a damaged hierarchy.
constexpr int kMaxHierarchyDepth = 10000;

UID ParentOf(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    return hierarchy != nullptr ? hierarchy->GetParentUID() : kInvalidUID;
}

// Whether `item` lies under one of `others` (a listed item's descendants come with it).
bool UnderOneOf(const UIDRef& item, const std::set<UID>& others)
{
    // The climb starts at the parent, so an item that is itself in the set does not count as lying
    // under it. The depth limit ends the walk if damaged parent links form a cycle.
    IDataBase* dataBase = item.GetDataBase();
    UID parent = ParentOf(item);
    for (int depth = 0; parent != kInvalidUID && depth < kMaxHierarchyDepth; ++depth) {
        if (others.contains(parent))
            return true;
        parent = ParentOf(UIDRef(dataBase, parent));
    }
    return false;
}

} // namespace

std::optional<Snippet> CaptureSnippet(const UIDList& items, std::string& error)
{
    DocumentDataBase* dataBase = DocumentDataBase::Of(items.GetDataBase());
    if (dataBase == nullptr || items.IsEmpty()) {
        error = "there are no page items to export";
        return std::nullopt;
    }
    // The whole list is checked before anything is taken, so one wrong UID refuses the export. The
    // finished set also lets the later loop recognise a parent that is listed after its child.
    std::set<UID> listed;
    for (UID uid : items) {
        if (!TheClassRegistry().IsA(dataBase->GetClass(uid), kPageItemBoss)) {
            error = "UID " + std::to_string(uid.Get()) + " is not a page item of the document";
            return std::nullopt;
        }
        listed.insert(uid);
    }

    Snippet snippet;
    std::set<UID> taken;
    std::vector<UID> order;
    // The set keeps each object to one entry however often it is reached, which makes every self
    // unique among the objects and ends cycles of references.
    auto take = [&](UID uid) {
        if (taken.insert(uid).second)
            order.push_back(uid);
    };
    auto takeTree = [&](UID uid) {
        take(uid);
        InterfacePtr<IHierarchy> hierarchy(dataBase, uid, UseDefaultIID());
        UIDList descendants(dataBase);
        if (hierarchy != nullptr)
            hierarchy->GetDescendents(&descendants);
        for (UID descendant : descendants)
            take(descendant);
    };
    std::set<UID> parents;
    for (UID uid : items) {
        const UIDRef item(dataBase, uid);
        // For the list 12, 10, 10 where 12 is a child of 10, 12 is skipped because 10 is listed,
        // 10 is taken together with 12, and the second 10 is skipped as already taken. Only 10
        // becomes a top-level item.
        if (taken.contains(uid) || UnderOneOf(item, listed))
            continue;
        snippet.items.push_back(uid.Get());
        parents.insert(ParentOf(item));
        takeTree(uid);
    }

    // Objects the taken ones refer to join them, unless they belong to the document's
    // structure or workspace; `order` grows while it is walked.
    std::map<UID, SnippetShared> shared;
    // An index is used because takeTree may append to the vector and invalidate iterators. If
    // object 12 refers to an untaken object 30 that is not shared, 30 goes to the end and its own
    // references are followed when the loop gets there.
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::vector<std::vector<int64>> offsets;
        std::optional<ObjectImage> image = dataBase->Capture(order[i], offsets);
        if (!image) {
            error = "UID " + std::to_string(order[i].Get()) + " holds no object";
            return std::nullopt;
        }
        SnippetObject object{order[i].Get(), image->classID, {}};
        for (std::size_t b = 0; b < image->blobs.size(); ++b) {
            SnippetBlob blob{image->blobs[b].implementation, std::move(image->blobs[b].bytes), {}};
            for (int64 offset : offsets[b]) {
                // Four bytes must fit: in a blob of 10 bytes offset 6 is the last one accepted,
                // and 7 is passed over without being recorded as a reference.
                if (offset < 0 || std::size_t(offset) + 4 > blob.bytes.size())
                    continue;
                const UID referenced(ReadUInt32LE(blob.bytes, std::size_t(offset)));
                const ClassID referencedClass = dataBase->GetClass(referenced);
                if (!referencedClass.IsValid()) {
                    // A reference to nothing stays a reference to nothing.
                    std::fill_n(blob.bytes.begin() + offset, 4, uint8(0));
                    continue;
                }
                // The offset is recorded even when the target is already known, since every place
                // that holds a UID has to be remapped on import. The test for known targets must
                // come before the one for outside items: a child of a taken group has a parent too
                // and would otherwise be listed as shared.
                blob.references.push_back(uint32(offset));
                if (taken.contains(referenced) || shared.contains(referenced))
                    continue;
                // A page item that stands in a layout elsewhere stays; one held by what is taken
                // (an inline object's frame) comes with its descendants.
                const bool outsideItem = TheClassRegistry().IsA(referencedClass, kPageItemBoss) &&
                                         ParentOf(UIDRef(dataBase, referenced)) != kInvalidUID;
                // The parents set is complete by now, so a reference from an item back to its
                // parent becomes a shared entry marked as parent instead of pulling the parent and
                // its whole tree into the snippet.
                if (parents.contains(referenced) || outsideItem ||
                    IsSharedSnippetClass(referencedClass)) {
                    shared[referenced] = SnippetShared{referenced.Get(), referencedClass, parents.contains(referenced),
                        SharedObjectName(UIDRef(dataBase, referenced))};
                } else {
                    takeTree(referenced);
                }
            }
            object.blobs.push_back(std::move(blob));
        }
        snippet.objects.push_back(std::move(object));
    }
    for (auto& [uid, entry] : shared)
        snippet.shared.push_back(std::move(entry));

    // Built from the top-level items kept above rather than from the caller's list, so duplicates
    // and nested items are not passed on.
    UIDList top(dataBase);
    for (uint32 uid : snippet.items)
        top.Append(UID(uid));
    snippet.thumbnail = MakeSnippetThumbnail(top);
    return snippet;
}

} // namespace kx
