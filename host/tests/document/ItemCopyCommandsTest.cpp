// Copying and duplicating page items, moving them to another spread, and new layers.

#include "CreateObject.h"
#include "document/LayoutCommandFixture.h"

#include <limits>
#include <set>

namespace kx::test {
namespace {

// Runs copy, duplicate, move and new-layer commands on a small document and checks the resulting
// parent, layer, bounds and object identity. A test builds its layers and spreads first, then
// places rectangles on a chosen spread layer, because the targets passed to the commands are
// looked up in that layout. New items come back through the item list of the processed command.
// Bounds are compared on the pasteboard when the target lies on the same spread, and relative to
// the spread when an item goes to another one. Undo is checked by comparing whole document images.
class ItemCopyCommandsTest : public LayoutCommandFixture {
protected:
    UIDRef Group(const UIDList& items) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
        command->SetItemList(items);
        // The item list is the input before processing and the result after it, so entry 0 is the
        // new group only once the command has succeeded.
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDRef();
        return command->GetItemList()->GetRef(0);
    }
    // Copies the UIDs into a vector so that two results can be compared with == or put in a set.
    // The group test relies on entry 0 being a child of the item, not the item itself.
    std::vector<UID> Descendants(const UIDRef& item) const
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        UIDList list(DataBase());
        node->GetDescendents(&list);
        return std::vector<UID>(list.begin(), list.end());
    }
    PMString LayerNameOf(const UIDRef& item) const
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        InterfacePtr<ISpreadLayer> layer(DataBase(), node->GetLayerUID(), UseDefaultIID());
        // A failed layer lookup yields a name that no test expects, so it shows up as a mismatch
        // and not as a null dereference.
        return layer != nullptr ? layer->GetName() : PMString("(none)");
    }
};

TEST_F(ItemCopyCommandsTest, NewLayerHasASpreadLayerOnEverySpreadAndMaster)
{
    // The second spread must exist before the layer does: the loop below then shows that a new
    // layer also reaches spreads that were already there.
    ASSERT_EQ(AddSpread(), kSuccess);
    const UIDRef layer = NewLayer("Text");
    ASSERT_NE(layer.GetUID(), kInvalidUID);
    InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
    EXPECT_EQ(layers->GetCount(), 2);
    EXPECT_EQ(layers->FindByName("Text"), layer.GetUID());
    for (int32 s = 0; s < 2; ++s) {
        // Document layer 0 is there from the start, so the new layer has index 1.
        InterfacePtr<ISpreadLayer> spreadLayer(SpreadLayer(s, 1), UseDefaultIID());
        ASSERT_NE(spreadLayer, nullptr);
        EXPECT_EQ(spreadLayer->GetName(), PMString("Text"));
        EXPECT_FALSE(spreadLayer->IsPagesLayer());
    }
    InterfacePtr<ISpread> spread(SpreadRef(0), UseDefaultIID());
    InterfacePtr<ISpreadLayer> pagesLayer(spread->QueryPagesLayer(), UseDefaultIID());
    EXPECT_TRUE(pagesLayer->IsPagesLayer());
    EXPECT_EQ(NewLayer("Text"), UIDRef()); // names are unique
    // The helper finishes with a redo, so the third layer exists again for the lookup that
    // follows.
    ExpectExactUndoRedo([&] { return NewLayer("").GetUID() != kInvalidUID ? kSuccess : kFailure; });
    EXPECT_EQ(layers->FindByName("Layer 3"), layers->GetNthLayerUID(2));
}

TEST_F(ItemCopyCommandsTest, CopyToTheNextLayerOfEachSpreadThenDeleteTheSources)
{
    // The palette's move of text frames to the next layer: copy onto the spread layer of the
    // next layer, then delete each source.
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(NewLayer("B").GetUID(), kInvalidUID);
    for (int32 s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const UIDRef text = Rectangle(SpreadLayer(s, 0), PMRect(50, 60, 250, 160), IPathUtils::kTextFrame);
        const PMRect bounds = PasteboardBoundsOf(text);
        // Taken after the source is made, so undoing the copy and the delete, but not the
        // rectangle, must lead back to it.
        const std::vector<uint8> before = Image();
        const UIDList copies = CopyItems(kCopyCmdBoss, UIDList(text), SpreadLayer(s, 1));
        ASSERT_EQ(copies.Length(), 1);
        EXPECT_NE(copies[0], text.GetUID());
        EXPECT_EQ(ParentOf(copies.GetRef(0)), SpreadLayer(s, 1).GetUID());
        EXPECT_EQ(LayerNameOf(copies.GetRef(0)), PMString("B"));
        EXPECT_EQ(PasteboardBoundsOf(copies.GetRef(0)), bounds);
        // The frame's multi-column item is copied with it.
        ASSERT_EQ(ChildCount(copies.GetRef(0)), 1);
        // The lists hold UIDs, so equal lists would mean that the copy still points at the
        // source's own child.
        EXPECT_NE(Descendants(copies.GetRef(0)), Descendants(text));
        ASSERT_EQ(RunWithItems(kDeleteCmdBoss, UIDList(text)), kSuccess);
        EXPECT_FALSE(text.ExistsInDB());
        // Copy and delete are separate undo steps: the first undo brings the source back and the
        // second removes the copy.
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
        EXPECT_EQ(Image(), before);
        // Redoing both leaves spread 0 in its moved state before the loop goes on to spread 1.
        ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
        ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
    }
}

