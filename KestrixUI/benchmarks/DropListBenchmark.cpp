// Refreshing the palette's design-file lists from a design folder of 5,000 files (page files,
// catalogue files, item designs, calculation styles, templates and others): each list scanned
// and filled, then all of them at once as the palette service does it. Prints its figures; run
// by hand (bin/KxUIDropListBenchmark), never a test. Target: a full refresh in 0.5 s.
#include "IPanelControlData.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIMaintainDropList.h"
#include "objectmodel/Host.h"
#include "ui/UIDriver.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counts in double, so a scan of 250 microseconds shows as 0.25 instead of 0.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main()
{
    constexpr int kFiles = 5000;
    constexpr std::array<const char*, 8> kExtensions = {".dkp", ".dkc",  ".idms", ".inds",
                                                        ".dac", ".indd", ".jpg",  ".txt"};
    // The process id gives each run a folder of its own, so two runs do not mix their files.
    const fs::path folder =
        fs::temp_directory_path() / ("kxui-bench-" + std::to_string(::getpid()));
    const fs::path designs = folder / "designs";
    fs::create_directories(designs);
    // The extensions are dealt out in turn, 5000 / 8 = 625 files of each. Each temporary stream
    // closes at the end of its statement, so the files are not held open together.
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(designs /
                      ("Design " + std::to_string(i) + kExtensions[i % kExtensions.size()]))
            << "x";
    std::printf("design folder: %d files\n", kFiles);

    {
        // The host lives in this block so that it is gone before its user folder is deleted.
        kx::Host host(kx::HostOptions{{KXUI_PLUGINS_DIR}, folder / "user"});
        kx::ui::ShowPanel(kKxUIPanelWidgetID);
        InterfacePtr<IPanelControlData> panel = kx::ui::QueryPanel(kKxUIPanelWidgetID);
        if (panel == nullptr)
        {
            std::printf("the palette could not be shown\n");
            return 1;
        }
        const PMString path(designs.string() + "/");
        // Widget id and printed label; both loops below refresh the lists in this order.
        const std::array<std::pair<int32, const char*>, 5> lists = {{{0xAFE02, "item designs"},
                                                                     {0xAFE18, "page designs"},
                                                                     {0xAFE3A, "page queue"},
                                                                     {0xAFEA4, "calculation"},
                                                                     {0xAFE23, "templates"}}};
        // These figures show which list costs the most; they are printed without being held
        // against the target.
        for (const auto& [widget, name] : lists)
        {
            const auto start = Clock::now();
            MaintainAnyDropLists(path, widget, PMString("Design 4999.dkp"), panel);
            std::printf("%-13s scan and fill: %7.1f ms\n", name,
                        Milliseconds(Clock::now() - start));
        }
        constexpr int kRounds = 10;
        const auto start = Clock::now();
        // A round fills all five lists, so the time divided by kRounds is one whole refresh, not
        // one list: 3000 ms in 10 rounds are 300 ms each.
        for (int round = 0; round < kRounds; ++round)
            for (const auto& [widget, name] : lists)
                MaintainAnyDropLists(path, widget, PMString(), panel);
        const double each = Milliseconds(Clock::now() - start) / kRounds;
        // A slow result is only printed: the program still returns 0.
        std::printf("full refresh of the five lists: %.1f ms (target 500 ms) %s\n", each,
                    each <= 500 ? "ok" : "TOO SLOW");
    }
    std::error_code ignored;
    // Does not throw when something in the folder cannot be deleted.
    fs::remove_all(folder, ignored);
    return 0;
}
