/*
 * Lets a render test put items on a document and judge the drawing or export from outside.
 * Rectangle, Oval and Place take page coordinates, pass them through OnPage, and hand back a
 * UIDRef that Paint, PutInFrame, RotateAboutCentre and CompoundOf can then change. The free
 * functions work on what comes out: RunTool runs a peer program, ReadFile and FieldOf pick out
 * text, and Raster holds a picture, from disk or memory, for Near and DifferingShare to compare.
 * Pictures made by the fixture go to m_folder under fixed names, so a test can find them again by
 * name.
 */
#pragma once
// A document with one page (600 × 800 points) and helpers that put page items on it, plus
// helpers that read images and run the command-line peers (pdftoppm, djpeg, gs, ...).

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IGeometry.h"
#include "IHierarchyCmdData.h"
#include "IPageItems.h"
#include "IPathFillRule.h"
#include "IPlacedImages.h"
#include "ISwatchList.h"
#include "IWorkspace.h"
#include "Utils.h"
#include "base/TempFolder.h"
#include "document/DocumentFixture.h"
#include "render/PageRenderer.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace kx::test {

// Runs a shell command line made by the test (fixed tools, paths in our temporary folder) and
// answers its exit status and standard output.
inline int RunTool(const std::string& commandLine, std::string* output = nullptr)
{
    // The redirection is appended to the whole text, so a caller that wants the error output must
    // bring it into standard output inside a group, as PostScriptPages does.
    FILE* pipe = ::popen((commandLine + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // Reading runs to the end of the output first: a tool that still writes into a pipe already
    // closed would be stopped by a signal and its status lost.
    const int status = ::pclose(pipe);
    if (output != nullptr)
        *output = text;
    // A tool ended by a signal gives -1, as does a pipe that could not be opened; a command the
    // shell cannot find gives the shell's 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are for comparison with exported data. A file that
    // cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value after `key` on its line of a "Key: value" listing (pdfinfo), spaces trimmed.
inline std::string FieldOf(const std::string& listing, const std::string& key)
{
    // The key counts at the start of a line only: after a line break, or at position 0, the one
    // place rfind with 0 can match. In "Title: a\nPages:  3\n" the key "Pages:" is found at 9, its
    // value starts at 17 after two spaces, and "3" is returned. The key must include its colon, or
    // the colon becomes part of the value.
    const std::size_t at = listing.find("\n" + key) != std::string::npos ? listing.find("\n" + key) + 1 : listing.rfind(key, 0);
    if (at == std::string::npos)
        return {};
    std::size_t start = at + key.size();
    // On a last line without a line break this is npos, so the loop below also needs the size
    // check to stop.
    const std::size_t end = listing.find('\n', start);
    while (start < end && start < listing.size() && listing[start] == ' ')
        ++start;
    return listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The pages Ghostscript renders of a PostScript file (its bounding-box device reports each).
inline int PostScriptPages(const std::string& ps)
{
    std::string boxes;
    // The braces matter: inside them the device's report on standard error joins standard output
    // before RunTool's own redirection, which applies to the group, can discard it.
    RunTool("{ gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + ps + "' 2>&1; }", &boxes);
    int pages = 0;
    for (std::size_t at = 0; (at = boxes.find("%%HiResBoundingBox", at)) != std::string::npos; ++at)
        ++pages;
    return pages;
}

// A raster read from a PNG file (our own or a peer's), destroyed with the object.
class Raster {
public:
    explicit Raster(const std::string& pngPath) : m_surface(cairo_image_surface_create_from_png(pngPath.c_str())) {}
    // Takes over the caller's reference; the caller must not destroy the surface as well.
    explicit Raster(cairo_surface_t* adopted) : m_surface(adopted) {}
    ~Raster()
    {
        if (m_surface != nullptr)
            cairo_surface_destroy(m_surface);
    }
    // A copy would hold the same surface and destroy it a second time.
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    // Cairo answers a failed PNG read with a surface in an error state, not with null, so the
    // status has to be asked too.
    bool Valid() const { return m_surface != nullptr && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return Valid() ? cairo_image_surface_get_width(m_surface) : 0; }
    int Height() const { return Valid() ? cairo_image_surface_get_height(m_surface) : 0; }
    // 0xRRGGBB of the pixel (x, y).
    std::uint32_t Pixel(int x, int y) const
    {
        // Drawing still pending on the surface must be finished before its memory is read
        // directly.
        cairo_surface_flush(m_surface);
        // The stride is in bytes and may exceed four times the width, so rows are found by it.
        // Neither x nor y is checked; both must lie inside a valid raster.
        const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_t* Surface() const { return m_surface; }

private:
    cairo_surface_t* m_surface;
};

// The share of pixels whose channels differ by more than `tolerance` (0..255); 1 for images of
// different sizes.
inline double DifferingShare(const Raster& a, const Raster& b, int tolerance)
{
    // An invalid raster reports width 0, so two failed images count as wholly different instead of
    // equal.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0)
        return 1;
    long differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint32_t p = a.Pixel(x, y), q = b.Pixel(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
                    // A pixel counts once however many channels differ, so the share stays between
                    // 0 and 1.
                    ++differing;
                    break;
                }
        }
    return double(differing) / (double(a.Width()) * a.Height());
}

// Near a colour, per channel.
inline bool Near(std::uint32_t pixel, std::uint32_t colour, int tolerance = 24)
{
    // The tolerance itself still passes: with 24, 0xE7E7E7 is near white (255 - 231 = 24) and
    // 0xE6E6E6 is not.
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The helpers that create items put them on the layer of spread 0, and most report a failed
// command as a test failure but carry on.
class RenderFixture : public DocumentFixture {
protected:
    UIDRef Page(int32 index = 0) const
    {
        InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
        return UIDRef(DataBase(), pages->GetNthPageUID(index));
    }
    // Page coordinates (from the page's top-left) to pasteboard coordinates.
    PMRect OnPage(const PMRect& r, int32 page = 0) const
    {
        // Both corners move by the page's left and top, so the size is kept: with the page at
        // (100, 50), (10, 10, 30, 30) becomes (110, 60, 130, 80).
        const PMRect bounds = PageBoundsOnPasteboard(Page(page));
        return PMRect(r.Left() + bounds.Left(), r.Top() + bounds.Top(), r.Right() + bounds.Left(), r.Bottom() + bounds.Top());
    }
    UIDRef Rectangle(const PMRect& onPage, int32 frameType = IPathUtils::kUnassigned, int32 page = 0)
    {
        // The page number shifts the coordinates only; the parent remains spread 0's layer, so the
        // page should belong to that spread.
        return Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), OnPage(onPage, page), frameType);
    }
    UIDRef Oval(const PMRect& onPage)
    {
        return Utils<IPathUtils>()->CreateOvalSpline(LayerOfSpread(0), OnPage(onPage));
    }
    UID Swatch(const char* name, std::vector<PMReal> rgb)
    {
        InterfacePtr<ICommand> newColor(CmdUtils::CreateCommand(kNewColorCmdBoss));
        InterfacePtr<IUIDData> list(newColor, UseDefaultIID());
        InterfacePtr<IStringData> swatchName(newColor, UseDefaultIID());
        InterfacePtr<IColorData> colour(newColor, UseDefaultIID());
        InterfacePtr<IDocument> document = Document();
        // The new swatch goes to the document's workspace, so this has to be set before the
        // command is processed.
        list->Set(document->GetDocWorkSpace());
        swatchName->Set(name);
        colour->SetColorData(kPMCsCalRGB, rgb);
        EXPECT_EQ(CmdUtils::ProcessCommand(newColor), kSuccess);
        return newColor->GetItemList()->At(0);
    }
    void Paint(const UIDRef& item, UID fill, UID stroke = kInvalidUID, PMReal weight = 0)
    {
        // Writes straight to the item's style without a command. The defaults leave the item
        // without a stroke.
        InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID());
        style->SetFillSwatch(fill);
        style->SetStrokeSwatch(stroke);
        style->SetStrokeWeight(weight);
    }
    // Makes `item` the first thing `frame` holds.
    static ErrorCode PutInFrame(const UIDRef& item, const UIDRef& frame)
    {
        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
        InterfacePtr<IHierarchyCmdData> data(add, UseDefaultIID());
        data->SetParentList(UIDList(frame));
        data->SetIndexList(K2Vector<int32>{0});
        add->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(add);
    }
    // Places the image file in a new graphic frame at `topLeft` (page coordinates), at the
    // image's own size.
    UIDRef Place(const std::string& imagePath, const PMPoint& topLeft)
    {
        URI uri;
        Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(imagePath)), uri);
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        const PMRect at = OnPage(PMRect(topLeft.X(), topLeft.Y(), topLeft.X(), topLeft.Y()));
        // The rectangle at topLeft has no size; it serves to carry the point over to pasteboard
        // coordinates.
        InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(LayerOfSpread(0), at.LeftTop(), at.LeftTop());
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(DataBase(), uri);
        EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        return place->GetItemList()->GetRef(0);
    }
    // A PNG of 40 × 20 pixels: left half yellow, right half magenta.
    std::string MakePng()
    {
        const std::string path = m_folder.file("picture.png");
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 1, 1, 0);
        cairo_rectangle(cairo, 0, 0, 20, 20);
        cairo_fill(cairo);
        cairo_set_source_rgb(cairo, 1, 0, 1);
        cairo_rectangle(cairo, 20, 0, 20, 20);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        return path;
    }
    // A JPEG made by cjpeg (libjpeg-turbo's encoder) from a PPM: all cyan, 30 × 30.
    std::string MakeJpeg()
    {
        const std::string ppm = m_folder.file("picture.ppm"), jpeg = m_folder.file("picture.jpg");
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n30 30\n255\n";
        for (int i = 0; i < 900; ++i)
            out << char(0) << char(255) << char(255);
        // Closing writes out the buffered pixels before cjpeg opens the file.
        out.close();
        EXPECT_EQ(RunTool("cjpeg -quality 95 -outfile '" + jpeg + "' '" + ppm + "'"), 0);
        return jpeg;
    }

    void RotateAboutCentre(const UIDRef& item, PMReal degrees)
    {
        InterfacePtr<ITransform> transform(item, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        PMMatrix m = transform->GetInnerToParentMatrix();
        // The matrix leads from inner to parent coordinates, so the centre of the path's box is
        // taken through it first; the pivot is then a parent point and the item turns in place.
        m.RotateAbout(degrees, m.TransformPoint(geometry->GetPathBoundingBox().GetCenter()));
        transform->SetInnerToParentMatrix(m);
    }
    UIDRef CompoundOf(const UIDRef& outer, const UIDRef& inner, bool evenOdd)
    {
        // The outer path comes first because it is the item that remains to carry the result: its
        // fill rule is set and its reference returned.
        UIDList items(outer);
        items.Append(inner.GetUID());
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMakeCompoundPathCmdBoss));
        command->SetItemList(items);
        EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        InterfacePtr<IPathFillRule> rule(outer, UseDefaultIID());
        if (rule != nullptr)
            rule->SetEvenOdd(evenOdd);
        return outer;
    }

    // GoogleTest makes a new fixture object for each test, so the fixed file names of one test do
    // not meet those of another.
    TempFolder m_folder;
};

} // namespace kx::test
