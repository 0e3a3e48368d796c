// Drag and drop of TestUI: the list drags new page items (one rectangle per selected row,
// placed on the front layout's spread) under TestUI's flavour; the flavour helper drops them on a
// layout view, centred on the release point; the palette takes page items from anywhere.

#include "CmdUtils.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IDragDropSource.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutCmdData.h"
#include "ILayoutControlData.h"
#include "ILayoutUtils.h"
#include "IPageItems.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "ITreeViewController.h"
#include "TestUIHelpers.h"

namespace
{

// Writes x and y with a comma and no space between them, for the log lines below.
std::string PointText(const PMPoint& point)
{
    PMString text;
    text.AppendNumber(point.X());
    text.Append(",");
    text.AppendNumber(point.Y());
    return text.GrabCString();
}

// The spread layer of the front layout's spread and active layer.
UIDRef FrontSpreadLayer()
{
    // There may be no front layout, no spread, or no layer on that spread for the active document
    // layer. Each case ends in an empty UIDRef, whose null database DoAddDragContent takes as a
    // reason to refuse the drag.
    Utils<ILayoutUIUtils> layoutUtils;
    InterfacePtr<ILayoutControlData> layout(layoutUtils ? layoutUtils->QueryFrontLayoutData()
                                                        : nullptr);
    if (layout == nullptr)
        return UIDRef();
    InterfacePtr<ISpread> spread(layout->GetSpreadRef(), UseDefaultIID());
    InterfacePtr<IDocumentLayer> documentLayer(layout->QueryActiveLayer());
    InterfacePtr<IHierarchy> spreadLayer(
        spread != nullptr ? spread->QueryLayer(documentLayer) : nullptr);
    return spreadLayer != nullptr ? ::GetUIDRef(spreadLayer) : UIDRef();
}

} // namespace

// Creates the dragged items as real page items in the front document, puts them in the page-item
// scrap and promises them under kTestUIFlavor. TestUIFlavorHelper later finds them through the
// same page-item handler.
class TestUIListDragSource : public CDragDropSource
{
public:
    using CDragDropSource::CDragDropSource;

    // Without a front document there is no spread to create the rectangles on, so the drag does
    // not start.
    bool16 WillDrag(IEvent*) const override
    {
        Utils<ILayoutUIUtils> layoutUtils;
        return layoutUtils && layoutUtils->GetFrontDocument() != nullptr ? kTrue : kFalse;
    }

    bool16 DoAddDragContent(IDragDropController* controller) override
    {
        InterfacePtr<ITreeViewController> list(this, UseDefaultIID());
        NodeIDList rows;
        if (list != nullptr)
            list->GetSelectedItems(rows);
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kPageItemFlavor));
        InterfacePtr<IPageItemScrapData> scrap(handler, UseDefaultIID());
        const UIDRef parent = FrontSpreadLayer();
        Utils<IPathUtils> pathUtils;
        // These tests come before the handler is cleared and before a rectangle is made, so a
        // refused drag changes neither the scrap nor the document.
        if (rows.empty() || scrap == nullptr || parent.GetDataBase() == nullptr || !pathUtils)
            return kFalse;
        handler->Clear();
        UIDList placed(parent.GetDataBase());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // Rectangles are 100 wide and 50 high and start 60 apart, which leaves a gap of 10:
            // row 0 spans 0 to 50, row 1 spans 60 to 110, row 2 spans 120 to 170.
            const PMReal top = PMReal(60 * int32(i));
            placed.Append(
                pathUtils->CreateRectangleSpline(parent, PMRect(0, top, 100, top + 50)).GetUID());
        }
        // The scrap is filled before its handler becomes the drag's source, so the promise below
        // already has its items behind it.
        scrap->Replace(placed);
        controller->SetSourceHandler(handler);
        // The drag item's number is one more than the count of rectangles: 3 rows give 4.
        // kTestUIFlavor is the flavour that the helper's CouldAcceptTypes looks for.
        controller->PromiseFlavor(controller->AddDragItem(placed.Length() + 1), kTestUIFlavor, 0);
        TestUILog("drag out " + std::to_string(placed.Length()));
        return kTrue;
    }
};

CREATE_PMINTERFACE(TestUIListDragSource, kTestUIListDragSourceImpl)

class TestUIFlavorHelper : public CDragDropTargetFlavorHelper
{
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, DataObjectIterator* iterator,
                                              const IDragDropSource*,
                                              const IDragDropController*) const override
    {
        if (iterator == nullptr)
            return DragDrop::kWontAcceptTargetResponse;
        // Each object in the drag must offer the flavour; a single one without it refuses the
        // whole drag.
        const DragDrop::FlavorResponse response =
            iterator->FlavorExistsWithPriorityInAllObjects(kTestUIFlavor);
        if (!response.canDo)
            return DragDrop::kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(response, DragDrop::kDropWillCopy, 0, 0, 0);
    }

    void DoDragLeave(IDragDropTarget*) override { TestUILog("drag leave"); }

    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override
    {
        // Groups the spread change and the move into one sequence, which the user undoes as one
        // step. Drop has several early returns, and keeping it a separate function brings them all
        // back to the call that ends the sequence.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        const ErrorCode result =
            type == DragDrop::kDropCommand ? Drop(target, controller) : kFailure;
        CmdUtils::EndCommandSequence(sequence);
        return result;
    }

