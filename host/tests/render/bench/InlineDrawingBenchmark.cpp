// Figures of items anchored in text (reported, not tested): N pages, each a text frame whose
// story anchors K barcode-like groups of 40 bars, against the same groups lying free on the
// page. Reported: the PDF export of the pages, and the pasteboard bounds of every bar asked
// once (the matrix walk, which asks composition where an anchored group stands).
//
//   build/bin/host_inline_benchmark [pages] [groups per page] [--runs N]
//
// Default: 50 pages, 20 groups, 5 runs; medians of processor time.

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ISwatchList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "Utils.h"
#include "WideString.h"
#include "objectmodel/Host.h"
#include "render/PageOutput.h"
#include "render/PageRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>

namespace {

// Times two jobs in processor time, the PDF export and the bounds of the bars, on documents with
// free groups and then on documents with anchored ones. For each run main builds a fresh
// BarsDocument outside the timed stretches, exports its pages and then asks it for the bounds, so
// the bounds are measured on a document that has just been exported. The two kinds differ in the
// marker characters in the text and in the command that anchors each group. Medians over the runs
// are printed, one line for each kind.
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Whole seconds plus the nanosecond part: 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: of four, the third smallest. No values give 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The layer belongs to the document, but each spread has its own node for it; that node is the
// parent for new items on the spread.
UIDRef LayerOf(const UIDRef& document, int32 spreadIndex)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

// Owns the document: the destructor closes it, and copying is deleted because two owners would
// close it twice.
class BarsDocument {
public:
    BarsDocument(int pages, int groups, bool anchored)
    {
        const PMRect pageSize(0, 0, 600, 800);
        if (Utils<IDocumentCommands>()->New(m_document, 1, &pageSize) != kSuccess)
            Fail("cannot make a document");
        // The document comes with its first spread, so the loop starts at 1 and adds the other
        // pages - 1.
        for (int page = 1; page < pages; ++page) {
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
            InterfacePtr<INewSpreadCmdData>(command, UseDefaultIID())->Set(m_document.GetDataBase(), 1, -1, 1);
            CmdUtils::ProcessCommand(command);
        }
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        for (int page = 0; page < pages; ++page) {
            InterfacePtr<ISpread> spread(spreads->QueryNthSpread(page));
            const UIDRef pageRef(m_document.GetDataBase(), spread->GetNthPageUID(0));
            m_pages.push_back(pageRef);
            // Spreads lie at different places on the pasteboard, so all positions on a page are
            // offsets from these bounds.
            const PMRect b = kx::PageBoundsOnPasteboard(pageRef);
            const UIDRef layer = LayerOf(m_document, page);
            std::string text;
            for (int g = 0; g < groups; ++g)
                text += "Article " + std::to_string(g + 1) + " code " + (anchored ? "\xEF\xBF\xBC" : "") + "\r";
            const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
                layer, PMRect(b.Left() + 40, b.Top() + 40, b.Left() + 560, b.Top() + 780), WideString(text.c_str()));
            InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
            WideString stored;
            story->CopyRange(0, story->TotalLength(), stored);
            // The markers are looked up in the stored text as UTF-16 units. Offsets into the UTF-8
            // string would run ahead, since a marker is three bytes there but one unit here.
            const std::u16string units = stored.GetUTF16String();
            TextIndex at = 0;
            for (int g = 0; g < groups; ++g) {
                // A step of 36 leaves 6 points between groups 30 points high. With 20 groups the
                // last one runs from 724 to 754 below the page's top, still on the page of 800.
                const UIDRef group = Bars(layer, PMPoint(b.Left() + 300, b.Top() + 40 + g * 36));
                if (!anchored)
                    continue;
                // Finds the next marker from where the last search ended. The units were copied
                // before the first change, so the positions hold only while each change leaves the
                // text's length as it was.
                at = static_cast<TextIndex>(units.find(u'\uFFFC', static_cast<std::size_t>(at)));
                InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
                InterfacePtr<IRangeData>(change, UseDefaultIID())->Set(at, at);
                InterfacePtr<IUIDData>(change, UseDefaultIID())->Set(group);
                change->SetItemList(UIDList(::GetUIDRef(story)));
                if (CmdUtils::ProcessCommand(change) != kSuccess)
                    Fail("cannot anchor");
                // Steps past the marker just used; otherwise the next search would find it again.
                ++at;
            }
        }
    }
    ~BarsDocument() { Utils<IDocumentCommands>()->Close(m_document); }
    BarsDocument(const BarsDocument&) = delete;
    BarsDocument& operator=(const BarsDocument&) = delete;

