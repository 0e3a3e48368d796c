// The output calls in the order the document input and output plug-in makes them, with the class
// and interface numbers it names: style lists, PDF export of page selections, print jobs to a
// PostScript file, EPS export, SWF export and JPEG snapshots. Each checks the files made with an
// independent reader (pdfinfo, Ghostscript, djpeg).
#include "CreateObject.h"
#include "FileUtils.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "SnapshotUtils.h"
#include "StreamUtil.h"
#include "render/RenderFixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// The numbers the plug-in names.
constexpr PMIID kPDFStyleListIID{0x2513}, kPrintStyleListIID{0xBD01}, kPreflightFacadeIID{0x13A3D};
// Classes and interfaces are given by number here and passed to CreateCommand, CreateObject2 and
// InterfacePtr, so a renumbering on the host side makes these calls miss their object and the
// tests fail.
constexpr ClassID kPDFExportCmdClass{0x2505}, kPrintDataClass{0xA26}, kPrintCmdClass{0xA40}, kPrintObjectClass{0xA41},
    kPrintSetupCmdClass{0xA42}, kEPSExportCmdClass{0xA0F}, kSWFExportCmdClass{0x20504};
// A number identifies something only within its own kind: 0x20504 is both the SWF export command's
// class and its preferences interface, and the two types keep them apart.
constexpr PMIID kPDFExportPrefsIID{0x2507}, kSysFileDataIID{0xE03}, kOutputStreamIID{0x10014}, kUIFlagIID{0xE20},
    kOutputPagesIID{0x16318}, kPrintDataIID{0xA15}, kPrintWorkspaceIID{0x1F05}, kPrintObjectIID{0xA1F},
    kPrintCmdDataIID{0xA01}, kEPSExportCmdDataIID{0xA08}, kSWFPrefsIID{0x20504}, kSWFExportDataIID{0x20506},
    kPageListIID{0x52C};

// Paths reach the host as IDFile values, so each path built from the test folder goes through this
// conversion first.
IDFile FileOf(const std::string& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(PMString(path), file);
    return file;
}

// Runs pdfinfo on the file and picks one field from its report. The check is an EXPECT because the
// ASSERT macros return without a value and cannot stand in a function that returns a string.
std::string PdfField(const std::string& pdf, const std::string& key)
{
    std::string info;
    EXPECT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
    return FieldOf(info, key);
}

