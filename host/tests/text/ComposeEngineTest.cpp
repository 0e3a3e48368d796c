// The composer on its own input: lines, columns, threads, breaks, inline heights, overset,
// font fallback and recomposition from the damaged frame on.

#include "TestWatchdog.h"
#include "text/ComposeEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::test {

namespace {

ComposeStory Story(std::u16string text, ComposeCharStyle style = {})
{
    ComposeStory story;
    story.text = std::move(text);
    story.charRuns.push_back({0, static_cast<int32>(story.text.size()), style});
    return story;
}

ComposeFrameShape Frame(uint64 key, double width, double height, int32 page = 0, int32 columns = 1)
{
    ComposeFrameShape frame;
    frame.key = key;
    frame.width = width;
    frame.height = height;
    frame.page = page;
    frame.columns = columns;
    return frame;
}

std::u16string BodyText(int32 paragraphs)
{
    const std::u16string sentence = u"The quick brown fox jumps over the lazy dog while the catalogue waits. ";
    std::u16string text;
    for (int32 p = 0; p < paragraphs; ++p) {
        for (int32 s = 0; s < 4 + p % 3; ++s)
            text += sentence;
        text += u"\r";
    }
    return text + u"\r";
}

// Line starts, spans, columns and tops of every frame, for comparing two compositions.
std::string Facts(const StoryComposer& composer)
{
    std::string facts;
    for (const ComposedFrame& frame : composer.Frames()) {
        facts += "frame " + std::to_string(frame.textStart) + "+" + std::to_string(frame.textSpan) + ":";
        for (const ComposedLine& line : frame.lines)
            facts += " " + std::to_string(line.textStart) + "/" + std::to_string(line.span) + "c" +
                     std::to_string(line.column) + "@" + std::to_string(static_cast<int>(line.top * 100));
        facts += "\n";
    }
    return facts;
}

// Where each line's first, middle and last characters stand, for comparing two compositions.
std::string CharacterPositions(const StoryComposer& composer)
{
    std::string positions;
    for (const ComposedFrame& frame : composer.Frames())
        for (const ComposedLine& line : frame.lines) {
            for (int32 at : {line.textStart, line.textStart + line.span / 2, line.textStart + line.span - 1})
                positions += std::to_string(static_cast<int>(line.CharacterX(at) * 100)) + " ";
            positions += "\n";
        }
    return positions;
}

} // namespace

TEST(ComposeEngineTest, OneLineTakesTheAutomaticLeadingAndTheWholeText)
{
    StoryComposer composer;
    composer.Compose(Story(u"Hello world\r"), {Frame(1, 300, 100)});
    ASSERT_EQ(composer.Frames().size(), 1u);
    const ComposedFrame& frame = composer.Frames()[0];
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.textStart, 0);
    EXPECT_EQ(frame.textSpan, 12);
    EXPECT_DOUBLE_EQ(frame.lines[0].height, 14.4);
    EXPECT_GT(frame.lines[0].baseline, 10.0);
    EXPECT_LT(frame.lines[0].baseline, 14.4);
    EXPECT_GT(frame.lines[0].width, 40.0);
    EXPECT_FALSE(composer.IsOverset());
}

TEST(ComposeEngineTest, TextThatDoesNotFitIsOversetAndFlowsIntoTheNextFrame)
{
    const ComposeStory story = Story(BodyText(6));
    StoryComposer one;
    one.Compose(story, {Frame(1, 200, 100)});
    EXPECT_TRUE(one.IsOverset());
    const ComposedFrame& first = one.Frames()[0];
    EXPECT_EQ(first.lines.size(), 6u); // 6 lines of 14.4 in 100 points
    EXPECT_LT(first.textStart + first.textSpan, static_cast<int32>(story.text.size()) - 1);

    StoryComposer thread;
    thread.Compose(story, {Frame(1, 200, 100), Frame(2, 200, 2000)});
    EXPECT_FALSE(thread.IsOverset());
    EXPECT_EQ(thread.Frames()[0].textSpan, first.textSpan);
    EXPECT_EQ(thread.Frames()[1].textStart, first.textSpan);
    EXPECT_EQ(thread.ShownLength(), static_cast<int32>(story.text.size()));
    EXPECT_EQ(thread.Frames()[1].lines.front().top, 0.0);
}

