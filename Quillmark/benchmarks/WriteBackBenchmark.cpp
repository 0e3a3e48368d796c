// The write-back of one edit in a catalogue of 200 linked items whose file base is large (TAB and
// XML tables of 21 and 42 MB by default), against the read of the same file base as a build reads
// it (IKXCORemote::GetColumnsAndGroupDataLoop), each in a fresh process, in alternating pairs:
// the median time of the write-back over the build's read (target about 2: one read of the file
// for the pass's comparisons and date stamps, then the update, which reads, checks and writes it
// once) and the write-back's peak memory beyond the host's own over the file's size (target
// about 3); and the write-back of 40 edits over that of one (target about 1: the pass's edits of
// a file are made in one update of it). Prints its
// figures; run by hand (bin/KXSQLWriteBackBenchmark [pairs [MB...]]), never a test.
#include "BenchmarkRuns.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IDocument.h"
#include "IKXCORemote.h"
#include "IKXSQLRemote.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int kLinkedItems = 200;
constexpr int kManyEdits = 40;

// The values of row id of the benchmark's tables (bench::TableFile's rows).
std::vector<std::string> RowValues(std::size_t id)
{
    return {std::to_string(id),
            "Caf\xC3\xA9 item " + std::to_string(id % 977),
            std::to_string(id % 100) + "." + std::to_string(id % 10) + "5",
            "Stainless steel bolt, zinc plated, M" + std::to_string(id % 24),
            std::to_string(id * 7 % 1000),
            "Group " + std::to_string(id % 13)};
}
const std::vector<std::string> kFields = {"ID", "Name", "Price", "Description", "Stock", "Group"};

std::string Settings(const fs::path& file)
{
    return ";;;;;;ID;;;File;;" + file.string() + ";;;;;;;;;;;";
}

// In a fresh process: the build's read of the file base.
std::size_t BuildRead(const fs::path& file, const fs::path& user)
{
    kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, user});
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    WideString header, records;
    std::size_t count = 0;
    bench::OnceReport(
        [&]
        {
            remote->GetColumnsAndGroupDataLoop(Settings(file).c_str(), WideString(), header,
                                               records, PMString());
            count = records.GetUTF16String().size();
            return count;
        });
    return count;
}

// In a fresh process: a document of 200 text frames merged from the first records, `edits` of
// them edited (spread over the document), written back (the palette's write-back of the
// document).
std::size_t WriteBack(const fs::path& file, const fs::path& user, int edits)
{
    kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, user});
    UIDRef document;
    Utils<IDocumentCommands>()->New(document);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const std::string settings = Settings(file);
    std::string header;
    for (const std::string& field : kFields)
        header += field + "\r";
    header += "LOOP\rLINECOUNTER\r";
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    for (int i = 1; i <= kLinkedItems; ++i)
    {
        // The records as the file holds them, without reading it before the write-back.
        std::string record;
        for (const std::string& value : RowValues(std::size_t(i)))
            record += value + "\r";
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(::GetUIDRef(spreadLayer.get()),
                                                                  PMRect(0, i * 2, 200, i * 2 + 20),
                                                                  WideString("[Name]"));
        ITextModel* story = GetTextModelFromFrame(frame);
        const std::string key = std::to_string(i);
        handleTextToModel(story, WideString(header), WideString(record), key.c_str(),
                          settings.c_str(), doc.get());
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", key.c_str(), settings.c_str(), "", "", "");
        if (edits == 1 ? i == kLinkedItems / 2 : i % (kLinkedItems / edits) == 0)
        {
            InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
            CmdUtils::ProcessCommandAndRelease(
                cmds->InsertCmd(1, std::make_shared<WideString>(WideString("edited "))));
        }
    }
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    bench::OnceReport(
        [&]
        {
            remote->ExportTextAllFrames(doc.get());
            return std::size_t(1);
        });
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path user =
        fs::temp_directory_path() / ("kxsql-writeback-bench-" + std::to_string(::getpid()));
    fs::create_directories(user);
    if (argc == 4 && std::string(argv[1]) == "--once")
    {
        const std::string what = argv[2];
        const std::size_t done = what == "read"        ? BuildRead(argv[3], user)
                                 : what == "writeback40" ? WriteBack(argv[3], user, kManyEdits)
                                                         : WriteBack(argv[3], user, 1);
        fs::remove_all(user);
        return done > 0 ? 0 : 1;
    }
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<std::size_t> sizes;
    for (int a = 2; a < argc; ++a)
        sizes.push_back(std::size_t(std::atoi(argv[a])) << 20);
    if (sizes.empty())
        sizes = {std::size_t(21) << 20, std::size_t(42) << 20};
    bool met = true;
    for (const bool xml : {false, true})
        for (const std::size_t size : sizes)
        {
            const fs::path pristine = xml ? bench::XMLTableFile(size) : bench::TableFile('\t', size);
            const fs::path file = user / (xml ? "base.xml" : "base.txt");
            std::vector<double> reads, writes, ratios, memory, manyOverOne;
            for (int p = 0; p < pairs; ++p)
            {
                fs::copy_file(pristine, file, fs::copy_options::overwrite_existing);
                // The order alternates pair by pair, so that neither always runs on a warm cache.
                bench::ChildRun read, write;
                if (p % 2 == 0)
                {
                    read = bench::FreshRun({"read", file.string()});
                    write = bench::FreshRun({"writeback", file.string()});
                }
                else
                {
                    write = bench::FreshRun({"writeback", file.string()});
                    fs::copy_file(pristine, file, fs::copy_options::overwrite_existing);
                    read = bench::FreshRun({"read", file.string()});
                }
                if (!read.ok || !write.ok)
                {
                    std::printf("a run failed:\n%s%s", read.output.c_str(), write.output.c_str());
                    return 1;
                }
                fs::copy_file(pristine, file, fs::copy_options::overwrite_existing);
                const bench::ChildRun many = bench::FreshRun({"writeback40", file.string()});
                if (!many.ok)
                {
                    std::printf("a run failed:\n%s", many.output.c_str());
                    return 1;
                }
                manyOverOne.push_back(many.seconds / write.seconds);
                reads.push_back(read.seconds);
                writes.push_back(write.seconds);
                ratios.push_back(write.seconds / read.seconds);
                memory.push_back((write.peakMB - write.baselineMB) /
                                 bench::MB(fs::file_size(pristine)));
            }
            const double ratio = bench::Median(ratios), peak = bench::Median(memory),
                         many = bench::Median(manyOverOne);
            met = met && ratio <= 2.5 && peak <= 3.5 && many <= 1.5;
            std::printf("%s file base %.0f MB: build's read %.2f s, write-back of one edit in %d "
                        "items %.2f s: x%.2f the read (target about 2), peak memory x%.2f the file "
                        "(target about 3); %d edits x%.2f one edit (target about 1)\n",
                        xml ? "XML" : "TAB", bench::MB(fs::file_size(pristine)),
                        bench::Median(reads), kLinkedItems, bench::Median(writes), ratio, peak,
                        kManyEdits, many);
        }
    fs::remove_all(user);
    return met ? 0 : 1;
}
