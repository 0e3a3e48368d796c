// The story data through long runs of edits against a plain model of the text and of each
// character's style and local override: the text with its gap, the run starts and paragraph ends
// known only in part, span images and their restore. Edits sweep from front to back (as a merge
// does) and jump back and forth, with look-ups far ahead and behind in between.

#include "text/StoryModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kx::test
{
namespace
{

// The story as plain data: its units and the style of each.
struct StoryModel
{
    std::u16string text = u"\r";
    std::vector<uint32> styles = {0};

    void Replace(std::size_t at, std::size_t removed, const std::u16string& units, uint32 style)
    {
        text.replace(at, removed, units);
        styles.erase(styles.begin() + std::ptrdiff_t(at),
                     styles.begin() + std::ptrdiff_t(at + removed));
        styles.insert(styles.begin() + std::ptrdiff_t(at), units.size(), style);
    }
};

// A run of style n (above 0) also carries a local override that tells n: runs are moved with
// what they hold.
CharRun RunOfStyle(uint32 style)
{
    CharRun run{0, UID(style), {}};
    if (style != 0)
        run.overrides.push_back(AttrImage{ClassID(0x7001), std::vector<uint8>(40, uint8(style))});
    return run;
}

class StoryDataEdits : public ::testing::Test
{
protected:
    StoryData data;
    StoryModel model;
    std::mt19937 random{20261215};

    int32 Below(int32 bound) { return bound <= 0 ? 0 : int32(random() % uint32(bound)); }

    std::u16string Units()
    {
        std::u16string units(std::size_t(1 + Below(12)), u'a');
        for (char16_t& unit : units)
            unit = Below(6) == 0 ? u'\r' : char16_t(u'a' + Below(26));
        return units;
    }

    // Everything the story answers agrees with the model.
    void ExpectAsModel(const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(data.IsConsistent());
        ASSERT_EQ(data.Text().str(), model.text);
        // Look-ups in a scattered order: far ahead, behind, and at every run start on the way.
        for (int probe = 0; probe < 6; ++probe)
        {
            const int32 at = Below(data.TotalLength());
            TextIndex runStart = -1;
            const std::size_t run = data.CharRunIndex(at, &runStart);
            ASSERT_LT(run, data.CharRuns().size());
            EXPECT_LE(runStart, at);
            EXPECT_GT(runStart + data.CharRuns()[run].length, at);
            EXPECT_EQ(data.CharRuns()[run].style.Get(), model.styles[std::size_t(at)]);
            EXPECT_EQ(data.CharRuns()[run].overrides,
                      RunOfStyle(model.styles[std::size_t(at)]).overrides);
            TextIndex start = -1;
            int32 length = 0;
            const std::size_t paragraph = data.ParagraphIndex(at, &start, &length);
            const std::size_t end = model.text.find(u'\r', std::size_t(at));
            const std::size_t before =
                at == 0 ? std::u16string::npos : model.text.rfind(u'\r', std::size_t(at) - 1);
            EXPECT_EQ(start, before == std::u16string::npos ? 0 : TextIndex(before) + 1);
            EXPECT_EQ(start + length, TextIndex(end) + 1);
            EXPECT_EQ(paragraph,
                      std::size_t(std::count(model.text.begin(), model.text.begin() + at, u'\r')));
        }
        ASSERT_TRUE(data.IsConsistent());
    }

    // Answers how many units it inserted.
    int32 Insert(int32 at)
    {
        const std::u16string units = Units();
        const uint32 style = uint32(Below(3));
        data.Insert(at, units, RunOfStyle(style));
        model.Replace(std::size_t(at), 0, units, style);
        return int32(units.size());
    }
    void Remove(int32 at, int32 length)
    {
        length = std::min(length, data.TotalLength() - 1 - at);
        if (length <= 0)
            return;
        data.Remove(at, length);
        model.Replace(std::size_t(at), std::size_t(length), u"", 0);
    }
    void Restyle(int32 at, int32 length)
    {
        length = std::min(length, data.TotalLength() - at);
        const uint32 style = uint32(Below(3));
        data.ChangeCharRuns(at, length,
                            [&](CharRun& run)
                            {
                                run.style = UID(style);
                                run.overrides = RunOfStyle(style).overrides;
                            });
        for (int32 i = at; i < at + length; ++i)
            model.styles[std::size_t(i)] = style;
    }
};

TEST_F(StoryDataEdits, FrontToBackSweepsAndJumpsKeepTextRunsAndParagraphs)
{
    for (int i = 0; i < 40; ++i)
        Insert(Below(data.TotalLength()));
    ExpectAsModel("filled");
    for (int sweep = 0; sweep < 4; ++sweep)
    {
        // A merge's way: replace a piece, style it, go on behind it.
        for (int32 at = 0; at < data.TotalLength() - 1;)
        {
            Remove(at, 1 + Below(4));
            const int32 inserted = Insert(at);
            Restyle(at, 1 + Below(5));
            at += inserted + Below(8);
            if (Below(4) == 0)
                ExpectAsModel("sweep");
        }
        ExpectAsModel("after a sweep");
        // Jumps: edits anywhere, back and forth.
        for (int jump = 0; jump < 60; ++jump)
        {
            const int32 at = Below(data.TotalLength());
            switch (Below(3))
            {
            case 0:
                Insert(at);
                break;
            case 1:
                Remove(at, 1 + Below(20));
                break;
            default:
                Restyle(at, 1 + Below(30));
                break;
            }
            ExpectAsModel("jump");
        }
    }
}

// An undo image puts back exactly the range it was taken of, whatever the edits inside it did
// to the text, the runs and the paragraphs.
TEST_F(StoryDataEdits, SpanImagesRestoreTheirRange)
{
    for (int i = 0; i < 30; ++i)
        Insert(Below(data.TotalLength()));
    for (int round = 0; round < 200; ++round)
    {
        const int32 at = Below(data.TotalLength() - 1);
        const int32 end = std::min(data.TotalLength() - 1, at + 1 + Below(15));
        const StoryModel saved = model;
        const StorySpan span = data.CaptureSpan(at, end);
        const int32 before = data.TotalLength();
        Remove(at, end - at);
        const int32 inserted = Insert(at);
        Restyle(at, 1 + Below(inserted)); // inside the range: the image covers only that

        const int32 length = end - at + data.TotalLength() - before;
        const std::u16string editedText = data.Text().substr(std::size_t(at), std::size_t(length));
        const StorySpan edited = data.ReplaceSpan(span, length);
        EXPECT_EQ(edited.text, editedText);
        model = saved;
        ExpectAsModel("restored");
    }
}

} // namespace
} // namespace kx::test
