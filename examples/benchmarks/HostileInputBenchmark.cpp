// Time and peak memory of the demo's catalogue build (build.jsx in a new pagehost process, 40
// products) when its pictures and data are hostile: a FIFO, a folder and /dev/zero named as
// pictures, a JPEG whose header claims 20,000 x 20,000 pixels, and a description of one word of a
// megabyte; at two sizes, one of each and three of each. Prints seconds and the process's peak
// resident memory for both; run by hand (bin/HostileInputBenchmark), never a test. Targets: each
// build ends within seconds, under 500 MB, and three of each cost about what one does.
// Then PNG bombs (a gigabyte inflated behind a 96 x 96 header) for 4 and 40
// products, and names that leave the image folder ("../secret.png", "../../../etc/passwd") for
// 4 and 40, each against the clean build run just before it.
// Then hostile XML and settings files (HostileXMLAndSettingsFiles), large snippets within the
// script's limits and many base settings (HostileSnippetsAndSettings.cpp; `--snippets-only` and
// `--settings-only` run one alone), then documents whose objects lie far apart
// (DocumentsOfObjectsFarApart; `--documents-only` runs only it).
//
// Then hostile file bases (HostileFileBases.cpp; `--file-bases-only [SMALL-MB LARGE-MB]` runs
// only it, default 4 and 16 MB), then a build of 400 records with a large word-styling file
// (HostileWordStyling.cpp; `--word-styling-only [SMALL-MB LARGE-MB]` runs only it, default 21
// and 42 MB).
//
// Last, hostile scripts under `--script-timeout 2 --script-memory 64` (a refused allocation
// caught in a loop, near-match string searches that are quadratic, instructions of megabytes,
// paths and texts handed to host calls, a catalogue build past its limit), each at two sizes,
// with their targets at HostileScriptBenchmark.
#include "CraftedPng.h"
#include "EntityBomb.h"
#include "HostIDs.h"
#include "HostileRuns.h"
#include "PictureBomb.h"
#include "SparseDocument.h"

#include <sys/stat.h>

#include <cstdint>
#include <sstream>

