// The running host's session, application, workspace, service registry and utilities.

#include "CreateObject.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "IApplication.h"
#include "IK2ServiceRegistry.h"
#include "IObjectModel.h"
#include "IWorkspace.h"
#include "Utils.h"
#include "objectmodel/Boss.h"
#include "objectmodel/Host.h"
#include "objectmodel/TestImplementations.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx
{
namespace
{

// Starts a host and checks what can be reached through its session, then that nothing remains once
// it is destroyed. Only one host can run at a time, so each test keeps its own in a local scope.
// The remaining tests cover class names, the refusal of a second host, and the error code and user
// folder that start-up sets.
TEST(HostSession, SessionGivesApplicationWorkspaceAndServiceRegistry)
{
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    {
        Host host(HostOptions{});
        ISession* session = GetExecutionContextSession();
        ASSERT_NE(session, nullptr);
        InterfacePtr<IApplication> application(session->QueryApplication());
        InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
        EXPECT_EQ(GetClass(application), kAppBoss);
        EXPECT_EQ(GetClass(workspace), kWorkspaceBoss);
        InterfacePtr<IK2ServiceRegistry> registry(session, UseDefaultIID());
        ASSERT_NE(registry, nullptr);
        EXPECT_EQ(registry->GetServiceProviderCount(kStartupShutdownService), 0);
        EXPECT_EQ(registry->QueryDefaultServiceProvider(kStartupShutdownService), nullptr);
        Utils<test::ITag> absent(PMIID{0xE0201});
        EXPECT_EQ(absent, nullptr);
    }
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(UtilsBoss::QueryUtils(IID_IUNKNOWN), nullptr);
    EXPECT_EQ(Boss::LiveCount(), 0);
}

TEST(HostSession, ObjectModelNamesInstalledClasses)
{
    Host host(HostOptions{});
    InterfacePtr<IObjectModel> objectModel(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(objectModel, nullptr);
    EXPECT_STREQ(objectModel->GetIDName(kClassIDSpace, kAppBoss.Get()), "kAppBoss");
    EXPECT_STREQ(objectModel->GetIDName(kClassIDSpace, kSplineItemBoss.Get()), "kSplineItemBoss");
    // An unknown number gives nil, and so does a known number under another space: a name belongs
    // to the pair of space and number.
    EXPECT_EQ(objectModel->GetIDName(kClassIDSpace, 0xE0999), nullptr);
    EXPECT_EQ(objectModel->GetIDName(0x102, kAppBoss.Get()), nullptr);
}

TEST(HostSession, SecondHostIsRefusedAndTheFirstRunsOn)
{
    Host host(HostOptions{});
    // The temporary throws from its constructor, so its destructor never runs. The failed attempt
    // must leave the current host and session in place.
    EXPECT_THROW(Host(HostOptions{}), std::logic_error);
    EXPECT_EQ(Host::Current(), &host);
    EXPECT_NE(GetExecutionContextSession(), nullptr);
}

TEST(HostSession, StartUpClearsTheGlobalErrorCode)
{
    // The error code can be set with no host running, so a value left from earlier could otherwise
    // stop the new host's first commands.
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    Host host(HostOptions{});
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST(HostSession, UserFolderBecomesTheRootOfTheUsersFolders)
{
    // The folder is given without a slash at its end, and the root comes back with one.
    Host host(HostOptions{{}, "/tmp/kx-user-folder"});
    EXPECT_STREQ(FileUtils::GetUserFolderRoot().GrabCString(), "/tmp/kx-user-folder/");
}

} // namespace
} // namespace kx
