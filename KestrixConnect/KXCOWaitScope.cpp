// KXCOWaitScope: the memory of the sources that ran into the deadline, for a build or a pass.
#include "CPMUnknown.h"
#include "IKXCOWaitScope.h"
#include "ImplementationFactory.h"
#include "KXCOConnecting.h"

class KXCOWaitScope : public CPMUnknown<IKXCOWaitScope>
{
public:
    using CPMUnknown::CPMUnknown;

private:
    KXCODeadlineMemory m_memory;
};

CREATE_PMINTERFACE(KXCOWaitScope, kKXCOWaitScopeImpl)
