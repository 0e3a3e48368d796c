// Composition figures (reported, not tested): a 200-page threaded story of body text composed
// whole, then recomposed after a one-character edit on page 1 and on page 199.
//
//   build/bin/host_text_benchmark

#include "text/ComposeEngine.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

kx::ComposeStory BodyStory(int paragraphs)
{
    const std::u16string words[] = {u"catalogue", u"page", u"layout", u"the", u"of", u"record", u"price",
        u"and", u"text", u"frame", u"column", u"with", u"design", u"item", u"data", u"a"};
    kx::ComposeStory story;
    unsigned seed = 7;
    for (int p = 0; p < paragraphs; ++p) {
        const int count = 40 + static_cast<int>(seed % 60);
        for (int w = 0; w < count; ++w) {
            seed = seed * 1103515245u + 12345u;
            story.text += words[(seed >> 16) % 16];
            story.text += w + 1 < count ? u" " : u".";
        }
        story.text += u"\r";
    }
    story.text += u"\r";
    kx::ComposeCharStyle body;
    body.pointSize = 10;
    body.leading = 12;
    story.charRuns.push_back({0, static_cast<int32>(story.text.size()), body});
    return story;
}

} // namespace

int main()
{
    constexpr int kPages = 200;
    std::vector<kx::ComposeFrameShape> frames;
    for (int page = 0; page < kPages; ++page) {
        kx::ComposeFrameShape frame;
        frame.key = static_cast<uint64>(page + 1);
        frame.page = page;
        frame.width = 480;
        frame.height = 680;
        frame.columns = 2;
        frame.gutter = 12;
        frames.push_back(frame);
    }
    // Enough text to fill the 200 pages, and a little more.
    kx::ComposeStory story = BodyStory(200 * 23);

    kx::StoryComposer composer;
    auto start = Clock::now();
    composer.Compose(story, frames);
    const double full = Milliseconds(start);
    int pagesFilled = 0;
    for (const auto& frame : composer.Frames())
        pagesFilled += frame.textSpan > 0 ? 1 : 0;
    std::printf("full composition: %d pages filled, %zu characters, %.1f ms, %.0f pages per second, overset %s\n",
        pagesFilled, story.text.size(), full, pagesFilled / (full / 1000), composer.IsOverset() ? "yes" : "no");

    for (int page : {0, 198}) {
        const auto& frame = composer.Frames()[static_cast<std::size_t>(page)];
        const int32 at = frame.textStart + frame.textSpan / 2;
        story.text.insert(story.text.begin() + at, u'x');
        story.charRuns[0].length += 1;
        start = Clock::now();
        composer.Compose(story, frames);
        const double edit = Milliseconds(start);
        const auto& facts = composer.LastPass();
        std::printf("edit on page %d: %.2f ms; first frame composed %d, frames composed %d, frames taken over %d\n",
            page + 1, edit, facts.firstFrame + 1, facts.framesComposed, facts.framesReused);
    }
    return 0;
}
