// Tree views: the flat-list adapter base, the row manager and the selection.

#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewMgr.h"
#include "ITreeViewWidgetMgr.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "IStringListData.h"
#include "ISubject.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "ui/UIImplementations.h"
#include "ui/WidgetBuilder.h"

#include <algorithm>
#include <vector>

// The tree is flat: the root has no parent, and any other node gets the root, whether or not it is
// in the list.
NodeID ListTreeViewAdapter::GetParentNode(const NodeID& node) const
{
    return node == GetRootNode() ? NodeID() : GetRootNode();
}

int32 ListTreeViewAdapter::GetNumChildren(const NodeID& node) const
{
    return node == GetRootNode() ? GetNumListItems() : 0;
}

NodeID ListTreeViewAdapter::GetNthChild(const NodeID& parent, const int32& nth) const
{
    if (!(parent == GetRootNode()) || nth < 0 || nth >= GetNumListItems())
        return NodeID();
    return GetNthListItem(nth);
}

// Compares the items one by one and returns the first match, so of two equal items the second also
// gives the index of the first.
int32 ListTreeViewAdapter::GetChildIndex(const NodeID& parent, const NodeID& child) const
{
    if (!(parent == GetRootNode()))
        return -1;
    const int32 count = GetNumListItems();
    for (int32 i = 0; i < count; ++i)
        if (GetNthListItem(i) == child)
            return i;
    return -1;
}

namespace kx
{

namespace
{

// The default rows of a tree view: the texts of its string list.
class StringNodeID : public NodeIDClass
{
public:
    static constexpr NodeType kType = NodeType(kHostReservedPrefix + 0x100);
    explicit StringNodeID(PMString text) : m_text(std::move(text)) {}
    NodeType GetNodeType() const override { return kType; }
    int32 Compare(const NodeIDClass* other) const override
    {
        // A node of another class gives 1, which means only that the two differ, not which comes
        // first.
        auto* text = dynamic_cast<const StringNodeID*>(other);
        return text != nullptr ? m_text.Compare(kTrue, text->m_text) : 1;
    }
    NodeIDClass* Clone() const override { return new StringNodeID(m_text); }
    PMString GetDescription() const override { return m_text; }

private:
    PMString m_text;
};

class StringListTreeViewAdapter : public ListTreeViewAdapter
{
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;

    // A new node is made at each call. The base class compares nodes with a fresh root, which
    // works because Compare goes by the text and not by the object.
    NodeID GetRootNode() const override { return NodeID(new StringNodeID("Root")); }
    int32 GetNumListItems() const override
    {
        InterfacePtr<IStringListData> list(this, IID_ISTRINGLISTDATA);
        return list != nullptr ? list->GetStringList().Length() : 0;
    }
    NodeID GetNthListItem(const int32& n) const override
    {
        InterfacePtr<IStringListData> list(this, IID_ISTRINGLISTDATA);
        if (list == nullptr || n < 0 || n >= list->GetStringList().Length())
            return NodeID();
        return NodeID(new StringNodeID(list->GetStringList()[std::size_t(n)]));
    }
};

// Deep trees are cut here rather than exhausting the stack on a looping adapter.
constexpr int kMaxTreeDepth = 256;

// Walks the adapter's tree into a flat list of rows, each parent before its children, and builds
// one widget per row. ChangeRoot redoes both; NodesChanged redoes only the widgets. The root is
// not a row itself.
class CTreeViewMgr : public CPMUnknown<ITreeViewMgr>
{
public:
    using CPMUnknown::CPMUnknown;
    ~CTreeViewMgr() override { DropRows(); }

    void ClearTree(bool16) override
    {
        DropRows();
        SelectionChanged();
    }

    void ChangeRoot(bool16) override
    {
        DropRows();
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
        if (adapter != nullptr)
            AddChildren(adapter, adapter->GetRootNode(), 0);
        // The rows are complete by now: the widgets are made from them and the selection is
        // checked against them. Selected nodes that still have an equal row stay selected.
        MakeRowWidgets();
        SelectionChanged();
    }

    void NodesChanged() override
    {
        // The adapter is not asked again and the selection is left alone; added or removed nodes
        // need ChangeRoot.
        DropWidgets();
        MakeRowWidgets();
    }

    int32 GetNumRows() const override { return int32(m_rows.size()); }
    NodeID GetNthRow(int32 row) const override
    {
        return row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : NodeID();
    }
    IControlView* GetRowWidget(int32 row) const override
    {
        // The pointer is borrowed and the tree's own reference lasts until the widgets are next
        // dropped. There can be fewer widgets than rows, hence the check against m_widgets.
        return row >= 0 && std::size_t(row) < m_widgets.size() ? m_widgets[std::size_t(row)].get()
                                                               : nullptr;
    }
    int32 FindRow(const NodeID& node) const override
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == node)
                return int32(i);
        return -1;
    }

private:
    void AddChildren(ITreeViewHierarchyAdapter* adapter, const NodeID& parent, int depth)
    {
        // The root's children are added at depth 0, so levels 1 to 256 below the root become rows
        // and deeper ones are left out.
        if (depth >= kMaxTreeDepth)
            return;
        const int32 count = adapter->GetNumChildren(parent);
        for (int32 i = 0; i < count; ++i)
        {
            NodeID child = adapter->GetNthChild(parent, i);
            if (!child.IsValid())
                continue;
            m_rows.push_back(child);
            AddChildren(adapter, m_rows.back(), depth + 1);
        }
    }

