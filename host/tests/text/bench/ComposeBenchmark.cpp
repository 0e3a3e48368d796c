// Composition figures (reported, not tested): a 200-page threaded story of body text composed
// whole, then recomposed after a one-character edit on page 1 and on page 199; once on the
// composer alone and once in a document (200 threaded text frames, edits by story commands).
// In the document also the time to thread the 200 frames link by link, and to undo and redo that.
//
// The first composition in the process ("cold") also sets up the fonts (fontconfig, Pango's font
// map); "warm" is the median of later full compositions. Edits are the median of many edits, each
// at another place in the middle of the page.
//
//   build/bin/host_text_benchmark

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "text/ComposeEngine.h"
#include "text/TextFrameModel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Full compositions behind each warm median. Both halves of the program, the bare composer and the
// document, use these two counts, so their figures rest on equally many samples. Both counts are
// odd, so the median is a measured time and not a mean of two.
constexpr int kWarmRuns = 5;
constexpr int kEdits = 21;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the mean of
// the middle two, so 1, 2, 4, 9 gives 3; an empty list gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Builds the same text in every run, because the generator starts from a fixed seed, so figures
// from different runs compare. The last return is the story's closing character, apart from those
// that end the paragraphs.
kx::ComposeStory BodyStory(int paragraphs)
{
    const std::u16string words[] = {u"catalogue", u"page", u"layout", u"the", u"of", u"record", u"price",
        u"and", u"text", u"frame", u"column", u"with", u"design", u"item", u"data", u"a"};
    kx::ComposeStory story;
    unsigned seed = 7;
    for (int p = 0; p < paragraphs; ++p) {
        // Gives 40 to 99 words. The first paragraph has 47, from the seed 7.
        const int count = 40 + static_cast<int>(seed % 60);
        for (int w = 0; w < count; ++w) {
            seed = seed * 1103515245u + 12345u;
            // The high bits choose the word, since the low bits of such a generator repeat after a
            // short cycle. The unsigned product wraps around by definition.
            story.text += words[(seed >> 16) % 16];
            story.text += w + 1 < count ? u" " : u".";
        }
        story.text += u"\r";
    }
    story.text += u"\r";
    kx::ComposeCharStyle body;
    body.pointSize = 10;
    body.leading = 12;
    // One run covers the whole text, so its length has to follow each later insertion.
    story.charRuns.push_back({0, static_cast<int32>(story.text.size()), body});
    return story;
}

} // namespace

UIDRef LayerOf(const UIDRef& document, int32 spreadIndex)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

// The same story in a document: 200 one-page spreads, a two-column frame on each, threaded.
void DocumentFigures(const kx::ComposeStory& body, int pages)
{
    // Declared first and so destroyed last, after the interface pointers below.
    kx::Host host{kx::HostOptions{}};
    UIDRef document;
    const PMRect pageSize(0, 0, 540, 760);
    if (Utils<IDocumentCommands>()->New(document, 1, &pageSize) != kSuccess)
        return;
    auto start = Clock::now();
    // Starts at 1 because the new document already has its first spread.
    for (int page = 1; page < pages; ++page) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(document.GetDataBase(), 1, -1, 1);
        CmdUtils::ProcessCommand(command);
    }
    std::vector<UIDRef> frames;
    for (int page = 0; page < pages; ++page) {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(page));
        InterfacePtr<IGeometry> pageGeometry(document.GetDataBase(), spread->GetNthPageUID(0), UseDefaultIID());
        // Page bounds are taken in pasteboard coordinates, so the frame lands on its own spread's
        // page. The insets give 480 by 680 points, the same as the shapes main builds.
        const PMRect bounds = pageGeometry->GetPathBoundingBox(InnerToPasteboardMatrix(pageGeometry));
        const PMRect frameBounds(bounds.Left() + 30, bounds.Top() + 40, bounds.Left() + 510, bounds.Top() + 720);
        // The whole text goes into the first frame and the others start empty; linking lets it
        // flow on. The last character is left off because a new story brings its own closing
        // return.
        frames.push_back(Utils<ITextUtils>()->CreateTextFrame(LayerOf(document, page), frameBounds,
            page == 0 ? WideString(body.text.substr(0, body.text.size() - 1)) : WideString(""), 2, 12));
    }
    std::printf("document set-up (%d spreads, frames): %.1f ms\n", pages, Milliseconds(start));
    // Threading frame after frame, the way a catalogue build does it page after page.
    start = Clock::now();
    for (int page = 1; page < pages; ++page) {
        InterfacePtr<ICommand> link(CmdUtils::CreateCommand(kTextLinkCmdBoss));
        // The order matters: the frame already in the thread comes first, then the one to be
        // added.
        UIDList items(frames[static_cast<std::size_t>(page - 1)]);
        items.Append(frames[static_cast<std::size_t>(page)].GetUID());
        link->SetItemList(items);
        CmdUtils::ProcessCommand(link);
    }
    std::printf("threading %d frames one link at a time (%zu characters): %.1f ms\n", pages, body.text.size() - 1,
        Milliseconds(start));
    InterfacePtr<IDocument> open(document, UseDefaultIID());
    start = Clock::now();
    for (int page = 1; page < pages; ++page)
        CmdUtils::UndoLastStep(open);
    std::printf("undoing the %d links one by one: %.1f ms\n", pages - 1, Milliseconds(start));
    start = Clock::now();
    // Besides being timed, this restores the thread that the figures below are measured on.
    for (int page = 1; page < pages; ++page)
        CmdUtils::RedoLastStep(open);
    std::printf("redoing them: %.1f ms\n", Milliseconds(start));

    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frames.front()));
    InterfacePtr<IFrameList> list(story->QueryFrameList());
    InterfacePtr<IFrameListComposer> composer(story, UseDefaultIID());
    std::vector<double> fulls;
    for (int run = 0; run < kWarmRuns; ++run) {
        // Without this the later runs would find the composition up to date and have nothing to
        // do. It stays outside the timing.
        composer->InvalidateComposition();
        start = Clock::now();
        composer->RecomposeThruLastFrame();
        fulls.push_back(Milliseconds(start));
    }
    const double full = Median(fulls);
    int filled = 0;
    for (int32 i = 0; i < list->GetFrameCount(); ++i) {
        InterfacePtr<ITextFrameColumn> frame(list->QueryNthFrame(i));
        filled += frame->TextSpan() > 0 ? 1 : 0;
    }
    std::printf("document, full composition (fonts warm, median of %d): %d frames of %d filled, %d characters, %.1f ms, "
                "%.0f pages per second, overset %s\n",
        kWarmRuns, filled, list->GetFrameCount(), story->TotalLength(), full, filled / (full / 1000),
        list->IsOverset() ? "yes" : "no");
    // Indices count from 0, so with 200 pages these are pages 1 and 199.
    for (int page : {0, pages - 2}) {
        std::vector<double> times;
        int32 damaged = 0;
        kx::StoryComposer::PassFacts facts;
        for (int edit = 0; edit < kEdits; ++edit) {
            InterfacePtr<ITextFrameColumn> frame(list->QueryNthFrame(page));
            // Start and span are read anew for each edit, as earlier insertions move them. The
            // places begin a quarter into the frame and go on in steps of 7, up to 140 further for
            // the last edit.
            const TextIndex at = frame->TextStart() + frame->TextSpan() / 4 + edit * 7;
            InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
            InterfacePtr<ICommand> insert(cmds->InsertCmd(at, std::make_shared<WideString>("x")));
            CmdUtils::ProcessCommand(insert);
            // Read before the update, while the damage from the insertion is still pending.
            damaged = list->GetFirstDamagedFrameIndex();
            start = Clock::now();
            InterfacePtr<kx::ICompositionState> state(story, UseDefaultIID());
            // Only the update is timed, not the insert command. The facts printed are those of the
            // last edit, while the time is the median of them all.
            facts = state->Update().LastPass();
            times.push_back(Milliseconds(start));
        }
        std::printf("document, edit on page %d (median of %d): first damaged frame %d, recomposed in %.2f ms "
                    "(frames composed %d, taken over %d)\n",
            page + 1, kEdits, damaged + 1, Median(times), facts.framesComposed, facts.framesReused);
    }
    Utils<IDocumentCommands>()->Close(document);
}

