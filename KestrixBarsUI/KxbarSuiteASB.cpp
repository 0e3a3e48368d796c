// The barcode dialog's selection suite on the active selection: hands each call to the
// concrete suites of the selection in use.
#include "CPMUnknown.h"
#include "IKxbarSuite.h"
#include "ImplementationFactory.h"
#include "SelectionSuites.h"

class KxbarSuiteASB : public CPMUnknown<IKxbarSuite>
{
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanDoSomething() const override
    {
        return AnyCSBSupports<IKxbarSuite>(
            [](IKxbarSuite* suite) { return suite->CanDoSomething(); }, this);
    }

    // `start` and `length` are captured by reference, so a concrete suite writes directly into the
    // caller's variables; `text` is a copy and carries nothing back.
    bool16 GetTextSelectionRange(int32& start, int32& length, PMString text) const override
    {
        return AnyCSBSupports<IKxbarSuite>(
            [&](IKxbarSuite* suite) { return suite->GetTextSelectionRange(start, length, text); },
            this);
    }

    // The answer is kTrue even when no item was added, so a caller has to look at `items` itself.
    bool16 GetLayoutSelection(UIDList& items) const override
    {
        CallEach<IKxbarSuite>([&](IKxbarSuite* suite) { suite->GetLayoutSelection(items); }, this);
        return kTrue;
    }

    // Text that no concrete suite writes to keeps what the caller put in, which is why the
    // selection observer passes in a fresh, empty string.
    void GetSelectionDescription(PMString& description) const override
    {
        CallEach<IKxbarSuite>(
            [&](IKxbarSuite* suite) { suite->GetSelectionDescription(description); }, this);
    }

    ~KxbarSuiteASB() override = default;
};

CREATE_PMINTERFACE(KxbarSuiteASB, kKxbarSuiteASBImpl)
