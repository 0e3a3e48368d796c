// Speed of KestrixIO's output on a 100-page catalogue: the PDF of every page, page JPEGs at 72
// and 300 pixels per inch, and the item JPEG that the design upload waits on. Prints figures;
// run by hand (bin/KxIOBenchmark), never a test.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKxIOInputOutput.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "WideString.h"
#include "objectmodel/Host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr int32 kPages = 100;
constexpr int kItemsPerPage = 6;

using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a run does not distort a figure.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Goes from the page to its spread, then asks that spread for its part of the document's first
// layer (index 0). MakeCatalogue passes the result to CreateTextFrame as the parent of the new
// frame.
UIDRef SpreadLayerOf(IDataBase* dataBase, UID page)
{
    InterfacePtr<IHierarchy> hierarchy(dataBase, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(dataBase, hierarchy->GetSpreadUID(), UseDefaultIID());
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

// A catalogue of kPages pages, each with kItemsPerPage item frames of a few lines of text.
UIDRef MakeCatalogue(std::vector<UIDRef>& items)
{
    const PMRect size(0, 0, 595, 842);
    UIDRef document;
    Utils<IDocumentCommands>()->New(document, 1, &size);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    while (pages->GetPageCount() < kPages)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData>(command, UseDefaultIID())
            ->Set(document.GetDataBase(), 1, -1, 1);
        CmdUtils::ProcessCommand(command);
    }
    for (int32 p = 0; p < kPages; ++p)
    {
        const UID page = pages->GetNthPageUID(p);
        InterfacePtr<IGeometry> geometry(document.GetDataBase(), page, UseDefaultIID());
        // The frames are placed in pasteboard coordinates, so the page's own rectangle is
        // converted first and serves as the origin of its grid.
        const PMRect onPage = geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
        for (int i = 0; i < kItemsPerPage; ++i)
        {
            // Two columns by three rows: i % 2 picks the column, i / 2 the row. Item 5 lies in
            // column 1, row 2, at 306 from the left and 536 from the top; with its 250 x 230 it
            // ends at 556 and 766, inside the 595 x 842 page.
            const PMReal left = onPage.Left() + 36 + (i % 2) * 270;
            const PMReal top = onPage.Top() + 36 + (i / 2) * 250;
            // Articles are numbered through the whole catalogue: page index 2, item 3 gives 2 * 6
            // + 3 + 1 = 16. Each \r starts a new paragraph.
            const std::string text = "Article " + std::to_string(p * kItemsPerPage + i + 1) +
                                     "\rStainless steel kettle, 1.7 l\rOrder number 4711-" +
                                     std::to_string(i) + "\rPrice 24.95 EUR";
            items.push_back(Utils<ITextUtils>()->CreateTextFrame(
                SpreadLayerOf(document.GetDataBase(), page),
                PMRect(left, top, left + 250, top + 230), WideString(text.c_str())));
        }
    }
    return document;
}

} // namespace

int main()
{
    kx::HostOptions options;
    options.plugInFolders.emplace_back(KXIO_PLUGINS_DIR);
    // The host must exist before the service is created from its plug-ins. Locals are destroyed in
    // reverse order, so io is released before the host goes.
    kx::Host host(options);
    InterfacePtr<IKxIOInputOutput> io(CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss));
    if (io == nullptr)
    {
        std::fprintf(stderr, "KestrixIO.pln not found in %s\n", KXIO_PLUGINS_DIR);
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kxio-benchmark";
    // Files left by an interrupted run would otherwise mix with the new ones.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto path = [&](const std::string& name) { return PMString((folder / name).string().c_str()); };

    std::vector<UIDRef> items;
    Clock::time_point start = Clock::now();
    const UIDRef catalogue = MakeCatalogue(items);
    InterfacePtr<IDocument> document(catalogue, UseDefaultIID());
    std::printf("catalogue of %d pages, %zu text frames built in %.2f s\n", kPages, items.size(),
                SecondsSince(start));

    start = Clock::now();
    const int32 pdf =
        io->ExportAsPDF(document, path("catalogue.pdf"), "[High Quality Print]", "ALL", false, "");
    // Taken before the printf, so that reading the file size does not count as export time.
    const double pdfSeconds = SecondsSince(start);
    std::printf(
        "PDF of %d pages:            %7.2f s  (status %d, %ju bytes; target under 10 s: %s)\n",
        kPages, pdfSeconds, pdf,
        std::uintmax_t(std::filesystem::file_size(folder / "catalogue.pdf")),
        pdfSeconds < 10 ? "met" : "MISSED");

    // The count is only the divisor for the time per page, so it must agree with the selection.
    // The export gets true for all pages in both rounds: an empty selection then means every page,
    // while a list still limits it to the ten named.
    for (const auto& [resolution, selection, count] :
         {std::tuple{72.0, "", kPages}, std::tuple{300.0, "1,2,3,4,5,6,7,8,9,10", 10}})
    {
        start = Clock::now();
        const int32 status = io->ExportAsJPG(document, path("page.indd"), 100, 0, resolution, true,
                                             false, selection, 0, 0, "");
        const double seconds = SecondsSince(start);
        std::printf(
            "page JPEGs at %3.0f ppi:      %7.2f s for %d pages, %6.1f ms a page (status %d)\n",
            resolution, seconds, count, 1000 * seconds / count, status);
    }

    // Must not exceed the number of items (100 * 6 = 600), since the run indexes the vector
    // directly. Each run takes another frame; 50 runs reach into the ninth page.
    constexpr int kItemRuns = 50;
    std::vector<double> itemMs;
    for (int run = 0; run < kItemRuns; ++run)
    {
        start = Clock::now();
        // For a page item the rectangle does not matter, hence the four zeros; the scale here is a
        // factor, so 1 is full size.
        io->ExportItemsAsJPG(path("item.jpg"), items[std::size_t(run)], 0, 0, 0, 0, 1);
        itemMs.push_back(1000 * SecondsSince(start));
    }
    // Sorting puts the slowest run last and the median at index 25, the upper of the two middle
    // values of 50. The target is held against the slowest run, so a single slow export prints
    // MISSED.
    std::sort(itemMs.begin(), itemMs.end());
    std::printf("item JPEG at 72 ppi:        median %6.2f ms, slowest %6.2f ms over %d (target "
                "under 100 ms: %s)\n",
                itemMs[itemMs.size() / 2], itemMs.back(), kItemRuns,
                itemMs.back() < 100 ? "met" : "MISSED");

    Utils<IDocumentCommands>()->Close(catalogue);
    std::filesystem::remove_all(folder);
    // A missed target or a failed status shows only in the printed lines; the exit code does not
    // reflect it.
    return 0;
}
