// Item designs between the palette's list and the layout: a row dragged onto a layout view
// places its design where the mouse is released (flavor 'AOL9'); page items dragged onto the
// palette are saved as a new item design. Nothing is placed before the drop, so a drag that is
// cancelled or leaves the view changes no document; leaving the view says "DoDragLeave".
#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelDialogHandlers.h"
#include "DorvelHeldDocument.h"
#include "IControlView.h"
#include "ICursorMgr.h"
#include "IDocument.h"
#include "IDragDropSource.h"
#include "IKXSQLRemote.h"
#include "IKxUISuite.h"
#include "ILayoutControlData.h"
#include "ILayoutUtils.h"
#include "IPageItems.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITransformFacade.h"
#include "ITreeViewController.h"
#include "ImplementationFactory.h"
#include "KXSQLID.h"
#include "KxUIDesignBrowser.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUINodeID.h"
#include "KxUIWidgetFunctions.h"
#include "SDKUtilities.h"
#include "Utils.h"

namespace
{
// Given as both coordinates, the import leaves the items where the snippet puts them.
constexpr double kKeepPosition = 12345678910.11;
// The application's cursor shown while page items are over the palette.
constexpr CursorID kPaletteDropCursor = 370;

InterfacePtr<IKXSQLRemote> CreateLinkedRecordRemote()
{
    return InterfacePtr<IKXSQLRemote>(
        CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss, IID_IKXSQLREMOTE));
}

// Places the design on the spread and centres its items on the drop point; kFailure when
// nothing could be placed.
ErrorCode PlaceDesignAt(const UIDRef& spread, const PMString& design, const PMPoint& drop)
{
    InterfacePtr<IKXSQLRemote> remote = CreateLinkedRecordRemote();
    if (remote == nullptr || SDKUtilities::FileExistsForRead(design) != kSuccess)
        return kFailure;
    UIDList placed(spread.GetDataBase());
    remote->RemoteImportToElement(spread, design, placed, kKeepPosition, kKeepPosition, 1);
    if (placed.IsEmpty())
        return kFailure;
    Utils<IGeometryFacade> geometry;
    Utils<ITransformFacade> transform;
    if (!geometry || !transform)
        return kFailure;
    const PMRect bounds = geometry->GetItemsBounds(placed);
    const PMPoint centre((bounds.Left() + bounds.Right()) / 2,
                         (bounds.Top() + bounds.Bottom()) / 2);
    return transform->MoveItems(placed, drop.X() - centre.X(), drop.Y() - centre.Y());
}
} // namespace

// The list's drag source: the design of the last selected row travels as 'AOL9'.
class KxUIDNDCustomDragSource : public CDragDropSource
{
public:
    using CDragDropSource::CDragDropSource;

    bool16 WillDrag(IEvent*) const override { return GetFrontDocument() != nullptr; }
    SysRgn DoMakeDragOutlineRegion() const override { return nullptr; }

    bool16 DoAddDragContent(IDragDropController* controller) override
    {
        if (controller == nullptr || !doAddSysFileDragContent(controller))
            return kFalse;
        IDocument* document = GetFrontDocument();
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        if (document == nullptr || spreads == nullptr)
            return kFalse;
        if (SDKUtilities::FileExistsForRead(CurrentDesignWithFullPath) != kSuccess)
            return kFalse;
        controller->PromiseFlavor(controller->AddDragItem(1), kKxUIDesignFlavor, 0);
        return kTrue;
    }

    // CurrentDesignWithFullPath = the design file of the last selected row (empty for none).
    bool doAddSysFileDragContent(IDragDropController*)
    {
        InterfacePtr<ITreeViewController> controller(this, UseDefaultIID());
        if (controller == nullptr)
            return false;
        NodeIDList selected;
        controller->GetSelectedItems(selected);
        PMString path;
        for (const NodeID& node : selected)
        {
            TreeNodePtr<KxUINodeID> row(node);
            path = row ? DesignFileOfRow(row->GetName()) : PMString();
        }
        CurrentDesignWithFullPath = path;
        return true;
    }
};

