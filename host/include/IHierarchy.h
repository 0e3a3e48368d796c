#pragma once
// IHierarchy (0x2C04): the parent and children of a layout object (spread, spread layer, page,
// page item). Changing the hierarchy is the job of commands; the Add and Remove calls are
// for them.

#include "IPMUnknown.h"
#include "UIDRef.h"

class IHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHIERARCHY;

    virtual UID GetParentUID() const = 0;
    // With a reference for the caller; nil at the top.
    virtual IHierarchy* QueryParent() const = 0;
    virtual int32 GetChildCount() const = 0;
    virtual UID GetChildUID(int32 index) const = 0;
    // With a reference for the caller; nil outside the children.
    virtual IHierarchy* QueryChild(int32 index) const = 0;
    // -1 when `child` is no child of this object.
    virtual int32 GetChildIndex(const IHierarchy* child) const = 0;
    virtual int32 GetChildIndex(UID child) const = 0;
    // The spread and the spread layer this object lies in (kInvalidUID when none).
    virtual UID GetSpreadUID() const = 0;
    virtual UID GetSpreadLayerUID() const = 0;
    // The layer that holds the object: its spread layer, under which new items of that layer
    // are made; ISpreadLayer on it gives the document layer and its name.
    virtual UID GetLayerUID() const = 0;
    // Appends the UIDs of all descendants, depth first.
    virtual void GetDescendents(UIDList* list) const = 0;

    // For commands: puts `child` at `index` (appended for -1) and sets its parent.
    virtual void AddChild(UID child, int32 index = -1) = 0;
    // For commands: removes the child and clears its parent.
    virtual void RemoveChild(UID child) = 0;
};
