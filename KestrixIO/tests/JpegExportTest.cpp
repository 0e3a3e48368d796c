// JPEG snapshots of pages, of a page item and of a spread's rectangle, decoded with djpeg.
#include "KxIOFixture.h"

#include <cmath>
#include <limits>

namespace kxio::test
{
namespace
{

// Runs the exports on real documents and judges the files by their decoded pixel size, not by the
// answer alone.
class KxIOJpegExportTest : public KxIOFixture
{
protected:
    // The defaults give 72 pixels per inch and no bounds, so a test names just what it varies. The
    // height bound comes before the width bound. Scale is in percent here, unlike the factor that
    // ExportItemsAsJPG takes.
    int32 ExportPages(const UIDRef& document, const std::string& path, PMReal scale, bool allPages,
                      const PMString& pages, PMReal resolution = 72, PMReal heightBound = 0,
                      PMReal widthBound = 0)
    {
        return Service()->ExportAsJPG(DocumentOf(document), PMString(path.c_str()), scale, 0,
                                      resolution, allPages, false, pages, heightBound, widthBound,
                                      LogPath());
    }

    // The names come sorted, so a test can compare them with a literal list.
    std::vector<std::string> JpegFiles(const std::filesystem::path& folder) const
    {
        return FilesWithExtension(folder, ".jpg");
    }
};

TEST_F(KxIOJpegExportTest, ScaleZeroFitsTheFirstPageIntoTheBounds)
{
    const UIDRef document = NewDocument(1, 400, 800);
    // 200 / 800 = 0.25 is below 200 / 400 = 0.5: 25 percent.
    ASSERT_EQ(ExportPages(document, File("fit.indd"), 0, false, "", 72, 200, 200), 0);
    // 400 * 0.25 = 100 wide and 800 * 0.25 = 200 high: the smaller ratio wins, so both sides stay
    // within their bounds.
    EXPECT_EQ(JpegSize(File("fit-1.jpg")), "100 200");
    // A bound of 0 leaves the scale at 100 percent; 144 pixels per inch doubles the pixels.
    ASSERT_EQ(ExportPages(document, File("full.indd"), 0, false, "", 144, 200, 0), 0);
    EXPECT_EQ(JpegSize(File("full-1.jpg")), "800 1600");
    EXPECT_EQ(Log(), "");
}

// With an empty selection the flag decides between the first page and all pages; a selection that
// is given wins over the flag. Entries that name no page, such as "x" and 0, are passed over, but
// a number past the last page ends the list: "1,7,3" writes page 1 and not page 3.
TEST_F(KxIOJpegExportTest, OneFilePerPageOfTheSelection)
{
    const UIDRef document = NewDocument(3, 400, 800);
    const struct
    {
        const char* selection;
        bool allPages;
        std::vector<std::string> files;
    } cases[] = {
        {"", false, {"cat-1.jpg"}},
        {"", true, {"cat-1.jpg", "cat-2.jpg", "cat-3.jpg"}},
        {"ALL", false, {"cat-1.jpg", "cat-2.jpg", "cat-3.jpg"}},
        {"2,3", false, {"cat-2.jpg", "cat-3.jpg"}},
        {"2,3", true, {"cat-2.jpg", "cat-3.jpg"}},
        {"3", false, {"cat-3.jpg"}},
        {"3,", true, {"cat-3.jpg"}},
        {"x,2,0", false, {"cat-2.jpg"}},
        {"1,7,3", false, {"cat-1.jpg"}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("selection \"") + c.selection + "\"" +
                     (c.allPages ? " all pages" : ""));
        // A folder for each case keeps the files of one selection from being counted in the next.
        const std::filesystem::path folder =
            m_folder.path() / ("case" + std::to_string(++n) + ".d");
        std::filesystem::create_directories(folder);
        // Ten percent of 400 x 800 gives the 40 x 80 expected below, and keeps the images small.
        ASSERT_EQ(
            ExportPages(document, (folder / "cat.indd").string(), 10, c.allPages, c.selection), 0);
        EXPECT_EQ(JpegFiles(folder), c.files);
        for (const std::string& name : c.files)
            EXPECT_EQ(JpegSize((folder / name).string()), "40 80") << name;
    }
    // Skipped entries and the cut-off list are not failures, so nothing is logged for them.
    EXPECT_EQ(Log(), "");
}

// Each row spoils one argument and expects its exact log text, so a changed message or a second
// entry fails the test. The oversized row asks for 100000 percent at 300 pixels per inch: 400 *
// 1000 * 300 / 72, over 1.6 million pixels wide.
TEST_F(KxIOJpegExportTest, PageImageFailuresAreLoggedAndAnsweredWithOne)
{
    const UIDRef document = NewDocument(3, 400, 800);
    const PMReal nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        std::string path;
        PMReal scale, resolution;
        const char* pages;
        std::string log;
    } cases[] = {
        {"scale not a number", File("a.jpg"), nan, 72, "", "Error:JPG Scale"},
        {"negative scale", File("a.jpg"), -50, 72, "", "Error:JPG Scale"},
        {"resolution zero", File("a.jpg"), 100, 0, "", "Error:JPG Resolution"},
        {"image beyond the host's size", File("a.jpg"), 100000, 300, "", "Error:JPG Snapshot"},
        {"no page selected", File("a.jpg"), 100, 72, "9", "Error:JPG Snapshot"},
        {"unwritable", File("no-folder/a.jpg"), 100, 72, "",
         "Error:JPG Export: Cannot create a file beside \"" + File("no-folder/a-1.jpg") +
             "\": No such file or directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, the entry of the previous case could satisfy or spoil the exact
        // comparison; removing a log that does not exist is no error.
        std::filesystem::remove(File("log.txt"));
        EXPECT_EQ(ExportPages(document, c.path, c.scale, false, c.pages, c.resolution), 1);
        EXPECT_EQ(Log(), c.log);
        EXPECT_TRUE(JpegFiles(m_folder.path()).empty());
    }
    std::filesystem::remove(File("log.txt"));
    // A null document is answered with 1 and a log entry of its own, since there is no page list
    // to select from.
    EXPECT_EQ(Service()->ExportAsJPG(nullptr, Path("a.jpg"), 100, 0, 72, true, false, "", 0, 0,
                                     LogPath()),
              1);
    EXPECT_EQ(Log(), "Error:JPG Page List");
}

// The rectangle passed is 0, 0, 1, 1; if the export used it for a page item, the image would be a
// single pixel.
TEST_F(KxIOJpegExportTest, AnItemWholeAtItsScaleWhateverTheBounds)
{
    const UIDRef document = NewDocument(1);
    const UIDRef frame = WriteOnPage(document, 1, "Item");
    ASSERT_EQ(Service()->ExportItemsAsJPG(Path("item.jpg"), frame, 0, 0, 1, 1, 0.5), 0);
    // The item's stroke bounds at half size, each side rounded up to whole pixels.
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    // The stroke bounds are used because they are wider than the 300 points of the frame itself,
    // which the next check confirms. A width of 301 would halve to 150.5 and round up to 151.
    const PMRect bounds = geometry->GetStrokeBoundingBox(InnerToPasteboardMatrix(geometry));
    ASSERT_GT(bounds.Width(), 300);
    EXPECT_EQ(JpegSize(File("item.jpg")), std::to_string(int(std::ceil(bounds.Width() / 2))) + " " +
                                              std::to_string(int(std::ceil(bounds.Height() / 2))));
    EXPECT_TRUE(kx::RecordedAlerts().empty());
}

TEST_F(KxIOJpegExportTest, ASpreadsRectangleAsTheUploadPassesIt)
{
    const UIDRef document = NewDocument(1);
    const UIDRef page = PageRef(document, 1);
    InterfacePtr<IHierarchy> hierarchy(page, UseDefaultIID());
    const UIDRef spread(document.GetDataBase(), hierarchy->GetSpreadUID());
    // For a spread the rectangle does count, and it is given in pasteboard coordinates, so the
    // page's offsets are added to each side.
    const PMRect onPage = PageOnPasteboard(page);
    // top, left, bottom, right: the 300 x 100 area of the page's text frame, at half size.
    ASSERT_EQ(Service()->ExportItemsAsJPG(Path("area.jpg"), spread, onPage.Top() + 36,
                                          onPage.Left() + 36, onPage.Top() + 136,
                                          onPage.Left() + 336, 0.5),
              0);
    EXPECT_EQ(JpegSize(File("area.jpg")), "150 50");
    // An older image at the path is replaced.
    ASSERT_EQ(Service()->ExportItemsAsJPG(Path("area.jpg"), spread, onPage.Top(), onPage.Left(),
                                          onPage.Top() + 200, onPage.Left() + 100, 1),
              0);
    // The second area has another shape than the first, so this size can only come from the new
    // image.
    EXPECT_EQ(JpegSize(File("area.jpg")), "100 200");
}

// These calls take no log path, so a failure shows in the answer 1 and in the missing file. The
// bad rectangles are tried on the spread, because a page item ignores its rectangle. The values
// run top, left, bottom, right: 10, 10, 10, 50 has no height, and 50, 10, 10, 50 has its top below
// its bottom.
TEST_F(KxIOJpegExportTest, AFailedItemImageLeavesNoFile)
{
    const UIDRef document = NewDocument(1);
    const UIDRef frame = WriteOnPage(document, 1, "Item");
    InterfacePtr<IHierarchy> hierarchy(PageRef(document, 1), UseDefaultIID());
    const UIDRef spread(document.GetDataBase(), hierarchy->GetSpreadUID());
    const PMReal nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        UIDRef item;
        PMReal top, left, bottom, right, scale;
    } cases[] = {
        {"no item", UIDRef(document.GetDataBase(), kInvalidUID), 0, 0, 10, 10, 1},
        {"scale zero", frame, 0, 0, 10, 10, 0},
        {"scale not a number", frame, 0, 0, 10, 10, nan},
        {"image beyond the host's size", frame, 0, 0, 10, 10, 100000},
        {"empty rectangle", spread, 10, 10, 10, 50, 1},
        {"rectangle upside down", spread, 50, 10, 10, 50, 1},
        {"rectangle not a number", spread, nan, 10, 50, 50, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A stale preview of an earlier run must not be taken for this one.
        std::ofstream(File("item.jpg")) << "stale";
        EXPECT_EQ(Service()->ExportItemsAsJPG(Path("item.jpg"), c.item, c.top, c.left, c.bottom,
                                              c.right, c.scale),
                  1);
        // The stale file must be gone even though no new image took its place.
        EXPECT_FALSE(Exists(File("item.jpg")));
    }
    // A missing folder is a failure too; the export must not create it to make room for the image.
    EXPECT_EQ(Service()->ExportItemsAsJPG(Path("no-folder/item.jpg"), frame, 0, 0, 1, 1, 1), 1);
    EXPECT_FALSE(Exists(File("no-folder/item.jpg")));
}

} // namespace
} // namespace kxio::test
