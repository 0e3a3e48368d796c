// Showing the settings dialog over a project settings file of many base settings (1,000 and
// 4,000): the file is read, the list sorted and the drop-down filled. Prints each time and the
// growth for four times the settings (linear: about 4); run by hand
// (bin/QMSEDialogBenchmark [settings...]), never a test.
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IQMSERemote.h"
#include "IStringListControlData.h"
#include "CreateObject.h"
#include "InterfacePtr.h"
#include "QMSEID.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

#include "DorvelFilenameHandlers.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds a whole preferences file in memory: a UTF-8 byte order mark, CR line ends, a header that
// selects "Setting 0", then one record for each setting.
std::string SettingsFile(int settings)
{
    std::string text = "\xEF\xBB\xBF<?xml>\r<SelectedBase>Setting 0</SelectedBase>\r"
                       "<SyncPrefs>kFalse</SyncPrefs>\r";
    // With 3 settings the records come as "Setting 2", "Setting 1", "Setting 0", so the list
    // arrives in reverse and the selected setting is the last record in the file.
    for (int i = settings - 1; i >= 0; --i) // sorted by the dialog
        text += "<BaseSettings>\r<BaseSettingName>Setting " + std::to_string(i) +
                "</BaseSettingName>\r<IPNumber>127.0.0.1</IPNumber>\r<PortNumber>3306"
                "</PortNumber>\r<SelectedConnection>File</SelectedConnection>\r<FileBase>"
                "</FileBase>\r<ImagePath>/images/" +
                std::to_string(i) + "/</ImagePath>\r</BaseSettings>\r\r";
    return text;
}

// Milliseconds to show the dialog over a file of that many settings (the best of three).
double ShowMilliseconds(int settings, int& listed)
{
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the dialog reads it. Binary mode keeps the CR line ends as written.
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << SettingsFile(settings);
    double best = 0;
    for (int run = 0; run < 3; ++run)
    {
        // Must be in place before ShowPrefsDialog is called: it answers the dialog from inside
        // that call, counts the entries and presses Cancel. Its work is therefore part of the
        // measured time.
        kx::ScopedDialogResponder responder(
            [&](IDialog& dialog)
            {
                // Reset on each run, so a missing widget or interface reports 0 rather than the
                // count of the run before.
                listed = 0;
                if (auto* list = kx::ui::FindWidget(dialog.GetDialogPanel(), kQMSESettingWidgetID))
                    if (InterfacePtr<IStringListControlData> entries(list, IID_ISTRINGLISTCONTROLDATA);
                        entries != nullptr)
                        listed = entries->Length();
                kx::ui::PressCancel(dialog);
            });
        InterfacePtr<IQMSERemote> remote(
            CreateObject2<IQMSERemote>(ClassID(0x102C0A), PMIID(0x102C00)));
        // A steady clock never yields a negative duration, so -1 cannot be mistaken for a
        // measurement; main tests for it.
        if (remote == nullptr)
            return -1;
        const auto start = Clock::now();
        remote->ShowPrefsDialog(PMString("Kestrix Suite"));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        kx::ui::ForgetClosedDialogs();
        // The first run must set best outright, because its initial 0 would win every later
        // std::min.
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // Sizes given on the command line replace the two default ones and run in the order given.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 4000};
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    const fs::path folder =
        fs::temp_directory_path() / ("qmse-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The block ends the host's life before remove_all deletes the folder that the host was given
    // for its user data.
    int status = 0;
    {
        kx::Host host(kx::HostOptions{{QMSE_PLUGINS_DIR}, folder / "user"});
        double previous = 0;
        int previousSize = 0;
        for (int size : sizes)
        {
            int listed = 0;
            const double ms = ShowMilliseconds(size, listed);
            // Leaves the loop instead of returning, so the temporary folder is still removed and
            // the exit status becomes 1.
            if (ms < 0)
            {
                std::printf("the settings dialog is not installed\n");
                status = 1;
                break;
            }
            std::printf("%6d settings: dialog shown in %9.1f ms (%d entries listed)", size, ms,
                        listed);
            // Growth is measured against the size just before, not the first one. If 1,000
            // settings took 20 ms and 4,000 took 84 ms, the second line ends with "x4.20 for x4.0
            // settings".
            if (previous > 0)
                std::printf(", x%.2f for x%.1f settings", ms / previous,
                            double(size) / previousSize);
            std::printf("\n");
            previous = ms;
            previousSize = size;
        }
    }
    fs::remove_all(folder);
    return status;
}
