// The palette's observer: logs every notification, echoes the name field into the echo field
// (with notification, so that the echo is told inside the name's change) and opens the dialog
// from its button.

#include "CObserver.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListData.h"
#include "ITextControlData.h"
#include "ITreeViewMgr.h"
#include "TestUIHelpers.h"

#include <array>

namespace
{

struct Observed
{
    WidgetID widget;
    PMIID protocol;
};

// AutoAttach and AutoDetach both walk this table, so an entry added here is attached and detached
// alike. The echo and selection fields are in it although code fills them, so that those writes
// are logged too. The list is not: TestUIListObserver watches it.
constexpr std::array kObserved = {
    Observed{kTestUINameWidgetID, IID_ITEXTCONTROLDATA},
    Observed{kTestUIEchoWidgetID, IID_ITEXTCONTROLDATA},
    Observed{kTestUIDropDownWidgetID, IID_ISTRINGLISTCONTROLDATA},
    Observed{kTestUICheckBoxWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kTestUIOpenDialogButtonWidgetID, IID_ITRISTATECONTROLDATA},
    Observed{kTestUISelectionWidgetID, IID_ITEXTCONTROLDATA},
};

std::string MessageName(const ClassID& change)
{
    if (change == kTrueStateMessage)
        return "true";
    if (change == kFalseStateMessage)
        return "false";
    if (change == kTextChangeStateMessage)
        return "text";
    if (change == kPopupChangeStateMessage)
        return "popup";
    return "other";
}

} // namespace

class TestUIPanelObserver : public CObserver
{
public:
    explicit TestUIPanelObserver(IPMUnknown* boss) : CObserver(boss) {}

    void AutoAttach() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        for (const Observed& observed : kObserved)
            AttachTo(panel->FindWidget(observed.widget, 9999), observed.protocol);
        // The list shows the "rows" value, CR-separated.
        IControlView* list = panel->FindWidget(kTestUIListWidgetID, 9999);
        InterfacePtr<IStringListData> rows(list, UseDefaultIID());
        InterfacePtr<ITreeViewMgr> treeMgr(list, UseDefaultIID());
        if (rows != nullptr && treeMgr != nullptr)
        {
            K2Vector<PMString> entries;
            // If "rows" was never set this is an empty string, the loop does not run and the list
            // gets no entries.
            const std::string& text = TestUIValue("rows");
            std::size_t start = 0;
            // "a\rb" gives "a" from 0 to 1, then "b" from 2 to 3, and start becomes 4, past the
            // end. A CR at the very end adds no empty row, but two in a row do: "a\r\rb" gives
            // three entries.
            while (start < text.size())
            {
                std::size_t end = text.find('\r', start);
                if (end == std::string::npos)
                    end = text.size();
                entries.push_back(PMString(text.substr(start, end - start)));
                start = end + 1;
            }
            // The strings go in before the tree is rebuilt, because TestUIListAdapter reads them
            // to answer for its nodes.
            rows->SetStringList(entries);
            treeMgr->ClearTree(kTrue);
            treeMgr->ChangeRoot(kTrue);
        }
        TestUILog("attach");
    }

    void AutoDetach() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        for (const Observed& observed : kObserved)
            DetachFrom(panel->FindWidget(observed.widget, 9999), observed.protocol);
        TestUILog("detach");
    }

    // Calls nest. For a new name "x" the log reads "begin 1 text x", "begin 2 text echo: x", "end
    // 2", "end 1", since setting the echo field notifies this observer again before the outer call
    // ends.
    void Update(const ClassID& change, ISubject* subject, const PMIID&, void*) override
    {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (view == nullptr || panel == nullptr)
            return;
        const WidgetID widget = view->GetWidgetID();
        InterfacePtr<ITextControlData> text(view, UseDefaultIID());
        // A subject without text data logs an empty value, so its line ends in a space.
        const std::string value = text != nullptr ? text->GetString().GrabCString() : "";
        // Widgets are logged by their offset from the prefix: the name field is 1, the open button
        // 6.
        const std::string name = std::to_string(widget.Get() - kTestUIPrefix);
        TestUILog("begin " + name + " " + MessageName(change) + " " + value);
        if (widget == kTestUINameWidgetID)
        {
            InterfacePtr<ITextControlData> echo(panel->FindWidget(kTestUIEchoWidgetID, 9999),
                                                UseDefaultIID());
            // The nested call for the echo field matches neither branch, which ends the recursion
            // after one level.
            if (echo != nullptr)
                echo->SetString(PMString("echo: " + value), kTrue, kTrue, kTrue);
        }
        else if (widget == kTestUIOpenDialogButtonWidgetID && change == kTrueStateMessage)
        {
            // Modal, so "end 6" is logged after everything that happened while the dialog was
            // open.
            TestUIDoDialog();
        }
        TestUILog("end " + name);
    }
};

CREATE_PMINTERFACE(TestUIPanelObserver, kTestUIPanelObserverImpl)
