// The output commands and settings as plug-ins use them: PDF export with presets, EPS export,
// printing to a file or a spooler with print styles, SWF export, preflight profiles, snapshots
// and page-item adornments.
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "FileUtils.h"
#include "IAdornmentShape.h"
#include "IClassIDData.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "SnapshotUtils.h"
#include "StreamUtil.h"
#include "objectmodel/HostModules.h"
#include "render/OutputCommands.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "render/SwfReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>


namespace kx::test {
namespace {

// ---- A page-item adornment of the tests: a grey square of side 14 at the item's bottom left.
constexpr ClassID kTestAdornmentBoss{0x7E0001};
constexpr ImplementationID kTestAdornmentImpl{0x7E0001};

// The adornment that the last test attaches to an item. It paints for the screen and leaves output
// alone, so comparing the two renderings shows whether the drawing flags reach it.
class TestAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    // It asks for all draw orders. Painting more than once does no harm, as each call fills the
    // same square with the same opaque grey.
    int32 GetDrawOrderBits() override { return kAllDrawOrders; }
    void DrawAdornment(IShape* shape, AdornmentDrawOrder, GraphicsData* data, int32 flags) override
    {
        InterfacePtr<IGeometry> geometry(shape, UseDefaultIID());
        // Nothing is painted when the output flag is set, nor without graphics data or geometry,
        // both of which the lines below dereference.
        if ((flags & kDrawFlagForOutput) != 0 || data == nullptr || geometry == nullptr)
            return;
        IGraphicsPort* port = data->GetGraphicsPort();
        // Since y grows downwards, the bottom edge minus 14 is the top of the square. For an item
        // from (100, 100) to (300, 200) it covers x 100 to 114 and y 186 to 200, with its centre
        // at (107, 193).
        const PMRect box = geometry->GetPathBoundingBox();
        // Saving and restoring the graphics state keeps the grey from reaching whatever is drawn
        // next on the same port.
        port->gsave();
        port->setrgbcolor(0.5, 0.5, 0.5);
        port->newpath();
        port->rectpath(box.Left(), box.Bottom() - 14, 14, 14);
        port->fill();
        port->grestore();
    }
    // The bounds come back unchanged because the square lies inside the item's box, given an item
    // at least 14 wide and high. For the same reason nothing is added to the ink bounds.
    PMRect GetPaintedAdornmentBounds(IShape*, AdornmentDrawOrder, const PMRect& r, const PMMatrix&) override { return r; }
    void AddToContentInkBounds(IShape*, PMRect*) override {}
    PMReal GetPriority() override { return 0; }
    void Inval(IShape*, AdornmentDrawOrder) override {}
    bool16 WillPrint() override { return kFalse; }
    bool16 WillDraw(IShape*, AdornmentDrawOrder, GraphicsData*, int32) override { return kFalse; }
    bool16 HitTest(IShape*, AdornmentDrawOrder, IControlView*, const PMRect&) override { return kFalse; }
};

// The tables form a chain: the class names its interface entry, the entry names the
// implementation, and the factory makes that implementation. The same ImplementationID has to
// stand in the factory and in the interface entry.
const ImplementationFactory kTestFactories[] = {MakeFactory<TestAdornment>(kTestAdornmentImpl)};
constexpr InterfaceEntry kTestAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kTestAdornmentImpl}};
constexpr ClassDescription kTestClasses[] = {
    {kTestAdornmentBoss, kInvalidClass, kTestAdornmentInterfaces, "kTestAdornmentBoss"}};
// A static object whose construction hands the tables to the host. It stands after them because
// objects in one source file are initialized in the order of their definition.
const HostModuleRegistration testRegistration{{kTestFactories, kTestClasses, {}}};

IDFile FileOf(const std::string& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(PMString(path), file);
    return file;
}

