/*
 * Describes the TestCallee plug-in as constant tables: classes of its own, interfaces added to
 * page items and to the utilities object, and an English string. Each interface row pairs an
 * interface ID with an implementation ID, which this folder's other sources register with
 * CREATE_PMINTERFACE. An ID listed here therefore needs its registration there.
 */
#include "HostIDs.h"
#include "PlugInResources.h"
#include "TestInterfaces.h"

namespace
{

constexpr InterfaceEntry kCalculatorInterfaces[] = {{IID_ITESTCALCULATOR, kTestCalculatorImpl}};
// The item data is made, then the calculator's constructor throws: no object is made.
constexpr InterfaceEntry kBrokenInterfaces[] = {
    {IID_ITESTITEMDATA, kTestItemDataImpl},
    {IID_ITESTCALCULATOR, kTestThrowingImpl},
};
// The provider names the service and the second interface carries it out, so both belong on the
// same class.
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kTestStartupProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kTestStartupServiceImpl},
};

// class, parent, interfaces, name
constexpr ClassDescription kClasses[] = {
    {kTestCalculatorBoss, kInvalidClass, kCalculatorInterfaces, "kTestCalculatorBoss"},
    {kTestBrokenBoss, kInvalidClass, kBrokenInterfaces, "kTestBrokenBoss"},
    {kTestStartupBoss, kInvalidClass, kStartupInterfaces, "kTestStartupBoss"},
};

constexpr InterfaceEntry kPageItemAddIns[] = {{IID_ITESTITEMDATA, kTestItemDataImpl}};
constexpr InterfaceEntry kUtilsAddIns[] = {{IID_ITESTUTILS, kTestUtilsImpl}};

constexpr AddInDescription kAddIns[] = {
    {kPageItemBoss, kPageItemAddIns},
    {kUtilsBoss, kUtilsAddIns},
};

constexpr StringEntry kEnglishStrings[] = {
    {"kTestCalleeGreetingKey", "Hello from TestCallee"},
};
constexpr StringTable kStringTables[] = {{"enUS", kEnglishStrings}};

} // namespace

// A const at namespace scope is local to its source file; extern lets TestCalleeEntry.cpp link to
// this one.
extern const PlugInResources kTestCalleeResources = {
    .pluginID = kTestCalleePluginID,
    .name = "TestCallee",
    .version = "1.0",
    .classes = kClasses,
    .addIns = kAddIns,
    .stringTables = kStringTables,
};
