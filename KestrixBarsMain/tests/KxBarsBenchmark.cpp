// 100,000 EAN-13 and 100,000 Code 128 encodings, ours against libzint encoding the same data in
// the same process. Run by hand: build/bin/KxBarsBenchmark.
#include "KxBarsCheckSum.h"
#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCoders.h"
#include "KxBarsEnCodersCore.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int ENCODINGS = 100000;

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

std::vector<std::string> Code128Data()
{
    static const char* const SAMPLES[] = {"Hi there!", "ABC1234567890xyz", "CRATE-2024/07",
                                          "0123456789012345", "Order 42: 17 pcs"};
    std::vector<std::string> data;
    data.reserve(ENCODINGS);
    for (int i = 0; i < ENCODINGS; ++i)
        data.push_back(SAMPLES[i % 5] + std::to_string(i));
    return data;
}

void EncodeWithZint(benchmark::State& state, int symbology, const std::vector<std::string>& data)
{
    for (auto _ : state)
        for (const std::string& item : data)
        {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = symbology;
            const int error =
                ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(item.data()),
                                static_cast<int>(item.size()));
            benchmark::DoNotOptimize(error);
            benchmark::DoNotOptimize(symbol->width);
            ZBarcode_Delete(symbol);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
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

void BM_Code128_Ours(benchmark::State& state)
{
    const auto data = Code128Data();
    std::string check, modules;
    for (auto _ : state)
        for (const std::string& item : data)
        {
            KxBars::EncodeCode128(KxBars::Code128Set::Automatic, item, check, modules);
            benchmark::DoNotOptimize(modules);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_Code128_Host(benchmark::State& state)
{
    std::vector<PMString> data;
    for (const std::string& item : Code128Data())
        data.emplace_back(item);
    for (auto _ : state)
        for (const PMString& item : data)
        {
            PMString check, modules;
            HandleCode128(item, check, modules);
            benchmark::DoNotOptimize(modules);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_Code128_Zint(benchmark::State& state)
{
    EncodeWithZint(state, BARCODE_CODE128, Code128Data());
}

BENCHMARK(BM_Ean13_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13_Zint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code128_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code128_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code128_Zint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
