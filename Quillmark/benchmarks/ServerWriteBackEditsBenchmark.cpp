// The write-back of 40 edits to a private MariaDB server reached directly (a local server), in
// catalogues of 40 and 2,000 records (five linked text frames each): the commands the server was
// sent (its general log) and the time, the two sizes run in pairs whose order alternates. The
// cost grows with the edits, not the catalogue (target: the same commands at both sizes, and the
// median of the pairs' ratios of 2,000 records over 40 at most x2). Prints its figures; run by
// hand (bin/KXSQLServerWriteBackEditsBenchmark [rounds [edits [records...]]]), never a test.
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
    const int edits = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    std::vector<int> sizes;
    for (int a = 3; a < argc; ++a)
        sizes.push_back(std::max(1, std::atoi(argv[a])));
    if (sizes.size() < 2)
        sizes = {40, 2000};
    MariaDBServer server;
    if (!server.Ok())
    {
        std::printf("MariaDB not started: %s\n", server.Problem().c_str());
        return 1;
    }
    const fs::path user =
        fs::temp_directory_path() / ("kxsql-server-edits-" + std::to_string(::getpid()));
    fs::create_directories(user);
    kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, user});
    WriteProjectSettings(server.Port());
    const std::vector<std::vector<EditRun>> runs =
        Rounds(server, sizes, edits, server.Port(), rounds);
    fs::remove_all(user);
    if (runs.empty())
    {
        std::printf("the table was not made: %s\n", server.Problem().c_str());
        return 1;
    }
    for (std::size_t s = 0; s < sizes.size(); ++s)
    {
        std::printf("%d records (%d linked frames), %d edits: %ld commands to the server, "
                    "%.3f s (median of %d; rounds:",
                    sizes[s], sizes[s] * 5, edits, runs[s].back().commands,
                    Median(Seconds(runs[s])), rounds);
        for (const EditRun& run : runs[s])
            std::printf(" %.3f", run.seconds);
        std::printf(")\n");
    }
    bool met = true;
    for (std::size_t s = 1; s < sizes.size(); ++s)
    {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(runs[s][r].seconds / std::max(1e-9, runs.front()[r].seconds));
        const double ratio = Median(ratios);
        std::printf("%d records against %d: x%.2f (median of the pairs' ratios)\n", sizes[s],
                    sizes.front(), ratio);
        met = met && runs[s].back().commands == runs.front().back().commands && ratio <= 2;
    }
    std::printf("%s\n", met ? "target met: the same commands, and at most twice the time"
                            : "target missed");
    return met ? 0 : 1;
}
