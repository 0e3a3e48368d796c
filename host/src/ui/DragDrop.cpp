// The controller of a drag, the page-item handler and scrap, and the layout view's own drag
// source and drop target (which hands drops to the flavour helpers).

#include "ui/DragDrop.h"

#include "CreateObject.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IDragDropSource.h"
#include "IK2ServiceRegistry.h"
#include "ILayoutControlData.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "objectmodel/HostModules.h"

#include <array>
#include <map>

namespace kx {

namespace {

class PageItemScrapData : public CPMUnknown<IPageItemScrapData> {
public:
    using CPMUnknown::CPMUnknown;
    // This gives out the list itself, so a change made through the pointer changes the scrap.
    UIDList* GetList() override { return &m_items; }
    void Replace(const UIDList& items) override { m_items = items; }
    void Clear() override { m_items = UIDList(); }
    bool16 IsEmpty() const override { return m_items.IsEmpty(); }

private:
    UIDList m_items;
};

// The handler stores nothing. Its state is the scrap on the same boss, and without a scrap it
// reports itself empty.
class PageItemDataExchangeHandler : public CPMUnknown<IDataExchangeHandler> {
public:
    using CPMUnknown::CPMUnknown;
    PMFlavor GetFlavor() const override { return kPageItemFlavor; }
    bool16 IsEmpty() const override
    {
        InterfacePtr<IPageItemScrapData> scrap(this, UseDefaultIID());
        return scrap == nullptr || scrap->IsEmpty();
    }
    void Clear() override
    {
        if (InterfacePtr<IPageItemScrapData> scrap(this, UseDefaultIID()); scrap != nullptr)
            scrap->Clear();
    }
};

// Carries one drag from source to target. The source fills a handler, names it with
// SetSourceHandler and promises flavours on drag items; the target side calls InternalizeDrag and
// then reads the data through QueryHandler.
class DragDropController : public CPMUnknown<IDragDropController>, public DragLocation {
public:
    using CPMUnknown::CPMUnknown;

    IDataExchangeHandler* QueryHandler(PMFlavor flavor) override
    {
        // The handler is made on first request and kept, so later callers get the one the source
        // filled. For other flavours the entry stays null until InternalizeDrag supplies a
        // handler.
        InterfacePtr<IDataExchangeHandler>& handler = m_handlers[flavor];
        if (handler == nullptr && flavor == kPageItemFlavor)
            handler.reset(CreateObject2<IDataExchangeHandler>(kPageItemDataExchangeHandlerBoss));
        if (handler == nullptr)
            return nullptr;
        // One reference stays with the map and this one goes to the caller.
        handler->AddRef();
        return handler.get();
    }
    void SetSourceHandler(IDataExchangeHandler* handler) override
    {
        // reset takes over a reference, so one is added first. That order also keeps the handler
        // alive when it is already the source. A null handler clears the source.
        if (handler != nullptr)
            handler->AddRef();
        m_source.reset(handler);
    }
    DragItemRef AddDragItem(int32) override
    {
        m_items.emplace_back();
        // The reference is a zero-based index into m_items: the first item gets 0, the second 1.
        // PromiseFlavor uses it that way and ignores one out of range.
        return static_cast<DragItemRef>(m_items.size() - 1);
    }
    void PromiseFlavor(DragItemRef item, PMFlavor flavor, PMFlavorFlags) override
    {
        if (item >= 0 && static_cast<std::size_t>(item) < m_items.size())
            m_items[static_cast<std::size_t>(item)].push_back(flavor);
    }
    DataObjectIterator GetDataObjectIterator() const override { return DataObjectIterator(m_items); }
    // Fails when there is no source handler, when its flavour is not the internal one asked for,
    // or when it is empty. On success QueryHandler returns the source's handler for that flavour.
    ErrorCode InternalizeDrag(PMFlavor, PMFlavor internalFlavor) override
    {
        if (m_source == nullptr || m_source->GetFlavor() != internalFlavor || m_source->IsEmpty())
            return kFailure;
        // Within the application the target reads the source's own handler.
        m_source->AddRef();
        m_handlers[internalFlavor].reset(m_source.get());
        return kSuccess;
    }
    PMPoint GetDragMouseLocation() const override { return m_location; }
    void SetDragMouseLocation(const PMPoint& location) override { m_location = location; }

private:
    std::map<PMFlavor, InterfacePtr<IDataExchangeHandler>> m_handlers;
    InterfacePtr<IDataExchangeHandler> m_source;
    // The outer index is the DragItemRef; each inner list holds that item's flavours in the order
    // promised.
    std::vector<std::vector<PMFlavor>> m_items;
    PMPoint m_location;
};

// Null when the view has no layout data or shows no document, so callers must check.
IDataBase* DataBaseOfView(const IPMUnknown* layoutView)
{
    InterfacePtr<ILayoutControlData> layout(layoutView, IID_ILAYOUTCONTROLDATA);
    IDocument* document = layout != nullptr ? layout->GetDocument() : nullptr;
    return document != nullptr ? document->GetDocumentDataBase() : nullptr;
}

// Dragging from a layout view drags the page items selected in its document.
class LayoutDragDropSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    bool16 WillDrag(IEvent*) const override { return !SelectedItems().IsEmpty(); }
    bool16 DoAddDragContent(IDragDropController* controller) override
    {
        // The selection is read again here rather than relying on an earlier WillDrag, and an
        // empty one adds nothing to the drag.
        const UIDList items = SelectedItems();
        if (controller == nullptr || items.IsEmpty())
            return kFalse;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kPageItemFlavor));
        InterfacePtr<IPageItemScrapData> scrap(handler, UseDefaultIID());
        if (scrap == nullptr)
            return kFalse;
        // The handler is shared through the controller and may hold items from an earlier use. It
        // is cleared and refilled before it becomes the source, since InternalizeDrag rejects an
        // empty source.
        handler->Clear();
        scrap->Replace(items);
        controller->SetSourceHandler(handler);
        controller->PromiseFlavor(controller->AddDragItem(1), kPageItemFlavor, 0);
        return kTrue;
    }