    const std::vector<UIDRef>& Pages() const { return m_pages; }
    // Every bar's pasteboard bounds, once; the sum keeps the work from being left out.
    double BoundsOfEveryBar() const
    {
        double sum = 0;
        for (UID bar : m_bars)
            sum += PasteboardBounds(InterfacePtr<IGeometry>(m_document.GetDataBase(), bar, UseDefaultIID())).Left();
        return sum;
    }
    std::size_t BarCount() const { return m_bars.size(); }

private:
    static void Fail(const char* what)
    {
        std::fprintf(stderr, "%s\n", what);
        std::exit(1);
    }
    // Makes 40 bars 3 points apart, by turns 1 and 2 points wide: the first covers 0 to 1, the
    // second 3 to 5, the last 117 to 119. Then it groups them and returns the group.
    UIDRef Bars(const UIDRef& layer, const PMPoint& at)
    {
        UIDList bars(m_document.GetDataBase());
        for (int i = 0; i < 40; ++i) {
            const double left = at.X() + i * 3;
            const UIDRef bar = Utils<IPathUtils>()->CreateRectangleSpline(
                layer, PMRect(left, at.Y(), left + 1 + i % 2, at.Y() + 30), IPathUtils::kUnassigned);
            InterfacePtr<IGraphicStyleDescriptor>(bar, UseDefaultIID())->SetFillSwatch(Black());
            bars.Append(bar.GetUID());
            // Noted before grouping, because the caller only gets the group while BoundsOfEveryBar
            // needs the single bars.
            m_bars.push_back(bar.GetUID());
        }
        InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
        group->SetItemList(bars);
        if (CmdUtils::ProcessCommand(group) != kSuccess)
            Fail("cannot group");
        // Once the command has run, its item list is read again for the result: the group, no
        // longer the bars put in.
        return UIDRef(m_document.GetDataBase(), group->GetItemList()->First());
    }
    // Makes the swatch on the first call and keeps it in m_black, so the 40,000 bars of a default
    // document share one colour.
    UID Black()
    {
        if (m_black != kInvalidUID)
            return m_black;
        InterfacePtr<ICommand> newColor(CmdUtils::CreateCommand(kNewColorCmdBoss));
        InterfacePtr<IDocument> document(m_document, UseDefaultIID());
        InterfacePtr<IUIDData>(newColor, UseDefaultIID())->Set(document->GetDocWorkSpace());
        InterfacePtr<IStringData>(newColor, UseDefaultIID())->Set("Bars");
        InterfacePtr<IColorData>(newColor, UseDefaultIID())->SetColorData(kPMCsCalRGB, {0, 0, 0});
        if (CmdUtils::ProcessCommand(newColor) != kSuccess)
            Fail("cannot make a swatch");
        m_black = newColor->GetItemList()->At(0);
        return m_black;
    }

    UIDRef m_document;
    std::vector<UIDRef> m_pages;
    std::vector<UID> m_bars;
    UID m_black;
};

} // namespace

int main(int argc, char** argv)
{
    int pages = 50, groups = 20, runs = 5;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        // The number after --runs is consumed here. Other arguments count by position: pages, then
        // groups, with further ones ignored. Values below 1, and words that atoi reads as 0,
        // become 1.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            numbers.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (!numbers.empty())
        pages = numbers[0];
    if (numbers.size() > 1)
        groups = numbers[1];
    kx::Host host{kx::HostOptions{}};
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "host_inline_benchmark.pdf";
    std::printf("%d pages, %d groups of 40 bars each, %d runs (medians, processor seconds)\n", pages, groups, runs);
    for (const bool anchored : {false, true}) {
        std::vector<double> exports, bounds;
        std::size_t bars = 0;
        std::uintmax_t bytes = 0;
        for (int run = 0; run < runs; ++run) {
            // Built before the clock is read and closed at the end of the loop body, after the
            // last reading, so neither is part of the figures.
            BarsDocument document(pages, groups, anchored);
            bars = document.BarCount();
            double start = CpuSeconds();
            if (kx::WritePagesPDF(document.Pages(), PMString(pdf.string().c_str()), kx::PDFSettings{}) != kSuccess)
                return 1;
            exports.push_back(CpuSeconds() - start);
            bytes = std::filesystem::file_size(pdf);
            start = CpuSeconds();
            // The volatile target makes the result count as used, so the compiler cannot drop the
            // walk being timed.
            volatile double sum = document.BoundsOfEveryBar();
            (void)sum;
            bounds.push_back(CpuSeconds() - start);
        }
        std::printf("%-9s PDF export %.3f s (%ju bytes), bounds of %zu bars %.4f s\n", anchored ? "anchored" : "free",
            Median(exports), bytes, bars, Median(bounds));
    }
    std::filesystem::remove(pdf);
    return 0;
}
