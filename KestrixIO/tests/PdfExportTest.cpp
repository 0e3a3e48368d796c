// PDF export of page selections, whole or one file per page, checked with pdfinfo and pdftotext.
#include "FifoHangGuard.h"
#include "IPlacedImages.h"
#include "KxIOFixture.h"
#include "SmallDisk.h"
#include "ui/Responders.h"

#include <sys/stat.h>

#include <filesystem>

namespace kxio::test
{
namespace
{

// The tests export from a document of four pages on which page n reads "Page n". The page count of
// a PDF thus shows how many pages went out, and its text shows which ones.
class KxIOPdfExportTest : public KxIOFixture
{
protected:
    void SetUp() override
    {
        KxIOFixture::SetUp();
        m_catalogue = NewDocument(4);
    }

    // Exports the four-page catalogue and logs to the fixture's log. The path is taken as given,
    // so an empty one reaches the service as an empty name.
    int32 Export(const std::string& path, const PMString& pages, bool onePerPage,
                 const PMString& preset = "[Press Quality]")
    {
        return Service()->ExportAsPDF(DocumentOf(m_catalogue), PMString(path.c_str()), preset,
                                      pages, onePerPage, LogPath());
    }

    static std::string Text(const std::string& pdf)
    {
        std::string text;
        EXPECT_EQ(RunTool("pdftotext -layout '" + pdf + "' -", &text), 0);
        // pdftotext ends a page with a form feed after its line breaks. With these and blanks cut
        // from the end, a page of the catalogue compares equal to "Page 1".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    std::vector<std::string> PdfFiles(const std::filesystem::path& folder) const
    {
        return FilesWithExtension(folder, ".pdf");
    }

    // A JPEG made by cjpeg, 30 x 30 cyan pixels, placed on page 1 at `left`.
    std::string PlaceJpeg(const std::string& name, PMReal left)
    {
        const std::string ppm = File(name + ".ppm"), jpeg = File(name);
        std::ofstream out(ppm, std::ios::binary);
        // A binary PPM has three bytes for each pixel, so 30 x 30 pixels need exactly 2700 bytes
        // after the header.
        out << "P6\n30 30\n255\n" << std::string(2700, '\x80');
        // Closing flushes the stream; cjpeg could otherwise read a file that is still incomplete.
        out.close();
        EXPECT_EQ(RunTool("cjpeg -outfile '" + jpeg + "' '" + ppm + "'"), 0);
        URI uri;
        Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(jpeg.c_str())), uri);
        const UIDRef page = PageRef(m_catalogue, 1);
        const PMRect onPage = PageOnPasteboard(page);
        // The position is given in pasteboard coordinates, so the page's own corner is added to
        // the offsets of `left` and 36.
        const PMPoint at(onPage.Left() + left, onPage.Top() + 36);
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        // The command takes its input from two data interfaces, one for where to place and one for
        // what to import. Both must be filled before it is processed.
        InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(SpreadLayerOfPage(page), at, at);
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(m_catalogue.GetDataBase(), uri);
        EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        return jpeg;
    }

