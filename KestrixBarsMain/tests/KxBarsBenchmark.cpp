// 100,000 EAN-13 and 100,000 Code 128 encodings, ours against libzint encoding the same data in
// the same process; every figure is the median of repetitions. Run by hand:
// build/bin/KxBarsBenchmark.
//
// Ours is timed twice: the byte-level core, and the host-string entry points that the plug-in
// calls (what a barcode costs in the plug-in). Code 128 in automatic mode chooses code sets, and
// ours and libzint choose differently for mixed text (ours switches to set C at any digit pair),
// so the Code 128 data comes in three kinds: text that both keep in set B, digit runs that both
// put in set C (equal symbols, equal work), and mixed data whose symbols differ. Each row reports
// its modules per symbol beside the rate, and the program first prints for each kind how many
// symbols come out the same size from both.
#include "KxBarsCheckSum.h"
#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCoders.h"
#include "KxBarsEnCodersCore.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int ENCODINGS = 100000;

void SetModulesPerSymbol(benchmark::State& state, long modules, size_t symbols)
{
    state.counters["modules"] =
        double(modules) / double(state.iterations()) / double(symbols);
}

std::vector<std::string> Ean13Data()
{
    std::vector<std::string> data;
    data.reserve(ENCODINGS);
    for (int i = 0; i < ENCODINGS; ++i)
    {
        std::string twelve = std::to_string(400000000000LL + 7919LL * i);
        data.push_back(twelve.substr(0, 12));
    }
    return data;
}

enum class Code128Kind
{
    Text,   // letters and punctuation: set B throughout on both sides
    Digits, // an even number of digits: set C throughout on both sides
    Mixed   // text with digit runs: the two choose different code sets
};

// A letter spelling of the number, so that text rows carry no digits.
std::string Letters(int number)
{
    std::string letters;
    do
    {
        letters += static_cast<char>('a' + number % 26);
        number /= 26;
    } while (number > 0);
    return letters;
}

std::vector<std::string> Code128Data(Code128Kind kind)
{
    static const char* const TEXT[] = {"Hi there!", "Order-", "CRATE/", "Box of ", "Item: "};
    static const char* const MIXED[] = {"Hi there!", "ABC1234567890xyz", "CRATE-2024/07",
                                        "0123456789012345", "Order 42: 17 pcs"};
    std::vector<std::string> data;
    data.reserve(ENCODINGS);
    for (int i = 0; i < ENCODINGS; ++i)
    {
        switch (kind)
        {
        case Code128Kind::Text:
            data.push_back(TEXT[i % 5] + Letters(i));
            break;
        case Code128Kind::Digits:
            data.push_back(std::to_string(1000000000000000LL + 7919LL * i));
            break;
        case Code128Kind::Mixed:
            data.push_back(MIXED[i % 5] + std::to_string(i));
            break;
        }
    }
    return data;
}

const char* KindName(Code128Kind kind)
{
    return kind == Code128Kind::Text ? "text" : (kind == Code128Kind::Digits ? "digits" : "mixed");
}

int ZintWidth(int symbology, const std::string& item)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(item.data()),
                    static_cast<int>(item.size()));
    const int width = symbol->width;
    ZBarcode_Delete(symbol);
    return width;
}

// libzint's width counts modules up to the stop character's last bar, as ours does.
void PrintCode128Agreement()
{
    for (Code128Kind kind : {Code128Kind::Text, Code128Kind::Digits, Code128Kind::Mixed})
    {
        long same = 0, ourModules = 0, zintModules = 0;
        const auto data = Code128Data(kind);
        for (const std::string& item : data)
        {
            std::string check, modules;
            KxBars::EncodeCode128(KxBars::Code128Set::Automatic, item, check, modules);
            const int zint = ZintWidth(BARCODE_CODE128, item);
            same += static_cast<int>(modules.size()) == zint ? 1 : 0;
            ourModules += static_cast<long>(modules.size());
            zintModules += zint;
        }
        std::printf("Code 128 %-6s: %ld of %zu symbols the same size; modules per symbol: ours "
                    "%.1f, libzint %.1f (%+.1f%%)\n",
                    KindName(kind), same, data.size(), double(ourModules) / double(data.size()),
                    double(zintModules) / double(data.size()),
                    100.0 * double(ourModules - zintModules) / double(zintModules));
    }
}

