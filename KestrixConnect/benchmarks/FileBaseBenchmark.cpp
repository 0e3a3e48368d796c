// Speed and memory of the file base through the connector's own functions: the whole table as
// a host string (GetFileData), a record loop with a condition, on 50 MB tables; one record by
// key and the grouped loop on a 100,000-row table. Medians of repetitions, warm (the same
// process again) and in a fresh process each run, against python3's csv module reading the
// same file (runs alternate).
// Usage: KXCOFileBaseBenchmark [repetitions]   (built, run by hand, never a test)
#include "BenchmarkRuns.h"
#include "FileBase.h"

#include <cstring>

namespace
{
using bench::ChildRun;
using bench::Median;

const std::filesystem::path& HundredThousandRows()
{
    static const std::filesystem::path path = []
    {
        const auto file = std::filesystem::temp_directory_path() / "kxco-bench-100000.txt";
        std::ofstream out(file, std::ios::binary);
        out << "ID\tName\tGroup\tPrice\n";
        for (int i = 1; i <= 100000; ++i)
            out << i << "\tItem " << i << "\tG" << (i / 7) << "\t" << (i % 1000) << ".50\n";
        return file;
    }();
    return path;
}

std::size_t RunWork(const std::string& work, const std::string& path)
{
    WideString answer;
    if (work == "data")
        GetFileData(PMString(path), answer);
    else if (work == "loop")
        fetchRecordLoopFile(PMString(path), "where Group = 'Group 3'", answer);
    else if (work == "key")
        fetchSpecificRecordFile(PMString(path), "ID", "100000", WideString(), answer);
    else
        fetchRecordGroupLoopFile(PMString(path), "", answer, "Group", "[Name]", WideString());
    return std::size_t(answer.CharCount());
}

void Report(const char* what, const std::string& work, const std::filesystem::path& file,
            char delimiter, int repetitions, bool anchor)
{
    std::vector<double> warm, fresh, cpu, peak, python, pythonCpu;
    volatile std::size_t sink = RunWork(work, file.string());
    for (int r = 0; r < repetitions; ++r)
    {
        warm.push_back(bench::SecondsOf([&] { sink = RunWork(work, file.string()); }));
        const ChildRun once = bench::FreshRun({work, file.string()});
        fresh.push_back(once.seconds);
        cpu.push_back(once.cpuSeconds);
        peak.push_back(once.peakMB);
        if (anchor)
        {
            const ChildRun py = bench::PythonCsv(file, delimiter);
            python.push_back(py.seconds);
            pythonCpu.push_back(py.cpuSeconds);
        }
    }
    (void)sink;
    const double mb = bench::MB(std::filesystem::file_size(file));
    std::printf("%-40s %3.0f MB: warm %6.1f ms = %6.1f MB/s; fresh %6.1f MB/s (processor %6.1f "
                "MB/s), peak %5.1f MB = %.2fx file\n",
                what, mb, Median(warm) * 1000, mb / Median(warm), mb / Median(fresh),
                mb / Median(cpu), Median(peak), Median(peak) / mb);
    if (anchor)
        std::printf("%-40s python3 csv %5.1f MB/s (processor %5.1f): ours %.1fx warm, %.1fx fresh, "
                    "%.1fx processor\n",
                    "", mb / Median(python), mb / Median(pythonCpu), Median(python) / Median(warm),
                    Median(python) / Median(fresh), Median(pythonCpu) / Median(cpu));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0)
    {
        bench::OnceReport([&] { return RunWork(argv[2], argv[3]); });
        return 0;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto tab50 = bench::TableFile('\t', 50u << 20), tab10 = bench::TableFile('\t', 10u << 20);
    const auto semicolon50 = bench::TableFile(';', 50u << 20);
    std::printf("File base through the connector: median of %d repetitions; warm = the same "
                "process again, fresh = a new process each run (work timed inside it, peak "
                "resident memory whole).\n",
                repetitions);
    Report("GetFileData, TAB", "data", tab50, '\t', repetitions, true);
    Report("GetFileData, TAB", "data", tab10, '\t', repetitions, false);
    Report("GetFileData, quoted semicolon", "data", semicolon50, ';', repetitions, true);
    Report("record loop with a condition, TAB", "loop", tab50, '\t', repetitions, true);
    Report("one record by key, 100,000 rows", "key", HundredThousandRows(), '\t', repetitions,
           false);
    Report("grouped loop, 100,000 rows", "group", HundredThousandRows(), '\t', repetitions, false);
    return 0;
}
