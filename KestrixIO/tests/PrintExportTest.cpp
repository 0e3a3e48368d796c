// Printing to PostScript files and to the spooler, EPS and SWF export, checked with Ghostscript
// and python3-yaswfp.
#include "IOutputStyles.h"
#include "KxIOFixture.h"
#include "KxIOPrint.h"

#include <cstdlib>
#include <sstream>

namespace kxio::test
{
namespace
{

// "width height" of a binary PNM header, comment lines skipped.
std::string PnmSize(const std::string& header)
{
    std::istringstream lines(header);
    std::string line;
    std::getline(lines, line); // magic
    // Returns the first line after the magic that is neither empty nor a comment: "P6", "# note",
    // "100 75" gives "100 75". A header without such a line gives an empty string, which fails the
    // comparison in the test.
    while (std::getline(lines, line))
        if (!line.empty() && line[0] != '#')
            return line;
    return "";
}

// The output is judged by programs that read the formats themselves: Ghostscript renders the
// PostScript and EPS files, and yaswfp parses the SWF header. A file that merely exists does not
// pass.
class KxIOPrintExportTest : public KxIOFixture
{
protected:
    // An empty path is no error here: it sends the job to the printer of the style.
    int32 Print(const UIDRef& document, const std::string& path, const PMString& style,
                const PMString& pages, bool onePerPage)
    {
        return Service()->ExportAsPRINT(DocumentOf(document), PMString(path.c_str()), style, pages,
                                        onePerPage, LogPath());
    }

    // Pages Ghostscript renders from a PostScript file.
    static int RenderedPages(const std::string& ps) { return kx::test::PostScriptPages(ps); }

    // The text Ghostscript extracts from a PostScript file.
    static std::string RenderedText(const std::string& ps)
    {
        std::string text;
        // With -q Ghostscript keeps its own messages out of the standard output, where the text
        // goes. The exit status is not checked; after a failed run the text a test looks for is
        // missing.
        RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- '" + ps + "'",
                &text);
        return text;
    }

