// Speed of the step-and-repeat build from a file base: 1,000 and 2,000 records of one item
// design on a 4 x 3 grid. Prints figures; run by hand (bin/KxMainBenchmark), never a test.
// Targets: under 50 ms an item, the 2,000-record build within 2.2 times the 1,000-record one.
#include "CreateObject.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLRemote.h"
#include "IKxMainRemote.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

UIDRef FirstSpreadLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

std::string Settings(const std::filesystem::path& folder)
{
    std::string values[22];
    values[6] = "Code";
    values[9] = "File";
    values[11] = (folder / "base.txt").string();
    values[16] = folder.string() + "/";
    std::string text;
    for (const std::string& value : values)
        text += value + ";";
    return text;
}

double Build(IKxMainRemote* main, const std::filesystem::path& folder, int32 records)
{
    std::ofstream base(folder / "base.txt", std::ios::binary);
    base << "Code\tName\tPrice\r";
    for (int32 i = 1; i <= records; ++i)
        base << "A" << i << "\tArticle " << i << "\t" << i * 3 << ".50\r";
    base.close();

    UIDRef document;
    Utils<IDocumentCommands>()->New(document, 1);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const Clock::time_point start = Clock::now();
    const int32 result =
        main->CreateCatalogWithGrid(doc, 0, 4, 3, 10, 10, (folder / "Item.inds").string().c_str(),
                                    1, true, "", 100, 100, Settings(folder).c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    std::printf("%5d records: %7.2f s, %6.2f ms an item, %d pages, status %d\n", records, seconds,
                seconds * 1000 / records, pages->GetPageCount(), result);
    Utils<IDocumentCommands>()->Close(document);
    return seconds;
}

} // namespace

int main()
{
    kx::HostOptions options;
    options.plugInFolders.emplace_back(KXMAIN_PLUGINS_DIR);
    kx::Host host(options);
    InterfacePtr<IKxMainRemote> main(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    InterfacePtr<IKXSQLRemote> linked(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (main == nullptr || linked == nullptr)
    {
        std::fprintf(stderr, "KestrixMain.pln or Quillmark.pln not found in %s\n",
                     KXMAIN_PLUGINS_DIR);
        return 1;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kxmain-benchmark";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    // The item design: a text frame with two merge fields.
    UIDRef source;
    Utils<IDocumentCommands>()->New(source, 1);
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
        FirstSpreadLayer(source), PMRect(0, 0, 120, 40), WideString(u"[Name] [Price]"));
    linked->RemoteExportToFile(UIDList(frame), (folder / "Item.inds").string().c_str(), false);

    const double thousand = Build(main, folder, 1000);
    const double twoThousand = Build(main, folder, 2000);
    std::printf("2,000 / 1,000: %.2f (target 2.2 or less), per item %s 50 ms\n",
                twoThousand / thousand, twoThousand * 1000 / 2000 < 50 ? "under" : "OVER");
    std::filesystem::remove_all(folder);
    return 0;
}
