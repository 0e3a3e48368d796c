// The text merge's cost: a 10-field record merged into a placed design (one text frame with ten
// merge fields, as MergeItemsInList meets it after a snippet is placed), and stories of 125, 500
// and 2,000 merge fields (also a varied story: values with paragraph ends and bold codes, fields
// the record lacks), to show how the cost grows with the story: merges of a story and of one
// with four times the fields alternate, and the growth is the median of their ratios. A merge is
// timed as a build makes it, in one command sequence, in processor time of the thread (other
// programs on a loaded machine do not count); each is followed by the restore an update pass
// makes first (not timed). Prints its figures and exits with 1 when a growth misses its target;
// run by hand (bin/KXSQLTextMergeBenchmark), never a test. Targets: 5 ms for 10 fields, 100 ms
// for 500, at most x4.6 for four times the fields.
#include "CmdUtils.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLFacade.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "KXSQLUpdate.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "objectmodel/Host.h"

#include "BenchmarkRuns.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The processor time of this thread: other programs on a loaded machine do not count.
double ThreadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

UIDRef SpreadLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

// One story of `fields` merge fields ("[Field0] [Field1] ...", a paragraph end after every fifth)
// in a frame of its own document, and the record that fills it. A varied story also has values
// with paragraph ends and bold codes and fields that the record lacks.
class MergeStory
{
public:
    explicit MergeStory(int fields, bool varied = false)
    {
        Utils<IDocumentCommands>()->New(m_document, 1);
        std::u16string templ;
        for (int i = 0; i < fields; ++i)
        {
            const std::u16string number = PMString(std::to_string(i).c_str()).GetUTF16String();
            const std::u16string name = u"Field" + number;
            templ += varied && i % 11 == 10 ? u"[Missing" + number + u"] " : u"[" + name + u"] ";
            if (i % 5 == 4)
                templ += u"\r";
            m_header += name + u"\r";
            std::u16string value =
                u"Value " + PMString(std::to_string(i * 37).c_str()).GetUTF16String();
            if (varied && i % 3 == 0)
                value += u"<br>line";
            if (varied && i % 7 == 0)
                value = u"<b>" + value + u"</b>";
            m_record += value + u"\r";
        }
        m_frame = Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(m_document),
                                                       PMRect(0, 0, 500, 5000), WideString(templ));
        m_story.reset(Utils<ITextUtils>()->QueryTextModel(m_frame));
    }
    ~MergeStory()
    {
        m_story.reset();
        Utils<IDocumentCommands>()->Close(m_document);
    }
    MergeStory(const MergeStory&) = delete;
    MergeStory& operator=(const MergeStory&) = delete;

    // Merges the record in one command sequence (timed, ms), then (with restore) restores the
    // template as an update pass does first.
    double MergeOnce(bool restore = true)
    {
        InterfacePtr<IDocument> doc(m_document, UseDefaultIID());
        const PMString settings("127.0.0.1;3306;u;;db;items;ID;;;mySQL;;;;;;;;;;;;;");
        const double start = ThreadMilliseconds();
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence(); // a build's one undo step
        MergeItemsInList(doc, UIDList(m_frame), WideString(m_header), WideString(m_record), "7",
                         settings, WideString(), "Quillmark");
        CmdUtils::EndCommandSequence(sequence);
        const double ms = ThreadMilliseconds() - start;
        if (restore)
            Restore();
        return ms;
    }
    void Restore()
    {
        Utils<IKXSQLFacade>()->GetBoxTags(m_story, WideString(), WideString(), "", "", false, false,
                                          "Quillmark");
    }

    // The document as it would be saved.
    std::vector<uint8> DocumentImage() const
    {
        return kx::WriteDocumentImage(*kx::DocumentDataBase::Of(m_document.GetDataBase()));
    }

private:
    UIDRef m_document;
    UIDRef m_frame;
    InterfacePtr<ITextModel> m_story;
    std::u16string m_header = u"ID\r", m_record = u"7\r";
};