// Fixture with a red swatch and helpers for export and printing. The helpers reach most interfaces
// through UseDefaultIID and class constants, and return the command's error code so that tests can
// expect failures as well.
class OutputCommandsTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        red = Swatch("Red", {1, 0, 0});
    }
    // Takes either kind of style list, as both answer GetNthStyleName. The first index that fails
    // ends the loop, so an empty list gives an empty vector.
    std::vector<PMString> Names(auto* list)
    {
        std::vector<PMString> names;
        PMString name;
        for (int32 i = 0; list->GetNthStyleName(i, &name) == kSuccess; ++i)
            names.push_back(name);
        return names;
    }
    // Exports exactly the pages passed in, in their order. An empty vector is allowed and leaves
    // the command without output pages, which one test uses to provoke a failure.
    ErrorCode ExportPDF(const std::string& path, const PMString& preset, const std::vector<UIDRef>& pages)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        InterfacePtr<IPDFExportPrefs> prefs(command, UseDefaultIID());
        InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
        InterfacePtr<IPDFExportPrefs> style(presets->QueryNthStyle(presets->GetStyleIndexByName(preset)));
        prefs->CopyPrefs(style);
        InterfacePtr<ISysFileData>(command, UseDefaultIID())->Set(FileOf(path));
        InterfacePtr<IUIFlagData>(command, UseDefaultIID())->Set(0);
        InterfacePtr<IOutputPages> output(command, UseDefaultIID());
        // Clearing and tying to the database come before the appends, which would otherwise be
        // lost.
        output->Clear();
        output->InitializeFrom(DataBase());
        for (const UIDRef& page : pages)
            output->AppendOutputPageUIDRef(page);
        // This name is what pdfinfo later reports as the title.
        output->SetName("Spring catalogue");
        return CmdUtils::ProcessCommand(command);
    }
    // Prints page 1 of the document. A file name sends the job to a PostScript file; an empty one
    // leaves the output setting untouched, and the job then goes to the spooler.
    ErrorCode Print(const PMString& style, const std::string& file)
    {
        InterfacePtr<IPrintData> printData(CreateObject2<IPrintData>(kPrintDataBoss));
        InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
        const UIDRef styleRef = styles->GetNthStyleRef(styles->GetStyleIndexByName(style));
        if (!file.empty()) {
            printData->SetOutput(IPrintData::kToPostScriptFile);
            printData->SetOutputFile(PMString(file));
        }
        InterfacePtr<ICommand> print(CmdUtils::CreateCommand(kPrintCmdBoss));
        InterfacePtr<IPrintObject> printObject(CreateObject2<IPrintObject>(kPrintObjectBoss));
        InterfacePtr<IDocument> document = Document();
        // No workspace is given to the print object. The document is passed to the print command
        // directly instead, so this covers the other way of naming what to print.
        printObject->SetWorkspace(nullptr);
        InterfacePtr<ICommand> setup(CmdUtils::CreateCommand(kPrintSetupCmdBoss));
        InterfacePtr<IOutputPages> pages(print, UseDefaultIID());
        pages->Clear();
        pages->InitializeFrom(DataBase());
        pages->AppendOutputPageUIDRef(Page());
        InterfacePtr<IPrintCmdData>(print, UseDefaultIID())->Set(printObject, document, nullptr, 4, printData, styleRef);
        // The page must already be in the print command's list at this point, because setup
        // receives a copy of it.
        InterfacePtr<IOutputPages>(setup, UseDefaultIID())->CopyFrom(pages);
        InterfacePtr<IPrintCmdData>(setup, UseDefaultIID())->Set(printData, printObject, 4);
        // Setup runs before the print command and works on the same print data and print object.
        EXPECT_EQ(CmdUtils::ProcessCommand(setup), kSuccess);
        return CmdUtils::ExecuteCommand(print);
    }
    UID red;
};

