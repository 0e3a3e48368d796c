// Two plug-ins meeting through the object model: the caller creates the callee's object by
// class and interface identifier; the callee adds interfaces to host classes.

#include "CreateObject.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "TestInterfaces.h"
#include "Utils.h"
#include "objectmodel/Boss.h"
#include "objectmodel/HexID.h"
#include "objectmodel/Host.h"
#include "objectmodel/StringTables.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{

using test::TestPlugInsFolder;

// The folder is taken by value, moved into the first member, and the second member is left empty.
HostOptions LoadFrom(std::filesystem::path folder)
{
    return HostOptions{{std::move(folder)}, {}};
}

// The test asks only for the client object. That SumText depends on the callee shows in the next
// test, where the same call gives an empty string once the callee is left out.
TEST(CrossPlugIn, CallerCreatesCalleeObjectAndCallsIt)
{
    Host host(LoadFrom(TestPlugInsFolder()));
    EXPECT_TRUE(host.Loader().Problems().empty());
    ASSERT_EQ(host.Loader().PlugIns().size(), 2u);
    // A running host keeps objects of its own alive, so counts are compared with this baseline and
    // not with zero.
    const int hostObjects = Boss::LiveCount();
    {
        InterfacePtr<ITestClient> client(CreateObject2<ITestClient>(kTestClientBoss));
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->SumText(2, 40), "42");
        EXPECT_EQ(client->SumText(-7, 3), "-4");
        // Only the client may add to the count. A calculator still alive after SumText would make
        // the difference 2.
        EXPECT_EQ(Boss::LiveCount(), hostObjects + 1);
    }
    EXPECT_EQ(Boss::LiveCount(), hostObjects);
}

TEST(CrossPlugIn, CalleeNotLoadedGivesNilAndEmptyResults)
{
    // With the caller's folder alone, one plug-in loads, and the callee's absence is not a loading
    // problem.
    Host host(LoadFrom(TestPlugInsFolder() / "caller"));
    EXPECT_TRUE(host.Loader().Problems().empty());
    ASSERT_EQ(host.Loader().PlugIns().size(), 1u);
    const int hostObjects = Boss::LiveCount();

    EXPECT_EQ(CreateObject(kTestCalculatorBoss, IID_ITESTCALCULATOR), nullptr);
    EXPECT_FALSE(IsClassInstalled(kTestCalculatorBoss));
    InterfacePtr<ITestClient> client(CreateObject2<ITestClient>(kTestClientBoss));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->SumText(2, 40), "");
    // The client shares its scope with the count below, so it has to be let go by hand first.
    client.reset();
    EXPECT_EQ(Boss::LiveCount(), hostObjects);
}

TEST(CrossPlugIn, AddInOnHostClassIsFoundOnItsObjectsAndDescendants)
{
    Host host(LoadFrom(TestPlugInsFolder()));
    // Both classes must answer for the interface, and GetClass must name the class asked for, not
    // the one the add-in was attached to.
    for (ClassID pageItemClass : {kPageItemBoss, kSplineItemBoss})
    {
        InterfacePtr<ITestItemData> data(CreateObject2<ITestItemData>(pageItemClass));
        ASSERT_NE(data, nullptr) << HexID(pageItemClass);
        EXPECT_EQ(GetClass(data), pageItemClass);
        // On the second pass this also shows that data belongs to one object: text stored per
        // class or globally would still read "record 12" here.
        EXPECT_EQ(data->Get(), "no data");
        data->Set("record 12");
        // A second query on the same object must reach the data already set, not a fresh
        // implementation that says "no data".
        InterfacePtr<ITestItemData> again(data, UseDefaultIID());
        EXPECT_EQ(again->Get(), "record 12");
    }
}

TEST(CrossPlugIn, AddInsVanishWithoutTheirPlugIn)
{
    Host host(LoadFrom(TestPlugInsFolder() / "caller"));
    // The host class itself can still be made, so the nil below comes from the missing add-in and
    // not from a failed creation.
    InterfacePtr<IPMUnknown> item(CreateObject(kPageItemBoss, IID_IUNKNOWN));
    ASSERT_NE(item, nullptr);
    InterfacePtr<ITestItemData> data(item, UseDefaultIID());
    EXPECT_EQ(data, nullptr);
    Utils<ITestUtils> utils;
    EXPECT_EQ(utils, nullptr);
}