// "met" or "NOT met" with the figure's share of its target.
void PrintAgainstTarget(double median, double target)
{
    std::printf(" (target %g ms: %.2fx of it, %s)", target, median / target,
                median <= target ? "met" : "NOT met");
}

constexpr double kGrowthTarget = 4.6; // for four times the fields; a linear merge gives 4

// Merges of `fields` and of four times as many fields, alternated round by round so that a
// change in the machine's speed meets both; prints the medians and the median of the rounds'
// ratios (the growth for four times the fields). Answers whether the growth is within target.
bool PrintGrowth(int fields, int rounds, bool varied = false)
{
    MergeStory small(fields, varied), large(4 * fields, varied);
    small.MergeOnce(); // warm-up: the first merge of a story also creates its tags' classes
    large.MergeOnce();
    std::vector<double> smallTimes, largeTimes, ratios;
    for (int round = 0; round < rounds; ++round)
    {
        smallTimes.push_back(small.MergeOnce());
        largeTimes.push_back(large.MergeOnce());
        ratios.push_back(largeTimes.back() / smallTimes.back());
    }
    const double growth = bench::Median(ratios);
    std::printf("%4d-field %sstory: median %7.2f ms (%.4f ms a field); %4d fields: median %7.2f ms "
                "(%.4f ms a field)",
                fields, varied ? "varied " : "", bench::Median(smallTimes),
                bench::Median(smallTimes) / fields, 4 * fields, bench::Median(largeTimes),
                bench::Median(largeTimes) / (4 * fields));
    if (4 * fields == 500)
        PrintAgainstTarget(bench::Median(largeTimes), 100);
    std::printf("\n  growth for 4x the fields: x%.2f (median of %d alternated rounds, x%.2f to "
                "x%.2f; target at most x%.1f: %s)\n",
                growth, rounds, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), kGrowthTarget,
                growth <= kGrowthTarget ? "met" : "NOT met");
    return growth <= kGrowthTarget;
}

// Writes the saved document after a merge, the restore and a second merge of each story to
// `file`, so that two builds can be compared byte for byte.
void DumpMerges(const char* file)
{
    std::FILE* out = std::fopen(file, "wb");
    if (out == nullptr)
        return;
    for (const auto& [fields, varied] :
         {std::pair{10, false}, {125, false}, {500, false}, {2000, false}, {10, true}, {500, true}})
    {
        MergeStory story(fields, varied);
        for (int step = 0; step < 3; ++step)
        {
            if (step == 1)
                story.Restore();
            else
                story.MergeOnce(false);
            const std::vector<uint8> image = story.DocumentImage();
            std::fwrite(image.data(), 1, image.size(), out);
        }
    }
    std::fclose(out);
}

} // namespace

int main(int argc, char** argv)
{
    // --profile N (--profile-varied N): one merge and restore of an N-field story (a varied
    // one) and nothing else (for callgrind or perf);
    // --dump FILE: the documents that the merges make (DumpMerges).
    const bool profile = argc == 3 && std::string(argv[1]).rfind("--profile", 0) == 0;
    const bool dump = argc == 3 && std::string(argv[1]) == "--dump";
    const fs::path folder = fs::temp_directory_path() / ("kxsql-merge-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bool met = true;
    {
        kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
        if (profile)
            MergeStory(std::atoi(argv[2]), std::string(argv[1]) == "--profile-varied").MergeOnce();
        else if (dump)
            DumpMerges(argv[2]);
        else
        {
            MergeStory design(10);
            std::vector<double> times;
            for (int round = 0; round < 50; ++round)
                times.push_back(design.MergeOnce());
            std::printf("10-field record into a placed design: median %.2f ms, worst %.2f ms",
                        bench::Median(times), *std::max_element(times.begin(), times.end()));
            PrintAgainstTarget(bench::Median(times), 5);
            std::printf("\n");
            met = PrintGrowth(125, 41) && met;
            met = PrintGrowth(500, 21) && met;
            met = PrintGrowth(500, 11, true) && met;
        }
    }
    fs::remove_all(folder);
    return met ? 0 : 1;
}
