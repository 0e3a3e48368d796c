// Putting a snippet's objects into a document: new UIDs, references remapped, items appended
// under the parent, and the resulting hierarchy checked before it is kept.

#include "scripting/Snippet.h"

#include "HostIDs.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"
#include "objectmodel/ClassRegistry.h"
#include "scripting/SnippetShared.h"

#include <map>
#include <set>

namespace kx {

namespace {

// Every imported object with a hierarchy hangs, once, from a root: the items, whose parent is
// the import's parent, or an object without parent (the holder of an inline frame). Every
// other object's parent is the imported object that lists it as a child.
bool HierarchyIsATree(IDataBase* dataBase, UID parent, const UIDList& items, const std::set<UID>& imported,
    std::string& error)
{
    // The walk starts from the roots and follows child lists, so `reached` ends up holding what
    // hangs below them.
    std::set<UID> reached;
    std::vector<UID> pending;
    for (UID item : items) {
        InterfacePtr<IHierarchy> node(dataBase, item, UseDefaultIID());
        // An item's parent reference was already rewritten to the new parent's UID during the
        // restore, while the parent's child list does not name the item yet. This compares the
        // upward link alone.
        if (node == nullptr || node->GetParentUID() != parent) {
            error = "the snippet's item " + std::to_string(item.Get()) + " is not a placeable page item";
            return false;
        }
        pending.push_back(item);
    }
    for (UID uid : imported) {
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        if (node != nullptr && node->GetParentUID() == kInvalidUID)
            pending.push_back(uid);
    }
    while (!pending.empty()) {
        const UID uid = pending.back();
        pending.pop_back();
        // A second visit means that two lists name the object, that one list names it twice, or
        // that an item is repeated. Stopping here also ends the walk when the links form a loop.
        if (!reached.insert(uid).second) {
            error = "the snippet's hierarchy holds an object twice";
            return false;
        }
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        for (int32 i = 0; node != nullptr && i < node->GetChildCount(); ++i) {
            const UID child = node->GetChildUID(i);
            InterfacePtr<IHierarchy> childNode(dataBase, child, UseDefaultIID());
            // Both directions must agree: if 301 lists 302 as a child, 302 must be imported, have
            // a hierarchy and name 301 as its parent. This keeps the snippet from claiming objects
            // the document already had.
            if (!imported.contains(child) || childNode == nullptr || childNode->GetParentUID() != uid) {
                error = "the snippet's hierarchy is inconsistent";
                return false;
            }
            pending.push_back(child);
        }
    }
    // Objects whose parent does not list them, or that form a loop apart from the roots, were not
    // visited above. Objects without a hierarchy are exempt.
    for (UID uid : imported) {
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        if (node != nullptr && !reached.contains(uid)) {
            error = "the snippet holds a page item outside its items' hierarchy";
            return false;
        }
    }
    return true;
}

} // namespace

// Works in passes: check the items, allocate UIDs, restore the data, check the tree, then link it
// to the parent. `placed` is assigned only on success; on false, `error` tells why.
bool PlaceSnippet(const Snippet& snippet, const UIDRef& parent, ClassID itemClass, UIDList& placed, std::string& error)
{
    DocumentDataBase* dataBase = DocumentDataBase::Of(parent.GetDataBase());
    InterfacePtr<IHierarchy> parentNode(parent, UseDefaultIID());
    if (dataBase == nullptr || parentNode == nullptr) {
        error = "the target cannot hold page items";
        return false;
    }
    std::map<uint32, const SnippetObject*> objects;
    for (const SnippetObject& object : snippet.objects)
        objects[object.self] = &object;
    // Runs before the first UID is allocated, so a wrong item class leaves the document untouched.
    // An invalid `itemClass` accepts items of every class.
    for (uint32 item : snippet.items) {
        auto found = objects.find(item);
        if (found == objects.end() || (itemClass.IsValid() && !TheClassRegistry().IsA(found->second->classID, itemClass))) {
            error = "the snippet holds an item that is not of the class asked for";
            return false;
        }
    }

    // Maps the IDs used in the snippet to UIDs of this document. A shared object that is not found
    // maps to kInvalidUID.
    std::map<uint32, UID> remap;
    for (const SnippetShared& shared : snippet.shared)
        remap[shared.self] = shared.parent ? parent.GetUID() : FindSharedObject(dataBase, shared.classID, shared.name);
    std::set<UID> imported;
    // Every object gets its UID before the first one is restored, because references may point
    // forward or in circles. If object 10 refers to 12 and they become 301 and 302, 302 must be
    // known when 10 is written.
    for (const SnippetObject& object : snippet.objects) {
        const UID uid = dataBase->NewUID(object.classID);
        if (uid == kInvalidUID) {
            error = "the document cannot take more objects";
            return false;
        }
        remap[object.self] = uid;
        imported.insert(uid);
    }
    for (const SnippetObject& object : snippet.objects) {
        ObjectImage image{object.classID, {}};
        for (const SnippetBlob& blob : object.blobs) {
            // References are patched in a copy, as the snippet is const and may be imported again
            // from the importer's cache.
            ImplementationBlob remapped{blob.implementation, blob.bytes};
            for (uint32 offset : blob.references) {
                const uint32 old = ReadUInt32LE(remapped.bytes, offset);
                auto found = remap.find(old);
                // An ID that is neither shared nor imported becomes 0.
                WriteUInt32LE(remapped.bytes, offset, found != remap.end() ? found->second.Get() : 0);
            }
            image.blobs.push_back(std::move(remapped));
        }
        if (!dataBase->Restore(remap.at(object.self), image)) {
            error = "the data of object " + std::to_string(object.self) + " cannot be read";
            return false;
        }
    }

    UIDList items(dataBase);
    for (uint32 item : snippet.items)
        items.Append(remap.at(item));
    // Must precede AddChild, so that the parent does not list items of a rejected hierarchy.
    if (!HierarchyIsATree(dataBase, parent.GetUID(), items, imported, error))
        return false;
    for (UID item : items)
        parentNode->AddChild(item, -1);
    for (const SnippetObject& object : snippet.objects)
        AdoptSharedListing(dataBase, remap.at(object.self), object.classID);
    placed = items;
    return true;
}

} // namespace kx