TEST_F(OutputCommandsTest, StyleListsHaveTheirDefaultsFirst)
{
    InterfacePtr<IPDFExportStyleListMgr> presets(QuerySessionPreferences<IPDFExportStyleListMgr>());
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(Names(presets.get()),
        (std::vector<PMString>{"[High Quality Print]", "[Press Quality]", "[Smallest File Size]"}));
    EXPECT_EQ(Names(styles.get()), std::vector<PMString>{"[Default]"});
    EXPECT_EQ(presets->GetStyleIndexByName("[press quality]"), -1); // names compare exactly
    // The three defaults have indexes 0 to 2, so 3 is the first one past the end and yields a null
    // style.
    EXPECT_EQ(presets->QueryNthStyle(3), nullptr);
    EXPECT_EQ(presets->AddStyle("", 15), kFailure);
    ASSERT_EQ(presets->AddStyle("Catalogue 1.4", 14), kSuccess);
    // Index 3 follows directly on the defaults, which also shows that the refused empty name left
    // no entry behind.
    EXPECT_EQ(presets->GetStyleIndexByName("Catalogue 1.4"), 3);
    ASSERT_EQ(styles->AddStyle("Proofs", "proofer"), kSuccess);
    // Index 0 is the default style, so the added one is 1. The next check asks for index 2, past
    // the end, and expects an empty reference.
    InterfacePtr<IPrintData> proofs(styles->QueryStyle(styles->GetNthStyleRef(1)));
    ASSERT_NE(proofs, nullptr);
    EXPECT_EQ(proofs->GetPrinterName(), PMString("proofer"));
    EXPECT_EQ(styles->GetNthStyleRef(2), UIDRef());

    Utils<IPreflightFacade> preflight;
    ASSERT_NE(static_cast<IPreflightFacade*>(preflight), nullptr);
    K2Vector<PMString> profiles;
    preflight->GetAllProfiles(profiles);
    ASSERT_FALSE(profiles.empty());
    EXPECT_EQ(profiles[0], PMString("[Basic]"));
    ASSERT_EQ(preflight->AddProfile("Catalogue"), kSuccess);
    // Emptied so that names from the first call cannot be mistaken for the answer of the second.
    profiles.clear();
    preflight->GetAllProfiles(profiles);
    EXPECT_EQ(profiles.back(), PMString("Catalogue"));
}

TEST_F(OutputCommandsTest, PdfExportWritesTheOutputPagesWithThePresetsVersion)
{
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    // Covers the second page in full with red, while the first stays blank; the pixel check at the
    // end depends on this difference.
    Paint(Rectangle(PMRect(0, 0, 600, 800), IPathUtils::kUnassigned, 1), red);
    // Two presets with different PDF versions show that the version comes from the preset and is
    // not fixed in the export.
    const struct {
        const char* preset;
        const char* version;
    } cases[] = {{"[High Quality Print]", "1.5"}, {"[Smallest File Size]", "1.4"}};
    for (const auto& c : cases) {
        const std::string pdf = m_folder.file("out.pdf");
        // Page indexes start at 0, so this is the second page.
        ASSERT_EQ(ExportPDF(pdf, c.preset, {Page(1)}), kSuccess);
        std::string info;
        ASSERT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
        EXPECT_EQ(FieldOf(info, "PDF version:"), c.version) << info;
        EXPECT_EQ(FieldOf(info, "Pages:"), "1") << info;
        EXPECT_EQ(FieldOf(info, "Title:"), "Spring catalogue") << info;
    }
    // The page exported is page 2: red all over.
    ASSERT_EQ(RunTool("pdftoppm -r 9 -png -singlefile '" + m_folder.file("out.pdf") + "' '" + m_folder.file("p") + "'"), 0);
    // The image is made from the file of the last loop pass. At 9 pixels per inch the page is 75 x
    // 100 pixels, and (30, 50) lies well inside it; the blank first page would be white there.
    Raster page(m_folder.file("p.png"));
    EXPECT_TRUE(Near(page.Pixel(30, 50), 0xFF0000));
}

TEST_F(OutputCommandsTest, PdfExportToAMissingFolderFailsWithoutAFile)
{
    const std::string pdf = m_folder.file("no/such/folder/out.pdf");
    // The export is expected to report the failure and leave a message, and not to create the
    // missing folders.
    EXPECT_EQ(ExportPDF(pdf, "[High Quality Print]", {Page()}), kFailure);
    EXPECT_FALSE(Exists(pdf));
    EXPECT_FALSE(LastOutputFailure().empty());
    // The folder exists this time, so the failure comes from the empty page list, and no empty
    // file may remain.
    EXPECT_EQ(ExportPDF(m_folder.file("empty.pdf"), "[High Quality Print]", {}), kFailure);
    EXPECT_FALSE(Exists(m_folder.file("empty.pdf")));
}

