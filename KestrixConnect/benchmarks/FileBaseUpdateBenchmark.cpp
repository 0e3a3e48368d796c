// What an update of a large file base costs for many edits against one: the connector's update
// (UpdateFieldsFile, as the write-back's UpdateRecordFields makes it) of 40 edits of records
// spread over the whole table against one edit of a record in its middle, on TAB, comma and XML
// tables of 21 and 42 MB, each run in a fresh process, in pairs whose order alternates. Target:
// 40 edits at about the cost of one (the file is read, checked and written once for all of them).
// Prints the medians; run by hand (bin/KXCOFileBaseUpdateBenchmark [pairs [MB...]]), never a test.
#include "BenchmarkRuns.h"
#include "FileBase.h"
#include "KXCOWorkerThread.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kManyEdits = 40;

// The records of the benchmark's tables (bench::TableFile, bench::XMLTableFile).
std::size_t RecordsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    // A delimited table's header line; an XML table's declaration, <ROWS> and </ROWS>.
    return file.extension() == ".xml" ? lines - 3 : lines - 1;
}

// In a fresh process: edits of the Name of records spread over the table (one: the middle one).
std::size_t Update(const std::string& file, std::size_t records, int edits)
{
    const KXCOWorkerThreadScope worker; // no progress bar in a program without a person
    std::vector<KXCOFieldEdit> list;
    for (int e = 0; e < edits; ++e)
    {
        const std::size_t id =
            edits == 1 ? records / 2 : 1 + (records - 1) * std::size_t(e) / std::size_t(edits - 1);
        const std::string held = "Caf\xC3\xA9 item " + std::to_string(id % 977);
        list.push_back({PMString(std::to_string(id).c_str()), "Name", WideString(held.c_str()),
                        WideString((held + " edited").c_str())});
    }
    std::size_t written = 0;
    bench::OnceReport(
        [&]
        {
            UpdateFieldsFile("ID", PMString(file.c_str()), list);
            for (const KXCOFieldEdit& edit : list)
                written += edit.outcome == kKXCOWritten ? 1 : 0;
            return written;
        });
    return written == list.size() ? written : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--once") == 0)
        return Update(argv[3], std::size_t(std::atoll(argv[4])), std::atoi(argv[5])) > 0 ? 0 : 1;
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<std::size_t> sizes;
    for (int a = 2; a < argc; ++a)
        sizes.push_back(std::size_t(std::atoi(argv[a])) << 20);
    if (sizes.empty())
        sizes = {std::size_t(21) << 20, std::size_t(42) << 20};
    const fs::path work = fs::temp_directory_path() / ("kxco-update-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    bool met = true;
    for (const char* form : {"TAB", "comma", "XML"})
        for (const std::size_t size : sizes)
        {
            const bool xml = std::strcmp(form, "XML") == 0;
            const fs::path pristine = xml ? bench::XMLTableFile(size)
                                          : bench::TableFile(form[0] == 'T' ? '\t' : ',', size);
            const fs::path file = work / pristine.filename();
            const std::string records = std::to_string(RecordsOf(pristine));
            std::vector<double> ones, manys, ratios;
            for (int p = 0; p < pairs; ++p)
            {
                bench::ChildRun runs[2];
                for (int r = 0; r < 2; ++r)
                {
                    // The order alternates pair by pair; each run updates the pristine table.
                    const bool many = (r == 0) == (p % 2 == 0);
                    fs::copy_file(pristine, file, fs::copy_options::overwrite_existing);
                    runs[many ? 1 : 0] = bench::FreshRun(
                        {"update", file.string(), records, many ? std::to_string(kManyEdits) : "1"});
                }
                if (!runs[0].ok || !runs[1].ok)
                {
                    std::printf("a run failed:\n%s%s", runs[0].output.c_str(), runs[1].output.c_str());
                    fs::remove_all(work);
                    return 1;
                }
                ones.push_back(runs[0].seconds);
                manys.push_back(runs[1].seconds);
                ratios.push_back(runs[1].seconds / runs[0].seconds);
            }
            const double ratio = bench::Median(ratios);
            met = met && ratio <= 1.3;
            std::printf("%s file base %.0f MB: update of one edit %.2f s, of %d edits spread over "
                        "the table %.2f s: x%.2f (target about 1)\n",
                        form, bench::MB(fs::file_size(pristine)), bench::Median(ones), kManyEdits,
                        bench::Median(manys), ratio);
        }
    fs::remove_all(work);
    return met ? 0 : 1;
}
