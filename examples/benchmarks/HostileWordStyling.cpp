// The word-styling block of HostileInputBenchmark: build.jsx on 400 records (the sample's
// products over and over) with a large word-styling file, at two sizes, each against the build
// without it run just before (a pair), for two kinds of file: an XML text of two processes and
// megabytes of other text, and a replacement table of as many lines; then the larger of each at a
// 2 s script limit. Targets: the styling's cost (the pair's difference) grows at most 1.25 times
// as the file does (read once for all records, not once per record), and the build at the limit
// ends within a second of it (beyond what a process that runs an empty script takes; on a loaded
// machine the processor time of the process tells what it did, its wall time what it waited).
#include "HostileRuns.h"

#include <algorithm>
#include <cstdio>

namespace hostile
{

namespace
{

constexpr int kRecords = 400;

// The sample's products over and over, each with a key of its own.
void WriteRecords(const fs::path& path)
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::string header;
    std::getline(in, header);
    std::vector<std::string> records;
    for (std::string line; std::getline(in, line);)
        records.push_back(line);
    std::string text = header + "\n";
    for (int i = 0; i < kRecords; ++i)
    {
        const std::string& record = records[std::size_t(i) % records.size()];
        text += "KX" + std::to_string(10000 + i) + record.substr(record.find('\t')) + "\n";
    }
    std::ofstream(path, std::ios::binary) << text;
}

// An XML word styling of two processes, and `bytes` of text that is none.
void XMLStyling(const fs::path& path, std::size_t bytes)
{
    std::string text = "<?xml version=\"1.0\"?>\r<WordStyling>\r"
                       "<Process><OutputField>Label</OutputField><ProcessType>Concatenate"
                       "</ProcessType><ProcessInfo>[Name] ([ID])</ProcessInfo></Process>\r"
                       "<Process><OutputField>Twice</OutputField><ProcessType>Calc</ProcessType>"
                       "<ProcessInfo>[Price]*2</ProcessInfo></Process>\r<Notes>";
    text.reserve(text.size() + bytes + 32);
    while (text.size() < bytes)
        text += "word ";
    std::ofstream(path, std::ios::binary) << text << "</Notes>\r</WordStyling>\r";
}

// A replacement table of `bytes`, whose lines find nothing in the records.
void ReplacementTable(const fs::path& path, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 32);
    for (unsigned i = 0; text.size() < bytes; ++i)
        text += "no such word " + std::to_string(i) + "\tx\r";
    std::ofstream(path, std::ios::binary) << text;
}

// The project settings with the word-styling file `path` (none when empty).
void UseWordStyling(const fs::path& folder, const std::string& path)
{
    const fs::path prefs = folder / "user/Dorvel/Dorvel Kestrix Prefs.xml";
    std::string text = ReadAll(prefs);
    const std::string open = "<WordStylingFile>", close = "</WordStylingFile>";
    const std::size_t start = text.find(open) + open.size();
    text.replace(start, text.find(close, start) - start, path);
    std::ofstream(prefs, std::ios::binary) << text;
}

Run Build(const fs::path& folder, const std::vector<std::string>& options = {})
{
    return Pagehost(folder,
                    {kCatalogueDir + "/build.jsx", "Catalogue", (folder / "product.idms").string(),
                     (folder / "records.txt").string(), (folder / "catalogue.pdf").string()},
                    options);
}

} // namespace

void LargeWordStyling(const fs::path& folder, std::size_t smallMB, std::size_t largeMB)
{
    fs::remove_all(folder / "images");
    fs::copy(kImages, folder / "images");
    WriteRecords(folder / "records.txt");
    std::printf("\nword styling: build.jsx of %d records with a word-styling file, each against "
                "the build without it run just before\n",
                kRecords);
    const struct
    {
        const char* what;
        void (*make)(const fs::path&, std::size_t);
    } kinds[] = {{"XML, two processes", XMLStyling}, {"replacement table", ReplacementTable}};
    const std::size_t sizes[2] = {smallMB, largeMB};
    const fs::path styling = folder / "styling.txt";
    std::ofstream(folder / "empty.jsx") << "\n";
    const Run empty = Pagehost(folder, {(folder / "empty.jsx").string()});
    for (const auto& kind : kinds)
    {
        double cost[2] = {0, 0};
        for (int s = 0; s < 2; ++s)
        {
            kind.make(styling, sizes[s] << 20);
            UseWordStyling(folder, "");
            const Run clean = Build(folder);
            UseWordStyling(folder, styling.string());
            const Run styled = Build(folder);
            cost[s] = styled.processorSeconds - clean.processorSeconds;
            std::printf("%-20s %5.1f MB: %6.2f s (processor %6.2f s), peak %4ld MB; without it "
                        "%5.2f s (%5.2f s), %4ld MB; the styling's cost %6.2f s of processor: %s\n",
                        kind.what, Megabytes(styling), styled.seconds, styled.processorSeconds,
                        styled.peakMegabytes, clean.seconds, clean.processorSeconds,
                        clean.peakMegabytes, cost[s], Outcome(styled.said).c_str());
        }
        const double growth = double(sizes[1]) / double(sizes[0]);
        const double costGrowth = cost[0] > 0 ? cost[1] / cost[0] : 0;
        std::printf("%-20s growth x%.1f: the styling's cost x%.1f, linear (at most x%.1f): %s\n",
                    kind.what, growth, costGrowth, growth * 1.25,
                    costGrowth <= growth * 1.25 ? "met" : "NOT MET");
        const Run limited = Build(folder, {"--script-timeout", "2"});
        const double ended = limited.seconds - empty.seconds;
        std::printf("%-20s %5.1f MB at a 2 s script limit: ended after %.2f s beyond a process "
                    "of an empty script (%.2f s; target 3 s): %s; processor %.2f s; %s\n",
                    kind.what, Megabytes(styling), ended, empty.seconds,
                    ended <= 3.0 ? "met" : "NOT MET", limited.processorSeconds,
                    Outcome(limited.said).c_str());
    }
    HostileWordStyling(folder, empty);
    UseWordStyling(folder, "");
    fs::remove(styling);
}