// Fixture with a four-page document. ExportPDF and Print each build their command from the class
// and interface numbers above, fill its output pages through AddSelectedPages and hand back the
// error code, so that a test can judge both the code and the file made.
class OutputCallSequencesTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The render fixture starts with one page. Three more on the first spread give the count
        // of 4 that the "ALL" cases expect.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess); // four pages
        InterfacePtr<IDocument> document = Document();
        // ExportPDF reads this name back and passes it on as the output name, which the PDF test
        // finds again as the title, extension included.
        document->SetName("Spring.indd");
    }

    // The pages of a selection: every page for "ALL" or "", else the listed numbers in order up
    // to the first beyond the document.
    void AddSelectedPages(IOutputPages* output, const std::string& selection)
    {
        InterfacePtr<IPageList> pageList(m_document, kPageListIID);
        const int32 count = pageList->GetPageCount();
        if (selection.empty() || selection == "ALL") {
            for (int32 i = 0; i < count; ++i)
                output->AppendOutputPageUIDRef(UIDRef(DataBase(), pageList->GetNthPageUID(i)));
            return;
        }
        // Walks the text between commas. In "2,4", start goes 0, 2, 4 and pages 2 and 4 are added.
        // In "1,2," the last pass has start equal to the size, reads an empty piece as 0 and adds
        // nothing.
        std::size_t start = 0;
        while (start <= selection.size()) {
            // Without a further comma find answers npos; the minimum turns that into the end of
            // the text, so the last number is read and start then passes the size, which ends the
            // loop.
            const std::size_t comma = std::min(selection.find(',', start), selection.size());
            const int32 number = std::atoi(selection.substr(start, comma - start).c_str());
            // A number beyond the document ends the walk instead of being skipped: with four pages
            // "3,7,1" adds page 3, stops at 7 and does not reach 1.
            if (number > count)
                break;
            // Selections count pages from 1 and the page list from 0. Text that is not a number
            // reads as 0 and is passed over here.
            if (number >= 1)
                output->AppendOutputPageUIDRef(UIDRef(DataBase(), pageList->GetNthPageUID(number - 1)));
            start = comma + 1;
        }
    }

    // Sets up the PDF export command part by part and processes it. With a stream given, the path
    // is still set on the command, which lets a test check that the stream wins over the file.
    ErrorCode ExportPDF(const std::string& path, const PMString& preset, const std::string& selection,
        IPMStream* stream = nullptr)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdClass));
        InterfacePtr<IPDFExportPrefs> prefs(command, kPDFExportPrefsIID);
        InterfacePtr<IPDFExportStyleListMgr> styles(QuerySessionPreferences<IPDFExportStyleListMgr>());
        EXPECT_TRUE(command != nullptr && prefs != nullptr && styles != nullptr);
        InterfacePtr<IPDFExportPrefs> style(styles->QueryNthStyle(styles->GetStyleIndexByName(preset)));
        // The preset's settings are copied into the command's own preferences, so the command
        // carries its own set and the style in the list is just read.
        prefs->CopyPrefs(style);
        PMString pathCopy(path);
        // A path is data and not interface text, so it is marked as not to be translated before it
        // is used.
        pathCopy.SetTranslatable(kFalse);
        InterfacePtr<ISysFileData>(command, kSysFileDataIID)->Set(FileOf(pathCopy.GetUTF8String()));
        InterfacePtr<IOutputStreamData>(command, kOutputStreamIID)->Set(stream);
        InterfacePtr<IUIFlagData>(command, kUIFlagIID)->Set(0);
        UIDList all(DataBase());
        InterfacePtr<IPageList> pageList(m_document, kPageListIID);
        for (int32 i = 0; i < pageList->GetPageCount(); ++i)
            all.Append(pageList->GetNthPageUID(i));
        // The item list gets all pages of the document whatever the selection is. The selection
        // goes into the output pages below, so the page count of "2,4" shows that those decide
        // what is written.
        command->SetItemList(all);
        InterfacePtr<IOutputPages> output(command, kOutputPagesIID);
        // Emptied and tied to the database before pages are appended; clearing after
        // AddSelectedPages would throw the selection away.
        output->Clear();
        output->InitializeFrom(DataBase());
        AddSelectedPages(output, selection);
        // The document is reached as the root object of the database here, and its name is fetched
        // into a string through an out parameter.
        InterfacePtr<IDocument> document(DataBase(), DataBase()->GetRootUID(), UseDefaultIID());
        PMString name;
        document->GetName(name);
        output->SetName(name);
        return CmdUtils::ProcessCommand(command);
    }

    // Runs a print job as two commands: setup is processed first, then the print command is
    // executed. Both share one print data object and one print object, and both need the same
    // output pages. An empty path leaves the output setting of the new print data as it is.
    ErrorCode Print(const std::string& path, const PMString& styleName, const std::string& selection)
    {
        InterfacePtr<IPrintData> printData(CreateObject2<IPrintData>(kPrintDataClass, kPrintDataIID));
        InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
        EXPECT_TRUE(printData != nullptr && styles != nullptr);
        // The style is looked up by name and handed over as a reference beside the print data. The
        // lookup result is not checked, since one test passes a name that the list does not hold.
        const UIDRef style = styles->GetNthStyleRef(styles->GetStyleIndexByName(styleName));
        if (!path.empty()) {
            printData->SetOutput(2);
            printData->SetOutputFile(PMString(path));
        }
        InterfacePtr<ICommand> print(CmdUtils::CreateCommand(kPrintCmdClass));
        InterfacePtr<IDocument> document = Document();
        InterfacePtr<IPMUnknown> workspace(document->GetDocWorkSpace(), kPrintWorkspaceIID);
        InterfacePtr<IPrintObject> printObject(CreateObject2<IPrintObject>(kPrintObjectClass, kPrintObjectIID));
        EXPECT_TRUE(print != nullptr && workspace != nullptr && printObject != nullptr);
        // The print object learns of the document through this workspace, so it is set before
        // either command receives the object.
        printObject->SetWorkspace(workspace);
        InterfacePtr<ICommand> setup(CmdUtils::CreateCommand(kPrintSetupCmdClass));
        InterfacePtr<IOutputPages> pages(print, kOutputPagesIID);
        pages->Clear();
        pages->InitializeFrom(DataBase());
        AddSelectedPages(pages, selection);
        InterfacePtr<IPrintCmdData>(print, kPrintCmdDataIID)->Set(printObject, document, workspace, 4, printData, style);
        // Copied after the selection has been added to the print command's pages; an earlier copy
        // would give the setup command an incomplete list.
        InterfacePtr<IOutputPages>(setup, kOutputPagesIID)->CopyFrom(pages);
        InterfacePtr<IPrintCmdData>(setup, kPrintCmdDataIID)->Set(printData, printObject, 4);
        // The setup command must have run with success before the job itself starts on the objects
        // they share.
        EXPECT_EQ(CmdUtils::ProcessCommand(setup), kSuccess);
        return CmdUtils::ExecuteCommand(print);
    }
};

