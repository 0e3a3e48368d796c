// TestCallee's utility, its start-up service, and an implementation whose constructor throws.

#include "CPMUnknown.h"
#include "IK2ServiceRegistry.h"
#include "ImplementationFactory.h"
#include "TestInterfaces.h"

#include <stdexcept>

namespace
{

// TestStartupService raises these counts and TestUtils reports them. The two belong to different
// objects, so the counts live at file level and not in either class.
std::int32_t startupCount = 0;
std::int32_t shutdownCount = 0;

} // namespace

class TestUtils : public CPMUnknown<ITestUtils>
{
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t StartupCount() const override { return startupCount; }
    std::int32_t ShutdownCount() const override { return shutdownCount; }
};
CREATE_PMINTERFACE(TestUtils, kTestUtilsImpl)

class TestStartupProvider : public CPMUnknown<IK2ServiceProvider>
{
public:
    using CPMUnknown::CPMUnknown;
    // Ties kTestStartupBoss to the start-up and shut-down service, which TestStartupService on the
    // same class carries out.
    ServiceID GetServiceID() const override { return kStartupShutdownService; }
};
CREATE_PMINTERFACE(TestStartupProvider, kTestStartupProviderImpl)

class TestStartupService : public CPMUnknown<IStartupShutdownService>
{
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { ++startupCount; }
    void Shutdown() override { ++shutdownCount; }
};
CREATE_PMINTERFACE(TestStartupService, kTestStartupServiceImpl)

class TestThrowing : public CPMUnknown<ITestCalculator>
{
public:
    explicit TestThrowing(IPMUnknown* boss) : CPMUnknown(boss)
    {
        // The base class is already built here, so its destructor runs, but the one of
        // TestThrowing does not.
        throw std::runtime_error("cannot be made");
    }
    // Needed only to make the class concrete: no object is ever completed to call it on.
    std::int32_t Add(std::int32_t, std::int32_t) const override { return 0; }
};
CREATE_PMINTERFACE(TestThrowing, kTestThrowingImpl)