    void MakeRowWidgets()
    {
        InterfacePtr<ITreeViewWidgetMgr> widgetMgr(this, IID_ITREEVIEWWIDGETMGR);
        if (widgetMgr == nullptr)
            return;
        // The flag outlives the rows, so styles are registered once for this object however often
        // the widgets are rebuilt.
        if (!m_stylesRegistered)
        {
            widgetMgr->RegisterStyles();
            m_stylesRegistered = true;
        }
        int32 rsrcID = 0;
        PluginID pluginID;
        if (!widgetMgr->GetStyleWidget(rsrcID, pluginID))
            return;
        for (const NodeID& node : m_rows)
        {
            InterfacePtr<IControlView> widget(BuildView(pluginID, rsrcID));
            // Stops instead of skipping, so that widget n still belongs to row n for those already
            // made.
            if (widget == nullptr)
                break;
            InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
            // The parent is set before the data is applied, so the widget manager can reach the
            // tree from the row.
            if (parent != nullptr)
                parent->SetParent(GetBoss());
            InterfacePtr<IPanelControlData> widgetList(widget, IID_IPANELCONTROLDATA);
            widgetMgr->ApplyDataToWidget(node, widgetList, 0);
            m_widgets.push_back(std::move(widget));
        }
    }

    void DropWidgets()
    {
        for (InterfacePtr<IControlView>& widget : m_widgets)
        {
            // Somebody else may still hold the widget, so its link to this tree is cut before the
            // reference is given up.
            InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
            if (parent != nullptr)
                parent->SetParent(nullptr);
        }
        m_widgets.clear();
    }

    void DropRows()
    {
        DropWidgets();
        m_rows.clear();
    }

    // Selected nodes without a row are no longer selected.
    void SelectionChanged();

    std::vector<NodeID> m_rows;
    std::vector<InterfacePtr<IControlView>> m_widgets;
    bool m_stylesRegistered = false;
};

// Holds the selection as nodes, not row numbers, in the order they were selected, so it can
// outlast a rebuild of the rows.
class CTreeViewController : public CPMUnknown<ITreeViewController>
{
public:
    using CPMUnknown::CPMUnknown;

    void Select(const NodeID& node, bool16 notify, bool16 extend) override
    {
        InterfacePtr<ITreeViewMgr> mgr(this, IID_ITREEVIEWMGR);
        if (mgr == nullptr || mgr->FindRow(node) < 0)
            return;
        if (!extend)
            m_selected.clear();
        // Taking the node out first keeps it single and makes it the latest: with A and B
        // selected, extending by A gives B, A.
        std::erase(m_selected, node);
        m_selected.push_back(node);
        Changed(notify);
    }

    void Deselect(const NodeID& node, bool16 notify) override
    {
        if (std::erase(m_selected, node) > 0)
            Changed(notify);
    }

    void DeselectAll(bool16 notify) override
    {
        // Observers are told even when nothing was selected, unlike Deselect, which reports only a
        // real removal.
        m_selected.clear();
        Changed(notify);
    }

    bool16 IsSelected(const NodeID& node) const override
    {
        return std::find(m_selected.begin(), m_selected.end(), node) != m_selected.end();
    }

    void GetSelectedItems(NodeIDList& selected) const override
    {
        selected.assign(m_selected.begin(), m_selected.end());
    }

    // Called by CTreeViewMgr when its rows have changed. It neither redraws nor tells observers
    // that nodes left the selection.
    void KeepRowsOnly(const ITreeViewMgr& mgr)
    {
        std::erase_if(m_selected, [&](const NodeID& node) { return mgr.FindRow(node) < 0; });
    }

private:
    void Changed(bool16 notify)
    {
        // The redraw is asked for whatever notify says; that flag governs only the message to
        // observers.
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        if (view != nullptr)
            view->Invalidate();
        if (!notify)
            return;
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (subject != nullptr)
            subject->Change(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
    }

    std::vector<NodeID> m_selected;
};

// Defined down here because it needs the whole CTreeViewController. A controller of another class
// is left as it is.
void CTreeViewMgr::SelectionChanged()
{
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (auto* selection = dynamic_cast<CTreeViewController*>(controller.get()))
        selection->KeepRowsOnly(*this);
}

} // namespace

const ImplementationFactory kTreeViewMgrFactory = MakeFactory<CTreeViewMgr>(kCTreeViewMgrImpl);
const ImplementationFactory kTreeViewControllerFactory =
    MakeFactory<CTreeViewController>(kCTreeViewControllerImpl);
const ImplementationFactory kTreeViewWidgetMgrFactory =
    MakeFactory<CTreeViewWidgetMgr>(kCTreeViewWidgetMgrImpl);
const ImplementationFactory kTreeViewAdapterFactory =
    MakeFactory<StringListTreeViewAdapter>(kCTreeViewAdapterImpl);

} // namespace kx