TEST_F(OutputCallSequencesTest, StyleListsAnswerTheirNamesInListOrder)
{
    // Asks for names from index 0 until the list answers with a failure, so the count is not
    // needed. A "\r" follows each name, the last one too, as the expected strings show.
    auto joined = [](auto* list) {
        std::string names;
        PMString name;
        for (int32 i = 0; list->GetNthStyleName(i, &name) == kSuccess; ++i)
            names += name.GetUTF8String() + "\r";
        return names;
    };
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IPDFExportStyleListMgr> presets(workspace, kPDFStyleListIID);
    InterfacePtr<IPrintStyleListMgr> styles(workspace, kPrintStyleListIID);
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(joined(presets.get()), "[High Quality Print]\r[Press Quality]\r[Smallest File Size]\r");
    // New styles are expected after the default one and in the order they were added, not sorted:
    // "Proofs" stays ahead of "Press".
    ASSERT_EQ(styles->AddStyle("Proofs", "proofer"), kSuccess);
    ASSERT_EQ(styles->AddStyle("Press", ""), kSuccess);
    EXPECT_EQ(joined(styles.get()), "[Default]\rProofs\rPress\r");

    // Compares the interface's default number with the one named above at compile time, so a
    // mismatch stops the build before any test runs.
    static_assert(IPreflightFacade::kDefaultIID == kPreflightFacadeIID);
    Utils<IPreflightFacade> facade; // on the utilities object
    ASSERT_NE(static_cast<IPreflightFacade*>(facade), nullptr);
    K2Vector<PMString> profiles;
    facade->GetAllProfiles(profiles);
    std::string names;
    for (const PMString& profile : profiles)
        names += profile.GetUTF8String() + "\r";
    EXPECT_EQ(names, "[Basic]\r[Digital Publishing]\r");
}

TEST_F(OutputCallSequencesTest, PdfExportWritesTheSelectedPagesWithThePreset)
{
    const struct {
        const char* selection;
        const char* pages;
    } cases[] = {{"ALL", "4"}, {"", "4"}, {"2,4", "2"}, {"1,9", "1"}, {"1,2,", "2"}, {"3", "1"}};
    // All cases write to the same file, so each export has to replace the one before: "2,4" must
    // bring the count from 4 down to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("selection \"") + c.selection + "\"");
        const std::string pdf = m_folder.file("cat.pdf");
        ASSERT_EQ(ExportPDF(pdf, "[Press Quality]", c.selection), kSuccess);
        EXPECT_EQ(PdfField(pdf, "Pages:"), c.pages);
        EXPECT_EQ(PdfField(pdf, "Title:"), "Spring.indd");
        EXPECT_EQ(PdfField(pdf, "Page size:"), "600 x 800 pts");
    }
    // One file per page: each holds its page; the preset's version is kept.
    for (int n = 1; n <= 4; ++n) {
        // The page number goes into the file name as well as the selection, so four separate files
        // result and none overwrites another.
        const std::string pdf = m_folder.file("cat-" + std::to_string(n) + ".pdf");
        ASSERT_EQ(ExportPDF(pdf, "[Smallest File Size]", std::to_string(n)), kSuccess);
        EXPECT_EQ(PdfField(pdf, "Pages:"), "1");
        EXPECT_EQ(PdfField(pdf, "PDF version:"), "1.4");
    }
}

TEST_F(OutputCallSequencesTest, PdfExportWritesToAStreamGivenInPlaceOfTheFile)
{
    IPMStreamPtr stream(StreamUtil::CreateFileStreamWrite(FileOf(m_folder.file("streamed.pdf"))));
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(ExportPDF(m_folder.file("file.pdf"), "[Press Quality]", "2,3", stream.get()), kSuccess);
    // Closed before pdfinfo opens the file, so that what was written through the stream is
    // complete on disk.
    stream->Close();
    // The command was given this path too. That no file appears there shows the stream was used in
    // its place.
    EXPECT_FALSE(Exists(m_folder.file("file.pdf")));
    EXPECT_EQ(PdfField(m_folder.file("streamed.pdf"), "Pages:"), "2");
}