void EncodeWithZint(benchmark::State& state, int symbology, const std::vector<std::string>& data)
{
    long modules = 0;
    for (auto _ : state)
        for (const std::string& item : data)
        {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = symbology;
            const int error =
                ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(item.data()),
                                static_cast<int>(item.size()));
            benchmark::DoNotOptimize(error);
            modules += symbol->width;
            ZBarcode_Delete(symbol);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
    SetModulesPerSymbol(state, modules, data.size());
}

void BM_Ean13_Ours(benchmark::State& state)
{
    const auto data = Ean13Data();
    for (auto _ : state)
        for (const std::string& item : data)
        {
            std::string modules = KxBars::EnCodeEAN13(KxBars::AppendCheckSumEAN13(item));
            benchmark::DoNotOptimize(modules);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

// Through the entry points for host strings, as the construction calls them.
void BM_Ean13_Host(benchmark::State& state)
{
    std::vector<PMString> data;
    for (const std::string& item : Ean13Data())
        data.emplace_back(item);
    for (auto _ : state)
        for (const PMString& item : data)
        {
            PMString modules = EnCodeEAN13(AppendCheckSumEAN13(item));
            benchmark::DoNotOptimize(modules);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_Ean13_Zint(benchmark::State& state)
{
    EncodeWithZint(state, BARCODE_EANX, Ean13Data());
}

void BM_Code128_Ours(benchmark::State& state, Code128Kind kind)
{
    const auto data = Code128Data(kind);
    std::string check, modules;
    long count = 0;
    for (auto _ : state)
        for (const std::string& item : data)
        {
            KxBars::EncodeCode128(KxBars::Code128Set::Automatic, item, check, modules);
            benchmark::DoNotOptimize(modules);
            count += static_cast<long>(modules.size());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
    SetModulesPerSymbol(state, count, data.size());
}

// HandleCode128: the entry point the construction calls, host strings in and out.
void BM_Code128_Host(benchmark::State& state, Code128Kind kind)
{
    std::vector<PMString> data;
    for (const std::string& item : Code128Data(kind))
        data.emplace_back(item);
    long count = 0;
    for (auto _ : state)
        for (const PMString& item : data)
        {
            PMString check, modules;
            HandleCode128(item, check, modules);
            benchmark::DoNotOptimize(modules);
            count += modules.NumUTF16TextChars();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
    SetModulesPerSymbol(state, count, data.size());
}

void BM_Code128_Zint(benchmark::State& state, Code128Kind kind)
{
    EncodeWithZint(state, BARCODE_CODE128, Code128Data(kind));
}

constexpr int REPETITIONS = 7;

void Register()
{
    auto add = [](const std::string& name, auto function, auto... arguments)
    {
        benchmark::RegisterBenchmark(name.c_str(), function, arguments...)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true);
    };
    add("EAN-13/core", BM_Ean13_Ours);
    add("EAN-13/host-strings", BM_Ean13_Host);
    add("EAN-13/libzint", BM_Ean13_Zint);
    for (Code128Kind kind : {Code128Kind::Text, Code128Kind::Digits, Code128Kind::Mixed})
    {
        const std::string prefix = std::string("Code128-") + KindName(kind);
        add(prefix + "/core", BM_Code128_Ours, kind);
        add(prefix + "/host-strings", BM_Code128_Host, kind);
        add(prefix + "/libzint", BM_Code128_Zint, kind);
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrintCode128Agreement();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