namespace
{

using namespace hostile;

// The pictures' folder with `copies` of each hostile picture, and the file base with the first
// products pointing at them and `copies` descriptions of one word of a megabyte.
void MakeHostileInput(const fs::path& folder, int copies)
{
    const fs::path images = folder / "images";
    fs::remove_all(images);
    fs::copy(kImages, images);
    const std::string jpeg = PictureBomb(ReadAll(images / "p002.jpg"), 20000, 20000);
    std::vector<std::string> hostile;
    for (int c = 0; c < copies; ++c)
    {
        const std::string n = std::to_string(c);
        ::mkfifo((images / ("fifo" + n + ".png")).c_str(), 0600);
        fs::create_directory(images / ("folder" + n + ".png"));
        fs::create_symlink("/dev/zero", images / ("zero" + n + ".png"));
        std::ofstream(images / ("bomb" + n + ".jpg"), std::ios::binary) << jpeg;
        for (const char* name : {"fifo", "folder", "zero", "bomb"})
            hostile.push_back(name + n + (name[0] == 'b' ? ".jpg" : ".png"));
    }
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::ofstream out(folder / "products.txt", std::ios::binary);
    std::string line;
    std::getline(in, line);
    out << line << "\n";
    for (std::size_t i = 0; std::getline(in, line); ++i)
    {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (i < hostile.size())
            fields[5] = hostile[i];
        if (i >= hostile.size() && i < hostile.size() + static_cast<std::size_t>(copies))
            fields[2] = std::string(1024 * 1024, 'x');
        for (std::size_t f = 0; f < fields.size(); ++f)
            out << (f ? "\t" : "") << fields[f];
        out << "\n";
    }
}

// ---- Hostile scripts under `pagehost --script-timeout 2 --script-memory 64` ----------------

// A script that must be stopped, at two sizes: its source for a size, and the limit that stops it.
struct HostileScript
{
    const char* name;
    const char* reason; // what the error names: "ran longer than" or "needed more than"
    const char* sizes[2];
    std::string (*source)(const char* size);
};

std::string NearMatch(const char* call, const char* megabytes)
{
    return "var haystack = 'a'.repeat(" + std::string(megabytes) + " << 20), needle = 'a'.repeat(" +
           megabytes + " << 19) + 'b';\n" + call + "\n";
}

const HostileScript kHostileScripts[] = {
    {"split('') caught in a loop, characters",
     "ran longer than",
     {"50000", "200000"},
     [](const char* n)
     {
         return "var s = 'x'.repeat(" + std::string(n) +
                ");\nfor (;;) { try { s.split(''); } catch (e) {} }\n";
     }},
    {"repeat(1 << 28) caught in a loop, objects held",
     "needed more than",
     {"0", "300000"},
     [](const char* n)
     {
         return "var kept = [];\nfor (var i = 0; i < " + std::string(n) +
                "; i++) kept.push({ index: i });\n"
                "for (;;) { try { 'ab'.repeat(1 << 28); } catch (e) {} }\n";
     }},
    {"indexOf, near-match needle of half the haystack, MB",
     "ran longer than",
     {"1", "4"},
     [](const char* mb) { return NearMatch("haystack.indexOf(needle);", mb); }},
    {"split, near-match needle, MB",
     "ran longer than",
     {"1", "4"},
     [](const char* mb) { return NearMatch("haystack.split(needle);", mb); }},
    {"replace, near-match needle, MB",
     "ran longer than",
     {"1", "4"},
     [](const char* mb) { return NearMatch("haystack.replace(needle, 'x');", mb); }},
    {"thrown value's lineNumber getter searching, MB",
     "ran longer than",
     {"1", "4"},
     [](const char* mb)
     { return NearMatch("throw { get lineNumber() { return haystack.indexOf(needle); } };", mb); }},
    // Single instructions of megabytes, without a native call between them.
    {"a < b on strings of a long common start, MB",
     "ran longer than",
     {"4", "16"},
     [](const char* mb) {
         return "var a = 'x'.repeat(" + std::string(mb) +
                " << 20), b = a + 'b';\nfor (;;) a < b;\n";
     }},
    {"s[i] far into a non-ASCII string, M characters",
     "ran longer than",
     {"2", "8"},
     [](const char* m)
     {
         return "var n = " + std::string(m) +
                " << 20, s = '\\u00e9'.repeat(n);\nfor (var i = 0;; i++) s[i % 2 ? n >> 2 : 3 * (n "
                ">> 2)];\n";
     }},
    // Text handed to host calls: a path refused by its length, text the host keeps.
    {"app.open of a path of MB, refused, in a loop",
     "ran longer than",
     {"1", "16"},
     [](const char* mb)
     {
         return "var path = 'x'.repeat(" + std::string(mb) +
                " << 20);\nfor (;;) { try { app.open(path); } catch (e) {} }\n";
     }},
    {"scriptArgs.set of a value of MB under new names",
     "needed more than",
     {"1", "8"},
     [](const char* mb)
     {
         return "var value = 'x'.repeat(" + std::string(mb) +
                " << 20);\nfor (var i = 0;; i++) app.scriptArgs.set('k' + i, value);\n";
     }},
};

// The sample's products over and over, each with a key and name of its own.
void WriteRepeatedProducts(const fs::path& path, int count)
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::ofstream out(path, std::ios::binary);
    out << lines[0] << "\n";
    for (int i = 0; i < count; ++i)
    {
        const std::string& line = lines[1 + static_cast<std::size_t>(i) % (lines.size() - 1)];
        const std::size_t name = line.find('\t'), description = line.find('\t', name + 1);
        out << "KS" << 10000 + i << "\tProduct " << i + 1 << line.substr(description) << "\n";
    }
}

const char* StopReason(const std::string& said)
{
    if (said.find("ran longer than") != std::string::npos)
        return "time";
    if (said.find("needed more than") != std::string::npos)
        return "memory";
    return "NOT STOPPED";
}

