// Copying page items: the copy and duplicate commands with their data.

#include "Command.h"
#include "CreateObject.h"
#include "ICopyCmdData.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentImpls.h"
#include "document/ItemCopy.h"
#include "document/LayoutModel.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kx {

namespace {

// A static inside a function is built at the first call, so AddCopyFixup works even while the
// static objects of another source file are still being set up.
std::vector<CopyFixup>& CopyFixups()
{
    static std::vector<CopyFixup> fixups;
    return fixups;
}

} // namespace

// A null or an already registered function is ignored, so registering twice does not make a fix-up
// run twice. The fix-ups run in the order they were added.
void AddCopyFixup(CopyFixup fixup)
{
    if (fixup != nullptr && std::find(CopyFixups().begin(), CopyFixups().end(), fixup) == CopyFixups().end())
        CopyFixups().push_back(fixup);
}

namespace {

// Copies one tree into `map` without running the fix-ups; false when it cannot be copied.
bool CopyTree(IDataBase* dataBase, UID item, CopyMap& map)
{
    DocumentDataBase* documentDataBase = DocumentDataBase::Of(dataBase);
    InterfacePtr<IHierarchy> root(dataBase, item, UseDefaultIID());
    if (documentDataBase == nullptr || root == nullptr)
        return false;
    UIDList tree(dataBase, item);
    root->GetDescendents(&tree);

    // Filled apart from `map` and merged at the end, so a tree that fails half way adds nothing to
    // the caller's map.
    CopyMap treeMap;
    for (UID original : tree) {
        if (treeMap.contains(original))
            return false; // a tree that names an object twice is damaged
        // Takes two steps per object: a new one of the same class, then the captured data of the
        // original restored into it. Parent and child links come along with that data and still
        // point into the original tree, hence the second loop, which can run once all copies
        // exist.
        const UID copy = dataBase->NewUID(dataBase->GetClass(original));
        if (copy == kInvalidUID || !documentDataBase->Restore(copy, documentDataBase->Capture(original)))
            return false;
        treeMap.emplace(original, copy);
    }
    // The copies' links still name the originals' parent and children.
    for (const auto& [original, copy] : treeMap) {
        InterfacePtr<IHierarchy> node(dataBase, copy, UseDefaultIID());
        // Objects whose hierarchy is not a HierarchyImpl have no links to set and are passed over.
        auto* links = dynamic_cast<HierarchyImpl*>(node.get());
        if (links == nullptr)
            continue;
        std::vector<UID> children;
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            // Say group 10 holds 11 and 12, and the copies are 20, 21 and 22. Object 20 still
            // lists 11 and 12 and gets 21 and 22; object 21 still names 10 as its parent and gets
            // 20. A child that was not copied is dropped from the list.
            auto found = treeMap.find(node->GetChildUID(i));
            if (found != treeMap.end())
                children.push_back(found->second);
        }
        auto parent = treeMap.find(node->GetParentUID());
        // Below the root each parent must have been copied too; if not, the tree contradicts
        // itself and the copy is given up. This also guarantees that `parent` can be dereferenced
        // in the next statement.
        if (original != item && parent == treeMap.end())
            return false;
        // The root's copy gets no parent, whatever the original had. Whoever asked for the copy
        // must attach it.
        links->SetLinks(original == item ? kInvalidUID : parent->second, std::move(children));
    }
    map.merge(treeMap);
    return true;
}

// Expects the links of all copies in the map to be set already. With an empty list of items the
// fix-ups are called too, with an empty map.
void RunCopyFixups(IDataBase* dataBase, const CopyMap& map)
{
    for (CopyFixup fixup : CopyFixups())
        fixup(dataBase, map);
}

} // namespace

UID CopyItemTree(IDataBase* dataBase, UID item, CopyMap* copies)
{
    // An empty result stands for failure, as one item was asked for.
    const std::vector<UID> copy = CopyItemTrees(dataBase, {item}, copies);
    return copy.empty() ? kInvalidUID : copy.front();
}

std::vector<UID> CopyItemTrees(IDataBase* dataBase, const std::vector<UID>& items, CopyMap* copies)
{
    std::vector<UID> result;
    // `batch` gathers trees until an object comes up a second time; `all` collects the finished
    // batches. For the items A, A the first batch is A to A1. The second tree overlaps it, so the
    // fix-ups run on that batch, and A to A2 starts a new one. The result is A1, A2.
    CopyMap batch, all;
    for (UID item : items) {
        CopyMap tree;
        if (!CopyTree(dataBase, item, tree))
            return {};
        // An object named again (an item listed twice, or inside another listed item) is copied
        // again; its copies make a batch of their own, so each map names one copy per object.
        if (std::any_of(tree.begin(), tree.end(), [&](const auto& entry) { return batch.contains(entry.first); })) {
            RunCopyFixups(dataBase, batch);
            all.insert(batch.begin(), batch.end());
            batch.clear();
        }
        // Must come before the merge, which moves the entries out of `tree`. The item itself is in
        // there, being the first object CopyTree copies.
        result.push_back(tree.at(item));
        batch.merge(tree);
    }
    RunCopyFixups(dataBase, batch);
    // Insert keeps an entry that exists, so an object copied several times is listed with its
    // first copy. The merge into the caller's map likewise keeps what was there, and it happens
    // only when all items were copied.
    all.insert(batch.begin(), batch.end());
    if (copies != nullptr)
        copies->merge(all);
    return result;
}

