#pragma once
// Drag and drop: flavours, the controller of one drag, its data-exchange handlers and the
// page-item scrap.
//
// A drag starts at a drag source (IDragDropSource on a widget or a layout view): the source
// puts its content into the handler of a flavour, makes that handler the drag's source handler,
// adds drag items and promises on each the flavours it offers. A drop target (IDragDropTarget)
// says from the flavours whether it would take the drag (CouldAcceptTypes) and carries out the
// drop (ProcessDragDropCommand with DragDrop::kDropCommand); it reads the content by
// internalizing a flavour and taking the controller's handler for it.
//
//   // source: page items travel as the host's page-item flavour
//   InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kPageItemFlavor));
//   InterfacePtr<IPageItemScrapData> scrap(handler, UseDefaultIID());
//   handler->Clear();
//   scrap->Replace(items);
//   controller->SetSourceHandler(handler);
//   controller->PromiseFlavor(controller->AddDragItem(1), kPageItemFlavor, 0);

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIDRef.h"

#include <algorithm>
#include <vector>

// A flavour: the kind of data a drag carries, a four-character code as one 32-bit value.
using PMFlavor = uint32;
using PMFlavorFlags = uint32;
using DragItemRef = int32;

constexpr PMFlavor FlavorFromCode(const char (&code)[5])
{
    return (PMFlavor(uchar(code[0])) << 24) | (PMFlavor(uchar(code[1])) << 16) | (PMFlavor(uchar(code[2])) << 8) |
        PMFlavor(uchar(code[3]));
}

inline constexpr PMFlavor kNoExternalFlavor = 0;
// Page items of a document: the handler's IPageItemScrapData holds them.
inline constexpr PMFlavor kPageItemFlavor = FlavorFromCode("PMPI");

namespace DragDrop {

enum eCommandType : int32 { kNoCommand = 0, kDragMoveCommand = 1, kDropCommand = 2 };
enum eDropBehavior : int32 { kDropWillMove = 0, kDropWillCopy = 1 };

// Whether a flavour is there, in every drag item.
struct FlavorResponse {
    bool16 canDo = kFalse;
    PMFlavor flavor = 0;
};

// A target's answer to a drag passing over it: the flavour it takes and how it shows the drop.
class TargetResponse {
public:
    TargetResponse() = default; // will not accept
    TargetResponse(const FlavorResponse& flavor, eDropBehavior dropWill, int32 feedback = 0,
        int32 highlightTarget = 0, int32 autoScroll = 0)
        : m_flavor(flavor), m_dropWill(dropWill), m_feedback(feedback), m_highlightTarget(highlightTarget),
          m_autoScroll(autoScroll)
    {
    }
    bool16 CanDo() const { return m_flavor.canDo; }
    PMFlavor GetFlavor() const { return m_flavor.flavor; }
    eDropBehavior GetDropBehavior() const { return m_dropWill; }
    int32 GetFeedback() const { return m_feedback; }
    int32 GetHighlightTarget() const { return m_highlightTarget; }
    int32 GetAutoScroll() const { return m_autoScroll; }

private:
    FlavorResponse m_flavor;
    eDropBehavior m_dropWill = kDropWillMove;
    int32 m_feedback = 0;
    int32 m_highlightTarget = 0;
    int32 m_autoScroll = 0;
};

inline const TargetResponse kWontAcceptTargetResponse{};

} // namespace DragDrop

// The flavours promised on the items of a drag.
class DataObjectIterator {
public:
    explicit DataObjectIterator(std::vector<std::vector<PMFlavor>> itemFlavors) : m_items(std::move(itemFlavors)) {}
    int32 GetItemCount() const { return static_cast<int32>(m_items.size()); }
    // Can do when the drag has items and each of them offers `flavor`.
    DragDrop::FlavorResponse FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const
    {
        bool all = !m_items.empty();
        for (const std::vector<PMFlavor>& item : m_items)
            all = all && std::find(item.begin(), item.end(), flavor) != item.end();
        return {all ? kTrue : kFalse, flavor};
    }

private:
    std::vector<std::vector<PMFlavor>> m_items;
};

// The content of a drag in one flavour.
class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDATAEXCHANGEHANDLER;
    virtual PMFlavor GetFlavor() const = 0;
    virtual bool16 IsEmpty() const = 0;
    virtual void Clear() = 0;
};

// The page items a page-item handler carries (on the handler's object).
class IPageItemScrapData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMSCRAPDATA;
    // The items, owned by the scrap; valid until it changes.
    virtual UIDList* GetList() = 0;
    virtual void Replace(const UIDList& items) = 0;
    virtual void Clear() = 0;
    virtual bool16 IsEmpty() const = 0;
};

class IDragDropController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPCONTROLLER;

    // The drag's handler of `flavor` with a reference for the caller; nil for a flavour that the
    // host has no handler for (the page-item flavour always has one).
    virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
    // The handler whose content the drag carries.
    virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
    // Adds a drag item; `itemNumber` is the source's own count. Answers the item's reference.
    virtual DragItemRef AddDragItem(int32 itemNumber) = 0;
    // Promises `flavor` on `item`; an unknown item is ignored.
    virtual void PromiseFlavor(DragItemRef item, PMFlavor flavor, PMFlavorFlags flags) = 0;
    virtual DataObjectIterator GetDataObjectIterator() const = 0;
    // Makes the content of `internalFlavor` available to the target (QueryHandler): kSuccess when
    // the source handler carries that flavour, kFailure otherwise. `externalFlavor` names data
    // from outside the application; headless there is none (kNoExternalFlavor).
    virtual ErrorCode InternalizeDrag(PMFlavor externalFlavor, PMFlavor internalFlavor) = 0;
    // Where the mouse is, in the coordinates of the window under it.
    virtual PMPoint GetDragMouseLocation() const = 0;
};
