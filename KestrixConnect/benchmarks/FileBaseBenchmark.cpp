// Speed and memory of the file base through the connector's own functions, against python3's
// csv module reading and splitting the same file (runs alternate): the table read and split
// into every value (the reader the fetches use, then each line and field as a view), at 10 and
// 50 MB to show the growth, and a record loop with a condition on 50 MB; GetFileData alone,
// which splits nothing, against `wc -l`, which splits nothing either; one record by key and the
// grouped loop on a 100,000-row table. Medians of repetitions, warm (the same process again)
// and in a fresh process each run, with the fresh process's peak memory; the ratios to the
// anchors are medians of pairs run back to back, the order alternating. Target for read and
// split: 200 MB/s, with `wc -l` on the same file as the floor.
// Usage: KXCOFileBaseBenchmark [repetitions]   (built, run by hand, never a test)
#include "BenchmarkRuns.h"
#include "TableReadSplit.h"
#include "DorvelTableText.h"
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
    if (work == "split")
        return bench::ReadAndSplit(path);
    WideString answer;
    if (work == "data")
        GetFileData(PMString(path), answer);
    else if (work == "loop")
        fetchRecordLoopFile(PMString(path), "where Group = 'Group 3'", answer, "ID");
    else if (work == "key")
        fetchSpecificRecordFile(PMString(path), "ID", "100000", WideString(), answer);
    else
        fetchRecordGroupLoopFile(PMString(path), "", answer, "Group", "[Name]", WideString(), "ID");
    return std::size_t(answer.CharCount());
}

// What a row is compared with; python3's csv reads and splits every row, `wc -l` reads and
// counts lines and splits nothing (the floor of any read).
enum Anchor : unsigned
{
    None = 0,
    PythonCsv = 1,
    WcLines = 2,
};

// One repetition's runs; ours (fresh) and each anchor run back to back, the order alternating,
// so that a loaded machine disturbs each pair alike.
struct Repetition
{
    ChildRun ours, python, wc;
};

Repetition RunPair(const std::string& work, const std::filesystem::path& file, char delimiter,
                   unsigned anchors, bool oursFirst)
{
    Repetition r;
    const auto ours = [&] { r.ours = bench::FreshRun({work, file.string()}); };
    if (oursFirst)
        ours();
    if (anchors & PythonCsv)
        r.python = bench::PythonCsv(file, delimiter);
    if (anchors & WcLines)
        r.wc = bench::WcLines(file);
    if (!oursFirst)
        ours();
    return r;
}

void Report(const char* what, const std::string& work, const std::filesystem::path& file,
            char delimiter, int repetitions, unsigned anchors, double targetMBs = 0)
{
    std::vector<double> warm, fresh, cpu, peak, python, pythonCpu, pythonPeak, wc, pythonRatio,
        wcRatio;
    volatile std::size_t sink = RunWork(work, file.string());
    for (int i = 0; i < repetitions; ++i)
    {
        warm.push_back(bench::SecondsOf([&] { sink = RunWork(work, file.string()); }));
        const Repetition r = RunPair(work, file, delimiter, anchors, i % 2 == 0);
        fresh.push_back(r.ours.seconds);
        cpu.push_back(r.ours.cpuSeconds);
        peak.push_back(r.ours.peakMB);
        if (anchors & PythonCsv)
        {
            python.push_back(r.python.seconds);
            pythonCpu.push_back(r.python.cpuSeconds);
            pythonPeak.push_back(r.python.peakMB);
            pythonRatio.push_back(r.python.seconds / r.ours.seconds);
        }
        if (anchors & WcLines)
        {
            wc.push_back(r.wc.seconds);
            wcRatio.push_back(r.wc.seconds / r.ours.seconds);
        }
    }
    (void)sink;
    const double mb = bench::MB(std::filesystem::file_size(file));
    std::printf("%-40s %3.0f MB: warm %6.1f ms = %6.1f MB/s; fresh %6.1f MB/s (processor %6.1f "
                "MB/s), peak %5.1f MB = %.2fx file\n",
                what, mb, Median(warm) * 1000, mb / Median(warm), mb / Median(fresh),
                mb / Median(cpu), Median(peak), Median(peak) / mb);
    if (targetMBs > 0)
        std::printf("%-40s target %.0f MB/s (fresh): %.2fx of it, %s\n", "", targetMBs,
                    mb / Median(fresh) / targetMBs,
                    mb / Median(fresh) >= targetMBs ? "met" : "NOT met");
    if (anchors & PythonCsv)
        std::printf("%-40s python3 csv %5.1f MB/s (processor %5.1f), peak %5.1f MB: ours %.1fx "
                    "warm, %.1fx fresh (median of pairs), %.1fx processor; at least 1x: %s\n",
                    "", mb / Median(python), mb / Median(pythonCpu), Median(pythonPeak),
                    Median(python) / Median(warm), Median(pythonRatio),
                    Median(pythonCpu) / Median(cpu), Median(pythonRatio) >= 1 ? "met" : "NOT met");
    if (anchors & WcLines)
        std::printf("%-40s wc -l (the floor) %6.1f MB/s (whole process): ours %.2fx of its speed "
                    "fresh (median of pairs)\n",
                    "", mb / Median(wc), Median(wcRatio));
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
    constexpr double kTargetMBs = 200;
    Report("read + split, TAB", "split", tab10, '\t', repetitions, PythonCsv | WcLines, kTargetMBs);
    Report("read + split, TAB", "split", tab50, '\t', repetitions, PythonCsv | WcLines, kTargetMBs);
    Report("read + split, quoted semicolon", "split", semicolon50, ';', repetitions,
           PythonCsv);
    Report("GetFileData alone, TAB", "data", tab50, '\t', repetitions, WcLines);
    Report("record loop with a condition, TAB", "loop", tab50, '\t', repetitions,
           PythonCsv);
    Report("one record by key, 100,000 rows", "key", HundredThousandRows(), '\t', repetitions,
           None);
    Report("grouped loop, 100,000 rows", "group", HundredThousandRows(), '\t', repetitions,
           None);
    return 0;
}
