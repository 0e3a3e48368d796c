/*
 * Keeps the log and the values in plain members and returns references to them, so callers read
 * and change the one shared copy directly.
 */
#include "CPMUnknown.h"
#include "ImplementationFactory.h"
#include "TestUIInterfaces.h"

class TestUIState : public CPMUnknown<ITestUIState>
{
public:
    using CPMUnknown::CPMUnknown;
    std::vector<std::string>& Log() override { return m_log; }
    std::map<std::string, std::string>& Values() override { return m_values; }

private:
    std::vector<std::string> m_log;
    std::map<std::string, std::string> m_values;
};

CREATE_PMINTERFACE(TestUIState, kTestUIStateImpl)
