// The barcode dialog's selection suite on the layout and the text selection: which page items
// are selected, whether text is, and the digits of a selected barcode.
#include "CAlert.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelTextHandlers.h"
#include "IKxBarsRemote.h"
#include "IKxbarSuite.h"
#include "ISelectionManager.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextTarget.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxBarsSetPrefsFromPersist.h"
#include "WideString.h"

#include <memory>

class KxbarSuiteTextCSB : public CPMUnknown<IKxbarSuite>
{
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanDoSomething() const override
    {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        if (target == nullptr)
            return kFalse;
        (void)target->GetRange();
        return kTrue;
    }

    bool16 GetTextSelectionRange(int32& start, int32& length, PMString text) const override
    {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        if (target == nullptr)
            return kFalse;
        const RangeData range = target->GetRange();
        start = range.Start();
        length = range.End() - range.Start();
        InterfacePtr<ITextModel> story(target->QueryTextModel());
        InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
        if (commands == nullptr)
            return kFalse;
        if (length > 0)
        {
            InterfacePtr<ICommand> remove(commands->DeleteCmd(start, length));
            if (CmdUtils::ProcessCommand(remove) != kSuccess)
                CAlert::InformationAlert("Text Delete failed");
        }
        InterfacePtr<ICommand> insert(
            commands->InsertCmd(start, std::make_shared<WideString>(WideString(text))));
        CmdUtils::ProcessCommand(insert);
        return length > 0 ? kTrue : kFalse;
    }

    bool16 GetLayoutSelection(UIDList& items) const override
    {
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        if (target != nullptr)
            items = target->GetUIDList(kStripStandoffs, kDontStripIfParentLocked);
        return items.IsEmpty() ? kFalse : kTrue;
    }

    void GetSelectionDescription(PMString& description) const override
    {
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        if (target != nullptr)
            DescribeLayoutSelection(target, description);
    }

    ~KxbarSuiteTextCSB() override = default;

    // description = the digits of the first selected item when it is a barcode, whose options
    // are then loaded (the options before are kept in the saved copy); else empty. The first
    // item is the one that a creation replaces.
    void DescribeLayoutSelection(const ILayoutTarget* target, PMString& description) const
    {
        description.Clear();
        const UIDList items = target->GetUIDList(kStripStandoffs, kDontStripIfParentLocked);
        if (items.IsEmpty())
            return;
        InterfacePtr<IKxBarsRemote> remote(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
        if (remote == nullptr)
            return;
        remote->GetPersistBarVarData(items.GetRef(0), description);
        if (description.IsEmpty())
            return;
        SetBarPrefOld();
        SetBarPrefFromPersist(description);
        description = myGetLine(description, PlatformChar(';'), 10);
    }
};

CREATE_PMINTERFACE(KxbarSuiteTextCSB, kKxbarSuiteTextCSBImpl)