    // yaswfp's reading of a SWF file: "frame xmin xmax ymin ymax count" (twips).
    std::string SwfFrame(const std::string& swf)
    {
        const std::string script = File("frame.py");
        // The stream is a temporary that closes at the end of the statement, so the script is
        // complete on disk before Python starts.
        std::ofstream(script) << "import sys\nfrom yaswfp import swfparser\n"
                                 "swf = swfparser.parsefile(sys.argv[1])\n"
                                 "print('frame', *swf.header.FrameSize, swf.header.FrameCount)\n";
        std::string listing;
        EXPECT_EQ(RunTool("/usr/bin/python3 '" + script + "' '" + swf + "'", &listing), 0)
            << "python3-yaswfp is needed";
        while (!listing.empty() && listing.back() == '\n')
            listing.pop_back();
        return listing;
    }
};

TEST_F(KxIOPrintExportTest, OneJobPerPageWritesEachPagesPostScript)
{
    const UIDRef document = NewDocument(3);
    const std::string path = File("cat.ps");
    ASSERT_EQ(Print(document, path, "[Default]", "ALL", true), 0);
    for (int n = 1; n <= 3; ++n)
    {
        // The page number goes after the whole path, extension included: page 1 of cat.ps is
        // written to cat.ps-1.ps. The PDF export differs here, with cat-1.pdf.
        const std::string ps = path + "-" + std::to_string(n) + ".ps";
        SCOPED_TRACE(ps);
        EXPECT_EQ(RenderedPages(ps), 1);
        EXPECT_NE(RenderedText(ps).find("Page " + std::to_string(n)), std::string::npos);
    }
    // The path as given is only the stem of the names; no file of that name may appear.
    EXPECT_FALSE(Exists(path));

    // An entry that is no number is skipped and reading goes on, but a number beyond the last page
    // ends it. Of "3,x,1,7,2" on three pages, 3 and 1 remain.
    ASSERT_EQ(Print(document, File("sel.ps"), "[Default]", "3,x,1,7,2", true), 0);
    EXPECT_EQ(RenderedPages(File("sel.ps-3.ps")), 1);
    EXPECT_EQ(RenderedPages(File("sel.ps-1.ps")), 1);
    EXPECT_FALSE(Exists(File("sel.ps-2.ps"))); // 7 ended the selection
    EXPECT_FALSE(Exists(File("sel.ps-x.ps")));

    // A single job for all pages writes to the path as given, with nothing added.
    ASSERT_EQ(Print(document, File("one.ps"), "[Default]", "2,3", false), 0);
    EXPECT_EQ(RenderedPages(File("one.ps")), 2);
    EXPECT_EQ(Log(), "");
}

TEST_F(KxIOPrintExportTest, JobsWithoutAPathGoToTheStylesPrinter)
{
    const std::string spool = File("spool");
    std::filesystem::create_directories(spool);
    ::setenv("KXIO_SPOOL_DIR", spool.c_str(), 1);
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    // The host's spooler is replaced by a script which leaves each job in the spool folder as a
    // numbered .ps file with its arguments beside it. The variable naming that folder is set
    // first, because a child process inherits the environment as it is when it starts.
    styles->SetSpoolerCommand(PMString(KXIO_TEST_DIR "/peers/recording-spooler.sh"));
    ASSERT_EQ(styles->AddStyle("Proofs", "proofer"), kSuccess);

    const UIDRef document = NewDocument(2);
    {
        // A file name built from the empty path would be relative, so the working folder is moved
        // to where the check below can find such a file.
        const ScopedWorkingFolder working(m_folder.path());
        EXPECT_EQ(Print(document, "", "Proofs", "ALL", true), 0);
        EXPECT_EQ(Print(document, "", "Proofs", "", false), 0);
    }

    // Two jobs of one page each, then one of both pages; no "-1.ps" in the working folder.
    const int expectedPages[] = {1, 1, 2};
    for (int job = 1; job <= 3; ++job)
    {
        const std::string name = spool + "/job-" + std::to_string(job);
        SCOPED_TRACE(name);
        EXPECT_EQ(RenderedPages(name + ".ps"), expectedPages[job - 1]);
        // The printer comes from the style, "proofer" for "Proofs", and the script records one
        // argument on each line.
        EXPECT_EQ(ReadFile(name + ".args"), "-d\nproofer\n");
    }
    // A fourth job would mean that a page had been printed twice.
    EXPECT_FALSE(Exists(spool + "/job-4.ps"));
    EXPECT_FALSE(Exists(File("-1.ps")));
    EXPECT_EQ(Log(), "");
}

TEST_F(KxIOPrintExportTest, AnUnknownStyleIsLoggedAndNothingPrinted)
{
    const UIDRef document = NewDocument(2);
    EXPECT_EQ(Print(document, File("cat.ps"), "No such style", "ALL", false), 1);
    // One job per page looks the style up for each of the two pages, so this call logs two lines
    // where the one before logged one: three in all.
    EXPECT_EQ(Print(document, File("cat.ps"), "No such style", "ALL", true), 1);
    // The style is valid here but no page is left of the selection, which is reported as a
    // different failure.
    EXPECT_EQ(Print(document, File("cat.ps"), "[Default]", "0,x", false), 1);
    EXPECT_EQ(Print(document, File("no-folder/cat.ps"), "[Default]", "ALL", false), 1);
    EXPECT_EQ(Log(), "Error:Print Style does not exist;Error:Print Style does not exist;"
                     "Error:Print Style does not exist;Error:Print Pages;"
                     "Error:Print Job: Cannot create a file beside \"" +
                         File("no-folder/cat.ps") + "\": No such file or directory");
    EXPECT_FALSE(Exists(File("cat.ps")));
    EXPECT_FALSE(Exists(File("cat.ps-1.ps")));
}

TEST_F(KxIOPrintExportTest, EpsOfEveryPageWithThePageAsBoundingBox)
{
    const UIDRef document = NewDocument(2, 400, 300);
    // The selection and the int32 are not passed on.
    ASSERT_EQ(Service()->ExportAsEPS(DocumentOf(document), Path("cat.eps"), "2", 7, LogPath()), 0);
    // The first page takes the name as given and the second gets "_2" before the extension. Both
    // exist although the selection passed was "2".
    for (const char* name : {"cat.eps", "cat_2.eps"})
    {
        SCOPED_TRACE(name);
        // Cropped to its bounding box at 18 pixels per inch, a 400 x 300 page is 100 x 75 pixels.
        std::string header;
        // The image data is binary and not needed, so only the first 100 bytes are kept. The
        // status of a pipeline is that of head, so a failure of Ghostscript shows in the size
        // compared below.
        ASSERT_EQ(
            RunTool(
                "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=ppmraw -r18 -sOutputFile=- '" +
                    File(name) + "' | head -c 100",
                &header),
            0);
        EXPECT_EQ(PnmSize(header), "100 75");
    }
    EXPECT_EQ(
        Service()->ExportAsEPS(DocumentOf(document), Path("no-folder/cat.eps"), "", 0, LogPath()),
        1);
    EXPECT_EQ(Log(), "Error:EPS Export: Cannot create a file beside \"" +
                         File("no-folder/cat.eps") + "\": No such file or directory");
}

TEST_F(KxIOPrintExportTest, SwfFitsTheNamedSizeUnlessAScaleIsGiven)
{
    const UIDRef document = NewDocument(3, 600, 800);
    // Frame sizes are in twips, 20 to the point. The screen size 984 x 588 gives 19680 x 11760,
    // and half of a 600 x 800 page gives 6000 x 8000.
    auto swf = [&](const char* name, PMReal scale, const char* size, const char* pages)
    {
        EXPECT_EQ(
            Service()->ExportAsSWF(DocumentOf(document), Path(name), scale, size, pages, LogPath()),
            0);
        return SwfFrame(File(name));
    };
    // "984 x 588" is fit-to index 3: the frame is that screen size, one frame per selected page.
    EXPECT_EQ(swf("fit.swf", 0, "984 x 588", "ALL"), "frame 0 19680 0 11760 3");
    // A scale this close to 1 counts as none given, so the named size still decides.
    EXPECT_EQ(swf("fit1.swf", 1.000000005, "984 x 588", "1,2"), "frame 0 19680 0 11760 2");
    // 50 percent of a 600 x 800 page, whatever the size name.
    EXPECT_EQ(swf("half.swf", 50, "984 x 588", "2"), "frame 0 6000 0 8000 1");
    // A name that is not listed keeps the pages' own size.
    EXPECT_EQ(swf("own.swf", 0, "1 x 1", ""), "frame 0 12000 0 16000 3");
    EXPECT_EQ(Log(), "");

    // An empty name is refused with a message of its own before anything is written.
    EXPECT_EQ(Service()->ExportAsSWF(DocumentOf(document), "", 50, "", "ALL", LogPath()), 1);
    EXPECT_EQ(Log(), "Flash filename is empty");
    EXPECT_EQ(Service()->ExportAsSWF(DocumentOf(document), Path("no-folder/cat.swf"), 50, "", "ALL",
                                     LogPath()),
              1);
    // The log was not cleared after the empty name, so the first message is still in front of the
    // new one.
    EXPECT_EQ(Log(), "Flash filename is empty;Flash file cannot be written: Cannot create a file "
                     "beside \"" +
                         File("no-folder/cat.swf") + "\": No such file or directory");
}

TEST_F(KxIOPrintExportTest, SwfOfFacingPagesSetsThePageOptionsFlag)
{
    // The two documents differ in the last argument, which is what makes the flag come out as 0
    // for one and 1 for the other.
    const UIDRef single = NewDocument(2, 600, 800, 1);
    const UIDRef facing = NewDocument(1, 600, 800, 2);
    for (const auto& [document, flag] : {std::pair{single, 0}, std::pair{facing, 1}})
    {
        InterfacePtr<IPageList> pageList(document, UseDefaultIID());
        // A UID has meaning only within its database, so the list is tied to the document before
        // the pages are added.
        UIDList pages(document.GetDataBase());
        for (int32 i = 0; i < pageList->GetPageCount(); ++i)
            pages.Append(pageList->GetNthPageUID(i));
        EXPECT_EQ(FacingPagesFlag(pageList, pages), flag);
    }
    EXPECT_EQ(Service()->ExportAsSWF(DocumentOf(facing), Path("facing.swf"), 0, "984 x 588", "ALL",
                                     LogPath()),
              0);
    // Facing pages do not change the fit: the frame has the same 19680 x 11760 twips as for single
    // pages.
    EXPECT_EQ(SwfFrame(File("facing.swf")), "frame 0 19680 0 11760 1");
}

TEST_F(KxIOPrintExportTest, SwfSizeNamesAreTheHostsFitToIndices)
{
    // Names must match to the letter: "984 x 588" is 3, while "984x588" without blanks is not
    // found. The listed names take 0 to 6, and 7 stands for any other, the empty name included;
    // with such a name the export above keeps the pages' own size.
    const std::pair<const char*, int32> cases[] = {{"1280 x 800 (Full Screen)", 0},
                                                   {"1240 x 620", 1},
                                                   {"1024 x 768 (Full Screen)", 2},
                                                   {"984 x 588", 3},
                                                   {"800 x 600 (Full Screen)", 4},
                                                   {"760 x 420", 5},
                                                   {"640 x 480 (Full Screen)", 6},
                                                   {"984x588", 7},
                                                   {"", 7}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(SWFSizeIndex(name), index) << name;
}

} // namespace
} // namespace kxio::test
