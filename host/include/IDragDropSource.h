#pragma once
// Drag sources and drop targets, and the bases plug-ins derive theirs from.
//
// A widget that starts drags carries IDragDropSource; one that takes drops carries
// IDragDropTarget. Layout views take drops through flavour helpers: each is a service
// (kDragDropTargetFlavorHelperService, with kFlavorHelperProviderImpl) carrying
// IDragDropTargetFlavorHelper; the first helper that accepts the drag's flavours handles it.
//
//   class MyDropTarget : public CDragDropTarget {
//   public:
//       using CDragDropTarget::CDragDropTarget;
//       DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* iterator, const IDragDropSource*,
//           const IDragDropController*) const override;
//       ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType type) override;
//   };

#include "CPMUnknown.h"
#include "IDragDropController.h"

class IEvent; // the mouse event that starts a drag; nil in this headless host
struct SysRgnRecord;
using SysRgn = SysRgnRecord*; // an outline region; nil lets the host draw its default

class IDragDropSource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPSOURCE;
    // Whether a drag may start here.
    virtual bool16 WillDrag(IEvent* event) const = 0;
    virtual SysRgn DoMakeDragOutlineRegion() const = 0;
    // Puts the drag's content into the controller; false when there is nothing to drag.
    virtual bool16 DoAddDragContent(IDragDropController* controller) = 0;
};

class IDragDropTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPTARGET;
    virtual DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* iterator, const IDragDropSource* source,
        const IDragDropController* controller) const = 0;
    virtual void DoDragEnter() = 0;
    virtual void DoDragLeave() = 0;
    // Carries out the command; an error code (kSuccess when done).
    virtual ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType type) = 0;
};

class IDragDropTargetFlavorHelper : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPTARGETFLAVORHELPER;
    virtual DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iterator,
        const IDragDropSource* source, const IDragDropController* controller) const = 0;
    virtual void DoDragEnter(IDragDropTarget* target) = 0;
    virtual void DoDragLeave(IDragDropTarget* target) = 0;
    virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
        DragDrop::eCommandType type) = 0;
};

// Bases: a source that drags nothing, a target and a helper that accept nothing.
class CDragDropSource : public CPMUnknown<IDragDropSource> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 WillDrag(IEvent*) const override { return kTrue; }
    SysRgn DoMakeDragOutlineRegion() const override { return nullptr; }
    bool16 DoAddDragContent(IDragDropController*) override { return kFalse; }
};

class CDragDropTarget : public CPMUnknown<IDragDropTarget> {
public:
    using CPMUnknown::CPMUnknown;
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator*, const IDragDropSource*,
        const IDragDropController*) const override
    {
        return DragDrop::kWontAcceptTargetResponse;
    }
    void DoDragEnter() override {}
    void DoDragLeave() override {}
    ErrorCode ProcessDragDropCommand(IDragDropController*, DragDrop::eCommandType) override { return kFailure; }
};

class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
public:
    using CPMUnknown::CPMUnknown;
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, DataObjectIterator*, const IDragDropSource*,
        const IDragDropController*) const override
    {
        return DragDrop::kWontAcceptTargetResponse;
    }
    void DoDragEnter(IDragDropTarget*) override {}
    void DoDragLeave(IDragDropTarget*) override {}
    ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*, DragDrop::eCommandType) override
    {
        return kFailure;
    }
};