// A field of one word without a space, hundreds of thousands of characters long, is broken where
// each line is full, and composing it takes time in proportion to its length (it once took
// minutes: every line's break was sought from the word's start).
TEST(ComposeEngineTest, AWordOfManyLinesBreaksWhereEachLineIsFull)
{
    const TestWatchdog watchdog("composing a word of 300,000 characters", std::chrono::seconds(60));
    std::u16string word;
    for (int32 i = 0; i < 300000; ++i)
        word += static_cast<char16_t>(u'a' + i % 26);
    const ComposeStory story = Story(word + u"\r");
    StoryComposer composer;
    composer.Compose(story, {Frame(1, 200, 1000)});
    EXPECT_TRUE(composer.IsOverset());
    const ComposedFrame& frame = composer.Frames()[0];
    ASSERT_EQ(frame.lines.size(), 69u); // 1000 / 14.4
    int32 next = 0;
    for (const ComposedLine& line : frame.lines) {
        EXPECT_EQ(line.textStart, next);
        next = line.textStart + line.span;
        EXPECT_GT(line.width, 185.0) << "line at " << line.textStart; // within a letter of full
        EXPECT_LE(line.width, 200.0) << "line at " << line.textStart;
    }
    EXPECT_GT(next, 256 * 2); // well past the start of the word
}

// A paragraph of a quarter of a million characters is laid out in pieces: where one piece ends
// and the next begins, the lines run on as everywhere else, each filled to within a word.
TEST(ComposeEngineTest, AVeryLongParagraphBreaksLikeAnyOtherAcrossItsLayoutPieces)
{
    const std::u16string sentence = u"The quick brown fox jumps over the lazy dog while the catalogue waits. ";
    std::u16string text;
    while (text.size() < 250000)
        text += sentence;
    const ComposeStory story = Story(text + u"\r");
    StoryComposer composer;
    composer.Compose(story, {Frame(1, 200, 200000)});
    EXPECT_FALSE(composer.IsOverset());
    const ComposedFrame& frame = composer.Frames()[0];
    int32 next = 0;
    for (std::size_t i = 0; i < frame.lines.size(); ++i) {
        const ComposedLine& line = frame.lines[i];
        ASSERT_EQ(line.textStart, next);
        next = line.textStart + line.span;
        if (i + 1 < frame.lines.size()) {
            EXPECT_GT(line.width, 140.0) << "line at " << line.textStart; // "catalogue " is 60
        }
        EXPECT_LE(line.width, 200.0) << "line at " << line.textStart;
    }
    EXPECT_EQ(next, static_cast<int32>(story.text.size()));
}

TEST(ComposeEngineTest, ColumnBreakStartsTheNextColumnAndPageBreakTheNextPage)
{
    ComposeFrameShape twoColumns = Frame(1, 420, 300, 0, 2);
    twoColumns.gutter = 20;
    std::u16string text = u"First column\x1D" u"Second column\x18" u"Next page\r";
    StoryComposer composer;
    composer.Compose(Story(text), {twoColumns, Frame(2, 200, 300, 0), Frame(3, 200, 300, 1)});
    const auto& frames = composer.Frames();
    ASSERT_EQ(frames[0].lines.size(), 2u);
    EXPECT_EQ(frames[0].lines[0].column, 0);
    EXPECT_EQ(frames[0].lines[1].column, 1);
    EXPECT_EQ(frames[0].lines[1].textStart, 13);
    EXPECT_DOUBLE_EQ(frames[0].lines[1].columnLeft, 220.0);
    EXPECT_DOUBLE_EQ(frames[0].lines[1].top, 0.0);
    EXPECT_TRUE(frames[1].lines.empty()); // same page as the second column
    EXPECT_EQ(frames[1].textSpan, 0);
    ASSERT_EQ(frames[2].lines.size(), 1u);
    EXPECT_EQ(frames[2].textStart, 27);
    EXPECT_FALSE(composer.IsOverset());
}

