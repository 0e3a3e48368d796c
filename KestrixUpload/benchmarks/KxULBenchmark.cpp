// Speed of the two slow paths of an upload, run by hand (bin/KxULBenchmark), never a test:
// listing a workspace of 5,000 folders (target under 200 ms) and sending a 10 MB snippet to the
// loopback job server through the connector (target under 2 s). Medians of seven runs.
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "KXCOID.h"
#include "KxULFindClientGroups.h"
#include "objectmodel/Host.h"

#include "JobServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{

// Calls work the given number of times, which must be at least 1, and returns the middle time, so
// one slow first run does not shift the result.
template <typename Work> double MedianMilliseconds(Work work, int runs = 7)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With seven runs this is index 3, the fourth smallest; an even count would give the upper of
    // the two middle times.
    return times[times.size() / 2];
}

// 50 groups of 10 folders, each with a Jobs folder of 8 year folders: 5,000 folders listed
// (reserved "images" folders beside them are skipped).
int MakeWorkspace(const fs::path& root)
{
    // Counts along with the folders made: 10 "Sub" folders plus 1 per group give 550, so the last
    // loop adds 4,450 under "Extra" and the result is 5,001. The "images" and year folders are
    // made but not counted.
    int listed = 0;
    for (int g = 0; g < 50; ++g)
    {
        const fs::path group = root / ("Group" + std::to_string(g));
        for (int s = 0; s < 10; ++s)
        {
            fs::create_directories(group / ("Sub" + std::to_string(s)) / "images");
            ++listed;
        }
        for (int y = 0; y < 8; ++y)
            fs::create_directories(group / "Jobs" / std::to_string(2000 + y));
        fs::create_directories(group / "images" / "big");
        listed += 1;
    }
    // Top up with plain folders to 5,000 listed.
    for (int i = 0; listed < 5000; ++i, ++listed)
        fs::create_directories(root / "Extra" / ("F" + std::to_string(i)));
    return listed + 1; // "Extra" itself
}

} // namespace

int main()
{
    std::random_device seed;
    // The random suffix keeps runs apart, so one run does not list or delete the folders of
    // another.
    const fs::path folder = fs::temp_directory_path() / ("kxul-bench-" + std::to_string(seed()));
    fs::create_directories(folder / "user");
    fs::create_directories(folder / "server");
    kx::HostOptions options;
    // The environment variable wins over the plug-in folder fixed at build time.
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
        options.plugInFolders.emplace_back(plugins);
    else
        options.plugInFolders.emplace_back(KXUL_PLUGINS_DIR);
    options.userFolder = folder / "user";
    int status = 0;
    {
        // The inner block ends the host's life before the folder is removed. Locals go in reverse
        // order, so the connector is released first, then the job server, and the host last.
        kx::Host host(options);

        const int folders = MakeWorkspace(folder / "ws");
        PMString list;
        const PMString workspace((folder / "ws").string() + "/");
        const double listing = MedianMilliseconds(
            [&]
            {
                // The same list serves all runs, so it is emptied first; after the last run it
                // still holds the entries counted below.
                list.clear();
                FindClientGroupsFolders(list, workspace, PMString());
            });
        std::printf("workspace listing: %d folders, %d listed, median %.1f ms (target < 200 ms)\n",
                    folders, int(std::count(list.begin(), list.end(), UTF32TextChar('\r'))),
                    listing);

        std::string snippet(10 * 1000 * 1000, '\0');
        // The fixed seed gives the same letters A to Z on each run of the program, which keeps
        // timings comparable.
        std::mt19937 random(7);
        for (char& c : snippet)
            c = char('A' + random() % 26);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the first transfer reads it.
        std::ofstream(folder / "big.inds", std::ios::binary) << snippet;
        kx::test::JobServer server(folder / "server");
        InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        if (connector == nullptr || server.Port() == 0)
        {
            std::printf("upload: the connector or the job server is missing\n");
            status = 1;
        }
        else
        {
            bool allSent = true;
            const double upload = MedianMilliseconds(
                [&]
                {
                    // The error code is global: without this reset a failure in one run would also
                    // count against the next.
                    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
                    connector->SendUsingHttpPost(
                        "http://127.0.0.1/jobs.php?ClientGroup=G&JobTask=FileUpload", server.Port(),
                        PMString((folder / "big.inds").string()), "GROUPS/G/Jobs/", "big.inds");
                    // Once false it stays false, so a single failed transfer marks the printed
                    // median; the exit status does not change.
                    allSent = allSent && ErrorUtils::PMGetGlobalErrorCode() == kSuccess;
                });
            std::printf("upload of a 10 MB snippet to the loopback job server: median %.0f ms%s "
                        "(target < 2000 ms)\n",
                        upload, allSent ? "" : " (a transfer failed)");
        }
    }
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed leaves the status as it was.
    fs::remove_all(folder, ignored);
    return status;
}
