/*
 * Holds one string per object, in memory only, which reads "no data" until it is set.
 */
#include "CPMUnknown.h"
#include "ImplementationFactory.h"
#include "TestInterfaces.h"

class TestItemData : public CPMUnknown<ITestItemData>
{
public:
    using CPMUnknown::CPMUnknown;
    void Set(const std::string& text) override { m_text = text; }
    // The reference shows later calls of Set.
    const std::string& Get() const override { return m_text; }

private:
    std::string m_text = "no data";
};

CREATE_PMINTERFACE(TestItemData, kTestItemDataImpl)