TEST(ComposeEngineTest, ParagraphStartAttributeMovesTheParagraph)
{
    ComposeStory story = Story(u"One\rTwo\r\r");
    story.paraRuns.push_back({0, 4, {}});
    story.paraRuns.push_back({4, 5, {ComposeAlignment::Left, ComposeParagraphStart::NextFrame}});
    StoryComposer composer;
    composer.Compose(story, {Frame(1, 200, 300), Frame(2, 200, 300)});
    EXPECT_EQ(composer.Frames()[0].textSpan, 4);
    EXPECT_EQ(composer.Frames()[1].textStart, 4);
}

TEST(ComposeEngineTest, InlineObjectOf50PointsMakesItsLine50PointsHigh)
{
    ComposeStory story = Story(u"Before\r\xFFFC text\rAfter\r\r");
    story.inlines.push_back({7, 40, 50});
    StoryComposer composer;
    composer.Compose(story, {Frame(1, 300, 300)});
    const auto& frame = composer.Frames()[0];
    ASSERT_EQ(frame.lines.size(), 4u);
    EXPECT_DOUBLE_EQ(frame.lines[0].height, 14.4);
    EXPECT_DOUBLE_EQ(frame.lines[1].height, 50.0);
    EXPECT_DOUBLE_EQ(frame.lines[1].top, 14.4);
    EXPECT_DOUBLE_EQ(frame.lines[1].baseline, 64.4);
    EXPECT_DOUBLE_EQ(frame.lines[2].top, 64.4);
    ASSERT_EQ(frame.inlines.size(), 1u);
    EXPECT_DOUBLE_EQ(frame.inlines[0].top, 14.4);
    EXPECT_DOUBLE_EQ(frame.inlines[0].left, 0.0);
    // The text after the object starts after its width.
    EXPECT_GT(frame.lines[1].width, 40.0);
}

TEST(ComposeEngineTest, MissingFontFallsBackToTheDefaultFont)
{
    ComposeCharStyle missing;
    missing.family = "No Such Family 12345";
    const ComposeStory body = Story(BodyText(3));
    ComposeStory fallback = body;
    fallback.charRuns[0].style = missing;
    StoryComposer expected, actual;
    expected.Compose(body, {Frame(1, 180, 1000)});
    actual.Compose(fallback, {Frame(1, 180, 1000)});
    EXPECT_EQ(Facts(actual), Facts(expected));
    EXPECT_GT(actual.Frames()[0].lines.size(), 5u);
}

TEST(ComposeEngineTest, VerticalJustificationPlacesTheLinesInTheColumn)
{
    for (int32 justification : {0, 1, 2, 3}) {
        ComposeFrameShape frame = Frame(1, 300, 100);
        frame.verticalJustification = justification;
        frame.insetTop = 5;
        frame.insetBottom = 5;
        StoryComposer composer;
        composer.Compose(Story(u"one\rtwo\r"), {frame});
        const auto& lines = composer.Frames()[0].lines;
        ASSERT_EQ(lines.size(), 2u);
        const double tops[4][2] = {{5, 19.4}, {5 + 30.6, 19.4 + 30.6}, {5 + 61.2, 19.4 + 61.2}, {5, 80.6}};
        EXPECT_NEAR(lines[0].top, tops[justification][0], 1e-9) << justification;
        EXPECT_NEAR(lines[1].top, tops[justification][1], 1e-9) << justification;
    }
}