// Each hostile script at both sizes, then a catalogue build of 4,000 and 8,000 products under
// a 5 s limit: seconds and peak memory of the pagehost process. Targets: each stopped for its
// reason, within a second of its time limit (a script refused memory within a second), under
// 200 MB, the larger size no slower to stop than the smaller.
void HostileScriptBenchmark()
{
    const fs::path folder = NewRunFolder("hostile-script-benchmark");
    if (folder.empty() || !Prepare(folder))
    {
        std::fprintf(stderr, "the item design could not be made\n");
        return;
    }
    fs::create_directory_symlink(kImages, folder / "images");
    const std::vector<std::string> limits = {"--script-timeout", "2", "--script-memory", "64"};
    std::printf("hostile scripts under --script-timeout 2 --script-memory 64\n");
    for (const HostileScript& script : kHostileScripts)
        for (const char* size : script.sizes)
        {
            const fs::path file = folder / "hostile.jsx";
            std::ofstream(file, std::ios::binary) << script.source(size);
            const Run run = Pagehost(folder, {file.string()}, limits);
            std::printf("  %-50s %7s: %5.2f s, peak memory %4ld MB, stopped for %s%s\n",
                        script.name, size, run.seconds, run.peakMegabytes, StopReason(run.said),
                        run.said.find(script.reason) != std::string::npos ? "" : " (WRONG REASON)");
        }
    std::printf("catalogue build under --script-timeout 5\n");
    for (int products : {4000, 8000})
    {
        WriteRepeatedProducts(folder / "products.txt", products);
        const Run run =
            Pagehost(folder,
                     {kCatalogueDir + "/build.jsx", "Catalogue", (folder / "product.idms").string(),
                      (folder / "products.txt").string(), (folder / "catalogue.pdf").string()},
                     {"--script-timeout", "5"});
        std::printf("  %5d products: %5.2f s, peak memory %4ld MB, stopped for %s\n", products,
                    run.seconds, run.peakMegabytes, StopReason(run.said));
    }
    // A text of 50 and 200 MB as the design's path and as the base setting's name: refused
    // before the host copies it (the script's own string, made by repeat, is the peak).
    std::printf("buildCatalogue given a long text under --script-timeout 10 (512 MB of script "
                "memory)\n");
    std::ofstream(folder / "long-text.jsx")
        << "var doc = app.documents.add(), text = 'x'.repeat(Number(arguments[0]) << 20);\n"
           "var design = arguments[1] === 'design';\n"
           "try { doc.buildCatalogue(design ? 'Catalogue' : text, design ? text : 'product.idms', "
           "4, 1); $.writeln('built'); }\n"
           "catch (e) { $.writeln('refused: ' + e.message.substring(0, 90)); }\n";
    for (const char* parameter : {"design", "baseSetting"})
        for (const char* megabytes : {"50", "200"})
        {
            const Run run =
                Pagehost(folder, {(folder / "long-text.jsx").string(), megabytes, parameter},
                         {"--script-timeout", "10"});
            std::printf("  %-11s of %3s MB: %5.2f s, peak memory %4ld MB: %s\n", parameter,
                        megabytes, run.seconds, run.peakMegabytes, Outcome(run.said).c_str());
        }
    fs::remove_all(folder);
}

// ---- Picture files and names: a PNG bomb, names that leave the image folder ----------------

constexpr std::uint64_t kBombInflates = std::uint64_t(1) << 30;

// The pictures' folder with `records` PNG bombs (96 x 96 pixels whose image data inflates to a
// gigabyte, about 1 MB a file) and a picture beside it, outside it; the file base with the first
// `records` products naming a bomb each or, for `traversal`, naming "../secret.png" and
// "../../../etc/passwd" in turn. Zero records: the clean sample.
void MakePictureInput(const fs::path& folder, int records, bool traversal)
{
    const fs::path images = folder / "images";
    fs::remove_all(images);
    fs::copy(kImages, images);
    fs::copy_file(images / "p001.png", folder / "secret.png", fs::copy_options::overwrite_existing);
    const std::string bomb =
        traversal ? std::string()
                  : crafted_png::RgbPngWith(96, 96, crafted_png::After::kZeros, kBombInflates);
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::ofstream out(folder / "products.txt", std::ios::binary);
    std::string line;
    std::getline(in, line);
    out << line << "\n";
    for (int i = 0; std::getline(in, line); ++i)
    {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (i < records && traversal)
            fields[5] = i % 2 == 0 ? "../secret.png" : "../../../etc/passwd";
        else if (i < records)
        {
            fields[5] = "bomb" + std::to_string(i) + ".png";
            std::ofstream(images / fields[5], std::ios::binary) << bomb;
        }
        for (std::size_t f = 0; f < fields.size(); ++f)
            out << (f ? "\t" : "") << fields[f];
        out << "\n";
    }
}

Run BuildPictures(const fs::path& folder, int records, bool traversal)
{
    MakePictureInput(folder, records, traversal);
    fs::remove(folder / "catalogue.pdf");
    return Pagehost(folder,
                    {kCatalogueDir + "/build.jsx", "Catalogue", (folder / "product.idms").string(),
                     (folder / "products.txt").string(), (folder / "catalogue.pdf").string()});
}