TEST_F(OutputCommandsTest, EpsExportWritesEachPageWithThePageAsBoundingBox)
{
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdBoss));
    InterfacePtr<IDocument> document = Document();
    InterfacePtr<IEPSExportCmdData>(command, UseDefaultIID())->Set(FileOf(m_folder.file("cat.eps")), document, 1, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    for (const char* name : {"cat.eps", "cat_2.eps"}) {
        const std::string text = ReadFile(m_folder.file(name));
        EXPECT_NE(text.find("%%BoundingBox: 0 0 600 800\n"), std::string::npos) << name;
    }
    // The first page goes to the plain name, so a numbered file for it must not turn up beside it.
    EXPECT_FALSE(Exists(m_folder.file("cat_1.eps")));
}

TEST_F(OutputCommandsTest, PrintToFileWritesPostScriptOfTheOutputPages)
{
    const std::string ps = m_folder.file("job.ps");
    ASSERT_EQ(Print("[Default]", ps), kSuccess);
    EXPECT_EQ(ReadFile(ps).rfind("%!PS-Adobe-3.0", 0), 0u);
    Paint(Rectangle(PMRect(0, 0, 600, 800)), red);
    // The page was blank in the first job and is red now. The red pixel below therefore proves
    // that the file holds the second job.
    ASSERT_EQ(Print("[Default]", ps), kSuccess); // replaces the first job
    ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r9 -sOutputFile='" + m_folder.file("job.png")
                  + "' '" + ps + "'"),
        0);
    Raster page(m_folder.file("job.png"));
    EXPECT_TRUE(Near(page.Pixel(30, 50), 0xFF0000));
    EXPECT_EQ(Print("[Default]", m_folder.file("missing/job.ps")), kFailure);
    EXPECT_FALSE(Exists(m_folder.file("missing/job.ps")));
}

TEST_F(OutputCommandsTest, PrintToPrinterHandsPostScriptToTheSpooler)
{
    // A spooler of the test: keeps its arguments and the job it is given.
    const std::string spooler = m_folder.file("spooler");
    {
        // The inner block closes the script before it is made executable and run, so its text is
        // completely written by then.
        std::ofstream script(spooler);
        // The script writes its arguments to one file and its standard input to another, which
        // lets the test see both sides of the handover.
        script << "#!/bin/sh\necho \"$@\" > '" << m_folder.file("args") << "'\ncat > '" << m_folder.file("spooled")
               << "'\n";
    }
    ::chmod(spooler.c_str(), 0755);
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    EXPECT_EQ(styles->GetSpoolerCommand(), PMString("lp"));
    styles->SetSpoolerCommand(PMString(spooler));
    ASSERT_EQ(styles->AddStyle("Proofs", "proofer"), kSuccess);

    // The empty file name selects the printer. The style brings the printer name, which arrives at
    // the spooler as "-d proofer"; the line end in the comparison comes from echo.
    ASSERT_EQ(Print("Proofs", ""), kSuccess);
    EXPECT_EQ(ReadFile(m_folder.file("spooled")).rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_EQ(ReadFile(m_folder.file("args")), "-d proofer\n");

    // A command that does not exist must fail the job. An empty command fails as well, but with a
    // message of its own, which the last check compares.
    styles->SetSpoolerCommand(PMString(m_folder.file("no-such-spooler")));
    EXPECT_EQ(Print("[Default]", ""), kFailure);
    styles->SetSpoolerCommand("");
    EXPECT_EQ(Print("[Default]", ""), kFailure);
    EXPECT_EQ(LastOutputFailure(), PMString("no print spooler is configured"));
}

TEST_F(OutputCommandsTest, SwfExportWritesOneFrameOfShapesPerPage)
{
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    Paint(Rectangle(PMRect(100, 100, 300, 200)), red);
    Paint(Oval(PMRect(100, 300, 300, 500)), red, red, 2);
    // Each row gives size options and the frame they lead to. Half scale turns 600 x 800 into 300
    // x 400, and entry 3 of the size list is 984 x 588.
    const struct {
        int32 kind, index;
        PMReal scale;
        int width, height; // pixels
    } cases[] = {
        {ISWFExportPreferences::kScale, 0, 50, 300, 400},
        {ISWFExportPreferences::kFitTo, 3, 0, 984, 588},
        {ISWFExportPreferences::kFitTo, 7, 0, 600, 800}, // not a listed size: the pages' own
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.file("pages.swf");
        {
            // The inner block ends the life of stream and command before the file is read, and the
            // stream is closed explicitly within it.
            InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWriteLazy(FileOf(path)));
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdBoss));
            UIDList pages(Page(0));
            pages.Append(Page(1));
            command->SetItemList(pages);
            InterfacePtr<ISWFExportCmdData>(command, UseDefaultIID())->Set(stream, 0);
            InterfacePtr<ISWFExportPreferences> prefs(command, UseDefaultIID());
            InterfacePtr<ISWFExportPreferences> workspacePrefs(QuerySessionPreferences<ISWFExportPreferences>());
            // Copied before the options are set, since copying later would undo them.
            prefs->CopyPrefs(workspacePrefs);
            prefs->SetPageOptions(0, 0, 1, 20.0);
            prefs->SetSizeOptions(c.kind, c.index, 0, 0, c.scale);
            prefs->SetFurtherOption(2);
            ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
            stream->Close();
        }
        const SwfFile swf = ReadSwf(ReadFile(path));
        // Must hold before the checks below, which take the first tag without asking whether there
        // is one.
        ASSERT_TRUE(swf.valid) << c.width;
        EXPECT_EQ(swf.version, 10);
        EXPECT_EQ(swf.xMin, 0);
        EXPECT_EQ(swf.yMin, 0);
        // The frame is stored in twentieths of a pixel: 300 pixels are 6000 units and 984 are
        // 19680.
        EXPECT_EQ(swf.xMax, c.width * 20);
        EXPECT_EQ(swf.yMax, c.height * 20);
        EXPECT_DOUBLE_EQ(swf.frameRate, 20.0);
        EXPECT_EQ(swf.frameCount, 2);
        EXPECT_EQ(swf.tags.front().code, 69); // file attributes first
        EXPECT_EQ(swf.Count(1), 2);           // show frame, one per page
        // The second page is empty, so it adds a frame but no shape; both shapes come from the
        // first page.
        EXPECT_EQ(swf.Count(2), 2);           // the two shapes of page 1
        EXPECT_EQ(swf.Count(26), 2);
        EXPECT_EQ(swf.Count(9), 1);
    }
}

