// Reading and splitting large table files, as a file base does on every request, with the
// allocator the host runs with. Prints, in one run, the median of repetitions warm (the same
// process again) and in a fresh process each time, the peak memory of a fresh process, and the
// ratios to python3's csv module and `wc -l` reading the same file (runs alternate).
// Usage: DorvelTextBenchmark [repetitions]   (built, run by hand, never a test)
#include "BenchmarkRuns.h"
#include "TableReadSplit.h"
#include "DorvelFileHandlers.h"
#include "DorvelTableText.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"

#include <cstring>
#include <iostream>

namespace
{
using bench::ChildRun;
using bench::Median;

// The whole-text functions: the file in one host string, a host string per line and per field.
std::size_t ReadAndSplitWholeText(const std::string& path)
{
    WideString text;
    ReadMixedFile(PMString(path), text);
    PMString delimiter("\t");
    const std::u16string& units = text.GetUTF16String();
    // Only the first line decides the delimiter. Without a CR, find gives npos and substr takes
    // the whole text.
    const char16_t d = DorvelTable::TableDelimiter(std::u16string_view(units).substr(0, units.find(u'\r')));
    // GetUnicodeItem below splits at TAB, so a text with another delimiter goes through
    // UnicodeImportHandling first.
    if (d != u'\t')
        UnicodeImportHandling(text, PMString(std::u16string(1, d)));
    std::vector<WideString> lines;
    CreateLineArray(text, lines);
    std::size_t count = 0;
    WideString field;
    for (const WideString& line : lines)
        for (int32 n = 1; n <= 6; ++n)
        {
            // Each call gets the whole line and a field number from 1 to 6, for the six columns
            // the test tables are written with.
            GetUnicodeItem(field, line, u'\t', n);
            // The 1 counts the value itself, so an empty field still adds to the result, as in
            // bench::ReadAndSplit.
            count += 1 + std::size_t(field.CharCount());
        }
    return count;
}

// An 8-bit line list walked by its index, each line from its own start.
std::size_t FastLineWalk(const std::string& path)
{
    PMString text;
    DorvelReadFileFast(PMString(path), text);
    const PMString index = myCreateFastLookup(text, PlatformChar('\r'));
    // The line at offset 0 is read here; the loop then reads one line for each entry of the index.
    std::size_t total = std::size_t(myGetFastLine(text, PlatformChar('\r'), 0).CharCount());
    for (int32 at = 0; at < index.CharCount();)
    {
        const PMString entry = myGetFastLine(index, PlatformChar('\r'), at);
        // An index entry is the decimal text of an offset into text, where myGetFastLine starts
        // reading.
        total += std::size_t(myGetFastLine(text, PlatformChar('\r'), entry.GetAsNumber()).CharCount());
        // Steps over the entry and the CR after it: the entry "120" at 0 puts the next one at 4.
        // The 1 also moves the walk on past an empty entry.
        at += entry.CharCount() + 1;
    }
    return total;
}

// Both the warm runs in Measure and the "--once" child come through here, so a work name means the
// same code in both.
std::size_t RunWork(const std::string& work, const std::string& path)
{
    if (work == "views")
        return bench::ReadAndSplit(path);
    if (work == "whole")
        return ReadAndSplitWholeText(path);
    // Any name but "views" and "whole" ends here, "walk" and a mistyped name alike.
    return FastLineWalk(path);
}

// Medians in seconds and MB. Measure fills the fields by position, so their order here must match
// its return statement.
struct Result
{
    double warmSeconds = 0, freshSeconds = 0, freshCpu = 0, freshPeakMB = 0, freshBaseMB = 0,
           pythonSeconds = 0, pythonCpu = 0, pythonPeakMB = 0, wcSeconds = 0;
};

// Each repetition runs the work warm, then in a fresh process, then the anchors if asked for, so a
// change in the machine's load during the run tends to touch all of them.
Result Measure(const std::string& work, const std::filesystem::path& file, char delimiter,
               int repetitions, bool anchors)
{
    std::vector<double> warm, fresh, freshCpu, peak, base, python, pythonCpu, pythonPeak, wc;
    // This run is not timed. Storing each count in a volatile gives the work a result the compiler
    // has to keep.
    volatile std::size_t sink = RunWork(work, file.string()); // first touch of the file's pages
    for (int r = 0; r < repetitions; ++r)
    {
        warm.push_back(bench::SecondsOf([&] { sink = RunWork(work, file.string()); }));
        // FreshRun puts the program's path and "--once" before these two arguments, which makes
        // the argc of 4 that main looks for.
        const ChildRun once = bench::FreshRun({work, file.string()});
        fresh.push_back(once.seconds);
        freshCpu.push_back(once.cpuSeconds);
        peak.push_back(once.peakMB);
        base.push_back(once.baselineMB);
        // Without anchors their lists stay empty and Median gives 0 for them. Print must then get
        // anchors as false too, since it divides by these medians.
        if (!anchors)
            continue;
        const ChildRun py = bench::PythonCsv(file, delimiter);
        python.push_back(py.seconds);
        pythonCpu.push_back(py.cpuSeconds);
        pythonPeak.push_back(py.peakMB);
        wc.push_back(bench::WcLines(file).seconds);
    }
    (void)sink;
    return {Median(warm),   Median(fresh),     Median(freshCpu),   Median(peak), Median(base),
            Median(python), Median(pythonCpu), Median(pythonPeak), Median(wc)};
}

void Print(const char* what, const std::filesystem::path& file, const Result& r, bool anchors)
{
    // Counted in units of 2^20 bytes, like the peak figures, so that the ratios of memory to file
    // size hold.
    const double mb = bench::MB(std::filesystem::file_size(file));
    // For a 50 MB file, a peak of 160 MB with 10 MB resident before the work prints 3.20x and
    // 3.00x beyond.
    std::printf("%-42s %3.0f MB: warm %6.1f MB/s; fresh %6.1f MB/s (processor %6.1f MB/s), "
                "peak %5.1f MB = %.2fx file (%.2fx beyond the process's %.1f MB before)\n",
                what, mb, mb / r.warmSeconds, mb / r.freshSeconds, mb / r.freshCpu, r.freshPeakMB,
                r.freshPeakMB / mb, (r.freshPeakMB - r.freshBaseMB) / mb, r.freshBaseMB);
    if (!anchors)
        return;
    // Ratios are the anchor's time over ours, so above 1 means ours is faster: 2 s against 0.5 s
    // gives 4.0x. The wc time covers its whole process, while ours covers only the work inside the
    // child.
    std::printf("%-42s python3 csv %5.1f MB/s (processor %5.1f), peak %4.1f MB: ours %.1fx warm, "
                "%.1fx fresh, %.1fx processor; wc -l %6.1f MB/s (whole process): ours %.2fx\n",
                "", mb / r.pythonSeconds, mb / r.pythonCpu, r.pythonPeakMB,
                r.pythonSeconds / r.warmSeconds, r.pythonSeconds / r.freshSeconds,
                r.pythonCpu / r.freshCpu, mb / r.wcSeconds, r.wcSeconds / r.freshSeconds);
}
} // namespace

