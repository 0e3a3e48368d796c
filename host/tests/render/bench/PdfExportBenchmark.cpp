// PDF export figures (reported, not tested): a document of N pages, each with a text frame of its
// own story and a placed JPEG, exported by the PDF export command, against a program that writes
// the same pages with cairo directly (the same texts laid out by Pango in the frame's width, the
// same image painted at the same place). Both sides lay the text out, draw and write the file:
// our documents are made anew for each run (not timed), so every export composes its stories.
//
// Runs alternate ours and cairo's, after one warm-up run of each; figures are medians, the ratio
// the median of the pairs' ratios. Two image cases: one JPEG placed on every page (a logo or a
// repeated design) and a different JPEG on each page (product photos).
//
//   build/bin/host_pdf_benchmark [pages...] [--runs N] [--only ours|cairo]
//
// Default: 100 and 200 pages, 5 runs. --only runs one side (e.g. under perf) and prints its times.

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IExportCmdData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "WideString.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "render/ImageSurfaces.h"
#include "render/PageOutput.h"
#include "render/PageRenderer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

// PagesDocument and CairoPages both place by these numbers, which keeps the two sides' pages
// alike. The frame runs from y 40 to 480 and the image from 520 to 720, so they do not overlap;
// the image, x 150 to 450, is centred on the page.
constexpr double kPageWidth = 600, kPageHeight = 800;
constexpr double kFrameLeft = 40, kFrameTop = 40, kFrameWidth = 520, kFrameHeight = 440;
constexpr double kImageLeft = 150, kImageTop = 520;
constexpr int kImageWidth = 300, kImageHeight = 200; // pixels, placed at 72 ppi: points

// The process's processor time: on a shared machine steadier than the wall clock, and the same
// thing for both sides (neither starts threads of its own).
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Starts when it is constructed, through the member initialisers, so it has to be declared right
// before the work it times.
struct Stopwatch {
    Clock::time_point wall = Clock::now();
    double cpu = CpuSeconds();
    // Processor time comes first and wall time second, both in seconds; Measure relies on that
    // order. Reading does not stop the watch.
    std::pair<double, double> Elapsed() const
    {
        return {CpuSeconds() - cpu, std::chrono::duration<double>(Clock::now() - wall).count()};
    }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count gives the mean of the two middle values: 1, 2, 4, 9 give 3. No values give 0.
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Body text of a page: about 1,600 characters in four paragraphs, different on every page.
std::string PageText(int page)
{
    static const char* const words[] = {"catalogue", "page", "layout", "the", "of", "record", "price", "and",
        "text", "frame", "column", "with", "design", "item", "data", "a"};
    std::string text = "Item " + std::to_string(page + 1) + ". ";
    // Seeded from the page number alone, so a page has the same text in every run and on both
    // sides.
    unsigned seed = 7u + static_cast<unsigned>(page) * 7919u;
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
        for (int word = 0; word < 60; ++word) {
            // A linear congruential step; the unsigned product wraps, which is well defined. The
            // word is picked from the upper bits, because the lowest bits of such a generator
            // repeat after few steps. The 16 must match the number of words above.
            seed = seed * 1103515245u + 12345u;
            text += words[(seed >> 16) % 16];
            text += word < 59 ? " " : ".";
        }
        // A carriage return separates paragraphs for our text; CairoPages replaces it for Pango.
        // The last paragraph gets none, so no empty one follows it.
        if (paragraph < 3)
            text += "\r";
    }
    return text;
}

// A photo-like JPEG: gradients with noise, so that it does not compress to nothing.
void WriteJpeg(const std::string& path, unsigned seed)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kImageWidth, kImageHeight);
    // Cairo wants a flush before its pixels are written directly and cairo_surface_mark_dirty
    // afterwards, or it may go on using what it knew of the image before.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Noise of 0 to 31 on top of the red gradient. The sum wraps instead of stopping at
            // 255: at x 299 the gradient is 254, and with noise 31 the sum 285 becomes 29.
            const unsigned noise = (seed >> 16) & 0x1F;
            const unsigned red = (x * 255 / kImageWidth + noise) & 0xFF, green = (y * 255 / kImageHeight) & 0xFF;
            const unsigned blue = (seed >> 8) & 0x7F;
            // The stride counts bytes, so the row is found on the byte pointer and only then read
            // as 32-bit pixels. RGB24 keeps red, green and blue in the lower 24 bits, in the
            // machine's byte order.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = red << 16 | green << 8 | blue;
        }
    cairo_surface_mark_dirty(image);
    std::string bytes;
    kx::EncodeJPEG(image, 85, false, 72, bytes);
    cairo_surface_destroy(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A short write ends the program as a failed open does, since a cut-off JPEG would spoil the
    // figures of both sides.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(file);
}