// Each case at two sizes against the clean sample, run in turn (clean, case, clean, case, ...).
void PictureFilesAndNames(const fs::path& folder)
{
    std::printf(
        "\npicture files and names: the same build with PNG bombs (%llu MB inflated behind a "
        "96 x 96 header each) and with names that leave the image folder\n",
        static_cast<unsigned long long>(kBombInflates >> 20));
    std::printf("targets: a bomb costs a placement what a picture does (time within 0.5 s and peak "
                "memory within 50 MB of the clean build); the names are refused and named\n");
    for (const bool traversal : {false, true})
        for (const int records : {4, 40})
        {
            const Run clean = BuildPictures(folder, 0, false);
            const Run run = BuildPictures(folder, records, traversal);
            const bool named =
                run.said.find("refused for leaving the image folder") != std::string::npos;
            const bool met = run.status == 0 && run.seconds <= clean.seconds + 0.5 &&
                             run.peakMegabytes <= clean.peakMegabytes + 50 && (!traversal || named);
            std::printf(
                "%2d %s: %.2f s, peak %ld MB; clean build %.2f s, peak %ld MB; exit %d, %s%s\n",
                records, traversal ? "names leaving the folder" : "PNG bombs", run.seconds,
                run.peakMegabytes, clean.seconds, clean.peakMegabytes, run.status,
                traversal ? (named ? "named, " : "NOT NAMED, ") : "", met ? "met" : "NOT MET");
        }
}

// ---- Hostile XML and settings files --------------------------------------------------------
// Item designs, snippets and project settings files, each in a new pagehost process: refused at
// once with the reason (an item design whose entities nest ten levels of ten, a snippet or a
// settings file above its size limit, a snippet or item design with an element of 80,000 or
// 160,000 attributes or namespace declarations, a settings value above its length limit) or
// read (a snippet with a long story, at two sizes). Targets: refusals within a second under 100 MB;
// reading twice the size takes about twice the time, at a peak of a small multiple of the file.