    UIDRef m_catalogue;
};

TEST_F(KxIOPdfExportTest, OneFileHoldsTheSelectedPages)
{
    // Entries that are no page of the document are dropped without failing the export: "1,9" gives
    // one page of the four, and "x, 3 ,0" gives page 3 although there are blanks around it. An
    // empty selection means the same as "ALL".
    const struct
    {
        const char* selection;
        const char* pages;
        const char* firstText;
    } cases[] = {{"ALL", "4", "Page 1"},    {"", "4", "Page 1"},     {"2,4", "2", "Page 2"},
                 {"1,9", "1", "Page 1"},    {"1,2,", "2", "Page 1"}, {"3", "1", "Page 3"},
                 {"x, 3 ,0", "1", "Page 3"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("selection \"") + c.selection + "\"");
        // The file of the case before is removed, so an export that answers 0 without writing
        // cannot pass on the old one.
        std::filesystem::remove(File("cat.pdf"));
        ASSERT_EQ(Export(File("cat.pdf"), c.selection, false), 0);
        EXPECT_EQ(PdfInfo(File("cat.pdf"), "Pages:"), c.pages);
        std::string first;
        ASSERT_EQ(RunTool("pdftotext -f 1 -l 1 '" + File("cat.pdf") + "' -", &first), 0);
        // Six characters are the length of "Page 1"; the line break and form feed after them are
        // left out of the comparison.
        EXPECT_EQ(first.substr(0, 6), c.firstText);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(KxIOPdfExportTest, OneFilePerPageHoldsItsOwnPage)
{
    // The number in a file name is the page's own number, not a running count: "2,4" gives
    // cat-2.pdf and cat-4.pdf. Pages may be listed in any order, as in 4 before 3.
    const struct
    {
        const char* selection;
        std::vector<int> pages;
    } cases[] = {{"ALL", {1, 2, 3, 4}}, {"", {1, 2, 3, 4}}, {"2,4", {2, 4}},
                 {"1,9", {1}},          {"1,2,", {1, 2}},   {"4,zwei,0,-1,3", {4, 3}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("selection \"") + c.selection + "\"");
        // Each selection gets a folder named after it. The empty one stands for the test folder
        // itself, which works because PdfFiles does not look into subfolders, where the files of
        // "ALL" already lie.
        const std::filesystem::path out = m_folder.path() / c.selection;
        std::filesystem::create_directories(out);
        ASSERT_EQ(Export((out / "cat.pdf").string(), c.selection, true), 0);
        std::vector<std::string> expected;
        for (int n : c.pages)
        {
            const std::string pdf = (out / ("cat-" + std::to_string(n) + ".pdf")).string();
            EXPECT_EQ(PdfInfo(pdf, "Pages:"), "1") << pdf;
            EXPECT_EQ(Text(pdf), "Page " + std::to_string(n));
            expected.push_back("cat-" + std::to_string(n) + ".pdf");
        }
        // The table keeps the order of the selection, while the folder listing is in order of
        // name. Comparing whole lists also catches a file too many, such as one for page 9.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(PdfFiles(out), expected);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(KxIOPdfExportTest, OnlyTheFileNameLosesItsExtension)
{
    // The folder name has a dot as well. If the path were cut at that dot, the files would land
    // beside the folder as "a-1.pdf" and "a-2.pdf", which is why the parent folder is checked too.
    const std::filesystem::path folder = m_folder.path() / "a.b";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(Export((folder / "cat.pdf").string(), "1,2", true), 0);
    EXPECT_EQ(PdfFiles(folder), (std::vector<std::string>{"cat-1.pdf", "cat-2.pdf"}));
    EXPECT_TRUE(PdfFiles(m_folder.path()).empty());
}

TEST_F(KxIOPdfExportTest, AnUnknownPresetIsLoggedAndWritesNothing)
{
    EXPECT_EQ(Export(File("cat.pdf"), "ALL", false, "X"), 1);
    EXPECT_EQ(Export(File("cat.pdf"), "ALL", true, "X"), 1);
    // An empty preset name is told apart from an unknown one and has a message of its own.
    EXPECT_EQ(Export(File("cat.pdf"), "ALL", false, ""), 1);
    // One line for the single file, one per page of the four.
    std::string expected;
    for (int i = 0; i < 5; ++i)
        expected += "Error: XPDF Style does not exist;";
    EXPECT_EQ(Log(), expected + "Error: No PDF Style choosen");
    EXPECT_TRUE(PdfFiles(m_folder.path()).empty());
}

TEST_F(KxIOPdfExportTest, FailuresAreLoggedAndAnsweredWithOne)
{
    const ScopedWorkingFolder working(m_folder.path()); // where "-1.pdf" would land
    // Six calls give six log entries in the same order. The two empty names and the two selections
    // without a valid page share one message, and only the missing document ends in "PDF Page
    // List". Exporting one file per page adds no lines when there is no page to go through.
    EXPECT_EQ(Export(File("no-folder/cat.pdf"), "ALL", false), 1);
    EXPECT_EQ(Export("", "ALL", false), 1);
    EXPECT_EQ(Export("", "ALL", true), 1);
    EXPECT_EQ(Export(File("cat.pdf"), "0,x", false), 1);
    EXPECT_EQ(Export(File("cat.pdf"), "9", true), 1);
    EXPECT_EQ(Service()->ExportAsPDF(nullptr, Path("cat.pdf"), "[Press Quality]", "ALL", false,
                                     LogPath()),
              1);
    EXPECT_EQ(Log(), "Error:PDF Export: Cannot create a file beside \"" +
                         File("no-folder/cat.pdf") +
                         "\": No such file or directory;"
                         "Error:PDF Name or Page Length;Error:PDF Name or Page Length;"
                         "Error:PDF Name or Page Length;"
                         "Error:PDF Name or Page Length;Error:PDF Page List");
    EXPECT_TRUE(PdfFiles(m_folder.path()).empty());
}

// A failed export says why, and the user's cancel, a read-only file and a full disk say it
// apart; the earlier file stays as it was in each case.
TEST_F(KxIOPdfExportTest, AFailedExportSaysWhyAndKeepsTheEarlierFile)
{
    const std::string earlier = "%PDF-1.4 the earlier catalogue";
    {
        const std::string path = File("cancelled.pdf");
        std::ofstream(path, std::ios::binary) << earlier;
        // Answering true to a progress report cancels the export. The responder lasts to the end
        // of this block, so the exports after it run undisturbed.
        const kx::ScopedProgressResponder cancel([](const kx::ProgressRecord&) { return true; });
        EXPECT_EQ(Export(path, "ALL", false), 1);
        EXPECT_EQ(ReadFile(path), earlier);
        EXPECT_EQ(Log(), "Error:PDF Export: cancelled by the user");
    }
    // The log is removed between the parts, so that each can compare the whole log with its single
    // message.
    std::filesystem::remove(File("log.txt"));
    {
        const std::string path = File("locked.pdf");
        std::ofstream(path, std::ios::binary) << earlier;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        EXPECT_EQ(Export(path, "ALL", false), 1);
        EXPECT_EQ(ReadFile(path), earlier);
        EXPECT_EQ(Log(), "Error:PDF Export: \"" + path + "\" is read-only");
    }
    std::filesystem::remove(File("log.txt"));
    // Mounting needs a mount namespace of the test's own. Where that is not allowed the rest is
    // skipped, but the two parts above have been checked by then.
    if (const std::string why = kx::test::EnterPrivateMountNamespace(); !why.empty())
        GTEST_SKIP() << why;
    std::filesystem::create_directories(File("full"));
    if (const std::string why = kx::test::MountSmallDisk(File("full"), "64k"); !why.empty())
        GTEST_SKIP() << why;
    const std::string path = File("full/cat.pdf");
    std::ofstream(path, std::ios::binary) << earlier;
    // The filler is as large as the whole disk, which already holds the earlier file, so it cannot
    // fit completely and uses up the room that is left.
    std::ofstream(File("full/filler"), std::ios::binary) << std::string(64 * 1024, 'x');
    const int32 status = Export(path, "ALL", false);
    // Read before the unmount, because the file is out of reach once the small disk is gone. The
    // log lies outside it and can be read later.
    const std::string kept = ReadFile(path);
    kx::test::UnmountSmallDisk(File("full"));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(kept, earlier);
    // Only the beginning and the reason are compared, which leaves open at which step of the
    // writing the disk turns out to be full.
    EXPECT_EQ(Log().rfind("Error:PDF Export: Cannot ", 0), 0u) << Log();
    EXPECT_NE(Log().find(": No space left on device"), std::string::npos) << Log();
}

// Pictures that cannot be read by the time of the export are left out of a PDF that holds the
// rest, and the export answers 1 with one log line naming each: no "exported" without them.
TEST_F(KxIOPdfExportTest, EachPictureLeftOutIsLoggedAndTheExportAnswersOne)
{
    PlaceJpeg("kept.jpg", 36);
    const std::string fifo = PlaceJpeg("fifo.jpg", 100);
    const std::string folder = PlaceJpeg("folder.jpg", 200);
    // The files are replaced only after placing, when the document already refers to their paths.
    // The picture in between, kept.jpg, stays readable and shows that the rest is still exported.
    std::filesystem::remove(fifo);
    const FifoHangGuard guard({fifo});
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);

    EXPECT_EQ(Export(File("cat.pdf"), "1", false), 1);
    // Opening a fifo for reading blocks until a writer comes, so an export that simply opened it
    // would hang; the guard must not have had to step in.
    EXPECT_FALSE(guard.Fired());
    EXPECT_EQ(Log(), "Error:Picture left out: \"" + fifo + "\" is not a regular file;"
                     "Error:Picture left out: \"" + folder + "\" is a folder, not a file");
    std::string images;
    // pdfimages prints two heading lines, so the count starts at the third. The one line left is
    // kept.jpg.
    EXPECT_EQ(RunTool("pdfimages -list '" + File("cat.pdf") + "' | tail -n +3 | wc -l", &images), 0);
    EXPECT_EQ(images, "1\n");
}

} // namespace
} // namespace kxio::test