// Gives the parent for new items: the given spread's own node for the document's first layer.
UIDRef LayerOf(const UIDRef& document, int32 spreadIndex)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

// Our side: the document with its pages, frames and images; closed with the object.
class PagesDocument {
public:
    // Adds the spreads first and fills the pages in a second pass, one page to a spread. images
    // must not be empty, as the page number is taken modulo its size.
    PagesDocument(int pages, const std::vector<std::string>& images)
    {
        const PMRect pageSize(0, 0, kPageWidth, kPageHeight);
        if (Utils<IDocumentCommands>()->New(m_document, 1, &pageSize) != kSuccess) {
            std::fprintf(stderr, "cannot make a document\n");
            std::exit(1);
        }
        for (int page = 1; page < pages; ++page) {
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
            InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
            data->Set(m_document.GetDataBase(), 1, -1, 1);
            CmdUtils::ProcessCommand(command);
        }
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        for (int page = 0; page < pages; ++page) {
            InterfacePtr<ISpread> spread(spreads->QueryNthSpread(page));
            const UIDRef pageRef(m_document.GetDataBase(), spread->GetNthPageUID(0));
            // Appended in page order, which is the order Export hands the pages to the command in.
            m_pages.Append(pageRef);
            const PMRect bounds = kx::PageBoundsOnPasteboard(pageRef);
            const UIDRef layer = LayerOf(m_document, page);
            const PMRect frame(bounds.Left() + kFrameLeft, bounds.Top() + kFrameTop, bounds.Left() + kFrameLeft + kFrameWidth,
                bounds.Top() + kFrameTop + kFrameHeight);
            Utils<ITextUtils>()->CreateTextFrame(layer, frame, WideString(PageText(page).c_str()), 1, 12);

            URI uri;
            // With one image the remainder is 0 on every page; with as many images as pages, page
            // n gets image n. CairoPages chooses the same way.
            Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(images[static_cast<std::size_t>(page) % images.size()])), uri);
            InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
            const PMPoint at(bounds.Left() + kImageLeft, bounds.Top() + kImageTop);
            InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(layer, at, at);
            InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(m_document.GetDataBase(), uri);
            if (CmdUtils::ProcessCommand(place) != kSuccess) {
                std::fprintf(stderr, "cannot place %s\n", images.front().c_str());
                std::exit(1);
            }
        }
    }
    ~PagesDocument() { Utils<IDocumentCommands>()->Close(m_document); }
    // The destructor closes the document, so a copy would close it a second time.
    PagesDocument(const PagesDocument&) = delete;
    PagesDocument& operator=(const PagesDocument&) = delete;

    // The PDF export command, as a script or a menu item runs it.
    void Export(const std::string& path) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        IDFile file;
        FileUtils::PMStringToIDFile(PMString(path.c_str()), file);
        InterfacePtr<ISysFileData>(command, UseDefaultIID())->Set(file);
        command->SetItemList(m_pages);
        // Returns only if the export succeeded, so a time is never recorded for a failed one.
        if (CmdUtils::ProcessCommand(command) != kSuccess) {
            std::fprintf(stderr, "export failed\n");
            std::exit(1);
        }
    }

private:
    UIDRef m_document;
    UIDList m_pages;
};

