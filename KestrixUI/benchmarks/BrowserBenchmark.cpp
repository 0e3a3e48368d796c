// The design browser with 5,000 item designs: the list filled in the "Norm" row style (each row
// with its design's preview) and every row's preview drawn, made from the snippet's thumbnail;
// then one cached preview drawn again. Prints its figures; run by hand
// (bin/KxUIBrowserBenchmark), never a test. Targets: list filled and drawn under 1 s, a cached
// preview redrawn under 5 ms.
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKxUIMain.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPMStream.h"
#include "IPageItems.h"
#include "IPanelControlData.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "ITreeViewMgr.h"
#include "KxUIDesignBrowser.h"
#include "KxUIID.h"
#include "StreamUtil.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "ui/UIDriver.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Also the count the draw loop must reach: a run that draws fewer previews turns the exit status
// to 1.
constexpr int kDesigns = 5000;

// The double-based duration keeps fractions of a millisecond: 1,500 microseconds give 1.5, not a
// truncated 1.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, so the caller's values keep their run order. The list must not be empty. An
// even count gives the upper of the two middle values: index 500 for the 1000 redraws, index 2 for
// the 5 runs.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The suite's preference file in the host's user folder, naming the design folder.
void WritePrefs(const std::string& designs)
{
    // The temporary stream closes at the end of this statement, so the file is complete before
    // main redraws the palette. Binary mode keeps each \r as written.
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Bench</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r"
           "<BaseSettings>\r<BaseSettingName>Bench</BaseSettingName>\r<DesignPath>"
        << designs << "</DesignPath></BaseSettings>\r\r";
}

// One design: a 200 x 100 rectangle of a new document, written as a snippet.
bool WriteDesign(const std::string& path)
{
    UIDRef document;
    const PMRect size(0, 0, 600, 800);
    // Nothing was made on failure, so there is no document to close on this way out.
    if (Utils<IDocumentCommands>()->New(document, 1, &size) != kSuccess)
        return false;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    // The frame's parent is the layer's node in the first spread's hierarchy, not the document
    // layer itself, so the spread is asked for it.
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    // The rectangle is left, top, right, bottom: 250 - 50 = 200 wide and 150 - 50 = 100 high.
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(::GetUIDRef(spreadLayer),
                                                                    PMRect(50, 50, 250, 150));
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(PMString(path))));
    // The null test comes first, so a file that cannot be opened gives false without an export.
    const bool written =
        out != nullptr && Utils<ISnippetExport>()->ExportPageItems(out, UIDList(frame)) == kSuccess;
    // Closed before the return, because main copies the file and asks for its size right
    // afterwards.
    if (out != nullptr)
        out->Close();
    // Reached after a failed export too, so the document is closed either way.
    Utils<IDocumentCommands>()->Close(document);
    return written;
}

} // namespace

int main()
{
    // The process id keeps the folders of two runs at the same time apart.
    const fs::path folder =
        fs::temp_directory_path() / ("kxui-browser-" + std::to_string(::getpid()));
    const fs::path designs = folder / "designs";
    fs::create_directories(designs);
    int status = 0;
    {
        // The inner block ends the host and the interfaces taken from it before the folder they
        // use is removed below.
        kx::Host host(kx::HostOptions{{KXUI_PLUGINS_DIR}, folder / "user"});
        kx::ui::ShowPanel(kKxUIPanelWidgetID);
        InterfacePtr<IPanelControlData> panel = kx::ui::QueryPanel(kKxUIPanelWidgetID);
        InterfacePtr<IKxUIMain> service(CreateObject2<IKxUIMain>(kKxUIMainBoss));
        // The design is written last in this chain, so only once the palette and the service are
        // there.
        if (panel == nullptr || service == nullptr ||
            !WriteDesign((designs / "Design 0.inds").string()))
        {
            std::printf("the palette or the design could not be made\n");
            return 1;
        }
        WritePrefs(designs.string() + "/");
        service->RedrawPalette();
        PMString list;
        for (int i = 0; i < kDesigns; ++i)
        {
            // "Design 0.inds" is already there from WriteDesign, and copy_file throws when the
            // target exists, so the first round only adds its list entry.
            if (i > 0)
                fs::copy_file(designs / "Design 0.inds",
                              designs / ("Design " + std::to_string(i) + ".inds"));
            list.Append(("Design " + std::to_string(i) + "\r").c_str());
        }
        std::printf("%d item designs of %ju bytes each\n", kDesigns,
                    std::uintmax_t(fs::file_size(designs / "Design 0.inds")));
        IControlView* tree = panel->FindWidget(kKxUIListWidgetID, 9999);
        InterfacePtr<ITreeViewMgr> rows(tree, UseDefaultIID());
        // Set once before the runs, so that each fill is timed in the same row style.
        ChangePaletteRows("Norm");

        std::vector<double> fills, draws, totals;
        for (int run = 0; run < 5; ++run)
        {
            CreateStringListData(PMString()); // new rows: no preview made yet
            // The clock starts after the list was emptied, so that work is not counted in the
            // fill.
            const auto start = Clock::now();
            CreateStringListData(list);
            const auto filled = Clock::now();
            int32 drawn = 0;
            // Goes by the rows the tree reports, not by kDesigns, so a list that came out short
            // shows in the count. A preview counts as drawn when its width is above zero.
            for (int32 row = 0; row < rows->GetNumRows(); ++row)
                drawn +=
                    kx::ui::DrawWidget(rows->GetRowWidget(row), kKxUIRowPreviewWidgetID).width > 0
                        ? 1
                        : 0;
            const auto end = Clock::now();
            // A shortfall does not stop the benchmark: the remaining runs and the figures still
            // follow, and the process ends with 1.
            if (drawn != kDesigns)
            {
                std::printf("only %d of %d previews drawn\n", drawn, kDesigns);
                status = 1;
            }
            fills.push_back(Milliseconds(filled - start));
            draws.push_back(Milliseconds(end - filled));
            // The total has its own list because medians do not add up: fills 1, 2, 9 and draws 9,
            // 1, 2 have medians of 2 each, but their totals 10, 3, 11 have the median 10.
            totals.push_back(Milliseconds(end - start));
        }
        const double total = Median(totals);
        std::printf("list of %d designs filled: %.1f ms, previews made and drawn: %.1f ms\n",
                    kDesigns, Median(fills), Median(draws));
        // Missing the target changes the printed word only, not the exit status.
        std::printf("filled and drawn (median of 5): %.1f ms (target 1000 ms) %s\n", total,
                    total < 1000 ? "ok" : "TOO SLOW");

        std::vector<double> redraws;
        for (int i = 0; i < 1000; ++i)
        {
            const auto start = Clock::now();
            // Row 0 was drawn in the runs above, so its preview is already made and only the
            // redraw is timed.
            kx::ui::DrawWidget(rows->GetRowWidget(0), kKxUIRowPreviewWidgetID);
            redraws.push_back(Milliseconds(Clock::now() - start));
        }
        const double redraw = Median(redraws);
        std::printf("cached preview redrawn (median of 1000): %.3f ms (target 5 ms) %s\n", redraw,
                    redraw < 5 ? "ok" : "TOO SLOW");
    }
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed leaves
    // the status as it is.
    fs::remove_all(folder, ignored);
    return status;
}
