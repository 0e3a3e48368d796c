// The text merge's cost: a 10-field record merged into a placed design (one text frame with ten
// merge fields, as MergeItemsInList meets it after a snippet is placed), and stories of 125, 500
// and 2,000 merge fields, to show how the cost grows with the story. Each merge is followed by
// the restore an update pass makes first. Prints its figures; run by hand
// (bin/KXSQLTextMergeBenchmark), never a test. Targets: 5 ms for 10 fields and 100 ms for 500.
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLFacade.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "KXSQLUpdate.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

UIDRef SpreadLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

struct Figures
{
    double median = 0, worst = 0;
};

// Merges `fields` fields into a new frame `rounds` times, restoring in between.
Figures Run(int fields, int rounds)
{
    UIDRef document;
    Utils<IDocumentCommands>()->New(document, 1);
    std::u16string templ, header = u"ID\r", record = u"7\r";
    for (int i = 0; i < fields; ++i)
    {
        const std::u16string name = u"Field" + PMString(std::to_string(i).c_str()).GetUTF16String();
        templ += u"[" + name + u"] ";
        if (i % 5 == 4)
            templ += u"\r";
        header += name + u"\r";
        record += u"Value " + PMString(std::to_string(i * 37).c_str()).GetUTF16String() + u"\r";
    }
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
        SpreadLayer(document), PMRect(0, 0, 500, 5000), WideString(templ));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const PMString settings("127.0.0.1;3306;u;;db;items;ID;;;mySQL;;;;;;;;;;;;;");
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = Clock::now();
        MergeItemsInList(doc, UIDList(frame), WideString(header), WideString(record), "7",
                         settings, WideString(), "Quillmark");
        times.push_back(Milliseconds(Clock::now() - start));
        Utils<IKXSQLFacade>()->GetBoxTags(story, WideString(), WideString(), "", "", false,
                                          false, "Quillmark");
    }
    Utils<IDocumentCommands>()->Close(document);
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times.back()};
}

} // namespace

// "met" or "NOT met" with the figure's share of its target.
void PrintAgainstTarget(double median, double target)
{
    std::printf(" (target %g ms: %.2fx of it, %s)", target, median / target,
                median <= target ? "met" : "NOT met");
}

int main()
{
    const fs::path folder = fs::temp_directory_path() / ("kxsql-merge-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
        const Figures small = Run(10, 50);
        std::printf("10-field record into a placed design: median %.2f ms, worst %.2f ms",
                    small.median, small.worst);
        PrintAgainstTarget(small.median, 5);
        std::printf("\n");
        double previous = 0;
        for (const int fields : {125, 500, 2000})
        {
            const Figures large = Run(fields, 5);
            std::printf("%4d-field story: median %7.1f ms, worst %7.1f ms, %.3f ms a field", fields,
                        large.median, large.worst, large.median / fields);
            if (previous > 0)
                std::printf(", %.1fx the story a quarter its size", large.median / previous);
            if (fields == 500)
                PrintAgainstTarget(large.median, 100);
            std::printf("\n");
            previous = large.median;
        }
    }
    fs::remove_all(folder);
    return 0;
}
