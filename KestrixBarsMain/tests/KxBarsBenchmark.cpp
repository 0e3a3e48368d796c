// Barcodes through BuildBarCodeData (what the plug-ins' construction calls: host strings for
// the digits, the symbology name and the settings string, an area; out come the pattern, the
// normalised digits and every size) against libzint encoding the same data in the same process.
// Each row times a batch of symbols with ours and with libzint back to back, the order
// alternating, and reports the median of the pairs' ratios (a loaded machine disturbs pairs
// less than separate runs) beside both rates. Code 128 also runs at three data lengths, to
// show how each grows. Run by hand: build/bin/KxBarsBenchmark [pairs]. Target: at least
// libzint's speed (ratio >= 1).
//
// Code 128 in automatic mode chooses code sets, and ours and libzint choose differently for
// mixed text (ours switches to set C at any digit pair), so the data comes in three kinds: text
// that both keep in set B, digit runs that both put in set C (equal symbols, equal work), and
// mixed data whose symbols differ. The program first prints for each kind how many symbols come
// out the same size from both.
#include "KxBarsConstruction.h"
#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCodersCore.h"

#include <zint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int SYMBOLS = 20000; // a batch

std::vector<std::string> Ean13Data()
{
    std::vector<std::string> data;
    for (int i = 0; i < SYMBOLS; ++i)
        data.push_back(std::to_string(400000000000LL + 7919LL * i).substr(0, 12));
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

// The data of a kind; `repeat` copies of each item make the longer sizes.
std::vector<std::string> Code128Data(Code128Kind kind, int repeat = 1)
{
    static const char* const TEXT[] = {"Hi there!", "Order-", "CRATE/", "Box of ", "Item: "};
    static const char* const MIXED[] = {"Hi there!", "ABC1234567890xyz", "CRATE-2024/07",
                                        "0123456789012345", "Order 42: 17 pcs"};
    std::vector<std::string> data;
    for (int i = 0; i < SYMBOLS; ++i)
    {
        std::string item;
        switch (kind)
        {
        case Code128Kind::Text:
            item = TEXT[i % 5] + Letters(i);
            break;
        case Code128Kind::Digits:
            item = std::to_string(1000000000000000LL + 7919LL * i);
            break;
        case Code128Kind::Mixed:
            item = MIXED[i % 5] + std::to_string(i);
            break;
        }
        std::string repeated;
        for (int r = 0; r < repeat; ++r)
            repeated += item;
        data.push_back(repeated);
    }
    return data;
}

const char* KindName(Code128Kind kind)
{
    return kind == Code128Kind::Text ? "text" : (kind == Code128Kind::Digits ? "digits" : "mixed");
}

// libzint's width counts modules up to the stop character's last bar, as ours does.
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

// One batch through BuildBarCodeData, the strings as the plug-ins hold them; the modules made.
long BuildBatch(const PMString& symbology, const PMString& settings,
                const std::vector<PMString>& digits)
{
    long modules = 0;
    KxBarCodeData data;
    for (const PMString& item : digits)
    {
        const PMString refusal =
            BuildBarCodeData(item, symbology, settings, true, 0, 0, 200, 80, data);
        if (!refusal.IsEmpty())
        {
            std::fprintf(stderr, "BuildBarCodeData refused %s: %s\n", item.GetUTF8String().c_str(),
                         refusal.GetUTF8String().c_str());
            std::exit(1);
        }
        modules += data.totalModules;
    }
    return modules;
}

long ZintBatch(int symbology, const std::vector<std::string>& data)
{
    long modules = 0;
    for (const std::string& item : data)
    {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = symbology;
        if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(item.data()),
                            static_cast<int>(item.size())) >= ZINT_ERROR)
        {
            std::fprintf(stderr, "libzint refused %s: %s\n", item.c_str(), symbol->errtxt);
            std::exit(1);
        }
        modules += symbol->width;
        ZBarcode_Delete(symbol);
    }
    return modules;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work> double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One row: `pairs` alternating pairs of batches, ours and libzint's.
void Row(const char* what, const char* symbologyName, int zintSymbology,
         const std::vector<std::string>& data, int pairs)
{
    const PMString symbology(symbologyName);
    const PMString settings(
        (std::string(symbologyName) + ";DejaVu Sans;Book;kTrue;kTrue;kTrue;kFalse;kFalse;100;")
            .c_str());
    std::vector<PMString> digits;
    size_t characters = 0;
    for (const std::string& item : data)
    {
        digits.emplace_back(item);
        characters += item.size();
    }
    volatile long sink = BuildBatch(symbology, settings, digits) + ZintBatch(zintSymbology, data);
    std::vector<double> ours, zint, ratios;
    for (int i = 0; i < pairs; ++i)
    {
        double own = 0, anchor = 0;
        const auto runOurs = [&] { own = Seconds([&] { sink = BuildBatch(symbology, settings, digits); }); };
        const auto runZint = [&] { anchor = Seconds([&] { sink = ZintBatch(zintSymbology, data); }); };
        if (i % 2 == 0)
            runOurs(), runZint();
        else
            runZint(), runOurs();
        ours.push_back(own);
        zint.push_back(anchor);
        ratios.push_back(anchor / own);
    }
    (void)sink;
    const double n = double(data.size());
    std::printf("%-28s %5.1f chars  ours %7.0f k/s  libzint %7.0f k/s  ours/libzint %5.3fx %s\n",
                what, double(characters) / n, n / Median(ours) / 1e3, n / Median(zint) / 1e3,
                Median(ratios), Median(ratios) >= 1 ? "(target >= 1: met)" : "(target >= 1: NOT met)");
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    PrintCode128Agreement();
    std::printf("BuildBarCodeData against libzint, %d symbols a batch, median of %d alternating "
                "pairs (rates in thousand symbols a second)\n",
                SYMBOLS, pairs);
    Row("EAN-13", "EAN-13", BARCODE_EANX, Ean13Data(), pairs);
    for (Code128Kind kind : {Code128Kind::Text, Code128Kind::Digits, Code128Kind::Mixed})
        Row((std::string("Code 128 ") + KindName(kind)).c_str(), "Code 128", BARCODE_CODE128,
            Code128Data(kind), pairs);
    std::printf("Growth with the data's length (Code 128 digits, each item repeated):\n");
    for (int repeat : {2, 4})
        Row(("Code 128 digits x" + std::to_string(repeat)).c_str(), "Code 128", BARCODE_CODE128,
            Code128Data(Code128Kind::Digits, repeat), pairs);
    return 0;
}
