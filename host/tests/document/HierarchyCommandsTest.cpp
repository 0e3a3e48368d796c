// Adding page items under a parent and removing them from their parent.

#include "document/LayoutCommandFixture.h"

namespace kx::test {
namespace {

// Runs the commands that add items to a parent and take them out on three rectangles, which SetUp
// puts on the first spread's layer in the order frame, a, b. Accepted moves are checked by reading
// the parent's children back in order, mostly after a helper has undone and redone the command.
// Refused moves go through a second helper that expects the document to stay as it was.
class HierarchyCommandsTest : public LayoutCommandFixture {
protected:
    void SetUp() override
    {
        LayoutCommandFixture::SetUp();
        m_frame = Rectangle(LayerOfSpread(0), PMRect(0, 0, 200, 200));
        m_a = Rectangle(LayerOfSpread(0), PMRect(10, 10, 20, 20));
        m_b = Rectangle(LayerOfSpread(0), PMRect(30, 30, 40, 40));
    }
    // Lists the UIDs by child index, so comparing the result checks position as well as
    // membership.
    std::vector<UID> Children(const UIDRef& parent) const
    {
        InterfacePtr<IHierarchy> node(parent, UseDefaultIID());
        std::vector<UID> children;
        for (int32 i = 0; i < node->GetChildCount(); ++i)
            children.push_back(node->GetChildUID(i));
        return children;
    }
    // Removal detaches an item without deleting it, so these references stay usable across the
    // moves.
    UIDRef m_frame, m_a, m_b;
};

TEST_F(HierarchyCommandsTest, RemoveThenAddAsFirstChildOfAFrame)
{
    // What placing a graphic does: take the item out of the layout, then put it into a frame as
    // its first child. The item's matrix to its parent stays as it was.
    InterfacePtr<ITransform> transform(m_a, UseDefaultIID());
    // Read before the removal, so the comparison further down spans both the removal and the
    // adding.
    const PMMatrix matrix = transform->GetInnerToParentMatrix();
    ExpectExactUndoRedo([&] { return RunWithItems(kRemoveFromHierarchyCmdBoss, UIDList(m_a)); });
    EXPECT_EQ(ParentOf(m_a), kInvalidUID);
    EXPECT_TRUE(m_a.ExistsInDB());
    EXPECT_EQ(Children(LayerOfSpread(0)), (std::vector<UID>{m_frame.GetUID(), m_b.GetUID()}));

    ExpectExactUndoRedo([&] { return AddToHierarchy(UIDList(m_a), UIDList(m_frame), K2Vector<int32>{0}); });
    EXPECT_EQ(ParentOf(m_a), m_frame.GetUID());
    EXPECT_EQ(Children(m_frame), std::vector<UID>{m_a.GetUID()});
    EXPECT_EQ(transform->GetInnerToParentMatrix(), matrix);
    InterfacePtr<IHierarchy> node(m_a, UseDefaultIID());
    // The item now hangs one level deeper, under the frame, but must still find the same spread
    // and layer.
    EXPECT_EQ(node->GetSpreadUID(), SpreadRef(0).GetUID());
    EXPECT_EQ(node->GetLayerUID(), LayerOfSpread(0).GetUID());
}

TEST_F(HierarchyCommandsTest, AddTakesTheItemFromItsEarlierParentAndPlacesItByIndex)
{
    const UIDRef layer = LayerOfSpread(0);
    UIDList both(m_a);
    both.Append(m_b.GetUID());
    // An empty index list is accepted, and the items land in list order. Both leave the layer in
    // the same command.
    ExpectExactUndoRedo([&] { return AddToHierarchy(both, UIDList(m_frame), K2Vector<int32>{}); });
    EXPECT_EQ(Children(m_frame), (std::vector<UID>{m_a.GetUID(), m_b.GetUID()}));
    EXPECT_EQ(Children(layer), std::vector<UID>{m_frame.GetUID()});

    // One index for several items: they follow each other from there.
    ASSERT_EQ(AddToHierarchy(both, UIDList(layer), K2Vector<int32>{0}), kSuccess);
    // Index 0 puts a at 0 and b at 1, which moves the frame from 0 to 2.
    EXPECT_EQ(Children(layer), (std::vector<UID>{m_a.GetUID(), m_b.GetUID(), m_frame.GetUID()}));
    // One index and one parent per item; an index past the end appends.
    UIDList parents(m_frame);
    parents.Append(layer.GetUID());
    // Items and parents pair up by position: a goes into the frame at 0 and b back to the layer.
    // With both taken out the layer holds one child, so index 99 ends up as 1.
    ASSERT_EQ(AddToHierarchy(both, parents, K2Vector<int32>{0, 99}), kSuccess);
    EXPECT_EQ(Children(m_frame), std::vector<UID>{m_a.GetUID()});
    EXPECT_EQ(Children(layer), (std::vector<UID>{m_frame.GetUID(), m_b.GetUID()}));
}

TEST_F(HierarchyCommandsTest, CyclesLayoutObjectsAndBadListsAreRefused)
{
    // Gives the frame a real child, which the case "under its own child" needs as its parent.
    ASSERT_EQ(AddToHierarchy(UIDList(m_a), UIDList(m_frame), K2Vector<int32>{}), kSuccess);
    InterfacePtr<ISpread> spread(SpreadRef(0), UseDefaultIID());
    InterfacePtr<IHierarchy> pagesLayer(spread->QueryPagesLayer());
    const UIDRef page(DataBase(), spread->GetNthPageUID(0));
    UIDList twoParents(m_frame);
    twoParents.Append(m_b.GetUID());
    struct Case {
        const char* name;
        UIDList items;
        UIDList parents;
        K2Vector<int32> indices;
    };
    const Case cases[] = {
        {"under itself", UIDList(m_frame), UIDList(m_frame), {}},
        {"under its own child", UIDList(m_frame), UIDList(m_a), {}},
        {"a page", UIDList(page), UIDList(m_frame), {}},
        {"a spread layer", UIDList(LayerOfSpread(0)), UIDList(m_frame), {}},
        {"onto the pages layer", UIDList(m_b), UIDList(::GetUIDRef(pagesLayer)), {}},
        {"no parent", UIDList(m_b), UIDList(DataBase()), {}},
        {"two parents for one item", UIDList(m_b), twoParents, {}},
        {"more indices than items", UIDList(m_b), UIDList(m_frame), {0, 1}},
        {"a deleted item", UIDList(DataBase(), UID(9999)), UIDList(m_frame), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefusedUnchanged([&] { return AddToHierarchy(c.items, c.parents, c.indices); });
    }
    // Removal refuses layout objects as well, here a page and a spread, and also an empty item
    // list.
    ExpectRefusedUnchanged([&] { return RunWithItems(kRemoveFromHierarchyCmdBoss, UIDList(page)); });
    ExpectRefusedUnchanged([&] { return RunWithItems(kRemoveFromHierarchyCmdBoss, UIDList(SpreadRef(0))); });
    ExpectRefusedUnchanged([&] { return RunWithItems(kRemoveFromHierarchyCmdBoss, UIDList(DataBase())); });
}

} // namespace
} // namespace kx::test