TEST_F(ItemCopyCommandsTest, DuplicateInPlaceCopiesGroupsWholeAndListsOneEntryPerItem)
{
    const UIDRef a = Rectangle(LayerOfSpread(0), PMRect(10, 10, 60, 60));
    const UIDRef b = Rectangle(LayerOfSpread(0), PMRect(100, 10, 160, 60));
    const UIDRef group = Group(UIDList(a));
    UIDList items(group);
    items.Append(b.GetUID());
    InterfacePtr<IHierarchy> groupNode(group, UseDefaultIID());
    // The target is the spread layer the group already lies on, so the copies keep their place and
    // parent.
    const UIDRef target(DataBase(), groupNode->GetLayerUID());

    // Declared outside the lambda because the checks below use these UIDs after an undo and a
    // redo, which must bring the copies back under the same UIDs.
    UIDList copies;
    ExpectExactUndoRedo([&] {
        copies = CopyItems(kDuplicateCmdBoss, items, target);
        return copies.Length() == 2 ? kSuccess : kFailure;
    });
    // Two items went in and two entries come out: the group's copy first, then the copy of b. The
    // copied child inside the group gets no entry of its own.
    EXPECT_EQ(DataBase()->GetClass(copies[0]), kGroupItemBoss);
    EXPECT_EQ(ChildCount(copies.GetRef(0)), 1);
    const std::vector<UID> original = Descendants(group), copied = Descendants(copies.GetRef(0));
    // Equal sizes are asserted before copied[0] is read. ChildCount has already shown that the
    // copied group has a child.
    ASSERT_EQ(copied.size(), original.size());
    EXPECT_EQ(ParentOf(UIDRef(DataBase(), copied[0])), copies[0]);
    for (int32 i = 0; i < 2; ++i) {
        EXPECT_EQ(PasteboardBoundsOf(copies.GetRef(i)), PasteboardBoundsOf(items.GetRef(i)));
        EXPECT_EQ(ParentOf(copies.GetRef(i)), target.GetUID());
    }
    EXPECT_EQ(PasteboardBoundsOf(UIDRef(DataBase(), copied[0])), PasteboardBoundsOf(a));
    std::set<UID> all(original.begin(), original.end());
    all.insert(copied.begin(), copied.end());
    // A union of n and n UIDs has 2n members only if the two lists have none in common. With one
    // descendant each, {x} and {y} give 2, while a shared {x} would give 1.
    EXPECT_EQ(all.size(), original.size() * 2); // no object is shared
}

TEST_F(ItemCopyCommandsTest, DuplicateWithOffsetMovesTheCopiesAndAnEmptyTargetKeepsTheParent)
{
    const UIDRef a = Rectangle(LayerOfSpread(0), PMRect(10, 10, 60, 60));
    const UIDList copies = CopyItems(kDuplicateCmdBoss, UIDList(a), UIDRef(), PMPoint(5, -7));
    ASSERT_EQ(copies.Length(), 1);
    EXPECT_EQ(ParentOf(copies.GetRef(0)), LayerOfSpread(0).GetUID());
    // The offset (5, -7) is added to both corners: (10, 10) becomes (15, 3) and (60, 60) becomes
    // (65, 53).
    EXPECT_EQ(PasteboardBoundsOf(copies.GetRef(0)), PMRect(15, 3, 65, 53));
    EXPECT_EQ(CmdUtils::UndoStepName(Document()), PMString("Duplicate"));
}