namespace
{

// `records` records of the sample's first product, each with a key of its own and `characters`
// "a" in place of its last field (Group).
void WriteRecordsWithLongField(const fs::path& path, std::size_t characters, int records)
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::string header;
    std::getline(in, header);
    std::string line;
    std::getline(in, line);
    const std::string rest = line.substr(line.find('\t'));
    std::string text = header + "\n";
    for (int i = 0; i < records; ++i)
        text += "KX" + std::to_string(10000 + i) + rest.substr(0, rest.rfind('\t') + 1) +
                std::string(characters, 'a') + "\n";
    std::ofstream(path, std::ios::binary) << text;
}

// The build of 8 records with a field of half a million and of a million characters at the 2 s
// limit, each against the build without the word styling at styling: when it ended, its cost
// and whether that cost at most doubles with the field (x2.5).
void OverLongFields(const fs::path& folder, const fs::path& styling, const Run& empty,
                    const char* what)
{
    double cost[2] = {0, 0};
    const std::size_t fields[2] = {std::size_t(1) << 19, (std::size_t(1) << 20) - 2};
    for (int s = 0; s < 2; ++s)
    {
        WriteRecordsWithLongField(folder / "records.txt", fields[s], 8);
        UseWordStyling(folder, "");
        const Run clean = Build(folder, {"--script-timeout", "2"});
        UseWordStyling(folder, styling.string());
        const Run styled = Build(folder, {"--script-timeout", "2"});
        cost[s] = styled.processorSeconds - clean.processorSeconds;
        const double ended = styled.seconds - empty.seconds;
        std::printf("%s over 8 fields of %7zu: ended after %6.2f s, processor %6.2f s (%.2f s "
                    "without the styling), peak %5ld MB (target 3 s): %s; %s\n",
                    what, fields[s], ended, styled.processorSeconds, clean.processorSeconds,
                    styled.peakMegabytes, ended <= 3.0 ? "met" : "NOT MET",
                    Outcome(styled.said).c_str());
    }
    std::printf("%s: the field x2, the styling's cost %.2f -> %.2f s (at most x2.5): %s\n", what,
                cost[0], cost[1], cost[1] <= std::max(cost[0], 0.05) * 2.5 ? "met" : "NOT MET");
}

} // namespace

// Small word-styling files that once held a build far past its limit: a table of 26 lines
// "a<TAB>aa" (130 bytes: each line doubles every "a"), refused once a record would grow by more
// than 1,048,576 characters; a find text of 30,000 characters over a field of a million
// (searched in time linear in the field, the stop looked at inside the search), and CountItems
// and Split processes over the same fields, at two field sizes. Each at the 2 s limit; targets:
// the build ends within a second of the limit beyond a process that runs an empty script, and
// the find's cost at most doubles with the field.
void HostileWordStyling(const fs::path& folder, const Run& empty)
{
    std::printf("\nhostile word styling at a 2 s script limit (beyond a process of an empty "
                "script, %.2f s)\n",
                empty.seconds);
    const fs::path styling = folder / "styling.txt";
    std::string doubling;
    for (int i = 0; i < 26; ++i)
        doubling += "a\taa\r";
    std::ofstream(styling, std::ios::binary) << doubling;
    UseWordStyling(folder, styling.string());
    const Run grown = Build(folder, {"--script-timeout", "2"});
    const double grownEnded = grown.seconds - empty.seconds;
    std::printf("%-34s ended after %6.2f s, processor %6.2f s, peak %5ld MB (target 3 s): %s; %s\n",
                "26 lines a<TAB>aa (130 bytes)", grownEnded, grown.processorSeconds,
                grown.peakMegabytes, grownEnded <= 3.0 ? "met" : "NOT MET",
                Outcome(grown.said).c_str());

    std::ofstream(styling, std::ios::binary) << std::string(30000, 'a') << "b\tx\r";
    OverLongFields(folder, styling, empty, "find of 30,000");

    // CountItems of a splitter of 30,000 "a" (every place overlaps the one before) and Split at
    // every "a" from item 262,144 on, over the same fields: each counted and cut in one pass,
    // the stop looked at inside (once, a count rescanned the splitter at every place, and a
    // split cut every item from the start of the field).
    const std::string processes =
        "<?xml version=\"1.0\"?>\r<WordStyling>\r<Process><OutputField>Places</OutputField>"
        "<ProcessType>CountItems</ProcessType><ProcessInfo>[Group]</ProcessInfo><StringSplitter>" +
        std::string(30000, 'a') +
        "</StringSplitter></Process>\r<Process><OutputField>Parts</OutputField><ProcessType>"
        "Split</ProcessType><ProcessInfo>[Group]</ProcessInfo><StringSplitter>a"
        "</StringSplitter><StringPart>2</StringPart><StringItemNumber>262144</StringItemNumber>"
        "</Process>\r</WordStyling>\r";
    std::ofstream(styling, std::ios::binary) << processes;
    OverLongFields(folder, styling, empty, "CountItems, Split");
    WriteRecords(folder / "records.txt");
    fs::remove(styling);
}

} // namespace hostile
