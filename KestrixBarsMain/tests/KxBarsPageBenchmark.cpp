// 1,000 EAN-13 and 1,000 Code 128 barcodes, both with their text, drawn through
// IKxBarsRemote::CreateBarCode into one document of the running host, then every one undone.
// Prints the median and mean time per barcode and per undo (target: under 10 ms per barcode).
// Run by hand: build/bin/KxBarsPageBenchmark [count]; not a test.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IDocument.h"
#include "IKxBarsRemote.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "plugin/SpreadLayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes the list by value because it is sorted here, while the caller's stays in drawing order.
void Report(const char* what, std::vector<double> times)
{
    // A refused run hands in an empty list, which has no median and would divide by zero.
    if (times.empty())
        return;
    // Median and p90 are read by index, so the order matters: of 1000 times they are entries 500
    // and 900.
    std::sort(times.begin(), times.end());
    const double total = std::accumulate(times.begin(), times.end(), 0.0);
    std::printf("%-34s %6zu  median %7.3f ms  mean %7.3f ms  p90 %7.3f ms  total %8.1f ms\n", what,
                times.size(), times[times.size() / 2], total / double(times.size()),
                times[times.size() * 9 / 10], total);
}

// Draws `count` barcodes in a grid; the time of each, or an empty list when one is refused.
std::vector<double> DrawBarcodes(IKxBarsRemote* remote, UIDRef where, const std::string& settings,
                                 int count, std::string (*digits)(int))
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
    {
        // Five columns and ten rows, after which the places repeat: number 7 lies in column 2, row
        // 1, at left -60 and top -305, and number 50 lies on top of number 0.
        const PMReal left = -300 + 120 * (i % 5), top = -380 + 75 * ((i / 5) % 10);
        // Fresh for each barcode, so a null database afterwards means that this very call made
        // nothing.
        UIDRef result;
        const auto start = Clock::now();
        // Making the digits and both strings falls inside the measured time.
        remote->CreateBarCode(PMString(settings.c_str()), PMString(digits(i).c_str()), left, top,
                              left + 110, top + 60, result, where, 1, "");
        times.push_back(Milliseconds(Clock::now() - start));
        if (result.GetDataBase() == nullptr)
        {
            std::printf("refused: %s\n", remote->GetLastRefusal().GetUTF8String().c_str());
            // The times taken so far are dropped, so a partial run is not reported as a full one.
            return {};
        }
    }
    return times;
}

// Twelve digits, without the check digit: 1 gives 400000007919. The sum is formed in long long
// because it exceeds an int; it stays at twelve digits for counts up to 75 million.
std::string Ean13Digits(int i)
{
    return std::to_string(400000000000LL + 7919LL * i);
}

// Cycles through four beginnings, so text length and the mix of letters and digits vary: 6 gives
// "CRATE-2024/6".
std::string Code128Digits(int i)
{
    static const char* const SAMPLES[] = {"Hi there!", "ABC-", "CRATE-2024/", "Order "};
    return SAMPLES[i % 4] + std::to_string(i);
}

} // namespace

int main(int argc, char** argv)
{
    // An argument that is no number is read as 0 and raised to one barcode.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const char* plugins = std::getenv("KX_PLUGINS_DIR");
    // Declared before the interface pointers, so it is destroyed after them.
    kx::Host host(kx::HostOptions{{plugins != nullptr ? plugins : KX_BENCHMARK_PLUGINS_DIR}, {}});
    InterfacePtr<IKxBarsRemote> remote(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    if (remote == nullptr)
    {
        std::printf("KestrixBarsMain.pln is not in the plug-ins folder\n");
        return 1;
    }
    UIDRef document;
    if (Utils<IDocumentCommands>()->New(document) != kSuccess)
        return 1;
    const UIDRef where = FirstSpreadLayer(document);
    // Starts with a semicolon because the symbology is put in front as field one; the three kTrue
    // switch on the text and its outer left and right digits.
    const std::string text = ";DejaVu Sans;Book;kTrue;kTrue;kTrue;kFalse;kFalse;100;";

    const auto ean13 = DrawBarcodes(remote, where, "EAN-13" + text, count, Ean13Digits);
    const auto code128 = DrawBarcodes(remote, where, "Code 128" + text, count, Code128Digits);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    std::vector<double> undo;
    // Steps come off newest first, so the Code 128 barcodes go before the EAN-13 ones, and the
    // undo figures cover both kinds together.
    while (CmdUtils::UndoStepCount(doc) > 0)
    {
        const auto start = Clock::now();
        CmdUtils::UndoLastStep(doc);
        undo.push_back(Milliseconds(Clock::now() - start));
    }
    Report("CreateBarCode EAN-13 with text", ean13);
    Report("CreateBarCode Code 128 with text", code128);
    Report("undo of one barcode", undo);
    // Gives up this reference before the document is closed.
    doc.reset();
    Utils<IDocumentCommands>()->Close(document);
    return ean13.empty() || code128.empty() ? 1 : 0;
}