TEST(CrossPlugIn, UtilityAddInAndStartupServiceRun)
{
    Host host(LoadFrom(TestPlugInsFolder()));
    // Declared after the host, so it is destroyed before the host shuts down. If three hosts had
    // already come and gone with the library still loaded, the counts here would be 4 and 3.
    Utils<ITestUtils> utils;
    ASSERT_NE(utils, nullptr);
    // Counts live in the plug-in, which a test program may have loaded before.
    EXPECT_EQ(utils->StartupCount(), utils->ShutdownCount() + 1);
}

TEST(CrossPlugIn, ObjectThatCannotBeMadeIsNilAndLeavesNothing)
{
    Host host(LoadFrom(TestPlugInsFolder()));
    const int hostObjects = Boss::LiveCount();
    EXPECT_EQ(CreateObject(kTestBrokenBoss, IID_ITESTITEMDATA), nullptr);
    // Whatever was built before the creation failed must be gone again.
    EXPECT_EQ(Boss::LiveCount(), hostObjects);
}

TEST(CrossPlugIn, ReferenceCountsBalance)
{
    Host host(LoadFrom(TestPlugInsFolder()));
    const int hostObjects = Boss::LiveCount();
    // This plain pointer owns one reference that nothing gives back automatically; the Release
    // below does.
    ITestCalculator* raw = CreateObject2<ITestCalculator>(kTestCalculatorBoss);
    ASSERT_NE(raw, nullptr);
    {
        InterfacePtr<IPMUnknown> object(raw, IID_IUNKNOWN);
        InterfacePtr<IPMUnknown> sameObject(raw, IID_IUNKNOWN);
        // Asking twice for IID_IUNKNOWN must give the same pointer, which lets callers compare
        // objects by identity.
        EXPECT_EQ(object.get(), sameObject.get());
        InterfacePtr<ITestCalculator> calculator(object, UseDefaultIID());
        EXPECT_EQ(calculator.get(), raw);
        EXPECT_EQ(InterfacePtr<ITestItemData>(object, UseDefaultIID()), nullptr);
    }
    // The caller's own reference keeps the object.
    EXPECT_EQ(Boss::LiveCount(), hostObjects + 1);
    EXPECT_EQ(raw->Add(1, 1), 2);
    // This gives up the last reference, so raw must not be used afterwards.
    raw->Release();
    EXPECT_EQ(Boss::LiveCount(), hostObjects);
}

TEST(CrossPlugIn, ShutDownReleasesEverythingAndUnloads)
{
    {
        Host host(LoadFrom(TestPlugInsFolder()));
        EXPECT_NE(GetExecutionContextSession(), nullptr);
        EXPECT_EQ(TranslateStringKey("kTestCalleeGreetingKey"), "Hello from TestCallee");
        PMString greeting("kTestCalleeGreetingKey");
        greeting.Translate();
        EXPECT_STREQ(greeting.GrabCString(), "Hello from TestCallee");
    }
    // Zero, not a baseline: the host's own objects have to be gone too.
    EXPECT_EQ(Boss::LiveCount(), 0);
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(CreateObject(kTestCalculatorBoss, IID_ITESTCALCULATOR), nullptr);
    EXPECT_EQ(CreateObject(kSessionBoss, IID_ISESSION), nullptr);
    EXPECT_EQ(TranslateStringKey("kTestCalleeGreetingKey"), std::nullopt);
    // With the string tables gone, Translate leaves the key as its own text.
    PMString untranslated("kTestCalleeGreetingKey");
    untranslated.Translate();
    EXPECT_STREQ(untranslated.GrabCString(), "kTestCalleeGreetingKey");
}

TEST(CrossPlugIn, ObjectKeptPastShutDownIsReportedAndStillReleasable)
{
    // Declared outside the host's scope so that the object outlives the shut-down.
    InterfacePtr<ITestItemData> kept;
    // Capturing has to start before the host's destructor writes its message.
    testing::internal::CaptureStderr();
    {
        Host host(LoadFrom(TestPlugInsFolder()));
        kept.reset(CreateObject2<ITestItemData>(kSplineItemBoss));
        ASSERT_NE(kept, nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pagehost: 1 objects are still alive at shut-down; their plug-ins stay loaded\n");
    EXPECT_EQ(CreateObject(kSplineItemBoss, IID_ITESTITEMDATA), nullptr);
    // This call runs plug-in code, so it works only while the library stays loaded for the object
    // left over.
    kept->Set("still works");
    EXPECT_EQ(kept->Get(), "still works");
    kept.reset();
    EXPECT_EQ(Boss::LiveCount(), 0);

    // The next start loads the plug-ins afresh.
    Host host(LoadFrom(TestPlugInsFolder()));
    EXPECT_TRUE(host.Loader().Problems().empty());
}

} // namespace
} // namespace kx
