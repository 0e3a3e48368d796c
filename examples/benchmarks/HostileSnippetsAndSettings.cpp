// Two blocks of HostileInputBenchmark, each pagehost process run as the demo runs it.
//
// Large snippets within the script's limits (`--snippets-only` runs it alone): a snippet of
// small nodes of each kind (elements <a b="1"/>, comments <!---->, processing instructions <?a?>,
// CDATA sections <![CDATA[]]>) of 100 MB under --script-timeout 2 and of 250 MB under
// --script-timeout 60, and of four million nodes with 4 GB of script memory under
// --script-timeout 2, so that its parse runs into the time limit; a snippet of exactly as many
// nodes as a snippet may hold after its XML declaration, with 4 GB under --script-timeout 120,
// and one whose text is 20 million character references; and an item design with a million and
// two million items as the build's design under --script-timeout 5.
// Targets: each refused or stopped within a second of its time limit; refused before the parse
// (more nodes than a snippet may hold, or a tree larger than the script's memory) at a peak of a
// few times the file; each kind of node about as an element; the snippet at the node cap read,
// the text past libxml2's 10,000,000 bytes refused with that limit.
//
// Many base settings (`--settings-only` runs it alone): the build of the design with an item
// script on its name frame (40 runs, each checked against the script folders of every base
// setting), and a pre- and a post-script, when the settings file holds 1,000 and 5,000 other
// base settings before the one in use, beside the same build without the item script. Target:
// the 40 item scripts within 0.5 s whatever the settings (the settings file is read once, not
// once a script run).
#include "HostileRuns.h"
#include "XMLRule.h"

#include <cstdio>
#include <string>