TEST_F(OutputCallSequencesTest, PrintJobsWriteThePostScriptOfTheSelection)
{
    // The last row tells stopping from skipping: "3,7,1" gives one page, where skipping the 7
    // would give two.
    const struct {
        const char* selection;
        int pages;
    } cases[] = {{"ALL", 4}, {"2,3", 2}, {"4", 1}, {"3,7,1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("selection \"") + c.selection + "\"");
        const std::string ps = m_folder.file("cat.ps-1.ps");
        ASSERT_EQ(Print(ps, "[Default]", c.selection), kSuccess);
        // A reverse search from position 0 can match at the very start alone, so this tests for a
        // prefix, and an empty file fails it.
        EXPECT_EQ(ReadFile(ps).rfind("%!PS-Adobe-3.0", 0), 0u);
        EXPECT_EQ(PostScriptPages(ps), c.pages);
    }
    // A style the list does not hold prints all the same, with the print data's settings.
    ASSERT_EQ(Print(m_folder.file("other.ps"), "No such style", "1"), kSuccess);
    EXPECT_EQ(PostScriptPages(m_folder.file("other.ps")), 1);
}

TEST_F(OutputCallSequencesTest, ThePrintObjectFindsTheDocumentThroughItsWorkspace)
{
    InterfacePtr<IDocument> document = Document();
    InterfacePtr<IPrintWorkspace> workspace(document->GetDocWorkSpace(), kPrintWorkspaceIID);
    ASSERT_NE(workspace, nullptr);
    // This link from workspace to database is what the job below relies on, as it gets no document
    // of its own.
    EXPECT_EQ(workspace->GetDocumentDataBase(), DataBase());
    // A job without document or pages prints the whole document of the print object.
    InterfacePtr<IPrintData> printData(CreateObject2<IPrintData>(kPrintDataClass));
    printData->SetOutput(IPrintData::kToPostScriptFile);
    printData->SetOutputFile(PMString(m_folder.file("whole.ps")));
    InterfacePtr<IPrintObject> printObject(CreateObject2<IPrintObject>(kPrintObjectClass));
    printObject->SetWorkspace(workspace);
    InterfacePtr<ICommand> print(CmdUtils::CreateCommand(kPrintCmdClass));
    // The document is null, the style reference is empty, no output pages are filled in and no
    // setup command runs. The expected four pages must therefore come from the print object's
    // workspace.
    InterfacePtr<IPrintCmdData>(print, UseDefaultIID())->Set(printObject, nullptr, workspace, 4, printData, UIDRef());
    ASSERT_EQ(CmdUtils::ExecuteCommand(print), kSuccess);
    EXPECT_EQ(PostScriptPages(m_folder.file("whole.ps")), 4);
}

TEST_F(OutputCallSequencesTest, EpsExportWritesEveryPageWithThePageAsBoundingBox)
{
    // The selection and the int32 of the call are not passed on: the export always gets 1.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdClass));
    ASSERT_NE(command, nullptr);
    InterfacePtr<IDocument> document = Document();
    InterfacePtr<IEPSExportCmdData>(command, kEPSExportCmdDataIID)->Set(FileOf(m_folder.file("cat.eps")), document, 1, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    // The first page keeps the given name and later pages get their number before the extension,
    // starting at _2.
    for (const char* name : {"cat.eps", "cat_2.eps", "cat_3.eps", "cat_4.eps"}) {
        SCOPED_TRACE(name);
        const std::string eps = m_folder.file(name);
        EXPECT_NE(ReadFile(eps).find("%%BoundingBox: 0 0 600 800\n"), std::string::npos);
        // With -dEPSCrop Ghostscript takes the bounding box as the page size. At 9 pixels per inch
        // 600 x 800 points become 600 / 72 * 9 = 75 by 800 / 72 * 9 = 100 pixels.
        ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r9 -sOutputFile='"
                      + m_folder.file("eps.png") + "' '" + eps + "'"),
            0);
        Raster page(m_folder.file("eps.png"));
        EXPECT_EQ(page.Width(), 75);
        EXPECT_EQ(page.Height(), 100);
    }
}