TEST_F(OutputCommandsTest, SwfExportToAFileThatCannotBeMadeFails)
{
    // The lazy stream is created for a folder that does not exist, and the failure is expected
    // when the command runs.
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWriteLazy(FileOf(m_folder.file("none/x.swf"))));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdBoss));
    command->SetItemList(UIDList(Page()));
    InterfacePtr<ISWFExportCmdData>(command, UseDefaultIID())->Set(stream, 0);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    EXPECT_FALSE(Exists(m_folder.file("none/x.swf")));
}

TEST_F(OutputCommandsTest, SnapshotsOfPageItemAndSpreadAreaReplaceOlderFiles)
{
    const UIDRef item = Rectangle(PMRect(100, 100, 300, 200));
    Paint(item, red);
    const std::string jpeg = m_folder.file("snap.jpg");
    // Puts other content in place first, so the snapshot has to replace a file instead of creating
    // one. The later rows then overwrite the JPEG of the row before.
    ASSERT_EQ(WriteBytes(jpeg, "an older, longer file that the snapshot replaces entirely ......"), kSuccess);
    // Sizes are points times scale times resolution over 72. The page gives 600 * 0.5 * 144 / 72 =
    // 600, the item 200 * 0.5 = 100 by 100 * 0.5 = 50, and the spread area keeps its 300 x 100.
    const struct {
        SnapshotUtils* snapshot;
        int width, height;
    } cases[] = {
        {new SnapshotUtils(Page(), 0.5, 0.5, 144, 144), 600, 800},
        {new SnapshotUtils(item, 0.5, 0.5, 72, 72), 100, 50},
        {new SnapshotUtils(SpreadRef(0), OnPage(PMRect(0, 0, 300, 100)), 1, 1, 72), 300, 100},
    };
    for (const auto& c : cases) {
        // Takes ownership of the row's object, which is deleted at the end of the pass.
        std::unique_ptr<SnapshotUtils> snapshot(c.snapshot);
        ASSERT_TRUE(snapshot->IsValid());
        ASSERT_EQ(snapshot->ExportImageToJPEG(FileOf(jpeg), SnapshotUtils::kSSJPEGBaseline, SnapshotUtils::kSSJPEGHighQuality),
            kSuccess);
        std::string ppm;
        ASSERT_EQ(RunTool("djpeg -pnm '" + jpeg + "' | head -c 20", &ppm), 0);
        // The search starts at 3, after "P6" and its line end, and so finds the end of the size
        // line. Cutting there compares the width and height exactly, where a prefix test would
        // accept 1000 for 100.
        EXPECT_EQ(ppm.substr(0, ppm.find('\n', 3)), "P6\n" + std::to_string(c.width) + " " + std::to_string(c.height));
    }
    // Through a stream, as the plug-ins write it.
    SnapshotUtils page(Page(), 0.25, 0.25, 72, 72);
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(FileOf(jpeg)));
        ASSERT_EQ(page.ExportImageToJPEG(stream, 0, 2), kSuccess);
        stream->Close();
    }
    std::string ppm;
    ASSERT_EQ(RunTool("djpeg -pnm '" + jpeg + "' | head -c 20", &ppm), 0);
    // A quarter of 600 x 800 at 72 pixels per inch is 150 x 200.
    EXPECT_EQ(ppm.rfind("P6\n150 200", 0), 0u);
    EXPECT_EQ(page.ExportImageToJPEG(FileOf(m_folder.file("no/folder.jpg"))), kFailure);
    EXPECT_FALSE(Exists(m_folder.file("no/folder.jpg")));

    // A snapshot without a source or with a scale of zero is created all the same, and callers
    // learn of it through IsValid.
    EXPECT_FALSE(SnapshotUtils(UIDRef(), 1, 1, 72, 72).IsValid());
    EXPECT_FALSE(SnapshotUtils(Page(), 0, 0, 72, 72).IsValid());
    // The cast selects the overload that takes a stream. Any answer but success will do, as no
    // particular error code is expected.
    EXPECT_FALSE(SnapshotUtils(Page(), 1, 1, 72, 72).ExportImageToJPEG(static_cast<IPMStream*>(nullptr)) == kSuccess);
}

