// Controls kept headless: labels, scroll bar range and anchors.
#include "gui/Controls.h"
#include "gui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(ControlsTest, LabelTextShowsTextsLiterally)
{
    EXPECT_EQ(gui::LabelText("a\rb\r\nc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(gui::LabelText("R&D @home"), "R&D @@home");
}

// Texts given to a text area in pieces (Text, then AppendText), and what it shows.
struct LineEndCase
{
    std::vector<std::string> pieces;
    std::string shown;
    int lines; // line of the text's end
};

TEST(ControlsTest, TextAreaShowsEachLineEndAsOneLineFeed)
{
    const LineEndCase cases[] = {
        {{"Welcome.\rThis is the introduction page.\r"},
         "Welcome.\nThis is the introduction page.\n",
         2},
        {{"folder.\r\n\r\nInstallation aborted.\n"}, "folder.\n\nInstallation aborted.\n", 3},
        {{"a\nb\n"}, "a\nb\n", 2},
        {{"a\r\r\nb"}, "a\n\nb", 2},
        {{"a\n\rb"}, "a\n\nb", 2},
        {{"", "first\r", "\nsecond\r", "\r\n"}, "first\nsecond\n\n", 3},
        {{"a\r", "", "\nb"}, "a\nb", 1},
        {{"a\n", "\nb"}, "a\n\nb", 2},
    };
    gui::Window window("w", 100, 100, gui::WindowKind::Document);
    gui::TextArea area(window, "area", {0, 0, 100, 100}, 0);
    for (const LineEndCase& c : cases)
    {
        area.Text(c.pieces[0]);
        for (std::size_t i = 1; i < c.pieces.size(); ++i)
            area.AppendText(c.pieces[i]);
        EXPECT_EQ(area.Text(), c.shown) << ::testing::PrintToString(c.pieces);
        EXPECT_EQ(area.LineNumAtCharPos(static_cast<int>(area.Text().size())), c.lines)
            << ::testing::PrintToString(c.pieces);
    }
    // A new text does not continue the one before: its LF is a line end of its own.
    area.Text("a\r");
    area.Text("\nb");
    EXPECT_EQ(area.Text(), "\nb");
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