namespace {


class CopyCmdData : public CPMUnknown<ICopyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // This overload takes ownership of the list: the unique_ptr deletes it after its content was
    // copied, so the caller must not use or delete it afterwards. A null pointer counts as an
    // empty list, which makes CopyCmd fall back to its own item list.
    void Set(ICommand*, const UIDList* items, const UIDRef& target, IDataExchangeHandler* handler) override
    {
        std::unique_ptr<const UIDList> owned(items);
        Set(nullptr, owned != nullptr ? *owned : UIDList(), target, handler);
    }
    void Set(ICommand*, const UIDList& items, const UIDRef& target, IDataExchangeHandler* handler) override
    {
        m_items = items;
        m_target = target;
        m_handler = handler;
    }
    // Separate from Set, which leaves the offset alone; the two may be called in either order.
    void SetOffset(const PMPoint& offset) override { m_offset = offset; }
    const UIDList& GetItemList() const override { return m_items; }
    UIDRef GetTarget() const override { return m_target; }
    PMPoint GetOffset() const override { return m_offset; }
    IDataExchangeHandler* GetHandler() const override { return m_handler; }

private:
    UIDList m_items;
    UIDRef m_target;
    PMPoint m_offset;
    IDataExchangeHandler* m_handler = nullptr; // the caller's, alive while the command runs
};

// Works by exclusion: an existing object passes unless it is the root, a spread, a master, a page
// or a spread layer. Objects outside the layout would pass as well, so CopyCmd also asks for a
// hierarchy.
bool IsPageItem(IDataBase* dataBase, UID uid)
{
    const ClassID classID = dataBase->GetClass(uid);
    return classID != kInvalidClass && uid != dataBase->GetRootUID() && classID != kSpreadBoss
        && classID != kMasterPagesBoss && classID != kPageBoss && classID != kSpreadLayerBoss;
}

// The spread layer of `spread` that holds the items of document layer `layer`.
UID SpreadLayerFor(IDataBase* dataBase, UID spread, UID layer)
{
    InterfacePtr<IHierarchy> spreadNode(dataBase, spread, UseDefaultIID());
    for (int32 i = 0; spreadNode != nullptr && i < spreadNode->GetChildCount(); ++i) {
        // The layer that holds the pages is passed over, since items do not go there. A missing
        // spread or a layer without counterpart ends in kInvalidUID.
        InterfacePtr<ISpreadLayer> spreadLayer(dataBase, spreadNode->GetChildUID(i), UseDefaultIID());
        if (spreadLayer != nullptr && !spreadLayer->IsPagesLayer() && spreadLayer->GetDocLayerUID() == layer)
            return spreadNode->GetChildUID(i);
    }
    return kInvalidUID;
}

// Where the copy of `item` goes (see ICopyCmdData.h); kInvalidUID when the target cannot take it.
UID Destination(IDataBase* dataBase, const UIDRef& target, const IHierarchy* item)
{
    // Without a target the copy goes beside its original. A target in another document is refused,
    // because the copied data refers to objects by UIDs of this one.
    if (target.GetDataBase() == nullptr || target.GetUID() == kInvalidUID)
        return item->GetParentUID();
    if (target.GetDataBase() != dataBase)
        return kInvalidUID;
    const ClassID classID = dataBase->GetClass(target.GetUID());
    if (classID == kSpreadLayerBoss) {
        InterfacePtr<ISpreadLayer> spreadLayer(target, UseDefaultIID());
        return spreadLayer->IsPagesLayer() ? kInvalidUID : target.GetUID();
    }
    if (classID == kSpreadBoss || classID == kMasterPagesBoss) {
        // A spread as target does not say which layer is meant, so the copy stays on the document
        // layer of the original: the spread layer with the same document layer is looked up on the
        // target spread.
        InterfacePtr<ISpreadLayer> itemLayer(dataBase, item->GetSpreadLayerUID(), UseDefaultIID());
        return itemLayer != nullptr ? SpreadLayerFor(dataBase, target.GetUID(), itemLayer->GetDocLayerUID()) : kInvalidUID;
    }
    return classID == kGroupItemBoss ? target.GetUID() : kInvalidUID;
}

// Leads from the coordinates of a spread to those of the pasteboard, which all spreads share;
// CopyCmd uses it to carry a position from one spread to another.
PMMatrix SpreadToPasteboard(IDataBase* dataBase, UID spread)
{
    InterfacePtr<IHierarchy> node(dataBase, spread, UseDefaultIID());
    return node != nullptr ? InnerToPasteboardMatrix(node) : PMMatrix();
}

