// The write-back of one edit to a private MariaDB server reached through a link that delays every
// answer (the test proxy, 5 ms by default), in catalogues of 40 and 400 records (five linked text
// frames each): the commands the server was sent (its general log) and the time, in alternating
// rounds. One edit costs a few commands whatever the number of records (target: the same count
// at both sizes, the time of 400 records at most x1.5 that of 40). Prints its figures; run by hand
// (bin/KXSQLServerWriteBackBenchmark [rounds [delay-ms [records...]]]), never a test.
#include "DorvelFilenameHandlers.h"
#include "FaultyLinkProxy.h"
#include "ServerWriteBackDocument.h"
#include "objectmodel/Host.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kxsql::bench;

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int delay = argc > 2 ? std::max(0, std::atoi(argv[2])) : 5;
    std::vector<int> sizes;
    for (int a = 3; a < argc; ++a)
        sizes.push_back(std::max(1, std::atoi(argv[a])));
    if (sizes.empty())
        sizes = {40, 400};
    MariaDBServer server;
    if (!server.Ok())
    {
        std::printf("MariaDB not started: %s\n", server.Problem().c_str());
        return 1;
    }
    kx::test::FaultyLinkProxy link(server.Port());
    link.Set(kx::test::LinkFault::Delay(std::size_t(delay)));
    const fs::path user =
        fs::temp_directory_path() / ("kxsql-server-writeback-" + std::to_string(::getpid()));
    fs::create_directories(user);
    kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, user});
    WriteProjectSettings(link.Port());
    const std::vector<std::vector<EditRun>> runs = Rounds(server, sizes, 1, link.Port(), rounds);
    if (runs.empty())
    {
        std::printf("the table was not made: %s\n", server.Problem().c_str());
        return 1;
    }
    bool met = true;
    for (std::size_t s = 0; s < sizes.size(); ++s)
    {
        std::printf("%d records (%d linked frames), one edit through a link of %d ms: %ld commands "
                    "to the server, %.3f s (median of %d)\n",
                    sizes[s], sizes[s] * 5, delay, runs[s].back().commands,
                    Median(Seconds(runs[s])), rounds);
        met = met && runs[s].back().commands == runs.front().back().commands &&
              Median(Seconds(runs[s])) <= 1.5 * Median(Seconds(runs.front()));
    }
    std::printf("%s\n", met ? "target met: the same commands and about the same time at every size"
                            : "target missed");
    fs::remove_all(user);
    return met ? 0 : 1;
}