private:
    // Finds the spread under the pointer, makes it current if needed, brings the dragged data in,
    // then moves the items. The first step that cannot go on ends the drop with an error code.
    static ErrorCode Drop(IDragDropTarget* target, IDragDropController* controller)
    {
        InterfacePtr<IControlView> view(target, UseDefaultIID());
        InterfacePtr<ILayoutControlData> layout(target, UseDefaultIID());
        Utils<ILayoutUIUtils> layoutUIUtils;
        Utils<ILayoutUtils> layoutUtils;
        if (view == nullptr || layout == nullptr || !layoutUIUtils || !layoutUtils)
            return kFailure;
        // The mouse location is global, while the spread search and the move need pasteboard
        // coordinates.
        const PMPoint where =
            layoutUIUtils->GlobalToPasteboard(view, controller->GetDragMouseLocation());
        InterfacePtr<ISpread> spread(layoutUtils->QueryNearestSpread(view, where));
        if (spread == nullptr)
            return kFailure;
        // A layout view can show more than one spread, so the release point may lie on one that is
        // not current. That spread is then made current before the items are handled.
        if (::GetUID(spread) != layout->GetSpread())
        {
            InterfacePtr<ICommand> show(CmdUtils::CreateCommand(kSetSpreadCmdBoss));
            InterfacePtr<ILayoutCmdData> data(show, UseDefaultIID());
            if (data == nullptr)
                return kFailure;
            data->Set(::GetUIDRef(layout->GetDocument()), layout);
            show->SetItemList(UIDList(::GetUIDRef(spread)));
            CmdUtils::ProcessCommand(show);
        }
        // Has to come before the scrap is read, because this call fills the page-item handler from
        // the drag. Its own error code is passed on to the caller.
        const ErrorCode internalized = controller->InternalizeDrag(kNoExternalFlavor, kPageItemFlavor);
        if (internalized != kSuccess)
            return internalized;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kPageItemFlavor));
        InterfacePtr<IPageItemScrapData> scrap(handler, UseDefaultIID());
        Utils<IGeometryFacade> geometry;
        if (scrap == nullptr || !geometry)
            return kFailure;
        const UIDList items = *scrap->GetList();
        // Uses the joint bounds of the items, so they move as a group and keep their distances. If
        // the bounds run from 0, 0 to 100, 110, the centre is 50, 55.
        const PMPoint centre = geometry->GetItemsBounds(items).GetCenter();
        InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
        InterfacePtr<ITransformCmdData> data(move, UseDefaultIID());
        if (data == nullptr)
            return kFailure;
        // A pure translation: the first four numbers are the identity. With the centre at 50, 55
        // and a release at 200, 100 the items move by 150 and 45.
        data->SetTransformData(
            PMMatrix(1, 0, 0, 1, where.X() - centre.X(), where.Y() - centre.Y()));
        move->SetItemList(items);
        const ErrorCode result = CmdUtils::ProcessCommand(move);
        // Logged whatever the move returned; success or failure is told only by the result.
        TestUILog("dropped " + std::to_string(items.Length()) + " on layout at " +
                  PointText(where));
        return result;
    }
};

CREATE_PMINTERFACE(TestUIFlavorHelper, kTestUIFlavorHelperImpl)

class TestUIPaletteDropTarget : public CDragDropTarget
{
public:
    using CDragDropTarget::CDragDropTarget;

    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* iterator, const IDragDropSource*,
                                              const IDragDropController*) const override
    {
        if (iterator == nullptr)
            return DragDrop::kWontAcceptTargetResponse;
        // Looks for the general page-item flavour, not kTestUIFlavor, so the drag need not come
        // from TestUI's list.
        const DragDrop::FlavorResponse response =
            iterator->FlavorExistsWithPriorityInAllObjects(kPageItemFlavor);
        if (!response.canDo)
            return DragDrop::kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(response, DragDrop::kDropWillCopy, 0, 1, 0);
    }

    void DoDragEnter() override { TestUILog("drag enter"); }

    // Only reports the drop: it reads the items' UIDs into the log and creates or moves nothing.
    // The command type is ignored.
    ErrorCode ProcessDragDropCommand(IDragDropController* controller,
                                     DragDrop::eCommandType) override
    {
        // Brings the data into the page-item handler first; the scrap queried below would not hold
        // this drag's items otherwise.
        if (controller->InternalizeDrag(kNoExternalFlavor, kPageItemFlavor) != kSuccess)
            return kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kPageItemFlavor));
        InterfacePtr<IPageItemScrapData> scrap(handler, UseDefaultIID());
        if (scrap == nullptr)
            return kFailure;
        // This point is the global mouse location, unlike the one logged for a drop on a layout,
        // which is in pasteboard coordinates.
        std::string line = "dropped on palette at " + PointText(controller->GetDragMouseLocation());
        // Items with UIDs 301 and 302 add " 301 302" to the line, in the scrap's order.
        for (UID uid : *scrap->GetList())
            line += " " + std::to_string(uid.Get());
        TestUILog(line);
        return kSuccess;
    }
};

CREATE_PMINTERFACE(TestUIPaletteDropTarget, kTestUIPaletteDropTargetImpl)
