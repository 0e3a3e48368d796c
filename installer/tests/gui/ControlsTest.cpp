// Controls kept headless: labels, scroll bar range and anchors.
#include "gui/Controls.h"
#include "gui/Window.h"

#include <gtest/gtest.h>

namespace
{

TEST(ControlsTest, LabelTextShowsTextsLiterally)
{
    EXPECT_EQ(gui::LabelText("a\rb\r\nc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(gui::LabelText("R&D @home"), "R&D @@home");
}

TEST(ControlsTest, ScrollBarKeepsItsValueInItsRange)
{
    gui::Window window("w", 100, 100, gui::WindowKind::Document);
    gui::ScrollBar bar(window, "bar", {0, 0, 16, 100}, 0);
    int changes = 0;
    bar.ValueChanged = [&] { ++changes; };
    bar.Value(150);
    EXPECT_EQ(bar.Value(), 100);
    bar.Maximum(-5); // below the minimum: counts as the minimum
    EXPECT_EQ(bar.Maximum(), 0);
    EXPECT_EQ(bar.Value(), 0);
    bar.Value(0);
    EXPECT_EQ(changes, 2);
}

TEST(ControlsTest, PushOnlyRunsAVisibleEnabledButton)
{
    gui::Window window("w", 100, 100, gui::WindowKind::Document);
    gui::PushButton button(window, "b", {0, 0, 80, 20}, 0, "OK");
    int pushes = 0;
    button.Action = [&] { ++pushes; };
    button.Push();
    button.Enabled(false);
    button.Push();
    button.Enabled(true);
    button.Visible(false);
    button.Push();
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(window.Find("b"), &button);
}

} // namespace