TEST_F(OutputCallSequencesTest, SwfExportTakesTheWorkspacePreferencesAndTheSizeOptions)
{
    IPMStreamPtr stream(StreamUtil::CreateFileStreamWriteLazy(FileOf(m_folder.file("cat.swf")), 10, kAnyFileType, kAnyFileType));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdClass));
    ASSERT_NE(command, nullptr);
    InterfacePtr<IPageList> pageList(m_document, kPageListIID);
    UIDList pages(DataBase());
    int16 facing = 0;
    for (int32 i = 0; i < pageList->GetPageCount(); ++i) {
        pages.Append(pageList->GetNthPageUID(i));
        // One page whose type is not 1 is enough to set the flag; the or keeps it set for the
        // pages that follow.
        facing |= pageList->GetPageType(pageList->GetNthPageUID(i)) != 1 ? 1 : 0;
    }
    command->SetItemList(pages);
    InterfacePtr<ISWFExportCmdData>(command, kSWFExportDataIID)->Set(stream.get(), 0);
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<ISWFExportPreferences> workspacePrefs(workspace, kSWFPrefsIID);
    InterfacePtr<ISWFExportPreferences> prefs(command, kSWFPrefsIID);
    ASSERT_TRUE(workspacePrefs != nullptr && prefs != nullptr);
    // The workspace preferences are copied first, because a copy made after the setters below
    // would overwrite what they set.
    prefs->CopyPrefs(workspacePrefs);
    prefs->SetPageOptions(facing, 0, 1, 20.0);
    int32 kind = 0, index = 0, width = 0, height = 0;
    PMReal scale = 0;
    // Reads the current values so that width, height and scale can be passed back unchanged while
    // kind and index are replaced.
    prefs->GetSizeOptions(&kind, &index, &width, &height, &scale);
    prefs->SetSizeOptions(0, 3, width, height, scale); // "984 x 588"
    prefs->SetFurtherOption(2);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    stream->Close();
    const std::string swf = ReadFile(m_folder.file("cat.swf"));
    // The size is asserted before the signature is looked at. SWF files begin with FWS when
    // uncompressed and CWS when compressed, and either is accepted.
    ASSERT_GE(swf.size(), 8u);
    EXPECT_TRUE(swf.rfind("FWS", 0) == 0 || swf.rfind("CWS", 0) == 0);
}

TEST_F(OutputCallSequencesTest, JpegSnapshotsOfAPageAndOfAnItem)
{
    // A page at 50 percent and 144 pixels per inch, written through a file stream.
    {
        InterfacePtr<IPageList> pageList(m_document, kPageListIID);
        // Page index 1 is the second page, hence the file name. 600 points at half scale and 144
        // pixels per inch give 600 * 0.5 * 144 / 72 = 600 pixels, and 800 points give 800.
        SnapshotUtils snapshot(UIDRef(DataBase(), pageList->GetNthPageUID(1)), 0.5, 0.5, 144, 144, 0, 0x200, kTrue,
            kFalse, kFalse, SnapshotUtils::kXPMaximum, 7.0, kTrue, kFalse);
        IPMStreamPtr stream(StreamUtil::CreateFileStreamWrite(FileOf(m_folder.file("cat-2.jpg")), 10,
            MakeOSType("JPEG"), MakeOSType("8BIM")));
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(snapshot.ExportImageToJPEG(stream.get(), 0, 2), kSuccess);
        stream->Close();
    }
    std::string header;
    // The binary header up to the size line is 11 bytes here, so 12 are enough. The shell reports
    // the status of head, so a djpeg failure shows up in the header comparison instead.
    ASSERT_EQ(RunTool("djpeg -pnm '" + m_folder.file("cat-2.jpg") + "' | head -c 12", &header), 0);
    EXPECT_EQ(header.rfind("P6\n600 800\n", 0), 0u) << header;

    // An item at half size and 72 pixels per inch, the whole item whatever bounds the caller has.
    const UIDRef item = Rectangle(PMRect(100, 100, 300, 200));
    Paint(item, kInvalidUID, kInvalidUID, 0); // no stroke: the item's bounds are its path's
    SnapshotUtils snapshot(item, 0.5, 0.5, 72, 72, 0, 0x200, kTrue, kFalse, kFalse, SnapshotUtils::kXPMaximum, 7.0, kTrue,
        kFalse);
    // This call takes a file instead of a stream. The item is 200 x 100 points, so half size at 72
    // pixels per inch gives 100 x 50.
    ASSERT_EQ(snapshot.ExportImageToJPEG(FileOf(m_folder.file("item.jpg")), 0, 2), kSuccess);
    ASSERT_EQ(RunTool("djpeg -pnm '" + m_folder.file("item.jpg") + "' | head -c 12", &header), 0);
    EXPECT_EQ(header.rfind("P6\n100 50\n", 0), 0u) << header;
}

} // namespace
} // namespace kx::test
