#pragma once
// ITreeViewMgr: rebuilds a tree view's rows from its hierarchy adapter. Every node below the
// root is a row (all nodes are shown expanded), in depth-first order.

#include "IPMUnknown.h"
#include "NodeID.h"

class IControlView;

class ITreeViewMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWMGR;

    // Removes every row (and the selection).
    virtual void ClearTree(bool16 restoreExpandedState = kTrue) = 0;
    // Rebuilds the rows from the adapter's root; selected nodes that still exist stay selected.
    virtual void ChangeRoot(bool16 restoreExpandedState = kTrue) = 0;
    // Re-applies the node data to the rows (after a style change).
    virtual void NodesChanged() = 0;

    virtual int32 GetNumRows() const = 0;
    virtual NodeID GetNthRow(int32 row) const = 0;
    // The row's node widget (borrowed), nil when the widget manager has no widget for its style.
    virtual IControlView* GetRowWidget(int32 row) const = 0;
    // The row of `node`, -1 when it has none.
    virtual int32 FindRow(const NodeID& node) const = 0;
};