namespace hostile
{

namespace
{

// The nodes a snippet may hold (host/src/scripting/Snippet.h, kMaxSnippetElements).
constexpr std::size_t kMaxSnippetNodes = std::size_t(4) << 20;

// The import script: places the snippet on a new document's first page.
fs::path ImportScript(const fs::path& folder)
{
    const fs::path script = folder / "import-large.jsx";
    std::ofstream(script)
        << "var doc = app.documents.add();\n"
           "try { $.writeln('placed ' + doc.pages[0].importSnippet(arguments[0]).length + ' "
           "items'); }\n"
           "catch (e) { $.writeln('refused: ' + e.message); }\n";
    return script;
}

// A snippet whose <Document> holds about `bytes` of `element` before the sound design's own
// elements.
void WriteSmallNodes(const fs::path& file, const std::string& design, const std::string& element,
                     std::size_t bytes)
{
    std::string text = design;
    const std::size_t at = text.find('>', text.find("<Document ")) + 1;
    std::string filler;
    filler.reserve(bytes);
    while (filler.size() + element.size() <= bytes)
        filler += element;
    text.insert(at, filler);
    std::ofstream(file, std::ios::binary) << text;
}

// The design with its first <Item .../> line `count` times.
void WriteManyItems(const fs::path& file, const std::string& design, std::size_t count)
{
    const std::size_t start = design.find("<Item ");
    const std::size_t end = design.find('>', start) + 1;
    const std::string item = design.substr(start, end - start) + "\n";
    std::string text = design.substr(0, start);
    text.reserve(design.size() + count * item.size());
    for (std::size_t i = 1; i < count; ++i)
        text += item;
    text += design.substr(start);
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

void LargeSnippets(const fs::path& folder)
{
    std::printf("\nlarge snippets within the script's limits (one pagehost process each)\n");
    const std::string design = ReadAll(folder / "product.idms");
    const fs::path snippet = folder / "large.idms";
    const fs::path script = ImportScript(folder);
    const struct
    {
        std::size_t megabytes; // 0: four million nodes
        std::vector<std::string> limits;
        const char* what;
    } imports[] = {
        {100, {"--script-timeout", "2"}, "100 MB, limit 2 s"},
        {250, {"--script-timeout", "60"}, "250 MB, limit 60 s"},
        {0, {"--script-timeout", "2", "--script-memory", "4096"}, "4 million, limit 2 s, 4 GB"},
    };
    for (const auto& import : imports)
        for (const std::string node : {"<a b=\"1\"/>", "<!---->", "<?a?>", "<![CDATA[]]>"})
        {
            WriteSmallNodes(snippet, design, node,
                            import.megabytes == 0 ? 4000000 * node.size() : import.megabytes << 20);
            const std::string what = node + ", " + import.what;
            PrintRun(what.c_str(),
                     Pagehost(folder, {script.string(), snippet.string()}, import.limits),
                     Megabytes(snippet));
        }
    // At the snippet reader's limits: exactly as many nodes as a snippet may hold after its XML
    // declaration (read), and a text of 20 million character references, twice the longest text
    // libxml2 takes (refused with that limit).
    kx::xml::MarkupCounts counts;
    kx::xml::RuleProblemInBytes(design, {}, &counts);
    WriteSmallNodes(snippet, design, "<a/>",
                    4 * (kMaxSnippetNodes - counts.elements - counts.otherNodes));
    PrintRun("4,194,304 nodes and the declaration, limit 120 s, 4 GB",
             Pagehost(folder, {script.string(), snippet.string()},
                      {"--script-timeout", "120", "--script-memory", "4096"}),
             Megabytes(snippet));
    std::string references = "<a>";
    for (std::size_t i = 0; i < 20000000; ++i)
        references += "&#65;";
    WriteSmallNodes(snippet, design, references + "</a>", references.size() + 4);
    PrintRun("a text of 20 million character references, limit 60 s",
             Pagehost(folder, {script.string(), snippet.string()}, {"--script-timeout", "60"}),
             Megabytes(snippet));
    fs::copy_file(kCatalogueDir + "/products.txt", folder / "products.txt",
                  fs::copy_options::overwrite_existing);
    for (std::size_t items : {1000000, 2000000})
    {
        WriteManyItems(snippet, design, items);
        const std::string what =
            "item design of " + std::to_string(items / 1000000) + " million items, limit 5 s";
        PrintRun(what.c_str(),
                 Pagehost(folder,
                          {kCatalogueDir + "/build.jsx", "Catalogue", snippet.string(),
                           (folder / "products.txt").string(),
                           (folder / "large-catalogue.pdf").string()},
                          {"--script-timeout", "5"}),
                 Megabytes(snippet));
    }
    fs::remove(snippet);
}

void ManyBaseSettings(const fs::path& folder)
{
    std::printf("\nthe build with a pre- and a post-script, with and without an item script on "
                "each card, other base settings before the one in use (one pagehost process each; "
                "target: the item scripts within 0.5 s)\n");
    const fs::path scripts = folder / "scripts";
    fs::create_directories(scripts);
    std::ofstream(scripts / "pre.jsx") << "// nothing to prepare\n";
    std::ofstream(scripts / "post.jsx") << "// nothing to finish\n";
    std::ofstream(scripts / "item.jsx") << "// nothing to do for the item\n";
    // The design with "item.jsx" as value 14 of the object settings (28 values) of its text
    // frame "[Name]".
    const fs::path design = folder / "scripted.idms";
    std::ofstream(folder / "script-design.jsx")
        << "var doc = app.documents.add(), end = '***DelPart***';\n"
           "var items = doc.pages[0].importSnippet(arguments[0]);\n"
           "var all = doc.allPageItems;\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    if (all[i].kind !== 'TextFrame' || all[i].contents !== '[Name]') continue;\n"
           "    var parts = all[i].kxsqlData.split(end);\n"
           "    parts[2] = new Array(14).join(';') + 'item.jsx;' + new Array(15).join(';');\n"
           "    all[i].kxsqlData = parts.join(end);\n"
           "}\n"
           "doc.exportSnippet(arguments[1], items);\n";
    const Run made = Pagehost(folder, {(folder / "script-design.jsx").string(),
                                       (folder / "product.idms").string(), design.string()});
    if (made.status != 0)
        std::printf("  the design with an item script could not be made: %s\n",
                    Outcome(made.said).c_str());
    fs::copy_file(kCatalogueDir + "/products.txt", folder / "products.txt",
                  fs::copy_options::overwrite_existing);
    const fs::path prefs = folder / "user/Dorvel/Dorvel Kestrix Prefs.xml";
    const std::string kept = ReadAll(prefs);
    std::string withScripts = kept;
    for (const auto& [tag, value] :
         {std::pair<std::string, std::string>{"ScriptPath", scripts.string() + "/"},
          {"PreScriptFile", "pre.jsx"},
          {"PostScriptFile", "post.jsx"}})
    {
        const std::size_t at = withScripts.find("<" + tag + ">") + tag.size() + 2;
        withScripts.replace(at, withScripts.find("</" + tag + ">") - at, value);
    }
    const std::size_t first = withScripts.find("<BaseSettings>");
    const std::string setting =
        withScripts.substr(first, withScripts.find("</BaseSettings>") + 15 - first);
    for (int others : {0, 1000, 5000})
    {
        std::string text = withScripts;
        std::string before;
        for (int i = 0; i < others; ++i)
        {
            std::string copy = setting;
            copy.replace(copy.find("Catalogue</BaseSettingName>"), 9,
                         "Other " + std::to_string(i));
            before += copy;
        }
        text.insert(first, before);
        std::ofstream(prefs, std::ios::binary | std::ios::trunc) << text;
        Run runs[2];
        for (int scripted = 0; scripted < 2; ++scripted)
        {
            runs[scripted] = Pagehost(
                folder, {kCatalogueDir + "/build.jsx", "Catalogue",
                         (scripted ? design : folder / "product.idms").string(),
                         (folder / "products.txt").string(),
                         (folder / "settings-catalogue.pdf").string()});
            const std::string what = std::to_string(others) + " other base settings, " +
                                     (scripted ? "40 item scripts" : "no item script");
            PrintRun(what.c_str(), runs[scripted], Megabytes(prefs));
        }
        const double scripts = runs[1].seconds - runs[0].seconds;
        std::printf("    the item scripts' %+.2f s: %s\n", scripts,
                    scripts <= 0.5 ? "met" : "NOT MET");
    }
    std::ofstream(prefs, std::ios::binary | std::ios::trunc) << kept;
}

} // namespace hostile
