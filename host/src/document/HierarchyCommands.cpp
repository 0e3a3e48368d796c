// Commands on the page-item hierarchy: add items under a parent, remove them from their parent.

#include "Command.h"
#include "CreateObject.h"
#include "IHierarchyCmdData.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {

// Changes the page-item tree with two commands: one puts items under given parents, the other
// takes them out of their parents. The add command reads parents and positions from a data object
// on its own boss, so the parents must be set there before it is processed. Both commands check an
// item just before changing it and refuse objects that form the layout itself. The limit below
// bounds the climb through the parents that keeps the tree free of cycles.
constexpr int kMaxDepth = 256;


// Objects that make up the layout itself, which these commands never move.
bool IsLayoutStructure(IDataBase* dataBase, UID uid)
{
    const ClassID classID = dataBase->GetClass(uid);
    // The root is known by its UID whatever its class, the others by class ID; a new kind of
    // structural object is protected only once it is listed here.
    return uid == dataBase->GetRootUID() || classID == kSpreadBoss || classID == kMasterPagesBoss
        || classID == kPageBoss || classID == kSpreadLayerBoss;
}

// Whether `ancestor` is `uid` or lies above it.
bool IsSelfOrAncestor(IDataBase* dataBase, UID ancestor, UID uid)
{
    // The start itself is tested first, so an item cannot become its own parent. With A above B
    // above C, asking whether A is above C visits C, B and A and returns true, which stops A from
    // being put under C.
    for (int depth = 0; depth < kMaxDepth && uid != kInvalidUID; ++depth) {
        if (uid == ancestor)
            return true;
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        // An object without IHierarchy ends the climb just as the top of the tree does, and the
        // answer is then false.
        uid = node != nullptr ? node->GetParentUID() : kInvalidUID;
    }
    return uid != kInvalidUID; // deeper than any document goes: treat as a cycle
}

// Stores the arguments of one add command as copies, without checking them; AddToHierarchyCmd::Do
// does that. Entry i of a full-length list belongs to item i.
class HierarchyCmdData : public CPMUnknown<IHierarchyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetParentList(const UIDList& parents) override { m_parents = parents; }
    const UIDList& GetParentList() const override { return m_parents; }
    void SetIndexList(const K2Vector<int32>& indices) override { m_indices = indices; }
    const K2Vector<int32>& GetIndexList() const override { return m_indices; }

private:
    UIDList m_parents;
    K2Vector<int32> m_indices;
};

class AddToHierarchyCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IHierarchyCmdData> data(this, UseDefaultIID());
        const UIDList items = *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        if (data == nullptr || dataBase == nullptr || items.IsEmpty())
            return Fail();
        const UIDList& parents = data->GetParentList();
        const K2Vector<int32>& indices = data->GetIndexList();
        // One parent serves all items, or each has its own: three items take one or three parents,
        // not two. UIDs have meaning only within their database, so both lists must share it.
        if (parents.GetDataBase() != dataBase || (parents.Length() != 1 && parents.Length() != items.Length())
            || indices.Length() > items.Length())
            return Fail();
        // Checks see the tree as the earlier items left it. If A goes under B and the same list
        // then puts B under A, the second move is refused.
        for (int32 i = 0; i < items.Length(); ++i) {
            const UID child = items[i];
            const UID parentUID = parents[parents.Length() == 1 ? 0 : i];
            InterfacePtr<IHierarchy> childNode(dataBase, child, UseDefaultIID());
            InterfacePtr<IHierarchy> parent(dataBase, parentUID, UseDefaultIID());
            if (childNode == nullptr || parent == nullptr || IsLayoutStructure(dataBase, child)
                || IsSelfOrAncestor(dataBase, child, parentUID))
                return Fail();
            InterfacePtr<ISpreadLayer> pagesLayer(parent, UseDefaultIID());
            if (pagesLayer != nullptr && pagesLayer->IsPagesLayer())
                return Fail();
            int32 index = -1;
            // One index per item is used as it stands. A single index 2 for three items gives 2, 3
            // and 4. Other cases, such as two indices for three items, leave -1.
            if (indices.Length() == items.Length())
                index = indices[static_cast<std::size_t>(i)];
            else if (indices.Length() == 1 && indices[0] >= 0)
                index = indices[0] + i; // the following items keep their order after the first
            // Leaving the old parent first keeps the child out of two child lists. When old and
            // new parent are the same, the index therefore applies to a list that no longer holds
            // the child.
            InterfacePtr<IHierarchy> earlier(childNode->QueryParent());
            if (earlier != nullptr)
                earlier->RemoveChild(child);
            parent->AddChild(child, index);
        }
    }
    PMString* CreateName() override { return new PMString("Add to Hierarchy"); }
};

class RemoveFromHierarchyCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        if (dataBase == nullptr || items.IsEmpty())
            return Fail();
        for (UID uid : items) {
            InterfacePtr<IHierarchy> item(dataBase, uid, UseDefaultIID());
            if (item == nullptr || IsLayoutStructure(dataBase, uid))
                return Fail();
            // An item without a parent is left as it is and counts as success. The command itself
            // deletes nothing.
            InterfacePtr<IHierarchy> parent(item->QueryParent());
            if (parent != nullptr)
                parent->RemoveChild(uid);
        }
    }
    PMString* CreateName() override { return new PMString("Remove from Hierarchy"); }
};

const std::vector<ImplementationFactory>& HierarchyCommandsFactories()
{
    // Built on the first call and kept until the program ends, so the registration below can use
    // the reference at any time.
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<HierarchyCmdData>(kHierarchyCmdDataImpl),
        MakeFactory<AddToHierarchyCmd>(kAddToHierarchyCmdImpl),
        MakeFactory<RemoveFromHierarchyCmd>(kRemoveFromHierarchyCmdImpl),
    };
    return factories;
}

// The data object sits on the same boss as the command, which is how Do can query it from `this`.
// The remove command needs only its item list.
constexpr InterfaceEntry kAddToHierarchyCmdInterfaces[] = {
    {IID_ICOMMAND, kAddToHierarchyCmdImpl}, {IID_IHIERARCHYCMDDATA, kHierarchyCmdDataImpl}};
constexpr InterfaceEntry kRemoveFromHierarchyCmdInterfaces[] = {{IID_ICOMMAND, kRemoveFromHierarchyCmdImpl}};

constexpr ClassDescription kHierarchyCommandsClasses[] = {
    {kAddToHierarchyCmdBoss, kCommandBoss, kAddToHierarchyCmdInterfaces, "kAddToHierarchyCmdBoss"},
    {kRemoveFromHierarchyCmdBoss, kCommandBoss, kRemoveFromHierarchyCmdInterfaces, "kRemoveFromHierarchyCmdBoss"},
};

const HostModuleRegistration hierarchyCommandsRegistration{{HierarchyCommandsFactories(), kHierarchyCommandsClasses}};

} // namespace

} // namespace kx
