#pragma once
// ITreeViewController: the selected rows of a tree view. A selection change with notification
// tells the observers on protocol IID_ITREEVIEWCONTROLLER with kListSelectionChangedMessage.

#include "IPMUnknown.h"
#include "NodeID.h"

class ITreeViewController : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWCONTROLLER;

    // Selects `node` (a node without a row does nothing); extend keeps the other selected rows.
    virtual void Select(const NodeID& node, bool16 notify = kTrue, bool16 extend = kFalse) = 0;
    virtual void Deselect(const NodeID& node, bool16 notify = kTrue) = 0;
    virtual void DeselectAll(bool16 notify = kTrue) = 0;
    virtual bool16 IsSelected(const NodeID& node) const = 0;
    // The selected nodes in the order of selection.
    virtual void GetSelectedItems(NodeIDList& selected) const = 0;
};
