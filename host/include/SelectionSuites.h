#pragma once
// How an abstract selection suite hands a call to the concrete suites of its selection.
//
// An abstract suite lives on the active selection (kAbstractSelectionBoss) beside its
// ISelectionManager; the concrete suites of the same interface live on the concrete selections
// (kLayoutSelectionBoss, kTextSelectionBoss). Both walks ask the concrete selections in use from
// the last to the first; a concrete selection without the suite is passed over.
//
//   bool16 MySuiteASB::CanDoSomething() const
//   {
//       return AnyCSBSupports<IMySuite>([](IMySuite* suite) { return suite->CanDoSomething(); }, this);
//   }
//   bool16 MySuiteASB::GetLayoutSelection(UIDList& items) const
//   {
//       CallEach<IMySuite>([&](IMySuite* suite) { suite->GetLayoutSelection(items); }, this);
//       return kTrue;
//   }

#include "ISelectionManager.h"
#include "InterfacePtr.h"

namespace kx::selection {

// Calls `visit(suite)` for each concrete suite `suiteIID` of the selection that `abstractSuite`
// belongs to, from the last concrete selection to the first, until `visit` answers true.
template <class Suite, class Visit>
bool VisitConcreteSuites(const IPMUnknown* abstractSuite, const PMIID& suiteIID, Visit visit)
{
    InterfacePtr<ISelectionManager> manager(abstractSuite, IID_ISELECTIONMANAGER);
    if (manager == nullptr)
        return false;
    for (int32 i = manager->GetConcreteSelectionCount() - 1; i >= 0; --i) {
        InterfacePtr<IPMUnknown> concrete(manager->QueryConcreteSelection(i));
        InterfacePtr<Suite> suite(concrete, suiteIID);
        if (suite != nullptr && visit(suite.get()))
            return true;
    }
    return false;
}

} // namespace kx::selection

// True at the first concrete suite (last to first) whose `call` answers true; the suites after
// it are not asked. False when none does or the selection has no concrete suite.
template <class Suite, class Call>
bool16 AnyCSBSupports(Call call, const IPMUnknown* abstractSuite, const PMIID& suiteIID = Suite::kDefaultIID)
{
    return kx::selection::VisitConcreteSuites<Suite>(abstractSuite, suiteIID,
               [&](Suite* suite) { return call(suite) != 0; })
        ? kTrue
        : kFalse;
}

// Calls `call` on every concrete suite, last to first.
template <class Suite, class Call>
void CallEach(Call call, const IPMUnknown* abstractSuite, const PMIID& suiteIID = Suite::kDefaultIID)
{
    kx::selection::VisitConcreteSuites<Suite>(abstractSuite, suiteIID, [&](Suite* suite) {
        call(suite);
        return false;
    });
}
