// The palette's list: a tree view used as a flat list of the texts of its string list, one row
// widget per row, and an observer of its selection.

#include "CObserver.h"
#include "IPanelControlData.h"
#include "IStringListData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewWidgetMgr.h"
#include "TestUIHelpers.h"

namespace
{

constexpr NodeType kTestUINodeType = NodeType(kTestUIPrefix + 0x20);

// A row's identity is its text alone, so two rows with the same text would be one node;
// TestUIListAdapter makes the texts differ.
class TestUINodeID : public NodeIDClass
{
public:
    explicit TestUINodeID(PMString text) : m_text(std::move(text)) {}
    NodeType GetNodeType() const override { return kTestUINodeType; }
    int32 Compare(const NodeIDClass* other) const override
    {
        // The cast is unchecked: `other` must be a TestUINodeID, as are the nodes that
        // TestUIListAdapter makes.
        return m_text.Compare(kTrue, static_cast<const TestUINodeID*>(other)->m_text);
    }
    NodeIDClass* Clone() const override { return new TestUINodeID(m_text); }
    const PMString& GetText() const { return m_text; }

private:
    PMString m_text;
};

} // namespace

class TestUIListAdapter : public ListTreeViewAdapter
{
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;

    // The root's text cannot equal a row's, since a row's text has a tab and a number at its end.
    NodeID GetRootNode() const override { return NodeID(new TestUINodeID("Root")); }
    int32 GetNumListItems() const override
    {
        InterfacePtr<IStringListData> list(this, UseDefaultIID());
        return list != nullptr ? list->GetStringList().Length() : 0;
    }
    // Needs n from 0 to GetNumListItems() - 1. Without a string list that count is 0, which leaves
    // no valid n; this is why the pointer is used unchecked here.
    NodeID GetNthListItem(const int32& n) const override
    {
        InterfacePtr<IStringListData> list(this, UseDefaultIID());
        PMString text = list->GetStringList()[std::size_t(n)];
        // The number, counted from 1, keeps equal entries apart: "a", "a" become "a\t1" and
        // "a\t2".
        text.Append("\t");
        text.AppendNumber(n + 1);
        return NodeID(new TestUINodeID(text));
    }
};

CREATE_PMINTERFACE(TestUIListAdapter, kTestUIListAdapterImpl)

class TestUIListWidgetMgr : public CTreeViewWidgetMgr
{
public:
    explicit TestUIListWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}

    // The row resource has to hold kTestUIRowTextWidgetID, or ApplyDataToWidget finds no field to
    // fill.
    void RegisterStyles() override { RegisterStyleWidget(0, kTestUIRowRsrcID, kTestUIPluginID); }

    bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                             int32) const override
    {
        TreeNodePtr<TestUINodeID> row(node);
        InterfacePtr<ITextControlData> text(
            widgetList != nullptr ? widgetList->FindWidget(kTestUIRowTextWidgetID, 9999) : nullptr,
            UseDefaultIID());
        // The text is shown with its tab and number, and set without notification, as filling a
        // row is no change by the user.
        if (row && text != nullptr)
            text->SetString(row->GetText(), kFalse, kFalse);
        return kTrue;
    }
};

CREATE_PMINTERFACE(TestUIListWidgetMgr, kTestUIListWidgetMgrImpl)

class TestUIListObserver : public CObserver
{
public:
    explicit TestUIListObserver(IPMUnknown* boss) : CObserver(boss) {}

    // Observer and subject are the same object here: the list's own boss carries the controller it
    // listens to.
    void AutoAttach() override { AttachTo(this, IID_ITREEVIEWCONTROLLER); }
    void AutoDetach() override { DetachFrom(this, IID_ITREEVIEWCONTROLLER); }

    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void*) override
    {
        if (protocol != IID_ITREEVIEWCONTROLLER || change != kListSelectionChangedMessage)
            return;
        InterfacePtr<ITreeViewController> controller(this, UseDefaultIID());
        NodeIDList selected;
        controller->GetSelectedItems(selected);
        // With the first and third of "a", "b", "c" selected the line is "selected a\t1 c\t3";
        // with nothing selected it is just "selected". A node that is not a TestUINodeID shows as
        // "?".
        std::string line = "selected";
        for (const NodeID& node : selected)
        {
            TreeNodePtr<TestUINodeID> row(node);
            line += " ";
            line += row ? row->GetText().GrabCString() : "?";
        }
        TestUILog(line);
    }
};

CREATE_PMINTERFACE(TestUIListObserver, kTestUIListObserverImpl)