void HostileXMLAndSettingsFiles(const fs::path& folder)
{
    std::printf("hostile XML and settings files (one pagehost process each)\n");
    std::ofstream(folder / "import.jsx")
        << "var doc = app.documents.add();\n"
           "try { $.writeln('placed ' + doc.pages[0].importSnippet(arguments[0]).length + ' "
           "items'); }\n"
           "catch (e) { $.writeln('refused: ' + e.message); }\n";
    std::ofstream(folder / "story.jsx")
        << "var doc = app.documents.add();\n"
           "var frame = doc.pages[0].textFrames.add({geometricBounds: [0, 0, 400, 300]});\n"
           "frame.contents = new Array(Number(arguments[0]) / 10 + 1).join('0123456789');\n"
           "doc.exportSnippet(arguments[1], [frame]);\n";
    const std::string build = kCatalogueDir + "/build.jsx";
    auto buildWith = [&](const fs::path& design)
    {
        return Pagehost(folder,
                        {build, "Catalogue", design.string(), (folder / "products.txt").string(),
                         (folder / "xml-catalogue.pdf").string()});
    };
    fs::copy_file(kCatalogueDir + "/products.txt", folder / "products.txt",
                  fs::copy_options::overwrite_existing);

    // The item design with "&a9;", which stands for 10^10 characters, in an attribute.
    std::string design = ReadAll(folder / "product.idms");
    design.insert(design.find("<Document "), EntityBombDoctype("Document") + "\n");
    design.replace(design.find("Creator=\"pagehost\""), 18, "Creator=\"&a9;\"");
    std::ofstream(folder / "bomb.idms", std::ios::binary) << design;
    PrintRun("item design with entities ten levels of ten", buildWith(folder / "bomb.idms"),
             Megabytes(folder / "bomb.idms"));

    // A snippet of 300 MB (a hole after a snippet's text): refused by its size.
    fs::copy_file(folder / "product.idms", folder / "huge.idms",
                  fs::copy_options::overwrite_existing);
    fs::resize_file(folder / "huge.idms", std::uintmax_t(300) << 20);
    PrintRun("snippet of 300 MB",
             Pagehost(folder, {(folder / "import.jsx").string(), (folder / "huge.idms").string()}),
             Megabytes(folder / "huge.idms"));

    // Snippets with a story of one and two million characters, read.
    Run stories[2];
    for (int s = 0; s < 2; ++s)
    {
        const fs::path snippet = folder / ("story" + std::to_string(s) + ".idms");
        Pagehost(folder, {(folder / "story.jsx").string(), std::to_string((s + 1) * 1000000),
                          snippet.string()});
        stories[s] = Pagehost(folder, {(folder / "import.jsx").string(), snippet.string()});
        PrintRun(s == 0 ? "snippet with a story of 1 million characters"
                        : "snippet with a story of 2 million characters",
                 stories[s], Megabytes(snippet));
    }
    PrintGrowth("  story snippets, two / one", stories[0], stories[1]);

    // Snippets whose <Document> carries 80,000 and 160,000 attributes, or as many namespace
    // declarations (quadratic for libxml2), and an item design with 80,000: refused before they
    // are parsed.
    const std::string sound = ReadAll(folder / "product.idms");
    for (const char* name : {"a", "xmlns:p"})
    {
        Run runs[2];
        for (int s = 0; s < 2; ++s)
        {
            const int count = (s + 1) * 80000;
            std::string attributes;
            for (int i = 0; i < count; ++i)
                attributes += " " + std::string(name) + std::to_string(i) + "=\"u\"";
            std::string design = sound;
            design.insert(design.find("<Document ") + 9, attributes);
            const fs::path file = folder / "attributes.idms";
            std::ofstream(file, std::ios::binary | std::ios::trunc) << design;
            const std::string what = "snippet, <Document> with " + std::to_string(count) +
                                     (name[0] == 'a' ? " attributes" : " namespaces");
            runs[s] = Pagehost(folder, {(folder / "import.jsx").string(), file.string()});
            PrintRun(what.c_str(), runs[s], Megabytes(file));
            if (s == 0 && name[0] == 'a')
                PrintRun("item design, <Document> with 80000 attributes", buildWith(file),
                         Megabytes(file));
        }
        PrintGrowth(name[0] == 'a' ? "  attributes, two / one" : "  namespaces, two / one", runs[0],
                    runs[1]);
    }

    // Settings files with a value of 5 and 10 MB (refused by its length after the file is read),
    // and one of 100 MB (refused by its size).
    const fs::path prefs = folder / "user/Dorvel/Dorvel Kestrix Prefs.xml";
    const std::string settings = ReadAll(prefs);
    const std::string open = "<DataQuery>";
    Run values[2];
    for (int s = 0; s < 2; ++s)
    {
        std::string text = settings;
        text.insert(text.find(open) + open.size(), std::string(std::size_t(s + 1) * 5000000, 'q'));
        std::ofstream(prefs, std::ios::binary | std::ios::trunc) << text;
        values[s] = buildWith(folder / "product.idms");
        PrintRun(s == 0 ? "settings file with a value of 5 MB"
                        : "settings file with a value of 10 MB",
                 values[s], Megabytes(prefs));
    }
    PrintGrowth("  settings values, two / one", values[0], values[1]);
    std::ofstream(prefs, std::ios::binary | std::ios::trunc) << settings;
    fs::resize_file(prefs, std::uintmax_t(100) << 20);
    PrintRun("settings file of 100 MB", buildWith(folder / "product.idms"), Megabytes(prefs));
    std::ofstream(prefs, std::ios::binary | std::ios::trunc) << settings;
}

// ---- Documents whose objects lie far apart --------------------------------------------------
// A saved document with objects of no data at UIDs 1,024 apart (a file may name any UID) and the
// same objects side by side, each opened in a new pagehost process, at 100,000 and 300,000
// objects. Targets: the objects far apart take about the time and memory of the objects side by
// side (memory within 1.5 times: the UID table's pages of one object each, some 80 bytes an
// object), and three times the objects at most three times the memory.

