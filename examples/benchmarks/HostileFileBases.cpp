// The file base block of HostileInputBenchmark: the sample's 40 products with megabytes of blank
// lines, one field of words, a header of many fields, a record of many values, a long key, and
// an XML table with unclosed <ROW> tags; each built (build.jsx, the document saved) and then
// refreshed (refresh.jsx: the file base read once for the pass), each at two sizes; then, in
// one more process, the document's first pass and, after one record of the file changed, the
// pass that shows it and the pass after that one (which checks the item merged, the file
// unchanged since). It prints seconds and peak memory beyond the clean sample's run, per MB
// of file, and the growth from the small to the large size. Targets: time and memory grow
// linearly (at most 1.25 times the growth of the file; the pass after one changed record at most
// 1.15 times), the memory beyond the clean run (the passes' process too) is at most 3 times the
// file, the pass after one changed record takes at most 5% of the build, and so does the pass
// after it (which reads no file: only the changed one is read).
#include "HostileRuns.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace hostile
{

namespace
{

// The sample's file base as text (LF line ends), its header line apart.
struct SampleTable
{
    std::string header;
    std::vector<std::string> records;
};

SampleTable ReadSample()
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    SampleTable table;
    std::getline(in, table.header);
    for (std::string line; std::getline(in, line);)
        table.records.push_back(line);
    return table;
}

std::string Joined(const std::string& header, const std::vector<std::string>& records)
{
    std::string text = header + "\n";
    for (const std::string& record : records)
        text += record + "\n";
    return text;
}

// A hostile file base of about `bytes` bytes beyond the sample, written to path.
using HostileMaker = void (*)(const fs::path& path, std::size_t bytes);

void BlankLines(const fs::path& path, std::size_t bytes)
{
    const SampleTable t = ReadSample();
    std::ofstream(path, std::ios::binary)
        << Joined(t.header, t.records) << std::string(bytes, '\n');
}

void FieldOfWords(const fs::path& path, std::size_t bytes)
{
    SampleTable t = ReadSample();
    for (std::string& record : t.records)
        record += "\t";
    std::string words;
    words.reserve(bytes);
    while (words.size() + 5 <= bytes)
        words += "word ";
    t.records[4] += words;
    std::ofstream(path, std::ios::binary) << Joined(t.header + "\tNotes", t.records);
}

// The words in the Description the design merges (values above 1 MB are left empty).
void MergedFieldOfWords(const fs::path& path, std::size_t bytes)
{
    SampleTable t = ReadSample();
    std::string& record = t.records[4];
    const std::size_t start = record.find('\t', record.find('\t') + 1) + 1;
    const std::size_t end = record.find('\t', start);
    std::string words;
    words.reserve(bytes);
    while (words.size() + 5 <= bytes)
        words += "word ";
    record.replace(start, end - start, words);
    std::ofstream(path, std::ios::binary) << Joined(t.header, t.records);
}

void ManyFields(const fs::path& path, std::size_t bytes)
{
    const SampleTable t = ReadSample();
    std::string header = t.header;
    char name[16];
    for (unsigned i = 0; header.size() < t.header.size() + bytes; ++i)
    {
        std::snprintf(name, sizeof name, "\tF%07u", i);
        header += name;
    }
    std::ofstream(path, std::ios::binary) << Joined(header, t.records);
}

void ManyValues(const fs::path& path, std::size_t bytes)
{
    SampleTable t = ReadSample();
    t.records[4] += std::string(bytes, '\t');
    std::ofstream(path, std::ios::binary) << Joined(t.header, t.records);
}

void LongKey(const fs::path& path, std::size_t bytes)
{
    SampleTable t = ReadSample();
    t.records[4] = std::string(bytes, 'K') + t.records[4].substr(t.records[4].find('\t'));
    std::ofstream(path, std::ios::binary) << Joined(t.header, t.records);
}

// The products as an XML row table, then <ROW> tags that no record closes (and no key fills).
void UnclosedRows(const fs::path& path, std::size_t bytes)
{
    const SampleTable t = ReadSample();
    std::vector<std::string> names;
    std::stringstream header(t.header);
    for (std::string name; std::getline(header, name, '\t');)
        names.push_back(name);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    for (const std::string& record : t.records)
    {
        text += "<ROW>\n";
        std::stringstream values(record);
        std::size_t k = 0;
        for (std::string value; std::getline(values, value, '\t') && k < names.size(); ++k)
        {
            std::string escaped;
            for (char c : value)
                escaped += c == '&'   ? std::string("&amp;")
                           : c == '<' ? std::string("&lt;")
                                      : std::string(1, c);
            text += "<" + names[k] + ">" + escaped + "</" + names[k] + ">\n";
        }
        text += "</ROW>\n";
    }
    const std::string unclosed = "<ROW>\n";
    text.reserve(text.size() + bytes);
    for (std::size_t added = 0; added + unclosed.size() <= bytes; added += unclosed.size())
        text += unclosed;
    std::ofstream(path, std::ios::binary) << text;
}

struct FileBaseRun
{
    Run build, refresh;
    double megabytes = 0; // of the file
    // In one more process: the document's first pass and, after one record changed, the pass
    // that shows it and the pass after it (milliseconds as the script measured them; -1: none
    // came).
    long fullPass = -1, changedPass = -1, passAfterChanged = -1;
    long passesPeakMegabytes = 0; // of that process
};

// Pretty much what the demo does to its copy: the name of KX007 (in a TAB or an XML table).
void ChangeOneRecord(const fs::path& fileBase)
{
    std::string text = ReadAll(fileBase);
    const std::size_t key = text.find("KX007");
    const std::string name = ReadSample().records[6].substr(6, 8);
    const std::size_t at = key == std::string::npos ? key : text.find(name, key);
    if (at == std::string::npos)
        return;
    text.replace(at, name.size(), "Renamed!");
    // Whole or not at all, as an editor saves: the pass reads either file, never half of one.
    const fs::path next = fileBase.string() + ".next";
    std::ofstream(next, std::ios::binary) << text;
    fs::rename(next, fileBase);
}

// The document's first pass, then (once the script has said so by saving `ready`) one record
// changed and the passes run until one shows it, and one more.
void PassAfterOneChangedRecord(const fs::path& folder, const fs::path& fileBase,
                               FileBaseRun& run)
{
    // The refresh comes every 5 s of idle time: each runIdleTasks(5000) runs one pass.
    const fs::path script = folder / "changed-pass.jsx";
    std::ofstream(script)
        << "var doc = app.open(arguments[0]);\n"
           "var start = Date.now();\napp.runIdleTasks();\nvar full = Date.now() - start;\n"
           "var steps = doc.undoStepCount, changed = -1, end = Date.now() + 120000;\n"
           "app.documents.add().save(arguments[1]);\n"
           "while (changed < 0 && Date.now() < end) {\n"
           "    start = Date.now();\n    app.runIdleTasks(5000);\n"
           "    if (doc.undoStepCount > steps) changed = Date.now() - start;\n}\n"
           "start = Date.now();\napp.runIdleTasks(5000);\nvar after = Date.now() - start;\n"
           "$.writeln('passes: ' + full + ' ' + changed + ' ' + (changed < 0 ? -1 : after));\n";
    const fs::path ready = folder / "ready.indd";
    fs::remove(ready);
    const StartedRun started = StartPagehost(
        folder, {script.string(), (folder / "catalogue.indd").string(), ready.string()});
    // The script saves `ready` once its first pass is done (or the process ends first).
    for (int waited = 0; !fs::exists(ready) && ::waitpid(started.child, nullptr, WNOHANG) == 0 &&
                         waited < 30000;
         ++waited)
        ::usleep(10000);
    ChangeOneRecord(fileBase);
    const Run passes = WaitPagehost(started);
    run.passesPeakMegabytes = passes.peakMegabytes;
    const std::size_t at = passes.said.find("passes: ");
    if (at != std::string::npos)
        std::sscanf(passes.said.c_str() + at, "passes: %ld %ld %ld", &run.fullPass,
                    &run.changedPass, &run.passAfterChanged);
}

// build.jsx on the file base (the document saved), then refresh.jsx on the document.
FileBaseRun BuildAndRefresh(const fs::path& folder, const fs::path& fileBase)
{
    FileBaseRun run;
    run.megabytes = double(fs::file_size(fileBase)) / double(1 << 20);
    fs::remove(folder / "catalogue.pdf");
    fs::remove(folder / "catalogue.indd");
    run.build = Pagehost(folder, {kCatalogueDir + "/build.jsx", "Catalogue",
                                  (folder / "product.idms").string(), fileBase.string(),
                                  (folder / "catalogue.pdf").string(),
                                  (folder / "catalogue.indd").string()});
    if (run.build.status == 0)
    {
        run.refresh = Pagehost(
            folder, {kCatalogueDir + "/refresh.jsx", (folder / "catalogue.indd").string()});
        PassAfterOneChangedRecord(folder, fileBase, run);
    }
    return run;
}

// The build's summary line, or its refusal.
std::string BuildOutcome(const Run& run)
{
    const std::size_t summary = run.said.find("pages: ");
    if (run.status == 0 && summary != std::string::npos)
        return run.said.substr(summary, run.said.find(", time:", summary) - summary);
    const std::size_t error = run.said.find("Error: ");
    return "refused: " + (error == std::string::npos
                              ? std::string("(exit status ") + std::to_string(run.status) + ")"
                              : run.said.substr(error + 7, run.said.find('\n', error) - error - 7));
}

} // namespace

