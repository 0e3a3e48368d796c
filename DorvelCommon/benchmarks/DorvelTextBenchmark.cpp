// Reading and splitting a 50 MB delimited table file, as a file base does on every request.
// Reports bytes per second (MB/s); the target is at least 200 MB/s on one core.
#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr size_t kFileBytes = 50u << 20;

// A UTF-8 table of about 50 MB with the given delimiter; comma and semicolon tables quote
// their values as the suite writes them.
const std::filesystem::path& TableFile(char delimiter)
{
    static std::filesystem::path paths[3];
    const int slot = delimiter == '\t' ? 0 : delimiter == ',' ? 1 : 2;
    std::filesystem::path& path = paths[slot];
    if (!path.empty())
        return path;
    path =
        std::filesystem::temp_directory_path() / ("dorvel-bench-" + std::to_string(slot) + ".txt");
    const bool quoted = delimiter != '\t';
    std::string text = "\xEF\xBB\xBFID,Name,Price,Description,Stock,Group\r";
    for (char& c : text)
        if (c == ',')
            c = delimiter;
    const std::string q = quoted ? "\"" : "";
    const std::string d = q + delimiter + q;
    for (size_t id = 1; text.size() < kFileBytes; ++id)
        text += q + std::to_string(id) + d + "Caf\xC3\xA9 item " + std::to_string(id % 977) + d +
                std::to_string(id % 100) + "." + std::to_string(id % 10) + "5" + d +
                "Stainless steel bolt, zinc plated, M" + std::to_string(id % 24) + d +
                std::to_string(id * 7 % 1000) + d + "Group " + std::to_string(id % 13) + q + "\r\n";
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

void Finish(benchmark::State& state, char delimiter)
{
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(TableFile(delimiter))));
}

void BM_ReadMixedFile(benchmark::State& state)
{
    const PMString path(TableFile('\t').string());
    for (auto _ : state)
    {
        WideString text;
        ReadMixedFile(path, text);
        benchmark::DoNotOptimize(text);
    }
    Finish(state, '\t');
}
BENCHMARK(BM_ReadMixedFile)->Unit(benchmark::kMillisecond);

// Read, split into lines, and take every field of every line.
void ReadAndSplit(benchmark::State& state, char delimiter)
{
    const PMString path(TableFile(delimiter).string());
    for (auto _ : state)
    {
        WideString text;
        ReadMixedFile(path, text);
        if (delimiter != '\t')
            UnicodeImportHandling(text, PMString(std::string(1, delimiter)));
        std::vector<WideString> lines;
        CreateLineArray(text, lines);
        int64_t fields = 0;
        WideString field;
        for (const WideString& line : lines)
            for (int32 n = 1; n <= 6; ++n)
            {
                GetUnicodeItem(field, line, u'\t', n);
                fields += field.CharCount();
            }
        benchmark::DoNotOptimize(fields);
    }
    Finish(state, delimiter);
}
void BM_ReadAndSplitTab(benchmark::State& state)
{
    ReadAndSplit(state, '\t');
}
void BM_ReadAndSplitComma(benchmark::State& state)
{
    ReadAndSplit(state, ',');
}
void BM_ReadAndSplitSemicolon(benchmark::State& state)
{
    ReadAndSplit(state, ';');
}
BENCHMARK(BM_ReadAndSplitTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplitComma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplitSemicolon)->Unit(benchmark::kMillisecond);

// A walk over a long 8-bit line list: index once, then each line from its own start, so the
// loop stays linear.
void BM_FastLineWalk(benchmark::State& state)
{
    PMString text;
    DorvelReadFileFast(PMString(TableFile('\t').string()), text);
    for (auto _ : state)
    {
        const PMString index = myCreateFastLookup(text, PlatformChar('\r'));
        int64_t total = myGetFastLine(text, PlatformChar('\r'), 0).CharCount();
        // The index is itself read entry by entry from each entry's own start.
        for (int32 at = 0; at < index.CharCount();)
        {
            const PMString entry = myGetFastLine(index, PlatformChar('\r'), at);
            total += myGetFastLine(text, PlatformChar('\r'), entry.GetAsNumber()).CharCount();
            at += entry.CharCount() + 1;
        }
        benchmark::DoNotOptimize(total);
    }
    Finish(state, '\t');
}
BENCHMARK(BM_FastLineWalk)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the process, as a long-running host does: otherwise every 100 MB
    // buffer is fresh pages from the kernel and the page faults, not the code, are measured.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
