// The refresh idle task: installed at start-up, waiting out busy states, removed on request.
#include "QuillmarkFixture.h"

#include "IIdleTask.h"
#include "ISession.h"

using namespace kxsql::test;

namespace
{

// The task and its manager are both queried from the session, so the tests drive the instance that
// start-up installed, not one of their own.
class KXSQLIdleTaskTest : public QuillmarkTest
{
protected:
    InterfacePtr<IIdleTask> task{GetExecutionContextSession(), IID_IKXSQLIDLETASK};
    InterfacePtr<IIdleTaskMgr> manager{GetExecutionContextSession(), UseDefaultIID()};
};

TEST_F(KXSQLIdleTaskTest, StartUpInstallsTheTaskAndTheRemoteStopsAndStartsIt)
{
    ASSERT_NE(task, nullptr);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsTaskInstalled(task));
    EXPECT_EQ(std::string(task->TaskName()), "kKXSQLIdleTaskKey");
    EXPECT_EQ(manager->MillisecondsUntilNextTask(), 0u); // due at the first idle moment

    Remote()->StopKXSQLIdleTask();
    EXPECT_FALSE(manager->IsTaskInstalled(task));
    Remote()->StartKXSQLIdleTask();
    EXPECT_TRUE(manager->IsTaskInstalled(task));
}

TEST_F(KXSQLIdleTaskTest, EachBusyBitWaitsForAFlagChangeAndBackgroundStillRefreshes)
{
    struct Case
    {
        uint32 flags;
        uint32 answer;
    };
    // Bit 0x02 alone still gets the 5000 ms answer, but 0x3F, which contains it, waits: one busy
    // bit outweighs the background bit.
    const Case cases[] = {{0x00, 5000},          {0x02, 5000},          {0x01, kOnFlagChange},
                          {0x04, kOnFlagChange}, {0x08, kOnFlagChange}, {0x10, kOnFlagChange},
                          {0x20, kOnFlagChange}, {0x3F, kOnFlagChange}};
    NewDocument();
    // Calling RunTask directly bypasses the manager, so each answer depends on the flags passed
    // here.
    for (const Case& c : cases)
        EXPECT_EQ(task->RunTask(c.flags, nullptr), c.answer) << c.flags;
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLIdleTaskTest, TheHostRunsItAgainFiveSecondsAfterARefresh)
{
    NewDocument();
    manager->SetApplicationFlags(0);
    EXPECT_EQ(manager->RunDueTasks(), 1);
    EXPECT_EQ(manager->MillisecondsUntilNextTask(), 5000u);
    manager->SetApplicationFlags(kTextEditing);
    manager->AdvanceTime(5000);
    // The task is due and counts as run even while text is edited; its answer, kOnFlagChange, then
    // leaves no timed run pending.
    EXPECT_EQ(manager->RunDueTasks(), 1);
    EXPECT_EQ(manager->MillisecondsUntilNextTask(), kEndOfTime); // waits for the flags
    // No time is advanced here: the flag change alone must make the waiting task due again.
    manager->SetApplicationFlags(0);
    EXPECT_EQ(manager->RunDueTasks(), 1);
}

} // namespace
