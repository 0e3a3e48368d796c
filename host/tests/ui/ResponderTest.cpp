// Progress bars report to the progress responder, which may press cancel; modifier keys are what
// tests set.

#include "KeyStates.h"
#include "ProgressBar.h"
#include "ui/Responders.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{

// Progress records outlive a single test, so they are emptied on both sides of it; the tests read
// the last record and compare record counts.
class ResponderTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearRecordedProgress(); }
    void TearDown() override { ClearRecordedProgress(); }
};

TEST_F(ResponderTest, CancelPressedByTheResponderIsSeenByTheTask)
{
    // Returning true is the press on cancel. Positions 1 and 2 give false, position 3 gives true.
    ScopedProgressResponder responder([](const ProgressRecord& progress)
                                      { return progress.position >= 3; });
    RangeProgressBar progress("Building catalogue", 0, 10, kTrue);
    int32 done = 0;
    for (int32 i = 1; i <= 10; ++i)
    {
        progress.SetTaskText(PMString("Line ") + PMString(std::to_string(i)));
        progress.SetPosition(i);
        if (progress.WasCancelled())
            break;
        ++done;
    }
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(progress.WasCancelled());
    const ProgressRecord& last = RecordedProgress().back();
    EXPECT_EQ(last.title, "Building catalogue");
    EXPECT_EQ(last.taskText, "Line 3");
    EXPECT_EQ(last.position, 3);
    EXPECT_EQ(last.maximum, 10);
}

TEST_F(ResponderTest, WithoutACancelButtonOrResponderNothingIsCancelled)
{
    {
        // Told all the same, so that a script can show the progress.
        std::vector<int32> told;
        // This responder presses cancel at every report, yet the bar below is built with kFalse
        // for its cancel button, so the press has no effect.
        ScopedProgressResponder responder(
            [&told](const ProgressRecord& record)
            {
                told.push_back(record.position);
                return true;
            });
        RangeProgressBar progress("No cancel", 0, 5, kFalse);
        progress.SetPosition(2);
        EXPECT_FALSE(progress.WasCancelled());
        // The 0 was reported before SetPosition was called, so making the bar is a report in
        // itself; the 2 comes from SetPosition.
        EXPECT_EQ(told, (std::vector<int32>{0, 2}));
    }
    // The responder of the block above is gone by now. This bar could be cancelled, but nobody is
    // there to do it.
    RangeProgressBar progress("No responder", 0, 5, kTrue);
    progress.SetPosition(99); // clamped
    EXPECT_EQ(progress.GetPosition(), 5);
    // The lower end holds as well: with the range 0 to 5, 99 became 5 and -4 becomes 0.
    progress.SetPosition(-4);
    EXPECT_EQ(progress.GetPosition(), 0);
    EXPECT_FALSE(progress.WasCancelled());
}

TEST_F(ResponderTest, ACancelCanBeResetAndAnAbortIsNoCancel)
{
    ScopedProgressResponder responder([](const ProgressRecord& progress)
                                      { return progress.position == 2; });
    RangeProgressBar progress("Reset", 0, 5, kTrue, kTrue, nullptr, 0);
    progress.SetPosition(2);
    // Passing kTrue returns the cancel and clears it in one call, so the plain query that follows
    // finds nothing.
    EXPECT_TRUE(progress.WasCancelled(kTrue));
    EXPECT_FALSE(progress.WasCancelled());
    // Counted after the cancel was reset and before Abort(), so that any report made by an aborted
    // bar would show as a difference.
    const std::size_t reports = RecordedProgress().size();
    progress.Abort();
    progress.SetTaskText("after the abort", kTrue);
    // Position 2 is the one at which the responder presses cancel. That WasCancelled() stays false
    // afterwards shows that it was not asked again.
    progress.SetPosition(2);
    EXPECT_EQ(RecordedProgress().size(), reports); // an aborted bar reports nothing more
    EXPECT_FALSE(progress.WasCancelled());
    EXPECT_TRUE(progress.WasAborted());
}

TEST_F(ResponderTest, ModifierKeysAreWhatWasSetForTheScope)
{
    EXPECT_FALSE(IsShiftKeyPressed());
    {
        ScopedModifierKeys keys(kShiftKey | kCommandKey);
        EXPECT_TRUE(IsShiftKeyPressed());
        EXPECT_TRUE(IsCommandKeyPressed());
        EXPECT_FALSE(IsOptionAltKeyPressed());
        EXPECT_FALSE(IsControlKeyPressed());
        // An inner scope replaces the keys of the outer one and does not add to them: shift is up
        // while only option/alt is down. Both objects end with the block, the inner one first,
        // which brings back the state before them, with no key down.
        ScopedModifierKeys inner(kOptionAltKey);
        EXPECT_FALSE(IsShiftKeyPressed());
        EXPECT_TRUE(IsOptionAltKeyPressed());
    }
    EXPECT_FALSE(IsShiftKeyPressed());
    EXPECT_FALSE(IsCommandKeyPressed());
}

} // namespace
} // namespace kx