// Copies the items of the data (or of the command's list) to the data's target, moved by its
// offset; the command's list becomes the copies.
class CopyCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        // The list in the data wins over the command's own. It is copied, since the command's list
        // is replaced by the new items at the end.
        const UIDList items = data->GetItemList().Length() > 0 ? data->GetItemList() : *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        const PMPoint offset = data->GetOffset();
        if (dataBase == nullptr || items.IsEmpty() || !std::isfinite(offset.X()) || !std::isfinite(offset.Y()))
            return Fail();
        const PMMatrix move(1, 0, 0, 1, offset.X(), offset.Y());
        std::vector<UID> originals;
        std::vector<InterfacePtr<IHierarchy>> parents;
        std::vector<PMMatrix> placements;
        // Every item is checked and its destination and place are worked out before anything is
        // copied, so an item that cannot be copied or a target that cannot take it fails with the
        // document unchanged.
        for (UID uid : items) {
            InterfacePtr<IHierarchy> item(dataBase, uid, UseDefaultIID());
            if (item == nullptr || !IsPageItem(dataBase, uid))
                return Fail();
            const UID destination = Destination(dataBase, data->GetTarget(), item);
            InterfacePtr<IHierarchy> parent(dataBase, destination, UseDefaultIID());
            if (parent == nullptr)
                return Fail();
            // The copy keeps the item's place on its spread, on the destination's spread.
            PMMatrix spreadToPasteboard, pasteboardToSpread;
            SpreadToPasteboard(dataBase, item->GetSpreadUID()).Invert(pasteboardToSpread);
            spreadToPasteboard = SpreadToPasteboard(dataBase, parent->GetSpreadUID());
            // Read from left to right. An item at 50,80 on a spread at 0,0, copied to a spread at
            // 0,1000 with the offset 10,0, goes from pasteboard 50,80 to 50,80 on its spread, then
            // to pasteboard 50,1080 and finally 60,1080. On one and the same spread the two middle
            // matrices cancel out.
            placements.push_back(InnerToPasteboardMatrix(item) * pasteboardToSpread * spreadToPasteboard * move);
            originals.push_back(uid);
            parents.push_back(std::move(parent));
        }
        // Copied together, so that the copies of threaded text frames share one new story.
        const std::vector<UID> copied = CopyItemTrees(dataBase, originals);
        // CopyItemTrees returns an empty list on failure, and `originals` is not empty here, so
        // the lengths differ.
        if (copied.size() != originals.size())
            return Fail();
        UIDList copies(dataBase);
        for (std::size_t i = 0; i < copied.size(); ++i) {
            parents[i]->AddChild(copied[i], -1);
            InterfacePtr<ITransform> transform(dataBase, copied[i], UseDefaultIID());
            // The restored matrix is relative to the original's parent and would put the copy
            // elsewhere under a new one. The pasteboard placement is therefore turned into the
            // coordinates of the new parent, which matters even when the offset is zero.
            if (transform != nullptr)
                transform->SetInnerToParentMatrix(placements[i] * PasteboardToInnerMatrix(parents[i]));
            copies.Append(copied[i]);
        }
        *GetItemListReference() = copies;
    }
    PMString* CreateName() override { return new PMString("Copy"); }
};

// Behaves exactly as CopyCmd does; the difference is the name it gives.
class DuplicateCmd : public CopyCmd {
public:
    using CopyCmd::CopyCmd;

protected:
    PMString* CreateName() override { return new PMString("Duplicate"); }
};

// The list is built at the first call, which comes from the registration at the end.
const std::vector<ImplementationFactory>& ItemCopyCommandsFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<CopyCmdData>(kCopyCmdDataImpl),
        MakeFactory<CopyCmd>(kCopyCmdImpl),
        MakeFactory<DuplicateCmd>(kDuplicateCmdImpl),
    };
    return factories;
}

constexpr InterfaceEntry kCopyCmdInterfaces[] = {{IID_ICOMMAND, kCopyCmdImpl}, {IID_ICOPYCMDDATA, kCopyCmdDataImpl}};
// Both commands use the same data implementation, each with an instance of its own, so the
// inherited Do finds its ICopyCmdData on either object.
constexpr InterfaceEntry kDuplicateCmdInterfaces[] = {
    {IID_ICOMMAND, kDuplicateCmdImpl}, {IID_ICOPYCMDDATA, kCopyCmdDataImpl}};

constexpr ClassDescription kItemCopyCommandsClasses[] = {
    {kCopyCmdBoss, kCommandBoss, kCopyCmdInterfaces, "kCopyCmdBoss"},
    {kDuplicateCmdBoss, kCommandBoss, kDuplicateCmdInterfaces, "kDuplicateCmdBoss"},
};

// Has to come after the class table and the interface tables it refers to.
const HostModuleRegistration itemCopyCommandsRegistration{{ItemCopyCommandsFactories(), kItemCopyCommandsClasses}};

} // namespace

} // namespace kx
