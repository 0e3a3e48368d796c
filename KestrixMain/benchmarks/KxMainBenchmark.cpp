// Speed of the build engine from a file base: step-and-repeat builds of 1,000 and 2,000 records
// on a 4 x 3 grid, and the calculation of 10,000 records (pages saved only). Prints figures; run
// by hand (bin/KxMainBenchmark [build records] [calculation records]), never a test. Also a
// 500-record rubber-band build, and 40-record builds whose design runs an item script per record
// beside a script-argument store of 0, 10 and 100 million characters (a person's script keeps
// them). Targets: under 50 ms an item, the 2,000-record build within 2.2 times the 1,000-record
// one, the calculation under 1 s, the builds beside a store within 1.5 times the one without (the
// store is not copied for each item script).
#include "CreateObject.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLData.h"
#include "IKXSQLRemote.h"
#include "IKxMainRemote.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "IScriptArgs.h"
#include "ITextFrameData.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
    values[17] = (folder / "scripts").string() + "/";
    std::string text;
    for (const std::string& value : values)
        text += value + ";";
    return text;
}

double Build(IKxMainRemote* main, const std::filesystem::path& folder, int32 records,
             const char* design = "Item.inds", bool quiet = false)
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
        main->CreateCatalogWithGrid(doc, 0, 4, 3, 10, 10, (folder / design).string().c_str(),
                                    1, true, "", 100, 100, Settings(folder).c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (!quiet)
        std::printf("%5d records: %7.2f s, %6.2f ms an item, %d pages, status %d\n", records,
                    seconds, seconds * 1000 / records, pages->GetPageCount(), result);
    Utils<IDocumentCommands>()->Close(document);
    return seconds;
}

double Calculate(IKxMainRemote* main, const std::filesystem::path& folder, int32 records)
{
    std::ofstream base(folder / "base.txt", std::ios::binary);
    base << "Code\tHeight\tWidth\tKey\tItem\r";
    for (int32 i = 1; i <= records; ++i)
        base << "A" << i << "\t" << 1 + i % 3 << "\t1\t" << (i % 97 == 0 ? "NEXTC" : "-")
             << "\tItem-1\r";
    base.close();
    UIDRef document;
    Utils<IDocumentCommands>()->New(document, 1);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const std::string style = "\t\t\t6\t4\t10\t10\tkTrue\tkFalse\tkFalse\t0\t0\t"
                              "Non-Breaking-Vertical\t[Height]\t[Width]\t[Key]\t[Item]";
    const Clock::time_point start = Clock::now();
    const int32 result = main->CalcCatalog(doc, 1, 1, style.c_str(), "", 100, 100, nullptr,
                                           Settings(folder).c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        pages += entry.path().extension() == ".dkp" ? 1 : 0;
    std::printf("calculation of %d records (pages saved only): %.3f s, %zu page files, status %d "
                "(target under 1 s)\n", records, seconds, pages, result);
    Utils<IDocumentCommands>()->Close(document);
    return seconds;
}

void Rubber(IKxMainRemote* main, const std::filesystem::path& folder, int32 records)
{
    std::ofstream base(folder / "base.txt", std::ios::binary);
    base << "Code\tName\tPrice\tItem\r";
    for (int32 i = 1; i <= records; ++i)
        base << "A" << i << "\tArticle " << i << "\t" << i * 3 << ".50\tItem\r";
    base.close();
    UIDRef document;
    Utils<IDocumentCommands>()->New(document, 1);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const std::string style = "\t\t\t0\t3\t12\t6\t\t\t\t\t\tMeasure Placement\t\t\t\t[Item]";
    const Clock::time_point start = Clock::now();
    const int32 result = main->CreateCatalogRubber(doc, 0, 1, style.c_str(), "", 100, 100, nullptr,
                                                   Settings(folder).c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    std::printf("rubber-band build of %d records: %.2f s, %.2f ms an item, %d pages, status %d\n",
                records, seconds, seconds * 1000 / records, pages->GetPageCount(), result);
    Utils<IDocumentCommands>()->Close(document);
}

// 40 records whose design runs an item script for each, with a store of 0, 10 and 100 million
// characters kept beside them, as a person's script that built with such a store would.
void ItemScriptsBesideAStore(IKxMainRemote* main, const std::filesystem::path& folder,
                             const UIDRef& frame, IKXSQLRemote* linked)
{
    const std::string end = "***DelPart***";
    InterfacePtr<IKXSQLData>(frame, UseDefaultIID())
        ->Set(PMString("kKXSQLDefaultStringKey" + end + end +
                       "100;100;0;0;100;100;;;;;;;;count.jsx;;;;;;;;;;;;;;;" + end + end + end + end));
    linked->RemoteExportToFile(UIDList(frame), (folder / "Scripted.inds").string().c_str(), false);
    std::filesystem::create_directories(folder / "scripts");
    std::ofstream(folder / "scripts/count.jsx")
        << "app.scriptArgs.set('count', app.scriptArgs.get('ItemNumber'));\n";
    Utils<IScriptArgs> store;
    double without = 0;
    for (const std::size_t millions : {0, 10, 100})
    {
        store->Set("kept", PMString(std::u16string(millions * 1000000, u'x')));
        const double seconds = Build(main, folder, 40, "Scripted.inds", true);
        if (millions == 0)
            without = seconds;
        std::printf("40 records, an item script each, beside a store of %3zu M characters: %6.3f s "
                    "(%.2f times without; target 1.5 or less)\n",
                    millions, seconds, without > 0 ? seconds / without : 1.0);
    }
    store->Clear();
}

} // namespace

int main(int argc, char** argv)
{
    // Optional sizes: the smaller step-and-repeat build (doubled for the second) and the calculation.
    const int32 buildRecords = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int32 calcRecords = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kxmain-benchmark";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "user/Dorvel");
    // Item scripts run from the script folder of the user's settings only.
    std::ofstream(folder / "user/Dorvel/Dorvel Kestrix Prefs.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<BaseSettings>\r<ScriptPath>"
        << (folder / "scripts").string() << "/</ScriptPath>\r</BaseSettings>\r";
    kx::HostOptions options;
    options.plugInFolders.emplace_back(KXMAIN_PLUGINS_DIR);
    options.userFolder = folder / "user";
    kx::Host host(options);
    InterfacePtr<IKxMainRemote> main(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    InterfacePtr<IKXSQLRemote> linked(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (main == nullptr || linked == nullptr)
    {
        std::fprintf(stderr, "KestrixMain.pln or Quillmark.pln not found in %s\n",
                     KXMAIN_PLUGINS_DIR);
        return 1;
    }
    // The item design: a text frame with two merge fields.
    UIDRef source;
    Utils<IDocumentCommands>()->New(source, 1);
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
        FirstSpreadLayer(source), PMRect(0, 0, 120, 40), WideString(u"[Name] [Price]"));
    linked->RemoteExportToFile(UIDList(frame), (folder / "Item.inds").string().c_str(), false);

    const double single = Build(main, folder, buildRecords);
    const double twice = Build(main, folder, 2 * buildRecords);
    std::printf("%d / %d: %.2f (target 2.2 or less), per item %s 50 ms\n", 2 * buildRecords,
                buildRecords, twice / single,
                twice * 1000 / (2 * buildRecords) < 50 ? "under" : "OVER");
    Calculate(main, folder, calcRecords);
    Rubber(main, folder, 500);
    ItemScriptsBesideAStore(main, folder, frame, linked);
    std::filesystem::remove_all(folder);
    return 0;
}
