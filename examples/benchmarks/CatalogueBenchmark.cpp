// Speed of the demo's catalogue build end to end: generated file bases of 1,000, 4,000 and
// 10,000 products (or the sizes given as arguments), four per page (picture, name, description,
// price, EAN-13 barcode), built by build.jsx in a new pagehost process (start-up, plug-ins,
// build engine, PDF through the document output) against a floor: cairo and Pango alone drawing
// the same pages (the same texts in DejaVu Sans, the same pictures decoded from their files, the
// same bars) to a PDF. Host and floor run in alternating pairs (host first, then floor first);
// each pair gives a ratio, and the figures are the medians of the pairs. Run by hand
// (bin/CatalogueBenchmark [--pairs N] [sizes...]), never a test.
// Targets: within 5 times the floor at every size, linear growth (4 times the products in at
// most 4.4 times the time).
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <sys/resource.h>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// After <cstdio>: jpeglib.h needs FILE and size_t.
#include <jpeglib.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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
    return {std::chrono::duration<double>(Clock::now() - start).count(), ProcessSeconds() - cpuStart};
}

// ---- the demo's build in pagehost --------------------------------------------------------

std::string Pagehost(const fs::path& folder)
{
    return "cd " + Quoted(kSourceDir) + " && " + Quoted(KX_PAGEHOST) + " --script-timeout 3600 --user-folder " +
           Quoted((folder / "user").string()) + " --plugins " + Quoted(KX_SUITE_PLUGINS) +
           " --plugins " + Quoted(KX_CATALOGUE_PLUGINS) + " run ";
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

struct SizeFigures
{
    int products = 0;
    double host = 0, hostCpu = 0, build = 0, exported = 0, floor = 0, floorCpu = 0, ratio = 0,
           cpuRatio = 0, lowestRatio = 0, highestRatio = 0;
};

SizeFigures MeasureSize(const fs::path& folder, int size, int pairs)
{
    const std::vector<Product> products = Generate(size);
    const fs::path base = folder / "products.txt";
    WriteFileBase(base, products);
    std::vector<double> host, hostCpu, build, exported, floor, floorCpu, ratio, cpuRatio;
    std::string said;
    for (int pair = 0; pair < pairs; ++pair)
    {
        Seconds hostSeconds, floorSeconds;
        if (pair % 2 == 0)
        {
            hostSeconds = BuildInPagehost(folder, base, said);
            floorSeconds = DrawFloor(products, folder / "floor.pdf");
        }
        else
        {
            floorSeconds = DrawFloor(products, folder / "floor.pdf");
            hostSeconds = BuildInPagehost(folder, base, said);
        }
        double buildSeconds = 0, exportSeconds = 0;
        if (!BuildAndExport(said, buildSeconds, exportSeconds))
            std::fprintf(stderr, "build.jsx said no build and export times: %s\n", said.c_str());
        host.push_back(hostSeconds.wall);
        hostCpu.push_back(hostSeconds.cpu);
        build.push_back(buildSeconds);
        exported.push_back(exportSeconds);
        floor.push_back(floorSeconds.wall);
        floorCpu.push_back(floorSeconds.cpu);
        ratio.push_back(hostSeconds.wall / floorSeconds.wall);
        cpuRatio.push_back(hostSeconds.cpu / floorSeconds.cpu);
        std::printf("  %6d products, pair %d: pagehost %.2f s, %.2f s CPU (build %.2f s, export "
                    "%.2f s); floor %.2f s, %.2f s CPU; ratio %.2f, CPU %.2f\n",
                    size, pair + 1, hostSeconds.wall, hostSeconds.cpu, buildSeconds,
                    exportSeconds, floorSeconds.wall, floorSeconds.cpu, ratio.back(),
                    cpuRatio.back());
        std::fflush(stdout);
    }
    SizeFigures figures;
    figures.products = size;
    figures.host = Median(host);
    figures.hostCpu = Median(hostCpu);
    figures.build = Median(build);
    figures.exported = Median(exported);
    figures.floor = Median(floor);
    figures.floorCpu = Median(floorCpu);
    figures.ratio = Median(ratio);
    figures.cpuRatio = Median(cpuRatio);
    figures.lowestRatio = *std::min_element(ratio.begin(), ratio.end());
    figures.highestRatio = *std::max_element(ratio.begin(), ratio.end());
    std::printf("%6d products: %s\n        PDF sizes: pagehost %ju bytes, floor %ju bytes\n", size,
                LastLine(said).c_str(),
                static_cast<std::uintmax_t>(fs::file_size(folder / "catalogue.pdf")),
                static_cast<std::uintmax_t>(fs::file_size(folder / "floor.pdf")));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // The floor decodes each card's picture into a fresh image surface, several a page. With
    // glibc's default trim and mmap thresholds those allocations move the heap's top up and
    // down (thousands of brk calls and fresh zeroed pages a run), which costs the floor more
    // than its drawing. Memory this process frees stays in its heap; pagehost runs apart,
    // untouched.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);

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

    const fs::path folder = fs::temp_directory_path() / "catalogue-benchmark";
    fs::remove_all(folder);
    if (!Prepare(folder))
    {
        std::fprintf(stderr, "the item design could not be made\n");
        return 1;
    }
    std::printf("catalogue build, four products a page, %d alternating pairs a size\n", pairs);
    std::vector<SizeFigures> figures;
    for (int size : sizes)
        figures.push_back(MeasureSize(folder, size, pairs));

    std::printf("\nmedians of the pairs (seconds; CPU = user + system)\n"
                "  products  pagehost (CPU)   build  export   floor (CPU)   ratio (pairs)     "
                "CPU ratio  target 5 or less\n");
    for (const SizeFigures& f : figures)
        std::printf("  %8d  %7.2f (%6.2f) %6.2f  %6.2f  %6.2f (%5.2f)  %5.2f (%.2f-%.2f)  %5.2f      %s\n",
                    f.products, f.host, f.hostCpu, f.build, f.exported, f.floor, f.floorCpu,
                    f.ratio, f.lowestRatio, f.highestRatio, f.cpuRatio,
                    f.ratio <= 5 && f.cpuRatio <= 5 ? "met" : "MISSED");
    for (std::size_t i = 1; i < figures.size(); ++i)
    {
        const SizeFigures& a = figures[i - 1];
        const SizeFigures& b = figures[i];
        const double products = static_cast<double>(b.products) / a.products;
        const double limit = products * 1.1;
        std::printf("growth %d -> %d products (x%.1f, linear is at most x%.2f): pagehost x%.2f, "
                    "CPU x%.2f (build x%.2f, export x%.2f); floor x%.2f: %s\n",
                    a.products, b.products, products, limit, b.host / a.host,
                    b.hostCpu / a.hostCpu, b.build / a.build, b.exported / a.exported,
                    b.floor / a.floor,
                    b.host / a.host <= limit && b.hostCpu / a.hostCpu <= limit ? "met" : "MISSED");
    }
    fs::remove_all(folder);
    return 0;
}
