// Speed of the demo's catalogue build end to end: generated file bases of 1,000, 4,000 and
// 10,000 products (or the sizes given as arguments), four per page (picture, name, description,
// price, EAN-13 barcode), built by build.jsx in a new pagehost process (start-up, plug-ins,
// build engine, PDF through the document output) against a floor: cairo and Pango alone drawing
// the same pages (the same texts in DejaVu Sans, the same pictures decoded from their files, the
// same bars) to a PDF, in a new process of its own too (this program with --floor), so that both
// start cold and the ratio is the one a user sees. Each round runs every size once as a pair,
// host and floor in turn (which goes first alternates); each pair gives a ratio, each round a
// growth between sizes, and the figures are the medians of those per-pair values. Run by hand
// (bin/CatalogueBenchmark [--pairs N] [sizes...]), never a test.
// Targets: within 3 times the floor at every size; linear growth: between two sizes pagehost's
// time grows at most 1.1 times as much as the floor's in the same round (the floor is linear by
// construction, and a machine that slows between the sizes of a round slows both).
#include "HostileRuns.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// After <cstdio>: jpeglib.h needs FILE and size_t.
#include <jpeglib.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Targets: pagehost within this many times the floor (wall and CPU, medians of the pairs), and
// growing at most this much faster than the floor between two sizes (medians of the rounds).
constexpr double kTargetRatio = 3;
constexpr double kLinearSlack = 1.1;

const std::string kSourceDir = KX_SOURCE_DIR;
const std::string kCatalogueDir = kSourceDir + "/examples/catalogue";
const std::string kImages = KX_CATALOGUE_IMAGES;

struct Product
{
    std::string key, name, description, price, ean, image;
};

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

std::string WithCheckDigit(const std::string& twelve)
{
    int sum = 0;
    for (std::size_t i = 0; i < twelve.size(); ++i)
        sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return twelve + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// count products: the example's descriptions and pictures in turn, numbered names and codes.
std::vector<Product> Generate(int count)
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::vector<std::vector<std::string>> examples;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        examples.push_back(SplitTabs(line));
    std::vector<Product> products;
    for (int i = 0; i < count; ++i)
    {
        const std::vector<std::string>& example =
            examples[static_cast<std::size_t>(i) % examples.size()];
        char number[16];
        std::snprintf(number, sizeof number, "%06d", i + 1);
        products.push_back({std::string("KB") + number, "Product " + std::to_string(i + 1),
                            example[2], example[3], WithCheckDigit(std::string("400638") + number),
                            example[5]});
    }
    return products;
}

void WriteFileBase(const fs::path& path, const std::vector<Product>& products)
{
    std::ofstream out(path, std::ios::binary);
    out << "ID\tName\tDescription\tPrice\tEAN\tImage\tGroup\n";
    for (const Product& p : products)
        out << p.key << '\t' << p.name << '\t' << p.description << '\t' << p.price << '\t' << p.ean
            << '\t' << p.image << "\tBench\n";
}

// The products of a file base that WriteFileBase wrote.
std::vector<Product> ReadFileBase(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<Product> products;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
    {
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() >= 6)
            products.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return products;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the floor: cairo and Pango alone ----------------------------------------------------

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct JpegDecoder
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    JpegDecoder()
    {
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&info); }
};

// The example's pictures are the tool's own, small and well formed.
Surface DecodeJpeg(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    JpegDecoder decoder;
    jpeg_mem_src(&decoder.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder.info, TRUE);
    decoder.info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&decoder.info);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                               static_cast<int>(decoder.info.output_width),
                                               static_cast<int>(decoder.info.output_height)));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    while (decoder.info.output_scanline < decoder.info.output_height)
    {
        JSAMPROW row = data + static_cast<std::ptrdiff_t>(decoder.info.output_scanline) * stride;
        jpeg_read_scanlines(&decoder.info, &row, 1);
    }
    jpeg_finish_decompress(&decoder.info);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Surface LoadPicture(const std::string& name)
{
    const std::string path = kImages + "/" + name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        return Surface(cairo_image_surface_create_from_png(path.c_str()));
    return DecodeJpeg(path);
}