// Cairo's side: the same pages drawn straight onto a PDF surface, each image loaded once.
void CairoPages(int pages, const std::vector<std::string>& images, const std::string& path)
{
    // Loaded inside this function, so reading the images is part of cairo's time. Each file is
    // loaded once, however many pages show it.
    std::vector<cairo_surface_t*> surfaces;
    for (const std::string& image : images)
        surfaces.push_back(kx::LoadImageSurface(image));
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), kPageWidth, kPageHeight);
    cairo_t* cairo = cairo_create(pdf);
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoContext* context = pango_layout_get_context(layout);
    // At 72 dots per inch a point is one unit of the PDF surface. With Pango's usual 96, 12 pt
    // type would come out 16 units high and the lines would break elsewhere.
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without metrics hinting the glyph advances are not rounded to whole units, which would
    // change line widths and breaks.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12");
    pango_layout_set_font_description(layout, font);
    // The layout keeps its own copy of the description, so this one can be freed here.
    pango_font_description_free(font);
    // Pango measures in 1/1024 of a unit, so the width of 520 is passed as 532,480.
    pango_layout_set_width(layout, static_cast<int>(kFrameWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    for (int page = 0; page < pages; ++page) {
        std::string text = PageText(page);
        std::replace(text.begin(), text.end(), '\r', '\n');
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        cairo_set_source_rgb(cairo, 1, 1, 1);
        // Fills the whole page white, so it has to come before the text and the image.
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        cairo_move_to(cairo, kFrameLeft, kFrameTop);
        pango_cairo_show_layout(cairo, layout);
        // The translation must be undone: cairo_show_page keeps the current matrix, so otherwise
        // the second page would be drawn 150 to the right and 520 down, and later ones further
        // still.
        cairo_save(cairo);
        cairo_translate(cairo, kImageLeft, kImageTop);
        cairo_set_source_surface(cairo, surfaces[static_cast<std::size_t>(page) % surfaces.size()], 0, 0);
        cairo_rectangle(cairo, 0, 0, kImageWidth, kImageHeight);
        cairo_fill(cairo);
        cairo_restore(cairo);
        // Ends this page; what is drawn next goes on a fresh one. The layout and its settings
        // carry over, so only the text is set anew.
        cairo_show_page(cairo);
    }
    g_object_unref(layout);
    cairo_destroy(cairo);
    // Finishing writes out the rest of the file, so the status is read only after it and before
    // the surface is destroyed; write errors show up there.
    cairo_surface_finish(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cairo failed\n");
        std::exit(1);
    }
    cairo_surface_destroy(pdf);
    for (cairo_surface_t* surface : surfaces)
        cairo_surface_destroy(surface);
}

// Measure fills this by position, so the order of the fields has to match its return statement.
struct Figures {
    double ours = 0, cairo = 0, ratio = 0;         // processor time
    double oursWall = 0, cairoWall = 0;           // wall clock
    std::uintmax_t oursBytes = 0, cairoBytes = 0;
};

enum class Sides { kBoth, kOurs, kCairo };

// Runs the chosen sides in turn and returns medians. The two sides write to files of their own and
// every run overwrites them, so the sizes are those of the last run.
Figures Measure(int pages, const std::vector<std::string>& images, int runs, const std::string& folder, Sides sides)
{
    const std::string oursPath = folder + "/ours.pdf", cairoPath = folder + "/cairo.pdf";
    std::vector<double> ours, cairo, ratios, oursWall, cairoWall;
    // Counting from -1 makes one run more than asked for: 5 runs do the work 6 times, and the
    // first is thrown away below.
    for (int run = -1; run < runs; ++run) { // run -1 warms up
        std::pair<double, double> oursTime, cairoTime;
        if (sides != Sides::kCairo) {
            // Made before the watch starts and closed at the end of this block, after Elapsed has
            // been read, so building and closing are not timed.
            PagesDocument document(pages, images);
            const Stopwatch watch;
            document.Export(oursPath);
            oursTime = watch.Elapsed();
        }
        if (sides != Sides::kOurs) {
            const Stopwatch watch;
            CairoPages(pages, images, cairoPath);
            cairoTime = watch.Elapsed();
        }
        if (run < 0)
            continue;
        ours.push_back(oursTime.first);
        cairo.push_back(cairoTime.first);
        // Without both sides a time is still 0, so the division is left out. The ratio is taken
        // pair by pair: 30/10, 60/30 and 20/10 give 3, 2 and 2, median 2. A side that was skipped
        // adds zeros to its own list and prints as 0.
        ratios.push_back(sides == Sides::kBoth ? oursTime.first / cairoTime.first : 0);
        oursWall.push_back(oursTime.second);
        cairoWall.push_back(cairoTime.second);
    }
    auto sizeOf = [](const std::string& path) {
        // With --only the other side's file does not exist; the error code turns that into a size
        // of 0 where the plain call would throw.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    };
    return {Median(ours), Median(cairo), Median(ratios), Median(oursWall), Median(cairoWall), sizeOf(oursPath),
        sizeOf(cairoPath)};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> pageCounts;
    int runs = 5;
    Sides sides = Sides::kBoth;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option without a usable value falls through to the number test, where atoi gives 0,
        // and ends in the usage message with exit code 2.
        if (argument == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--only" && i + 1 < argc && (argv[i + 1] == std::string("ours") || argv[i + 1] == std::string("cairo")))
            sides = argv[++i] == std::string("ours") ? Sides::kOurs : Sides::kCairo;
        else if (std::atoi(argument.c_str()) > 0)
            pageCounts.push_back(std::atoi(argument.c_str()));
        else {
            std::fprintf(stderr, "usage: %s [pages...] [--runs N] [--only ours|cairo]\n", argv[0]);
            return 2;
        }
    }
    if (pageCounts.empty())
        pageCounts = {100, 200};

    // Must be a writable array: mkdtemp replaces the X characters in place with the name of the
    // folder it made.
    char pattern[] = "/tmp/kxpdfbench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    std::vector<std::string> photos;
    // One photo for each page of the largest document, 200 by default; smaller documents use the
    // first ones. The seed differs from photo to photo, so the files differ too.
    for (int i = 0; i < *std::max_element(pageCounts.begin(), pageCounts.end()); ++i) {
        photos.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
        WriteJpeg(photos.back(), 1000u + static_cast<unsigned>(i));
    }

    kx::Host host{kx::HostOptions{}};
    std::printf("PDF export, ours (export command, composing) against cairo directly (Pango layout): processor\n"
                "time, median of %d runs (the ratio: median of the runs' ratios), wall clock and file size beside it\n",
        runs);
    for (const bool oneImage : {true, false}) {
        std::printf("%s:\n", oneImage ? "one JPEG on every page" : "a different JPEG on each page");
        Figures previous;
        int previousPages = 0;
        for (int pages : pageCounts) {
            // The second case takes exactly as many photos as there are pages, so no photo repeats
            // within a document.
            const std::vector<std::string> images = oneImage
                ? std::vector<std::string>{photos.front()}
                : std::vector<std::string>(photos.begin(), photos.begin() + pages);
            const Figures f = Measure(pages, images, runs, folder, sides);
            std::printf("  %4d pages: ours %6.1f ms (wall %6.1f, %5.0f KB), cairo %6.1f ms (wall %6.1f, %5.0f KB), "
                        "ours/cairo %.2fx",
                pages, f.ours * 1000, f.oursWall * 1000, f.oursBytes / 1024.0, f.cairo * 1000, f.cairoWall * 1000,
                f.cairoBytes / 1024.0, f.ratio);
            // From the second page count on, the growth against the row before is shown: from 100
            // to 200 pages is x2.0, and a time factor near 2 means the cost grows in step with the
            // pages. Both previous values are declared inside the image case, so the two cases are
            // not compared with each other.
            if (previousPages > 0)
                std::printf("; time x%.2f ours, x%.2f cairo for x%.1f pages", f.ours / previous.ours,
                    f.cairo / previous.cairo, double(pages) / previousPages);
            std::printf("\n");
            previous = f;
            previousPages = pages;
        }
    }
    // Setting the variable to anything, even an empty value, keeps the folder; otherwise the
    // photos and both PDFs go with it.
    if (std::getenv("KX_PDF_BENCHMARK_KEEP") == nullptr)
        std::filesystem::remove_all(folder);
    else
        std::printf("files kept in %s\n", folder.c_str());
    return 0;
}