TEST(ComposeEngineTest, EditRecomposesFromTheDamagedFrameOnAndMatchesAFullComposition)
{
    std::vector<ComposeFrameShape> frames;
    for (int32 i = 0; i < 8; ++i)
        frames.push_back(Frame(static_cast<uint64>(i + 1), 220, 150, i));
    ComposeStory story = Story(BodyText(24));
    StoryComposer composer;
    composer.Compose(story, frames);
    EXPECT_EQ(composer.LastPass().framesComposed, 8);

    const int32 editAt = composer.Frames()[5].textStart + composer.Frames()[5].textSpan / 2;
    story.text.insert(story.text.begin() + editAt, u'x');
    story.charRuns[0].length += 1;
    composer.Compose(story, frames);
    EXPECT_GE(composer.LastPass().firstFrame, 4);
    EXPECT_LE(composer.LastPass().framesComposed + composer.LastPass().framesReused, 4);

    StoryComposer fresh;
    fresh.Compose(story, frames);
    EXPECT_EQ(Facts(composer), Facts(fresh));

    // An edit in the first frame: composition starts there, and later frames are taken over once
    // a frame starts with an unchanged paragraph.
    story.text.erase(3, 1);
    story.charRuns[0].length -= 1;
    composer.Compose(story, frames);
    EXPECT_EQ(composer.LastPass().firstFrame, 0);
    EXPECT_GT(composer.LastPass().framesReused, 0);
    fresh.Compose(story, frames);
    fresh.Invalidate();
    fresh.Compose(story, frames);
    EXPECT_EQ(Facts(composer), Facts(fresh));
    // Lines taken over still find their characters in their layouts.
    EXPECT_EQ(CharacterPositions(composer), CharacterPositions(fresh));

    // Nothing changed: nothing composed.
    composer.Compose(story, frames);
    EXPECT_EQ(composer.LastPass().framesComposed, 0);
}

// An inline object replaced by another of the same size at the same character (a barcode
// rebuilt and anchored again): the frame showing it names the new object, also when an earlier
// edit lets composition take later frames over.
TEST(ComposeEngineTest, ReplacedInlineObjectIsNamedByItsFrame)
{
    std::vector<ComposeFrameShape> frames;
    for (int32 i = 0; i < 8; ++i)
        frames.push_back(Frame(static_cast<uint64>(i + 1), 220, 150, i));
    ComposeStory story = Story(BodyText(24));
    StoryComposer composer;
    composer.Compose(story, frames);
    const int32 at = composer.Frames()[5].textStart + 10;
    story.text[static_cast<std::size_t>(at)] = u'\xFFFC';
    story.inlines.push_back({at, 12, 12, 100});
    composer.Compose(story, frames);
    ASSERT_EQ(composer.Frames()[5].inlines.size(), 1u);
    EXPECT_EQ(composer.Frames()[5].inlines[0].key, 100u);

    story.text[4] = u'Q';
    story.inlines[0].key = 101;
    composer.Compose(story, frames);
    EXPECT_GT(composer.LastPass().framesReused, 0);
    ASSERT_EQ(composer.Frames()[5].inlines.size(), 1u);
    EXPECT_EQ(composer.Frames()[5].inlines[0].key, 101u);
    EXPECT_EQ(composer.Frames()[5].inlines[0].index, at);
}

TEST(ComposeEngineTest, LineTallerThanEveryColumnLeavesTheRestOverset)
{
    ComposeStory story = Story(u"a\xFFFC" u"b\r");
    story.inlines.push_back({1, 10, 500});
    StoryComposer composer;
    composer.Compose(story, {Frame(1, 200, 100), Frame(2, 200, 100)});
    EXPECT_TRUE(composer.IsOverset());
    EXPECT_EQ(composer.ShownLength(), 0);
    EXPECT_EQ(composer.Frames()[1].textSpan, 0);
}

} // namespace kx::test
