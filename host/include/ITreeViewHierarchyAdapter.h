#pragma once
// ITreeViewHierarchyAdapter: how a tree view asks a plug-in for its nodes. ListTreeViewAdapter
// makes a flat list out of three operations: the root, the number of rows and row n.

#include "CPMUnknown.h"
#include "NodeID.h"

class ITreeViewHierarchyAdapter : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWHIERARCHYADAPTER;

    virtual NodeID GetRootNode() const = 0;
    // The parent of `node`; the invalid node for the root.
    virtual NodeID GetParentNode(const NodeID& node) const = 0;
    virtual int32 GetNumChildren(const NodeID& node) const = 0;
    // Child nth (from 0) of `parent`; asked only for nth below GetNumChildren.
    virtual NodeID GetNthChild(const NodeID& parent, const int32& nth) const = 0;
    // -1 when `child` is no child of `parent`.
    virtual int32 GetChildIndex(const NodeID& parent, const NodeID& child) const = 0;
    virtual NodeID GetGenericNodeID() const = 0;
};

class ListTreeViewAdapter : public CPMUnknown<ITreeViewHierarchyAdapter>
{
public:
    using CPMUnknown::CPMUnknown;

    virtual int32 GetNumListItems() const = 0;
    // Row n (from 0); asked only for n below GetNumListItems.
    virtual NodeID GetNthListItem(const int32& n) const = 0;

    NodeID GetParentNode(const NodeID& node) const override;
    int32 GetNumChildren(const NodeID& node) const override;
    NodeID GetNthChild(const NodeID& parent, const int32& nth) const override;
    int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override;
    NodeID GetGenericNodeID() const override { return GetRootNode(); }
};
