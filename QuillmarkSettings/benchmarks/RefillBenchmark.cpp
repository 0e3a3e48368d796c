// Refilling the settings dialog from a MySQL setting (database, table and column lists, each on
// a fresh connection to a private MariaDB server): the median of 50 refills. Run by hand
// (bin/QMSERefillBenchmark); prints figures, asserts nothing.
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "IDialog.h"
#include "IQMSERemote.h"
#include "MariaDBServer.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

// Opens the dialog once and times 50 refills inside its responder, so starting the server and the
// host and opening the dialog stay out of the figures. Returns 1 when the server, the remote
// object or the refills fail.
int main()
{
    namespace fs = std::filesystem;
    // Declared before the host's block, so the server outlives the host and every connection the
    // dialog makes.
    kxco::test::MariaDBServer server;
    if (!server.Ok())
    {
        std::fprintf(stderr, "no MariaDB server: %s\n", server.Problem().c_str());
        return 1;
    }
    const fs::path user = fs::temp_directory_path() / ("qmse-bench-" + std::to_string(::getpid()));
    std::vector<fs::path> plugins;
    plugins.emplace_back(QMSE_PLUGINS_DIR);
    // Set inside the block and returned after it, so that the host is gone before its user folder
    // is removed.
    int result = 0;
    {
        kx::Host host{kx::HostOptions{plugins, user}};
        // The port is read from the running server, and the record is written before the dialog
        // opens. "&apos;" is the XML form of an apostrophe, so the password read back holds a
        // quote as well as braces.
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>M</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r"
               "<BaseSettings>\r<BaseSettingName>M</BaseSettingName>\r<IPNumber>127.0.0.1"
               "</IPNumber>\r<PortNumber>"
            << server.Port()
            << "</PortNumber>\r<User>kx</User>\r<Password>pa&apos;ss}w{rd</Password>\r"
               "<Database>kxtest</Database>\r<Datatable>products</Datatable>\r<DataID>ID</DataID>\r"
               "<SelectedConnection>mySQL</SelectedConnection>\r</BaseSettings>\r";
        std::vector<double> times;
        // Runs within ShowPrefsDialog further down, so times is filled by the moment that call
        // returns.
        kx::ScopedDialogResponder responder(
            [&](IDialog& dialog)
            {
                for (int i = 0; i < 50; ++i)
                {
                    const auto start = std::chrono::steady_clock::now();
                    // Choosing the connection type refills the dialog from the setting.
                    kx::ui::ChooseEntry(dialog.GetDialogPanel(), kQMSEConnectionWidgetID, "mySQL");
                    // The clock is read right after ChooseEntry returns, so a sample covers one
                    // complete refill and not the growth of the vector.
                    times.push_back(std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
                }
                kx::ui::PressCancel(dialog);
            });
        InterfacePtr<IQMSERemote> remote(CreateObject2<IQMSERemote>(kQMSERemoteBoss));
        if (remote == nullptr)
            result = 1;
        else
            remote->ShowPrefsDialog("Kestrix Suite");
        // An empty vector means the responder never got a dialog. An alert means that something in
        // the dialog went wrong, so the figures would not describe three answered requests and are
        // not printed.
        if (times.empty() || !kx::RecordedAlerts().empty())
        {
            std::fprintf(stderr, "the refills did not run cleanly\n");
            result = 1;
        }
        else
        {
            // Sorting puts the minimum first and the maximum last. With 50 samples the median is
            // times[25], the upper of the two middle values.
            std::sort(times.begin(), times.end());
            std::printf("refill of a mySQL setting (3 requests): median %.2f ms, min %.2f ms, "
                        "max %.2f ms over %zu runs (target: under 100 ms)\n",
                        times[times.size() / 2], times.front(), times.back(), times.size());
        }
    }
    // With an error code remove_all reports failure without throwing, so a folder that cannot be
    // deleted does not change the result.
    std::error_code ignored;
    fs::remove_all(user, ignored);
    return result;
}