int main()
{
    constexpr int kPages = 200;
    std::vector<kx::ComposeFrameShape> frames;
    for (int page = 0; page < kPages; ++page) {
        kx::ComposeFrameShape frame;
        // Keys start at 1 and differ from frame to frame.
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

    // The first composition in the process sets up the fonts as well.
    auto start = Clock::now();
    int pagesFilled = 0;
    bool overset = false;
    {
        kx::StoryComposer composer;
        composer.Compose(story, frames);
        const double cold = Milliseconds(start);
        // Counted once here and used again in the warm line, since the warm runs compose the same
        // story and frames.
        for (const auto& frame : composer.Frames())
            pagesFilled += frame.textSpan > 0 ? 1 : 0;
        overset = composer.IsOverset();
        std::printf("full composition, cold (first in the process, fonts set up): %.1f ms\n", cold);
    }
    std::vector<double> warm;
    for (int run = 0; run < kWarmRuns; ++run) {
        // A new composer each time has no earlier result to take over, so each run is a full
        // composition.
        kx::StoryComposer composer;
        start = Clock::now();
        composer.Compose(story, frames);
        warm.push_back(Milliseconds(start));
    }
    const double full = Median(warm);
    std::printf("full composition, warm (median of %d): %d pages filled, %zu characters, %.1f ms, %.0f pages per "
                "second, overset %s\n",
        kWarmRuns, pagesFilled, story.text.size(), full, pagesFilled / (full / 1000), overset ? "yes" : "no");

    // This composer is kept for all the edits: its earlier result is what the next pass can reuse.
    kx::StoryComposer composer;
    composer.Compose(story, frames);
    for (int page : {0, 198}) {
        std::vector<double> times;
        kx::StoryComposer::PassFacts facts;
        for (int edit = 0; edit < kEdits; ++edit) {
            // A reference into the composer's own result, so the place is worked out from it
            // before composing again.
            const auto& frame = composer.Frames()[static_cast<std::size_t>(page)];
            const int32 at = frame.textStart + frame.textSpan / 4 + edit * 7;
            story.text.insert(story.text.begin() + at, u'x');
            // Keeps the single run as long as the text after the insertion.
            story.charRuns[0].length += 1;
            start = Clock::now();
            composer.Compose(story, frames);
            times.push_back(Milliseconds(start));
            facts = composer.LastPass();
        }
        std::printf("edit on page %d (median of %d): %.2f ms; first frame composed %d, frames composed %d, frames "
                    "taken over %d\n",
            page + 1, kEdits, Median(times), facts.firstFrame + 1, facts.framesComposed, facts.framesReused);
    }
    // The story now holds the 42 characters inserted above, so the document's text is that much
    // longer than the one in the warm figure.
    DocumentFigures(story, kPages);
    return 0;
}