// The 95 modules of an EAN-13: '1' a bar.
std::string Ean13Modules(const std::string& code)
{
    static const char* const left[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const even[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                       "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    std::string modules = "101";
    const char* pattern = parity[code[0] - '0'];
    for (int i = 1; i <= 6; ++i)
        modules += (pattern[i - 1] == 'L' ? left : even)[code[static_cast<std::size_t>(i)] - '0'];
    modules += "01010";
    for (int i = 7; i <= 12; ++i)
    {
        std::string right = left[code[static_cast<std::size_t>(i)] - '0'];
        for (char& c : right)
            c = c == '0' ? '1' : '0';
        modules += right;
    }
    return modules + "101";
}

void Text(cairo_t* cr, PangoLayout* layout, const std::string& text, double x, double y,
          double width)
{
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

void DrawProduct(cairo_t* cr, PangoLayout* text, PangoLayout* digits, const Product& p, double top)
{
    const double left = 36;
    Surface picture = LoadPicture(p.image);
    cairo_save(cr);
    cairo_set_source_surface(cr, picture.get(), left, top);
    cairo_rectangle(cr, left, top, 96, 96);
    cairo_fill(cr);
    cairo_restore(cr);
    Text(cr, text, p.name, left + 108, top, 292);
    Text(cr, text, p.description, left + 108, top + 24, 292);
    Text(cr, text, p.price + " EUR", left, top + 100, 96);

    const std::string modules = Ean13Modules(p.ean);
    const double module = 88.0 / 95, barLeft = left + 420;
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == '1')
            cairo_rectangle(cr, barLeft + static_cast<double>(i) * module, top, module, 86);
    cairo_fill(cr);
    Text(cr, digits, p.ean.substr(1, 6) + "    " + p.ean.substr(7), barLeft + 8, top + 87, 80);
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system seconds of the children that have ended.
double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Seconds: wall and processor time.
struct Seconds
{
    double wall = 0, cpu = 0;
};

Seconds DrawFloor(const std::vector<Product>& products, const fs::path& pdf)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = ProcessSeconds();
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* text = pango_cairo_create_layout(cr);
    PangoLayout* digits = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12");
    PangoFontDescription* small = pango_font_description_from_string("DejaVu Sans 6");
    pango_layout_set_font_description(text, font);
    pango_layout_set_font_description(digits, small);
    for (std::size_t i = 0; i < products.size(); ++i)
    {
        if (i > 0 && i % 4 == 0)
            cairo_show_page(cr);
        DrawProduct(cr, text, digits, products[i], 36 + static_cast<double>(i % 4) * (171 + 12));
    }
    cairo_show_page(cr);
    pango_font_description_free(small);
    pango_font_description_free(font);
    g_object_unref(digits);
    g_object_unref(text);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            ProcessSeconds() - cpuStart};
}

// ---- the demo's build in pagehost --------------------------------------------------------

std::string Pagehost(const fs::path& folder)
{
    return "cd " + Quoted(kSourceDir) + " && " + Quoted(KX_PAGEHOST) +
           " --script-timeout 3600 --user-folder " + Quoted((folder / "user").string()) +
           " --plugins " + Quoted(KX_SUITE_PLUGINS) + " --plugins " + Quoted(KX_CATALOGUE_PLUGINS) +
           " run ";
}

// Seconds of the whole pagehost process; said = what build.jsx printed.
Seconds BuildInPagehost(const fs::path& folder, const fs::path& base, std::string& said)
{
    const fs::path out = folder / "said.txt";
    const std::string line =
        Pagehost(folder) + Quoted(kCatalogueDir + "/build.jsx") + " Catalogue " +
        Quoted((folder / "product.idms").string()) + " " + Quoted(base.string()) + " " +
        Quoted((folder / "catalogue.pdf").string()) + " > " + Quoted(out.string()) + " 2>&1";
    const Clock::time_point start = Clock::now();
    const double cpuStart = ChildrenSeconds();
    const int status = std::system(line.c_str());
    const Seconds seconds{std::chrono::duration<double>(Clock::now() - start).count(),
                          ChildrenSeconds() - cpuStart};
    said = ReadAll(out);
    if (status != 0)
        std::fprintf(stderr, "build.jsx failed: %s\n", said.c_str());
    return seconds;
}

// This program's own path, to start the floor as a process of its own.
std::string SelfPath()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// Seconds of the whole floor process (start-up, fonts, file base, drawing); drawing = the
// drawing's own wall seconds, as the floor process printed them.
Seconds FloorInOwnProcess(const fs::path& folder, const fs::path& base, double& drawing)
{
    const fs::path out = folder / "floor-said.txt";
    const std::string line = Quoted(SelfPath()) + " --floor " + Quoted(base.string()) + " " +
                             Quoted((folder / "floor.pdf").string()) + " > " +
                             Quoted(out.string()) + " 2>&1";
    const Clock::time_point start = Clock::now();
    const double cpuStart = ChildrenSeconds();
    const int status = std::system(line.c_str());
    const Seconds seconds{std::chrono::duration<double>(Clock::now() - start).count(),
                          ChildrenSeconds() - cpuStart};
    const std::string said = ReadAll(out);
    drawing = 0;
    if (status != 0 || std::sscanf(said.c_str(), "floor drawing %lf s", &drawing) != 1)
        std::fprintf(stderr, "the floor failed: %s\n", said.c_str());
    return seconds;
}

// The floor process: draws the file base's products to the PDF and says how long the drawing
// took. The floor keeps the memory it frees: it decodes each card's picture into a fresh image
// surface, several a page, and with glibc's default trim and mmap thresholds those allocations
// move the heap's top up and down (thousands of brk calls and fresh zeroed pages a run), which
// costs the floor more than its drawing.
int RunFloor(const fs::path& base, const fs::path& pdf)
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const std::vector<Product> products = ReadFileBase(base);
    if (products.empty())
    {
        std::fprintf(stderr, "no products in %s\n", base.c_str());
        return 1;
    }
    const Seconds drawing = DrawFloor(products, pdf);
    std::printf("floor drawing %.3f s, CPU %.3f s\n", drawing.wall, drawing.cpu);
    return 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string LastLine(const std::string& text)
{
    std::string last, line;
    std::stringstream in(text);
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

// The build's and the export's seconds from build.jsx's last line "... (build B s, export E s)".
bool BuildAndExport(const std::string& said, double& build, double& exported)
{
    const std::size_t at = said.rfind("(build ");
    return at != std::string::npos &&
           std::sscanf(said.c_str() + at, "(build %lf s, export %lf s)", &build, &exported) == 2;
}

bool Prepare(const fs::path& folder)
{
    fs::create_directories(folder / "user/Dorvel");
    std::string prefs = ReadAll(kCatalogueDir + "/Dorvel Kestrix Prefs.xml");
    const std::string tag = "<ImagePath>";
    const std::size_t at = prefs.find(tag);
    prefs.replace(at + tag.size(), prefs.find("</ImagePath>") - at - tag.size(), kImages + "/");
    std::ofstream(folder / "user/Dorvel/Dorvel Kestrix Prefs.xml", std::ios::binary) << prefs;
    const std::string line = Pagehost(folder) + Quoted(kCatalogueDir + "/make-design.jsx") + " " +
                             Quoted((folder / "product.idms").string()) + " > /dev/null";
    return std::system(line.c_str()) == 0;
}

// One pair: a pagehost build and a floor process for the same file base, one after the other.
struct Pair
{
    Seconds host, floor;
    double build = 0, exported = 0, floorDrawing = 0;
    std::uintmax_t hostPdf = 0, floorPdf = 0;
};

// The machine's load average over the last minute.
double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

Pair MeasurePair(const fs::path& folder, const fs::path& base, bool hostFirst, std::string& said)
{
    Pair pair;
    if (hostFirst)
        pair.host = BuildInPagehost(folder, base, said);
    pair.floor = FloorInOwnProcess(folder, base, pair.floorDrawing);
    if (!hostFirst)
        pair.host = BuildInPagehost(folder, base, said);
    if (!BuildAndExport(said, pair.build, pair.exported))
        std::fprintf(stderr, "build.jsx said no build and export times: %s\n", said.c_str());
    std::error_code ignored;
    pair.hostPdf = fs::file_size(folder / "catalogue.pdf", ignored);
    pair.floorPdf = fs::file_size(folder / "floor.pdf", ignored);
    return pair;
}

// Median, lowest and highest of per-pair values.
struct Spread
{
    double median = 0, lowest = 0, highest = 0;
};

Spread SpreadOf(const std::vector<double>& values)
{
    return {Median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

template <class Field> std::vector<double> Each(const std::vector<Pair>& pairs, Field field)
{
    std::vector<double> values;
    for (const Pair& pair : pairs)
        values.push_back(field(pair));
    return values;
}

// Per round: the later size's value over the earlier one's, both measured in that round.
template <class Field>
std::vector<double> Growths(const std::vector<Pair>& earlier, const std::vector<Pair>& later,
                            Field field)
{
    std::vector<double> values;
    for (std::size_t round = 0; round < earlier.size(); ++round)
        values.push_back(field(later[round]) / field(earlier[round]));
    return values;
}

// Per round: pagehost's growth over the floor's growth, both measured in that round.
template <class Field, class FloorField>
std::vector<double> RelativeGrowths(const std::vector<Pair>& earlier,
                                    const std::vector<Pair>& later, Field field,
                                    FloorField floorField)
{
    const std::vector<double> host = Growths(earlier, later, field);
    const std::vector<double> floor = Growths(earlier, later, floorField);
    std::vector<double> values;
    for (std::size_t round = 0; round < host.size(); ++round)
        values.push_back(host[round] / floor[round]);
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--floor")
        return RunFloor(argv[2], argv[3]);

    int pairs = 5;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--pairs" && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else if (std::atoi(argument.c_str()) > 0)
            sizes.push_back(std::atoi(argument.c_str()));
        else
        {
            std::fprintf(stderr, "usage: CatalogueBenchmark [--pairs N] [products...]\n");
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {1000, 4000, 10000};

    // A folder of this run's own: another run side by side keeps its files.
    const fs::path folder = hostile::NewRunFolder("catalogue-benchmark");
    if (folder.empty())
    {
        std::fprintf(stderr, "no folder could be made under %s\n",
                     fs::temp_directory_path().c_str());
        return 1;
    }
    if (!Prepare(folder))
    {
        std::fprintf(stderr, "the item design could not be made\n");
        fs::remove_all(folder);
        return 1;
    }
    std::vector<fs::path> bases;
    for (int size : sizes)
    {
        bases.push_back(folder / ("products-" + std::to_string(size) + ".txt"));
        WriteFileBase(bases.back(), Generate(size));
    }
    std::printf(
        "catalogue build, four products a page, %d rounds of one alternating pair a size%s; "
        "load average %.1f on %ld processors\n",
        pairs, pairs < 5 ? " (fewer than 5: not figures to quote)" : "", LoadAverage(),
        sysconf(_SC_NPROCESSORS_ONLN));

    // measured[size][round]; a round visits the sizes up, then down, so that no size always
    // follows the same neighbour.
    std::vector<std::vector<Pair>> measured(sizes.size());
    std::vector<double> loads;
    std::vector<std::string> said(sizes.size());
    for (int round = 0; round < pairs; ++round)
    {
        for (std::size_t step = 0; step < sizes.size(); ++step)
        {
            const std::size_t i = round % 2 == 0 ? step : sizes.size() - 1 - step;
            const bool hostFirst = (round + static_cast<int>(step)) % 2 == 0;
            const Pair pair = MeasurePair(folder, bases[i], hostFirst, said[i]);
            measured[i].push_back(pair);
            loads.push_back(LoadAverage());
            std::printf("  round %d, %6d products (%s first): pagehost %.2f s, %.2f s CPU (build "
                        "%.2f s, export %.2f s); floor %.2f s, %.2f s CPU (drawing %.2f s); ratio "
                        "%.2f, CPU %.2f; load %.1f\n",
                        round + 1, sizes[i], hostFirst ? "pagehost" : "floor", pair.host.wall,
                        pair.host.cpu, pair.build, pair.exported, pair.floor.wall, pair.floor.cpu,
                        pair.floorDrawing, pair.host.wall / pair.floor.wall,
                        pair.host.cpu / pair.floor.cpu, loads.back());
            std::fflush(stdout);
        }
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        std::printf("%6d products: %s\n        PDF sizes: pagehost %ju bytes, floor %ju bytes\n",
                    sizes[i], LastLine(said[i]).c_str(), measured[i].back().hostPdf,
                    measured[i].back().floorPdf);

    const Spread load = SpreadOf(loads);
    std::printf("\nmedians of %d pairs a size (seconds; CPU = user + system; floor = its whole "
                "process, drawing = its drawing alone); load average %.1f (%.1f-%.1f)\n"
                "  products  pagehost (CPU)   build  export   floor (CPU)  drawing   ratio "
                "(pairs)     CPU ratio  target %.0f or less\n",
                pairs, load.median, load.lowest, load.highest, kTargetRatio);
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        const std::vector<Pair>& p = measured[i];
        const Spread ratio =
            SpreadOf(Each(p, [](const Pair& x) { return x.host.wall / x.floor.wall; }));
        const double cpuRatio =
            Median(Each(p, [](const Pair& x) { return x.host.cpu / x.floor.cpu; }));
        std::printf("  %8d  %7.2f (%6.2f) %6.2f  %6.2f  %6.2f (%5.2f)  %6.2f  %5.2f (%.2f-%.2f)  "
                    "%5.2f      %s\n",
                    sizes[i], Median(Each(p, [](const Pair& x) { return x.host.wall; })),
                    Median(Each(p, [](const Pair& x) { return x.host.cpu; })),
                    Median(Each(p, [](const Pair& x) { return x.build; })),
                    Median(Each(p, [](const Pair& x) { return x.exported; })),
                    Median(Each(p, [](const Pair& x) { return x.floor.wall; })),
                    Median(Each(p, [](const Pair& x) { return x.floor.cpu; })),
                    Median(Each(p, [](const Pair& x) { return x.floorDrawing; })), ratio.median,
                    ratio.lowest, ratio.highest, cpuRatio,
                    ratio.median <= kTargetRatio && cpuRatio <= kTargetRatio ? "met" : "MISSED");
    }
    // Growth is judged against the floor's in the same rounds: a machine that slows between
    // the sizes of a round slows both, and the floor grows linearly by construction.
    for (std::size_t i = 1; i < sizes.size(); ++i)
    {
        const double products = static_cast<double>(sizes[i]) / sizes[i - 1];
        const std::vector<Pair>& earlier = measured[i - 1];
        const std::vector<Pair>& later = measured[i];
        const auto wall = [](const Pair& x) { return x.host.wall; };
        const auto cpu = [](const Pair& x) { return x.host.cpu; };
        const auto floorWall = [](const Pair& x) { return x.floor.wall; };
        const auto floorCpu = [](const Pair& x) { return x.floor.cpu; };
        const Spread host = SpreadOf(Growths(earlier, later, wall));
        const Spread floor = SpreadOf(Growths(earlier, later, floorWall));
        const Spread relative = SpreadOf(RelativeGrowths(earlier, later, wall, floorWall));
        const double relativeCpu = Median(RelativeGrowths(earlier, later, cpu, floorCpu));
        std::printf(
            "growth %d -> %d products (x%.1f), medians of the rounds: pagehost x%.2f "
            "(x%.2f-x%.2f), CPU x%.2f, build x%.2f, export x%.2f; floor x%.2f (x%.2f-x%.2f), "
            "CPU x%.2f; pagehost's over the floor's in the same round x%.2f (x%.2f-x%.2f), CPU "
            "x%.2f (linear: at most x%.2f): %s\n",
            sizes[i - 1], sizes[i], products, host.median, host.lowest, host.highest,
            Median(Growths(earlier, later, cpu)),
            Median(Growths(earlier, later, [](const Pair& x) { return x.build; })),
            Median(Growths(earlier, later, [](const Pair& x) { return x.exported; })), floor.median,
            floor.lowest, floor.highest, Median(Growths(earlier, later, floorCpu)), relative.median,
            relative.lowest, relative.highest, relativeCpu, kLinearSlack,
            relative.median <= kLinearSlack && relativeCpu <= kLinearSlack ? "met" : "MISSED");
    }
    fs::remove_all(folder);
    return 0;
}
