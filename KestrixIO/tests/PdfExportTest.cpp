// PDF export of page selections, whole or one file per page, checked with pdfinfo and pdftotext.
#include "FifoHangGuard.h"
#include "IPlacedImages.h"
#include "KxIOFixture.h"

#include <sys/stat.h>

namespace kxio::test
{
namespace
{

class KxIOPdfExportTest : public KxIOFixture
{
protected:
    void SetUp() override
    {
        KxIOFixture::SetUp();
        m_catalogue = NewDocument(4);
    }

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
        out << "P6\n30 30\n255\n" << std::string(2700, '\x80');
        out.close();
        EXPECT_EQ(RunTool("cjpeg -outfile '" + jpeg + "' '" + ppm + "'"), 0);
        URI uri;
        Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(jpeg.c_str())), uri);
        const UIDRef page = PageRef(m_catalogue, 1);
        const PMRect onPage = PageOnPasteboard(page);
        const PMPoint at(onPage.Left() + left, onPage.Top() + 36);
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(SpreadLayerOfPage(page), at, at);
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(m_catalogue.GetDataBase(), uri);
        EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        return jpeg;
    }

    UIDRef m_catalogue;
};

TEST_F(KxIOPdfExportTest, OneFileHoldsTheSelectedPages)
{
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
        std::filesystem::remove(File("cat.pdf"));
        ASSERT_EQ(Export(File("cat.pdf"), c.selection, false), 0);
        EXPECT_EQ(PdfInfo(File("cat.pdf"), "Pages:"), c.pages);
        std::string first;
        ASSERT_EQ(RunTool("pdftotext -f 1 -l 1 '" + File("cat.pdf") + "' -", &first), 0);
        EXPECT_EQ(first.substr(0, 6), c.firstText);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(KxIOPdfExportTest, OneFilePerPageHoldsItsOwnPage)
{
    const struct
    {
        const char* selection;
        std::vector<int> pages;
    } cases[] = {{"ALL", {1, 2, 3, 4}}, {"", {1, 2, 3, 4}}, {"2,4", {2, 4}},
                 {"1,9", {1}},          {"1,2,", {1, 2}},   {"4,zwei,0,-1,3", {4, 3}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("selection \"") + c.selection + "\"");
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
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(PdfFiles(out), expected);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(KxIOPdfExportTest, OnlyTheFileNameLosesItsExtension)
{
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
    EXPECT_EQ(Export(File("no-folder/cat.pdf"), "ALL", false), 1);
    EXPECT_EQ(Export("", "ALL", false), 1);
    EXPECT_EQ(Export("", "ALL", true), 1);
    EXPECT_EQ(Export(File("cat.pdf"), "0,x", false), 1);
    EXPECT_EQ(Export(File("cat.pdf"), "9", true), 1);
    EXPECT_EQ(Service()->ExportAsPDF(nullptr, Path("cat.pdf"), "[Press Quality]", "ALL", false,
                                     LogPath()),
              1);
    EXPECT_EQ(Log(), "Error:PDF Export;Error:PDF Name or Page Length;Error:PDF Name or Page Length;"
                     "Error:PDF Name or Page Length;"
                     "Error:PDF Name or Page Length;Error:PDF Page List");
    EXPECT_TRUE(PdfFiles(m_folder.path()).empty());
}

// Pictures that cannot be read by the time of the export are left out of a PDF that holds the
// rest, and the export answers 1 with one log line naming each: no "exported" without them.
TEST_F(KxIOPdfExportTest, EachPictureLeftOutIsLoggedAndTheExportAnswersOne)
{
    PlaceJpeg("kept.jpg", 36);
    const std::string fifo = PlaceJpeg("fifo.jpg", 100);
    const std::string folder = PlaceJpeg("folder.jpg", 200);
    std::filesystem::remove(fifo);
    const FifoHangGuard guard({fifo});
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);

    EXPECT_EQ(Export(File("cat.pdf"), "1", false), 1);
    EXPECT_FALSE(guard.Fired());
    EXPECT_EQ(Log(), "Error:Picture left out: \"" + fifo + "\" is not a regular file;"
                     "Error:Picture left out: \"" + folder + "\" is a folder, not a file");
    std::string images;
    EXPECT_EQ(RunTool("pdfimages -list '" + File("cat.pdf") + "' | tail -n +3 | wc -l", &images), 0);
    EXPECT_EQ(images, "1\n");
}

} // namespace
} // namespace kxio::test
