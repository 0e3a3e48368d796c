/*
 * Adds two numbers with a calculator object it creates for each call, and returns the sum as text.
 */
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "TestInterfaces.h"

class TestClient : public CPMUnknown<ITestClient>
{
public:
    using CPMUnknown::CPMUnknown;

    std::string SumText(std::int32_t a, std::int32_t b) const override
    {
        InterfacePtr<ITestCalculator> calculator(
            static_cast<ITestCalculator*>(CreateObject(kTestCalculatorBoss, IID_ITESTCALCULATOR)));
        // Empty text differs from a sum of zero, which gives "0".
        if (calculator == nullptr)
            return {};
        return std::to_string(calculator->Add(a, b));
    }
};

CREATE_PMINTERFACE(TestClient, kTestClientImpl)
