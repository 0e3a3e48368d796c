// Speed of the file base on a 100,000-row table: one record by key (the last one) and the
// grouped loop over every record. Built, not run as a test.
#include "FileBase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const std::string& TablePath()
{
    static const std::string path = []
    {
        const std::string file =
            (std::filesystem::temp_directory_path() / "kxco-bench-100000.txt").string();
        std::ofstream out(file, std::ios::binary);
        out << "ID\tName\tGroup\tPrice\n";
        for (int i = 1; i <= 100000; ++i)
            out << i << "\tItem " << i << "\tG" << (i / 7) << "\t" << (i % 1000) << ".50\n";
        return file;
    }();
    return path;
}

void SpecificRecordByKey(benchmark::State& state)
{
    for (auto _ : state)
    {
        WideString record;
        fetchSpecificRecordFile(PMString(TablePath()), "ID", "100000", WideString(), record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(SpecificRecordByKey)->Unit(benchmark::kMillisecond);

void GroupedLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        WideString answer;
        fetchRecordGroupLoopFile(PMString(TablePath()), "", answer, "Group", "[Name]", WideString());
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(GroupedLoop)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
