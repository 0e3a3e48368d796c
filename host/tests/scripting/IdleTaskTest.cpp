#include "ScriptTestHost.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "objectmodel/ClassRegistry.h"
#include "IScriptRunner.h"
#include "scripting/ScriptEngine.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr PluginID kTestPlugIn{0x7E5700};
constexpr ClassID kTestTaskBoss{0x7E5701};
constexpr ImplementationID kTestTaskImpl{0x7E5701};

// What each run saw, and what the next runs answer.
std::vector<uint32> seenFlags;
std::vector<uint32> answers;
// When set, each run raises this alert with the buttons "Yes" and "No" and keeps the answer.
std::string alertDuringRun;
std::vector<int16> alertAnswers;
// When set, each run answers 1 ms, until this long after the first such run: a task that is
// always due.
std::chrono::steady_clock::duration alwaysDueFor{};
std::optional<std::chrono::steady_clock::time_point> firstAlwaysDueRun;

// Waits out the busy flags like the linked-record refresh does; otherwise answers the next
// queued delay.
class TestTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32 RunTask(uint32 appFlags, IdleTimer*) override
    {
        if (alwaysDueFor.count() > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (!firstAlwaysDueRun)
                firstAlwaysDueRun = now;
            return now - *firstAlwaysDueRun < alwaysDueFor ? 1 : kEndOfTime;
        }
        seenFlags.push_back(appFlags);
        if (!alertDuringRun.empty())
            alertAnswers.push_back(CAlert::ModalAlert(alertDuringRun.c_str(), "Yes", "No", "", 2));
        if (appFlags & 0x3D)
            return kOnFlagChange;
        if (answers.empty())
            return 1000;
        const uint32 answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    const char* TaskName() override { return "TestTask"; }
};

class IdleTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seenFlags.clear();
        answers.clear();
        alertDuringRun.clear();
        alertAnswers.clear();
        alwaysDueFor = {};
        firstAlwaysDueRun.reset();
        static constexpr InterfaceEntry kInterfaces[] = {{IID_IIDLETASK, kTestTaskImpl}};
        kx::ClassRegistry& registry = kx::TheClassRegistry();
        registry.AddFactory(kx::MakeFactory<TestTask>(kTestTaskImpl), kTestPlugIn);
        registry.AddClass({kTestTaskBoss, kInvalidClass, kInterfaces, "kTestTaskBoss"}, kTestPlugIn);
        m_task.reset(CreateObject2<IIdleTask>(kTestTaskBoss));
        ASSERT_NE(m_task, nullptr);
        ASSERT_NE(m_manager, nullptr);
    }
    void TearDown() override
    {
        m_manager->UninstallAllTasks();
        m_task.reset();
        kx::TheClassRegistry().RemovePlugIn(kTestPlugIn);
    }

    // Advances the idle clock by `ms` and runs what is due; answers how many tasks ran.
    int32 Tick(uint32 ms)
    {
        m_manager->AdvanceTime(ms);
        return m_manager->RunDueTasks();
    }

    kx::test::ScriptTestHost m_host;
    InterfacePtr<IIdleTaskMgr> m_manager{GetExecutionContextSession(), UseDefaultIID()};
    InterfacePtr<IIdleTask> m_task;
};

TEST_F(IdleTaskTest, AlertsOfATaskAreUnattendedAndOthersAreAsked)
{
    int asked = 0;
    kx::ScopedAlertResponder responder([&](const kx::AlertRecord&) { return ++asked, int16(1); });
    kx::ClearRecordedAlerts();
    alertDuringRun = "Refresh failed";
    m_task->InstallTask(0);
    EXPECT_EQ(Tick(0), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(alertAnswers, std::vector<int16>{2}); // the default button, nobody asked
    ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
    EXPECT_TRUE(kx::RecordedAlerts().back().unattended);
    EXPECT_EQ(kx::RecordedAlerts().back().message, "Refresh failed");

    EXPECT_EQ(CAlert::ModalAlert("Delete Server Setting?", "Yes", "No", "", 2), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(kx::RecordedAlerts().back().unattended);
}

TEST_F(IdleTaskTest, RunsAtItsDelays)
{
    answers = {5000, 200};
    m_task->InstallTask(0);
    EXPECT_TRUE(m_manager->IsTaskInstalled(m_task));
    EXPECT_EQ(m_manager->MillisecondsUntilNextTask(), 0u);
    EXPECT_EQ(Tick(0), 1);        // first run at once: answers 5000
    EXPECT_EQ(Tick(4999), 0);
    EXPECT_EQ(m_manager->MillisecondsUntilNextTask(), 1u);
    EXPECT_EQ(Tick(1), 1);        // answers 200
    EXPECT_EQ(Tick(199), 0);
    EXPECT_EQ(Tick(1), 1);
    EXPECT_EQ(seenFlags.size(), 3u);
}

TEST_F(IdleTaskTest, WaitsWhileBusyFlagsAreSetAndRunsWhenTheyChange)
{
    m_manager->SetApplicationFlags(kInBackground);
    m_task->InstallTask(0);
    EXPECT_EQ(Tick(0), 1);        // bit 1 alone is not busy: answers 1000
    m_manager->SetApplicationFlags(kModalDialogUp);
    EXPECT_EQ(Tick(1000), 1);     // busy: answers -2
    EXPECT_EQ(m_manager->MillisecondsUntilNextTask(), kEndOfTime);
    EXPECT_EQ(Tick(60000), 0);    // no flag change, no run
    m_manager->SetApplicationFlags(kModalDialogUp | kMenuTracking);
    EXPECT_EQ(Tick(0), 1);        // flags changed, still busy: -2 again
    m_manager->SetApplicationFlags(0);
    EXPECT_EQ(Tick(0), 1);        // idle again: runs, answers 1000
    EXPECT_EQ(Tick(999), 0);
    EXPECT_EQ(seenFlags, (std::vector<uint32>{kInBackground, kModalDialogUp, kModalDialogUp | kMenuTracking, 0}));
}

TEST_F(IdleTaskTest, UninstallStopsItAndEndOfTimeUninstalls)
{
    m_task->InstallTask(10);
    EXPECT_EQ(Tick(9), 0);
    m_task->UninstallTask();
    EXPECT_FALSE(m_manager->IsTaskInstalled(m_task));
    EXPECT_EQ(Tick(1000), 0);
    m_task->UninstallTask(); // not installed: nothing happens

    answers = {kEndOfTime};
    m_task->InstallTask(0);
    m_task->InstallTask(0); // once installed, installing again only sets the delay
    EXPECT_EQ(m_manager->GetTaskCount(), 1);
    EXPECT_EQ(Tick(0), 1);
    EXPECT_EQ(m_manager->GetTaskCount(), 0);
}

// A script that asks for more idle time than it may run (four billion milliseconds of a task that
// is always due) is stopped at its limit, not when the idle time or the task ends.
TEST_F(IdleTaskTest, IdleTimeAScriptAsksForEndsWithItsLimit)
{
    alwaysDueFor = std::chrono::seconds(20);
    m_task->InstallTask(0);
    kx::ScriptRunOptions options;
    options.timeLimit = std::chrono::milliseconds(500);
    const auto start = std::chrono::steady_clock::now();
    const kx::ScriptOutcome outcome = kx::RunJavaScript("app.runIdleTasks(4e9);", options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.result, kScriptTimedOutError) << outcome.errorMessage.GetUTF8String();
    EXPECT_LT(took, std::chrono::milliseconds(1500));
}

} // namespace