private:
    UIDList SelectedItems() const
    {
        Utils<ISelectionUtils> utils;
        ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
        IDataBase* dataBase = DataBaseOfView(this);
        // The active selection may belong to another document. Comparing databases ensures that a
        // view drags only items of the document it shows.
        if (selection == nullptr || dataBase == nullptr || selection->GetDataBase() != dataBase ||
            !selection->HasLayoutSelection())
            return UIDList();
        InterfacePtr<IPMUnknown> concrete(selection->QueryConcreteSelection(0));
        InterfacePtr<ILayoutTarget> target(concrete, UseDefaultIID());
        return target != nullptr ? target->GetUIDList() : UIDList();
    }
};

// A layout view takes a drag through the first flavour helper that accepts it.
class LayoutDragDropTarget : public CDragDropTarget {
public:
    using CDragDropTarget::CDragDropTarget;

    // Helpers are asked in registry order and the first whose response can do something is kept in
    // m_helper. Entering, leaving and the drop itself are forwarded to it, so this call must come
    // before them.
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* iterator, const IDragDropSource* source,
        const IDragDropController* controller) const override
    {
        // Forgets the helper of an earlier drag, so that a refused drag cannot be passed on to it.
        m_helper.reset();
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
        if (registry == nullptr)
            return DragDrop::kWontAcceptTargetResponse;
        // The helpers take a non-const target while this method is const; m_helper is mutable for
        // the same reason.
        auto* self = const_cast<LayoutDragDropTarget*>(this);
        const int32 count = registry->GetServiceProviderCount(kDragDropTargetFlavorHelperService);
        for (int32 i = 0; i < count; ++i) {
            InterfacePtr<IK2ServiceProvider> provider(
                registry->QueryNthServiceProvider(kDragDropTargetFlavorHelperService, i));
            InterfacePtr<IDragDropTargetFlavorHelper> helper(provider, UseDefaultIID());
            // A provider whose object has no flavour helper is passed over, and the search goes
            // on.
            if (helper == nullptr)
                continue;
            const DragDrop::TargetResponse response = helper->CouldAcceptTypes(self, iterator, source, controller);
            if (response.CanDo()) {
                m_helper = std::move(helper);
                return response;
            }
        }
        return DragDrop::kWontAcceptTargetResponse;
    }
    void DoDragEnter() override
    {
        if (m_helper != nullptr)
            m_helper->DoDragEnter(this);
    }
    void DoDragLeave() override
    {
        if (m_helper != nullptr)
            m_helper->DoDragLeave(this);
    }
    ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType type) override
    {
        // Without an accepting helper the drop fails and nothing is processed.
        return m_helper != nullptr ? m_helper->ProcessDragDropCommand(this, controller, type) : kFailure;
    }

private:
    mutable InterfacePtr<IDragDropTargetFlavorHelper> m_helper;
};

// Its service ID is the one CouldAcceptTypes enumerates. The helper is queried from the provider,
// so both belong on one boss.
class FlavorHelperProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetServiceID() const override { return kDragDropTargetFlavorHelperService; }
};

constexpr std::array kDragDropFactories = {
    MakeFactory<DragDropController>(kDragDropControllerImpl),
    MakeFactory<PageItemDataExchangeHandler>(kPageItemDataExchangeHandlerImpl),
    MakeFactory<PageItemScrapData>(kPageItemScrapDataImpl),
    MakeFactory<LayoutDragDropSource>(kLayoutDragDropSourceImpl),
    MakeFactory<LayoutDragDropTarget>(kLayoutDragDropTargetImpl),
    MakeFactory<FlavorHelperProvider>(kFlavorHelperProviderImpl),
};

constexpr InterfaceEntry kController[] = {{IID_IDRAGDROPCONTROLLER, kDragDropControllerImpl}};
// Both interfaces must sit on one boss, because the handler finds its scrap by querying itself.
constexpr InterfaceEntry kPageItemHandler[] = {
    {IID_IDATAEXCHANGEHANDLER, kPageItemDataExchangeHandlerImpl},
    {IID_IPAGEITEMSCRAPDATA, kPageItemScrapDataImpl},
};
constexpr ClassDescription kDragDropClasses[] = {
    {kDragDropControllerBoss, kInvalidClass, kController, "kDragDropControllerBoss"},
    {kPageItemDataExchangeHandlerBoss, kInvalidClass, kPageItemHandler, "kPageItemDataExchangeHandlerBoss"},
};

// A layout view is a widget: it has a frame and a subject, starts drags of the selected items
// and takes drops.
constexpr InterfaceEntry kLayoutViewAddIns[] = {
    {IID_ICONTROLVIEW, kCControlViewImpl},
    {IID_ISUBJECT, kCSubjectImpl},
    {IID_IDRAGDROPSOURCE, kLayoutDragDropSourceImpl},
    {IID_IDRAGDROPTARGET, kLayoutDragDropTargetImpl},
};
constexpr AddInDescription kDragDropAddIns[] = {{kLayoutWidgetBoss, kLayoutViewAddIns}};

// Constructing this object at static initialisation passes the factories, classes and add-ins to
// the host; the tables have static storage and so remain valid afterwards.
const HostModuleRegistration dragDropRegistration{{kDragDropFactories, kDragDropClasses, kDragDropAddIns}};

} // namespace

} // namespace kx