TEST_F(ItemCopyCommandsTest, CopyToAnotherSpreadKeepsThePlaceOnTheSpread)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(NewLayer("B").GetUID(), kInvalidUID);
    const UIDRef onB = Rectangle(SpreadLayer(0, 1), PMRect(10, 10, 60, 60));
    // The target is the spread itself and not one of its spread layers, so the command has to find
    // the layer there that matches the source's.
    const UIDList copies = CopyItems(kCopyCmdBoss, UIDList(onB), SpreadRef(1));
    ASSERT_EQ(copies.Length(), 1);
    EXPECT_EQ(ParentOf(copies.GetRef(0)), SpreadLayer(1, 1).GetUID()); // the same layer
    EXPECT_EQ(SpreadBoundsOf(copies.GetRef(0)), SpreadBoundsOf(onB));
    // The two spreads lie at different places on the pasteboard, so an unchanged position on the
    // spread must give different pasteboard bounds.
    EXPECT_NE(PasteboardBoundsOf(copies.GetRef(0)), PasteboardBoundsOf(onB));
}

TEST_F(ItemCopyCommandsTest, MoveToSpreadKeepsThePlaceAndTheLayer)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(NewLayer("B").GetUID(), kInvalidUID);
    const UIDRef item = Rectangle(SpreadLayer(0, 1), PMRect(10, 10, 60, 60));
    // Read before the command runs, because the item itself moves and no source stays behind to
    // compare with.
    const PMRect onSpread = SpreadBoundsOf(item);
    ExpectExactUndoRedo([&] {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToSpreadCmdBoss));
        InterfacePtr<IUIDData> data(command, UseDefaultIID());
        data->Set(SpreadRef(1));
        command->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(command);
    });
    // The item is still looked up by its old UID, which shows that it was moved and not replaced
    // by a copy.
    EXPECT_EQ(ParentOf(item), SpreadLayer(1, 1).GetUID());
    EXPECT_EQ(SpreadBoundsOf(item), onSpread);
}

TEST_F(ItemCopyCommandsTest, CopiesThatCannotBeMadeAreRefused)
{
    ASSERT_NE(NewLayer("B").GetUID(), kInvalidUID);
    const UIDRef item = Rectangle(LayerOfSpread(0), PMRect(10, 10, 60, 60));
    InterfacePtr<ISpread> spread(SpreadRef(0), UseDefaultIID());
    InterfacePtr<IHierarchy> pagesLayer(spread->QueryPagesLayer());
    const UIDRef page(DataBase(), spread->GetNthPageUID(0));
    struct Case {
        const char* name;
        UIDList items;
        UIDRef target;
        PMPoint offset;
    };
    // The first two cases have a source that is not a page item, the next three a target that
    // cannot take one. The last three use an empty list, a UID with no item behind it and an
    // offset that is not a number.
    const Case cases[] = {
        {"a spread", UIDList(SpreadRef(0)), UIDRef(), {}},
        {"a page", UIDList(page), LayerOfSpread(0), {}},
        {"onto the pages layer", UIDList(item), ::GetUIDRef(pagesLayer), {}},
        {"into a page item", UIDList(item), item, {}},
        {"into a page", UIDList(item), page, {}},
        {"no items", UIDList(DataBase()), LayerOfSpread(0), {}},
        {"a deleted item", UIDList(DataBase(), UID(9999)), LayerOfSpread(0), {}},
        {"offset not a number", UIDList(item), UIDRef(), {std::numeric_limits<PMReal>::quiet_NaN(), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefusedUnchanged([&] {
            // CopyItems reports failure as an empty list, which is turned into the kFailure that
            // ExpectRefusedUnchanged requires. That helper also checks that the image and the
            // number of undo steps stay the same.
            return CopyItems(kCopyCmdBoss, c.items, c.target, c.offset).IsEmpty() ? kFailure : kSuccess;
        });
    }
}

TEST_F(ItemCopyCommandsTest, CopyDataOwnsOrCopiesTheItemList)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(command, UseDefaultIID());
    const UIDRef item = Rectangle(LayerOfSpread(0), PMRect(10, 10, 60, 60));
    // The list passed here is a temporary that is gone after this statement, so the next check
    // holds only if the data made its own copy.
    data->Set(command, UIDList(item), UIDRef());
    EXPECT_EQ(data->GetItemList(), UIDList(item));
    // The cast passes a null of the list pointer type, the form CopyItems uses to hand over a list
    // made with new. Null clears the earlier list and does not keep it.
    data->Set(command, static_cast<const UIDList*>(nullptr), UIDRef());
    EXPECT_TRUE(data->GetItemList().IsEmpty());
    command->SetItemList(UIDList(item)); // the command's own list serves when the data has none
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    EXPECT_EQ(command->GetItemList()->Length(), 1);
    // After processing, the command's list names the copy in place of the source that was put in.
    EXPECT_NE(command->GetItemList()->First(), item.GetUID());
}

} // namespace
} // namespace kx::test