TEST_F(OutputCommandsTest, AdornmentsDrawOnScreenOnlyAndFollowTheirCommands)
{
    const UIDRef item = Rectangle(PMRect(100, 100, 300, 200));
    // Adding and removing differ in the command class alone: both take the item as item list and
    // the adornment's class as data.
    auto adorn = [&](ClassID commandClass) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
        command->SetItemList(UIDList(item));
        InterfacePtr<IClassIDData>(command, UseDefaultIID())->Set(kTestAdornmentBoss);
        return CmdUtils::ProcessCommand(command);
    };
    ASSERT_EQ(adorn(kAddPageItemAdornmentCmdBoss), kSuccess);
    // Fetched once and kept, so the check after the removal sees whether the same list has lost
    // its entry.
    InterfacePtr<IPageItemAdornmentList> list(item, UseDefaultIID());
    ASSERT_TRUE(list->HasAdornment(kTestAdornmentBoss));
    {
        // The third argument separates screen from output rendering. The pixel at (107, 193) is
        // the middle of the grey square, so it is grey on screen and stays white in output.
        Raster screen(RenderPageImage(Page(), 1.0, true));
        Raster output(RenderPageImage(Page(), 1.0, false));
        EXPECT_TRUE(Near(screen.Pixel(107, 193), 0x808080)) << std::hex << screen.Pixel(107, 193);
        EXPECT_TRUE(Near(output.Pixel(107, 193), 0xFFFFFF));
    }
    ASSERT_EQ(adorn(kRemovePageItemAdornmentCmdBoss), kSuccess);
    EXPECT_FALSE(list->HasAdornment(kTestAdornmentBoss));
    // Rendered anew, because the earlier image dates from before the removal. White at the same
    // spot shows that the square is no longer drawn.
    Raster screen(RenderPageImage(Page(), 1.0, true));
    EXPECT_TRUE(Near(screen.Pixel(107, 193), 0xFFFFFF));
}

} // namespace
} // namespace kx::test
