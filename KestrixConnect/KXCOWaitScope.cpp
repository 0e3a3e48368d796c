// KXCOWaitScope: the memory of the sources that ran into the deadline, for a build or a pass.
#include "CPMUnknown.h"
#include "FileBaseWhole.h"
#include "IKXCOWaitScope.h"
#include "ImplementationFactory.h"
#include "KXCOConnecting.h"

#include <optional>

class KXCOWaitScope : public CPMUnknown<IKXCOWaitScope>
{
public:
    using CPMUnknown::CPMUnknown;

    void HoldFileBasesForBuild() override
    {
        if (!m_buildReads)
            m_buildReads.emplace();
    }

private:
    KXCODeadlineMemory m_memory;
    std::optional<FileBaseBuildReads> m_buildReads;
};

CREATE_PMINTERFACE(KXCOWaitScope, kKXCOWaitScopeImpl)
