/*
 * Adds two 32-bit integers, as the implementation that the resources bind to kTestCalculatorBoss.
 */
#include "CPMUnknown.h"
#include "ImplementationFactory.h"
#include "TestInterfaces.h"

class TestCalculator : public CPMUnknown<ITestCalculator>
{
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t Add(std::int32_t a, std::int32_t b) const override { return a + b; }
};

CREATE_PMINTERFACE(TestCalculator, kTestCalculatorImpl)
