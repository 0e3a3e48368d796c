// The refresh of a document of linked text frames from a file base: with nothing changed
// (target 50 ms for 20,000 items), and with 1,000 changed records. Prints its figures; run by
// hand (bin/KXSQLRefreshBenchmark), never a test.
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

void WriteFileBase(const fs::path& path, int rows, int changed)
{
    std::ofstream out(path, std::ios::binary);
    out << "Code\tName\r";
    for (int i = 0; i < rows; ++i)
        out << "K" << i << "\t" << (i < changed ? "Changed " : "Item ") << i << "\r";
}

} // namespace

int main()
{
    constexpr int kItems = 20000;
    constexpr int kChanged = 1000;
    const fs::path folder =
        fs::temp_directory_path() / ("kxsql-refresh-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
        const fs::path base = folder / "items.txt";
        WriteFileBase(base, kItems, 0);
        std::string settings = ";;;;;;Code;;;File;;" + base.string() + ";;;;;;;;;;;";
        UIDRef document;
        Utils<IDocumentCommands>()->New(document, 1);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        const UIDRef layer = SpreadLayer(document);
        UIDList items(document.GetDataBase());
        for (int i = 0; i < kItems; ++i)
        {
            const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
                layer, PMRect(0, 0, 200, 20), WideString(std::u16string(u"[Name]")));
            SetKXSQLData(frame, "kKXSQLDefaultStringKey", ("K" + std::to_string(i)).c_str(),
                         settings.c_str(), "", "", "");
            items.Append(frame.GetUID());
        }
        auto start = Clock::now();
        UpdateItemsInList(doc, items, false, PMString(), "Quillmark");
        std::printf("first refresh of %d linked frames: %.0f ms\n", kItems,
                    Milliseconds(Clock::now() - start));
        for (int round = 0; round < 3; ++round)
        {
            start = Clock::now();
            UpdateItemsInList(doc, items, false, PMString(), "Quillmark");
            std::printf("unchanged refresh of %d frames: %.1f ms (target 50 ms)\n", kItems,
                        Milliseconds(Clock::now() - start));
        }
        WriteFileBase(base, kItems, kChanged);
        start = Clock::now();
        UpdateItemsInList(doc, items, false, PMString(), "Quillmark");
        std::printf("refresh with %d changed records: %.0f ms\n", kChanged,
                    Milliseconds(Clock::now() - start));
        Utils<IDocumentCommands>()->Close(document);
    }
    fs::remove_all(folder);
    return 0;
}
