// One update pass over a large file base: 20,000 record fetches by key from a 100,000-row
// (about 10 MB) TSV file, through the gateway as the update passes call it. Prints its figures;
// run by hand (bin/KXSQLFileBaseBenchmark), never a test. Target: the whole pass in 0.5 s.
#include "KXSQLGetSetPrefs.h"
#include "objectmodel/Host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Seven digits with leading zeros: row 42 gives "K0000042". The rows written and the keys fetched
// both come from here, so they match.
std::string Key(int row)
{
    char key[16];
    std::snprintf(key, sizeof key, "K%07d", row);
    return key;
}

} // namespace

int main()
{
    constexpr int kRows = 100000, kFetches = 20000;
    // The process id in the name keeps two runs at once out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("kxsql-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "base.txt";
    {
        // The inner block closes the stream, so the file is complete before its size is taken and
        // the gateway reads it.
        std::ofstream out(file, std::ios::binary);
        out << "Code\tName\tPrice\tDescription\tChanged\r";
        for (int row = 0; row < kRows; ++row)
            out << Key(row) << "\tArticle " << row << "\t" << (row % 997) << ".50\t"
                << "A line of description text for the catalogue, item " << row
                << "\t2024-01-02 03:04:05\r";
    }
    std::printf("file base: %d rows, %.1f MB\n", kRows, double(fs::file_size(file)) / 1e6);

    // Counts the fetches after the first only, so a full pass ends at 19,999.
    int found = 0;
    {
        kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
        // Counted from 1 between semicolons, the key field is entry 7, the connection type entry
        // 10 and the path entry 12.
        const std::string settings = ";;;;;;Code;;;File;;" + file.string() + ";;;;;;;;;;;";
        // A fixed seed draws the same keys on each run, which keeps the figures comparable.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> rows(0, kRows - 1);

        const auto start = Clock::now();
        WideString record, header;
        GetSpecificRecordWithDBInfo(record, header, Key(rows(random)).c_str(), "Quillmark",
                                    settings.c_str(), WideString());
        const auto loaded = Clock::now();
        for (int i = 1; i < kFetches; ++i)
        {
            // Without this, a fetch that left the record untouched would count the previous one as
            // found.
            record.clear();
            GetSpecificRecordWithDBInfo(record, header, Key(rows(random)).c_str(), "Quillmark",
                                        settings.c_str(), WideString());
            found += record.empty() ? 0 : 1;
        }
        // Called before the end is taken, so its cost falls within the pass.
        DeleteArray();
        const auto end = Clock::now();
        std::printf("first fetch (reads and indexes the file): %.3f s\n", Seconds(loaded - start));
        std::printf("%d further fetches: %.3f s (%.2f us each)\n", kFetches - 1,
                    Seconds(end - loaded), Seconds(end - loaded) * 1e6 / (kFetches - 1));
        std::printf("whole pass: %.3f s (target 0.5 s); records found: %d of %d\n",
                    Seconds(end - start), found + 1, kFetches);
    }
    fs::remove_all(folder);
    // The exit code depends on the records found, not on the time target.
    return found == kFetches - 1 ? 0 : 1;
}
