#pragma once
// A document with helpers to make page items and layers and to run the page-item commands.

#include "CreateObject.h"
#include "ICopyCmdData.h"
#include "IGeometry.h"
#include "IHierarchyCmdData.h"
#include "IPageItems.h"
#include "IPageSetupCmdData.h"
#include "document/DocumentFixture.h"

#include <functional>

namespace kx::test {

class LayoutCommandFixture : public DocumentFixture {
protected:
    // A rectangle (pasteboard coordinates) on the spread layer.
    UIDRef Rectangle(const UIDRef& spreadLayer, const PMRect& bounds, int32 frameType = IPathUtils::kGraphicFrame) const
    {
        return Utils<IPathUtils>()->CreateRectangleSpline(spreadLayer, bounds, frameType);
    }
    UIDRef NewLayer(const char* name) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IStringData> data(command, UseDefaultIID());
        data->Set(name);
        command->SetItemList(UIDList(m_document));
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDRef();
        return command->GetItemList()->GetRef(0);
    }
    // The spread layer of document layer `layerIndex` on spread `spreadIndex`.
    UIDRef SpreadLayer(int32 spreadIndex, int32 layerIndex) const
    {
        InterfacePtr<ISpread> spread(SpreadRef(spreadIndex), UseDefaultIID());
        InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(layerIndex));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer, 0, kFalse));
        return ::GetUIDRef(spreadLayer);
    }
    static PMRect PasteboardBoundsOf(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry != nullptr ? geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry)) : PMRect();
    }
    // Bounds relative to the item's spread.
    static PMRect SpreadBoundsOf(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        InterfacePtr<IHierarchy> spread(item.GetDataBase(), node->GetSpreadUID(), UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry) * PasteboardToInnerMatrix(spread));
    }
    static UID ParentOf(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        return node != nullptr ? node->GetParentUID() : kInvalidUID;
    }
    static int32 ChildCount(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        return node != nullptr ? node->GetChildCount() : -1;
    }

    // Copy (kCopyCmdBoss) or duplicate (kDuplicateCmdBoss); the new items, or an empty list.
    UIDList CopyItems(ClassID commandClass, const UIDList& items, const UIDRef& target, PMPoint offset = {}) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
        InterfacePtr<ICopyCmdData> data(command, UseDefaultIID());
        data->Set(command, new UIDList(items), target);
        data->SetOffset(offset);
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDList();
        return *command->GetItemList();
    }
    ErrorCode RunWithItems(ClassID commandClass, const UIDList& items) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command);
    }
    ErrorCode AddToHierarchy(const UIDList& children, const UIDList& parents, const K2Vector<int32>& indices) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
        InterfacePtr<IHierarchyCmdData> data(command, UseDefaultIID());
        data->SetParentList(parents);
        data->SetIndexList(indices);
        command->SetItemList(children);
        return CmdUtils::ProcessCommand(command);
    }

    // Runs `change`, which must succeed as one undo step, and checks that undo gives back the
    // exact bytes of the document before it and redo the exact bytes after it.
    void ExpectExactUndoRedo(const std::function<ErrorCode()>& change)
    {
        InterfacePtr<IDocument> document = Document();
        const int32 steps = CmdUtils::UndoStepCount(document);
        const std::vector<uint8> before = Image();
        ASSERT_EQ(change(), kSuccess);
        const std::vector<uint8> after = Image();
        EXPECT_NE(after, before);
        ASSERT_EQ(CmdUtils::UndoStepCount(document), steps + 1);
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(Image(), before) << "undo";
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(Image(), after) << "redo";
    }
    // Runs `change`, which must fail, and checks that the document did not change.
    void ExpectRefusedUnchanged(const std::function<ErrorCode()>& change)
    {
        InterfacePtr<IDocument> document = Document();
        const int32 steps = CmdUtils::UndoStepCount(document);
        const std::vector<uint8> before = Image();
        EXPECT_EQ(change(), kFailure);
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(CmdUtils::UndoStepCount(document), steps);
    }
};

} // namespace kx::test