void HostileFileBases(const fs::path& folder, std::size_t smallMB, std::size_t largeMB)
{
    // The sample's own pictures, none hostile.
    fs::remove_all(folder / "images");
    fs::copy(kImages, folder / "images");
    fs::copy_file(kCatalogueDir + "/products.txt", folder / "clean.txt",
                  fs::copy_options::overwrite_existing);
    const FileBaseRun clean = BuildAndRefresh(folder, folder / "clean.txt");
    std::printf("\nhostile file bases: build.jsx (document saved), then refresh.jsx; seconds and "
                "peak memory beyond the clean sample's run (build %.2f s, %ld MB; refresh %.2f s, "
                "%ld MB); then, in one more process, the first pass, the pass after one changed "
                "record and the pass after it (clean: %ld, %ld and %ld ms, %ld MB)\n",
                clean.build.seconds, clean.build.peakMegabytes, clean.refresh.seconds,
                clean.refresh.peakMegabytes, clean.fullPass, clean.changedPass,
                clean.passAfterChanged, clean.passesPeakMegabytes);
    const struct
    {
        const char* what;
        HostileMaker make;
        const char* file;
    } kinds[] = {
        {"blank lines", BlankLines, "blank.txt"},
        {"one field of words", FieldOfWords, "words.txt"},
        {"a merged field of words", MergedFieldOfWords, "merged.txt"},
        {"a header of many fields", ManyFields, "fields.txt"},
        {"a record of many values", ManyValues, "values.txt"},
        {"a long key", LongKey, "key.txt"},
        {"XML, unclosed <ROW> tags", UnclosedRows, "rows.xml"},
    };
    const std::size_t sizes[2] = {smallMB, largeMB};
    auto beyond = [](long peak, long cleanPeak) { return std::max(0L, peak - cleanPeak); };
    for (const auto& kind : kinds)
    {
        FileBaseRun runs[2];
        for (int s = 0; s < 2; ++s)
        {
            const fs::path file = folder / kind.file;
            kind.make(file, sizes[s] << 20);
            runs[s] = BuildAndRefresh(folder, file);
            const FileBaseRun& r = runs[s];
            const long buildBeyond = beyond(r.build.peakMegabytes, clean.build.peakMegabytes);
            const long refreshBeyond = beyond(r.refresh.peakMegabytes, clean.refresh.peakMegabytes);
            const long passesBeyond = beyond(r.passesPeakMegabytes, clean.passesPeakMegabytes);
            std::printf(
                "%-26s %6.1f MB: build %6.2f s, +%5ld MB (%.1fx the file); refresh %6.2f s, "
                "+%5ld MB (%.1fx); passes %ld ms, after one changed record %ld ms, the pass after "
                "it %ld ms, +%5ld MB (%.1fx); %s\n",
                kind.what, r.megabytes, r.build.seconds, buildBeyond,
                double(buildBeyond) / r.megabytes, r.refresh.seconds, refreshBeyond,
                double(refreshBeyond) / r.megabytes, r.fullPass, r.changedPass, r.passAfterChanged,
                passesBeyond, double(passesBeyond) / r.megabytes, BuildOutcome(r.build).c_str());
            fs::remove(file);
        }
        // Whole runs, the fixed cost of a process included: linear work grows by at most the
        // file's growth.
        const double growth = runs[1].megabytes / runs[0].megabytes;
        auto ratio = [](double large, double small) { return small > 0 ? large / small : 0.0; };
        const double buildTime = ratio(runs[1].build.seconds, runs[0].build.seconds);
        const double buildMemory =
            ratio(double(beyond(runs[1].build.peakMegabytes, clean.build.peakMegabytes)),
                  double(beyond(runs[0].build.peakMegabytes, clean.build.peakMegabytes)));
        const double refreshTime = ratio(runs[1].refresh.seconds, runs[0].refresh.seconds);
        const double changedPassTime =
            ratio(double(runs[1].changedPass), double(runs[0].changedPass));
        // The pass after one changed record reads the file again and merges one record: a small
        // part of what the build (a process of its own) takes, at either size.
        const bool changedPassSmall = std::all_of(
            std::begin(runs), std::end(runs), [](const FileBaseRun& r)
            { return r.changedPass >= 0 && r.changedPass <= 50 * r.build.seconds; });
        // The pass after it checks the one item merged, the file unchanged since: no read.
        const bool passAfterSmall = std::all_of(
            std::begin(runs), std::end(runs),
            [](const FileBaseRun& r)
            { return r.passAfterChanged >= 0 && r.passAfterChanged <= 50 * r.build.seconds; });
        const double worstMemory =
            std::max({double(beyond(runs[1].build.peakMegabytes, clean.build.peakMegabytes)),
                      double(beyond(runs[1].refresh.peakMegabytes, clean.refresh.peakMegabytes)),
                      double(beyond(runs[1].passesPeakMegabytes, clean.passesPeakMegabytes))}) /
            runs[1].megabytes;
        const bool linear = buildTime <= growth * 1.25 && refreshTime <= growth * 1.25 &&
                            changedPassTime <= growth * 1.15 && buildMemory <= growth * 1.25;
        std::printf("%-26s growth x%.1f: build time x%.1f, memory x%.1f; refresh time x%.1f; "
                    "changed pass x%.1f; linear (at most x%.1f, the changed pass x%.1f): %s; "
                    "memory at most 3x the file: %s (%.1fx); the changed pass at most 5%% of the "
                    "build: %s; the pass after it at most 5%% of the build: %s\n",
                    kind.what, growth, buildTime, buildMemory, refreshTime, changedPassTime,
                    growth * 1.25, growth * 1.15, linear ? "met" : "NOT MET",
                    worstMemory <= 3.0 ? "met" : "NOT MET", worstMemory,
                    changedPassSmall ? "met" : "NOT MET", passAfterSmall ? "met" : "NOT MET");
    }
}

} // namespace hostile