void DocumentsOfObjectsFarApart(const fs::path& folder)
{
    std::printf("\ndocuments of objects of no data, side by side and 1,024 UIDs apart, opened "
                "(one pagehost process each)\n");
    std::ofstream(folder / "empty.jsx") << "app.documents.add().save(arguments[0]);\n";
    std::ofstream(folder / "open.jsx") << "$.writeln('opened ' + app.open(arguments[0]).name);\n";
    if (Pagehost(folder, {(folder / "empty.jsx").string(), (folder / "empty.pgdoc").string()})
            .status != 0)
    {
        std::printf("  the empty document could not be saved\n");
        return;
    }
    const std::string empty = ReadAll(folder / "empty.pgdoc");
    Run apart[2];
    const std::uint32_t counts[2] = {100000, 300000};
    for (int size = 0; size < 2; ++size)
    {
        Run runs[2];
        const std::uint32_t spacings[2] = {1, 1024};
        for (int s = 0; s < 2; ++s)
        {
            const fs::path file = folder / "objects.pgdoc";
            std::ofstream(file, std::ios::binary) << sparse_document::WithEmptyObjects(
                empty, kDocumentLayerBoss.Get(), counts[size], spacings[s]);
            runs[s] = Pagehost(folder, {(folder / "open.jsx").string(), file.string()});
            std::printf("  %6u objects %-14s (file %4.1f MB): %5.2f s, peak %4ld MB: %s\n",
                        counts[size], s == 0 ? "side by side" : "1,024 apart", Megabytes(file),
                        runs[s].seconds, runs[s].peakMegabytes,
                        runs[s].status == 0 ? "opened" : Outcome(runs[s].said).c_str());
            fs::remove(file);
        }
        const double memory = double(runs[1].peakMegabytes) / double(runs[0].peakMegabytes);
        std::printf("  far apart / side by side: time %.2f, memory %.2f (at most 1.5): %s\n",
                    runs[1].seconds / runs[0].seconds, memory, memory <= 1.5 ? "met" : "NOT MET");
        apart[size] = runs[1];
    }
    PrintGrowth("  far apart, 300,000 / 100,000 objects", apart[0], apart[1], " (3 is linear)");
}

} // namespace

int main(int argc, char** argv)
{
    const bool fileBasesOnly = argc > 1 && std::string(argv[1]) == "--file-bases-only";
    const bool documentsOnly = argc > 1 && std::string(argv[1]) == "--documents-only";
    const bool snippetsOnly = argc > 1 && std::string(argv[1]) == "--snippets-only";
    const bool settingsOnly = argc > 1 && std::string(argv[1]) == "--settings-only";
    const bool stylingOnly = argc > 1 && std::string(argv[1]) == "--word-styling-only";
    const std::size_t smallMB = fileBasesOnly && argc > 3 ? std::stoul(argv[2]) : 4;
    const std::size_t largeMB = fileBasesOnly && argc > 3 ? std::stoul(argv[3]) : 16;
    const std::size_t smallStylingMB = stylingOnly && argc > 3 ? std::stoul(argv[2]) : 21;
    const std::size_t largeStylingMB = stylingOnly && argc > 3 ? std::stoul(argv[3]) : 42;
    const fs::path folder = NewRunFolder("hostile-input-benchmark");
    if (folder.empty() || !Prepare(folder))
    {
        std::fprintf(stderr, "the item design could not be made\n");
        return 1;
    }
    if (fileBasesOnly)
    {
        HostileFileBases(folder, smallMB, largeMB);
        fs::remove_all(folder);
        return 0;
    }
    if (stylingOnly)
    {
        LargeWordStyling(folder, smallStylingMB, largeStylingMB);
        fs::remove_all(folder);
        return 0;
    }
    if (documentsOnly || snippetsOnly || settingsOnly)
    {
        if (documentsOnly)
            DocumentsOfObjectsFarApart(folder);
        if (snippetsOnly)
            LargeSnippets(folder);
        if (settingsOnly)
            ManyBaseSettings(folder);
        fs::remove_all(folder);
        return 0;
    }
    std::printf("catalogue build of 40 products with hostile pictures and data\n");
    Run runs[2];
    const int copies[2] = {1, 3};
    for (int s = 0; s < 2; ++s)
    {
        MakeHostileInput(folder, copies[s]);
        runs[s] = Pagehost(folder, {kCatalogueDir + "/build.jsx", "Catalogue",
                                    (folder / "product.idms").string(),
                                    (folder / "products.txt").string(),
                                    (folder / "catalogue.pdf").string()});
        const std::string& said = runs[s].said;
        const std::size_t named = said.find("was written without these pictures");
        std::printf("%d of each: %.2f s, peak memory %ld MB (target under 500 MB), PDF %s, %s\n",
                    copies[s], runs[s].seconds, runs[s].peakMegabytes,
                    fs::exists(folder / "catalogue.pdf") ? "written" : "MISSING",
                    named != std::string::npos ? "pictures left out named" : "NOTHING NAMED");
    }
    PrintGrowth("three of each / one of each", runs[0], runs[1], " (1 is flat)");
    PictureFilesAndNames(folder);
    HostileXMLAndSettingsFiles(folder);
    LargeSnippets(folder);
    ManyBaseSettings(folder);
    DocumentsOfObjectsFarApart(folder);
    HostileFileBases(folder, smallMB, largeMB);
    LargeWordStyling(folder, smallStylingMB, largeStylingMB);
    fs::remove_all(folder);
    HostileScriptBenchmark();
    return 0;
}