int main(int argc, char** argv)
{
    // The child's side of FreshRun. It must come before the benchmark proper, or every child would
    // start children of its own, and it prints nothing but the report, whose first four numbers
    // FreshRun parses.
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0)
    {
        bench::OnceReport([&] { return RunWork(argv[2], argv[3]); });
        return 0;
    }
    // atoi gives 0 for text that is no number, which max raises to 1, so the medians have at least
    // one run behind them.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr std::size_t k50MB = 50u << 20, k10MB = 10u << 20;
    // The tables are made before any timing, and a file of sufficient size left in the temporary
    // folder by an earlier run is used again.
    const auto tab50 = bench::TableFile('\t', k50MB), tab10 = bench::TableFile('\t', k10MB);
    const auto semicolon50 = bench::TableFile(';', k50MB), comma50 = bench::TableFile(',', k50MB);

    std::printf("DorvelCommon table files: median of %d repetitions; warm = the same process "
                "again, fresh = a new process each run (its work timed inside it, its peak "
                "resident memory whole); default allocator. Anchors run alternately with ours.\n",
                repetitions);
    const Result tab = Measure("views", tab50, '\t', repetitions, true);
    Print("read + split TAB, view reader", tab50, tab, true);
    const Result semicolon = Measure("views", semicolon50, ';', repetitions, true);
    Print("read + split quoted semicolon, view reader", semicolon50, semicolon, true);
    const Result comma = Measure("views", comma50, ',', repetitions, true);
    Print("read + split quoted comma, view reader", comma50, comma, true);

    const Result tab10r = Measure("views", tab10, '\t', repetitions, false);
    Print("read + split TAB 10 MB, view reader", tab10, tab10r, false);
    // The size ratio, about 5, is the yardstick for the growth line: time and peak ratios near it
    // mean linear growth.
    const double size = double(std::filesystem::file_size(tab50)) / double(std::filesystem::file_size(tab10));
    std::printf("%-44s %.2fx time fresh (%.2fx warm), %.2fx peak for %.2fx size\n",
                "growth 10 -> 50 MB, view reader", tab.freshSeconds / tab10r.freshSeconds,
                tab.warmSeconds / tab10r.warmSeconds, tab.freshPeakMB / tab10r.freshPeakMB, size);

    // The slower functions get half the repetitions but at least one: 5 gives 2, and 1 still gives
    // 1.
    const int slow = std::max(1, repetitions / 2);
    Print("read + split TAB, whole-text functions", tab50, Measure("whole", tab50, '\t', slow, false),
          false);
    Print("8-bit line list walk (DorvelReadFileFast)", tab50, Measure("walk", tab50, '\t', slow, false),
          false);
    return 0;
}