// Layout views take 'AOL9' drags: the design is placed at the drop point.
class KxUIDNDCustomFlavorHelper : public CDragDropTargetFlavorHelper
{
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, DataObjectIterator* iterator,
                                              const IDragDropSource*,
                                              const IDragDropController*) const override
    {
        if (iterator == nullptr)
            return DragDrop::kWontAcceptTargetResponse;
        const DragDrop::FlavorResponse response =
            iterator->FlavorExistsWithPriorityInAllObjects(kKxUIDesignFlavor);
        if (!response.canDo)
            return DragDrop::kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(response, DragDrop::kDropWillCopy, 0, 0, 0);
    }

    // Leaving the view with the drag changes nothing (nothing was placed yet); it is said.
    void DoDragLeave(IDragDropTarget*) override { CAlert::InformationAlert("DoDragLeave"); }

    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override
    {
        if (type != DragDrop::kDropCommand || controller == nullptr)
            return kFailure;
        InterfacePtr<IControlView> view(target, UseDefaultIID());
        InterfacePtr<ILayoutControlData> layout(target, UseDefaultIID());
        Utils<ILayoutUtils> layoutUtils;
        if (view == nullptr || layout == nullptr || !layoutUtils)
            return kFailure;
        const PMPoint drop = controller->GetDragMouseLocation();
        InterfacePtr<ISpread> spread(layoutUtils->QueryNearestSpread(view, drop));
        if (spread == nullptr || spread->GetNumPages() < 1)
            return kFailure;
        const UIDRef spreadRef = ::GetUIDRef(spread);
        if (spreadRef.GetUID() != layout->GetSpread())
            layout->SetPage(spread->GetNthPageUID(0));

        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (sequence == nullptr)
            return kFailure;
        sequence->SetName("ProcessDragDropCommand");
        const ErrorCode result = PlaceDesignAt(spreadRef, CurrentDesignWithFullPath, drop);
        if (result != kSuccess)
        {
            CmdUtils::AbortCommandSequence(sequence);
            return result;
        }
        return CmdUtils::EndCommandSequence(sequence);
    }
};

// The palette takes page items: they are saved as a new item design.
class KxUIDNDDropTarget : public CDragDropTarget
{
public:
    using CDragDropTarget::CDragDropTarget;

    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* iterator, const IDragDropSource*,
                                              const IDragDropController*) const override
    {
        if (iterator == nullptr)
            return DragDrop::kWontAcceptTargetResponse;
        const DragDrop::FlavorResponse response =
            iterator->FlavorExistsWithPriorityInAllObjects(kPageItemFlavor);
        if (!response.canDo)
            return DragDrop::kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(response, DragDrop::kDropWillCopy, 0, 1, 0);
    }

    void DoDragEnter() override
    {
        InterfacePtr<ICursorMgr> cursor(GetExecutionContextSession(), UseDefaultIID());
        if (cursor != nullptr)
            cursor->SetCursor(kPaletteDropCursor);
    }

    ErrorCode ProcessDragDropCommand(IDragDropController*, DragDrop::eCommandType) override
    {
        Utils<ISelectionUtils> selection;
        InterfacePtr<IKxUISuite> suite(selection ? selection->QuerySuite<IKxUISuite>() : nullptr);
        if (suite == nullptr)
            return kSuccess;
        UIDList items;
        if (suite->GetLayoutSelection(items) != 1 || suite->CanDoSomething() == 1)
            return kSuccess;
        const DorvelHeldDocument held(items);
        PMString path = DesignPath;
        path.Append("untitled");
        DorvelSaveDialog(path, "SNIPPET");
        // The dialog may have closed the document or deleted items.
        items = held.LiveItems(items);
        if (!path.IsEmpty() && items.IsEmpty())
            CAlert::InformationAlert(
                held.GoneSentence("the save dialog was open", "nothing was saved"));
        else if (!path.IsEmpty())
            if (InterfacePtr<IKXSQLRemote> remote = CreateLinkedRecordRemote())
                remote->RemoteExportToFile(items, path, false);
        CurrentPanelView = "Norm";
        return kSuccess;
    }
};

CREATE_PMINTERFACE(KxUIDNDCustomDragSource, kKxUIDNDCustomDragSourceImpl)
CREATE_PMINTERFACE(KxUIDNDCustomFlavorHelper, kKxUIDNDCustomFlavorHelperImpl)
CREATE_PMINTERFACE(KxUIDNDDropTarget, kKxUIDNDDropTargetImpl)
