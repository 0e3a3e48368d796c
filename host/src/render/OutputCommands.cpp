// Output commands: PDF export, EPS export, printing (with its set-up companion and print object)
// and SWF export, with their data.

#include "render/OutputCommands.h"

#include "Command.h"
#include "FileUtils.h"
#include "IDocument.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "IPMStream.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "objectmodel/HostModules.h"
#include "render/OutputStyles.h"
#include "render/PageOutput.h"
#include "render/PageRenderer.h"
#include "render/SwfWriter.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>

// Handed to posix_spawnp, so that the spooler runs with the host's environment.
extern char** environ;

namespace kx {

namespace {

// One reason shared by all the commands here, created on first use. It is not locked, so commands
// are expected to run one at a time.
PMString& LastFailure()
{
    static PMString reason;
    return reason;
}

// Records the reason twice: in LastFailure, for LastOutputFailure, and with the global error code.
// It does not leave the calling Do by itself, hence the `return Fail(...)` in the commands.
void Fail(const PMString& reason)
{
    LastFailure() = reason;
    ErrorUtils::PMSetGlobalErrorCode(kFailure, &reason);
}

// "pictures left out:" and then the reason of each picture file on a line of its own.
PMString LeftOutImagesReason(const std::vector<std::string>& reasons)
{
    std::string text = "pictures left out:";
    for (const std::string& reason : reasons)
        text += "\n" + reason;
    return PMString(text);
}

// ---- Data -----------------------------------------------------------------------------------

class SysFileData : public CPMUnknown<ISysFileData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const IDFile& file) override { m_file = file, m_set = true; }
    // nullptr until Set has been called; PDFExportCmd relies on this to tell that no file was
    // given.
    const IDFile* GetSysFile() const override { return m_set ? &m_file : nullptr; }

private:
    IDFile m_file;
    bool m_set = false;
};

class OutputStreamData : public CPMUnknown<IOutputStreamData> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes no reference, so the caller must keep the stream alive until the command has run.
    void Set(IPMStream* stream) override { m_stream = stream; }
    IPMStream* GetStream() const override { return m_stream; }

private:
    IPMStream* m_stream = nullptr; // borrowed for the command's life
};

// On the document's workspace, which lives in the document's database.
class PrintWorkspace : public CPMUnknown<IPrintWorkspace> {
public:
    using CPMUnknown::CPMUnknown;
    IDataBase* GetDocumentDataBase() const override { return ::GetDataBase(this); }
};

class UIFlagData : public CPMUnknown<IUIFlagData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 flags) override { m_flags = flags; }
    int32 Get() const override { return m_flags; }

private:
    int32 m_flags = 0;
};

class OutputPages : public CPMUnknown<IOutputPages> {
public:
    using CPMUnknown::CPMUnknown;
    // Drops the pages together with their database, but keeps the name.
    void Clear() override { m_pages = UIDList(); }
    void InitializeFrom(IDataBase* dataBase) override { m_pages = UIDList(dataBase); }
    // Refuses anything that is not a page of a database, so the commands can take each entry for a
    // page without looking again.
    bool16 AppendOutputPageUIDRef(const UIDRef& page) override
    {
        if (page.GetDataBase() == nullptr || page.GetDataBase()->GetClass(page.GetUID()) != kPageBoss)
            return kFalse;
        return m_pages.Append(page);
    }
    int32 GetPageCount() const override { return m_pages.Length(); }
    UIDRef GetNthOutputPage(int32 index) const override { return m_pages.GetRef(index); }
    IDataBase* GetDataBase() const override { return m_pages.GetDataBase(); }
    void SetName(const PMString& name) override { m_name = name; }
    PMString GetName() const override { return m_name; }
    void CopyFrom(const IOutputPages* from) override
    {
        if (from == nullptr)
            return;
        // Starts over with the source's database, so pages held before are replaced, not added to.
        // Each page then passes the same class check as a direct append.
        InitializeFrom(from->GetDataBase());
        for (int32 i = 0; i < from->GetPageCount(); ++i)
            AppendOutputPageUIDRef(from->GetNthOutputPage(i));
        m_name = from->GetName();
    }

private:
    UIDList m_pages;
    PMString m_name;
};

class EPSExportCmdData : public CPMUnknown<IEPSExportCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const IDFile& file, IDocument* document, int32 pageRange, int32 flags) override
    {
        m_file = file, m_document = document, m_pageRange = pageRange, m_flags = flags;
    }
    const IDFile& GetFile() const override { return m_file; }
    IDocument* GetDocument() const override { return m_document; }
    int32 GetPageRange() const override { return m_pageRange; }

private:
    IDFile m_file;
    IDocument* m_document = nullptr; // borrowed for the command's life
    int32 m_pageRange = 1, m_flags = 0;
};

class PrintObject : public CPMUnknown<IPrintObject> {
public:
    using CPMUnknown::CPMUnknown;
    void SetWorkspace(IPMUnknown* workspace) override { m_workspace = workspace; }
    IPMUnknown* GetWorkspace() const override { return m_workspace; }

private:
    IPMUnknown* m_workspace = nullptr;
};

// Holds a reference on the print data alone; the print object and the document are borrowed and
// must outlive the command.
class PrintCmdData : public CPMUnknown<IPrintCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IPrintObject* printObject, IDocument* document, IPMUnknown*, int32 uiFlags, IPrintData* printData,
        const UIDRef& printStyle) override
    {
        // The unnamed third argument is not kept.
        m_printObject = printObject, m_document = document, m_uiFlags = uiFlags, m_printStyle = printStyle;
        Hold(printData);
    }
    void Set(IPrintData* printData, IPrintObject* printObject, int32 uiFlags) override
    {
        // Document and print style keep their earlier values. If no document was ever set,
        // JobDocument finds it through the print object's workspace.
        m_printObject = printObject, m_uiFlags = uiFlags;
        Hold(printData);
    }
    IPrintData* GetPrintData() const override { return m_printData.get(); }
    IPrintObject* GetPrintObject() const override { return m_printObject; }
    IDocument* GetDocument() const override { return m_document; }
    UIDRef GetPrintStyle() const override { return m_printStyle; }

private:
    void Hold(IPrintData* printData)
    {
        // The new reference is taken before the old one is dropped, so setting the print data that
        // is already held cannot destroy it in between.
        if (printData != nullptr)
            printData->AddRef();
        m_printData.reset(printData);
    }
    InterfacePtr<IPrintData> m_printData;
    IPrintObject* m_printObject = nullptr; // borrowed for the command's life
    IDocument* m_document = nullptr;
    int32 m_uiFlags = 0;
    UIDRef m_printStyle;
};

class SWFExportCmdData : public CPMUnknown<ISWFExportCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IPMStream* stream, int32 flags) override { m_stream = stream, m_flags = flags; }
    IPMStream* GetStream() const override { return m_stream; }

private:
    IPMStream* m_stream = nullptr;
    int32 m_flags = 0;
};

// ---- Commands ---------------------------------------------------------------------------------

// The pages of the command: its output pages, else the pages of its item list.
std::vector<UIDRef> CommandPages(const ICommand* command)
{
    std::vector<UIDRef> pages;
    InterfacePtr<IOutputPages> output(command, UseDefaultIID());
    // An output page list without pages counts as none, and the item list is used instead.
    if (output != nullptr && output->GetPageCount() > 0) {
        for (int32 i = 0; i < output->GetPageCount(); ++i)
            pages.push_back(output->GetNthOutputPage(i));
        return pages;
    }
    const UIDList* items = command->GetItemList();
    // Items of other classes are passed over without an error, so a list of frames only gives no
    // pages.
    for (int32 i = 0; i < items->Length(); ++i)
        if (items->GetDataBase()->GetClass(items->At(i)) == kPageBoss)
            pages.push_back(items->GetRef(i));
    return pages;
}

// The pages in the order of the document's page list. A null document, or one without a page list
// or database, gives an empty vector, not an error.
std::vector<UIDRef> DocumentPages(IDocument* document)
{
    std::vector<UIDRef> pages;
    InterfacePtr<IPageList> list(document, UseDefaultIID());
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    for (int32 i = 0; list != nullptr && dataBase != nullptr && i < list->GetPageCount(); ++i)
        pages.emplace_back(dataBase, list->GetNthPageUID(i));
    return pages;
}

// Output leaves the document as it is: nothing to undo.
class OutputCommand : public Command {
public:
    explicit OutputCommand(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void DoNotify() override {}
};

class PDFExportCmd : public OutputCommand {
public:
    using OutputCommand::OutputCommand;

protected:
    void Do() override
    {
        // Cleared at the start, so that a reason left by an earlier command is not reported for
        // this one.
        LastFailure() = PMString();
        InterfacePtr<ISysFileData> file(this, UseDefaultIID());
        InterfacePtr<IOutputStreamData> toStream(this, UseDefaultIID());
        // One target is enough, a file or a stream. Past this point a missing stream means that
        // the file is set, so the branch that writes the file can dereference it.
        if ((file == nullptr || file->GetSysFile() == nullptr) && (toStream == nullptr || toStream->GetStream() == nullptr))
            return Fail("no file");
        const std::vector<UIDRef> pages = CommandPages(this);
        PDFSettings settings;
        InterfacePtr<IPDFExportPrefs> prefs(this, UseDefaultIID());
        const PDFExportValues values = ValuesOf(prefs.get());
        settings.version = values.version;
        settings.images = {values.imageResolution, values.jpegQuality};
        InterfacePtr<IOutputPages> output(this, UseDefaultIID());
        // The name of the output pages becomes the title in the PDF.
        if (output != nullptr)
            settings.title = output->GetName();
        PMString reason;
        std::vector<std::string> leftOut;
        InterfacePtr<IOutputStreamData> streamData(this, UseDefaultIID());
        // The stream wins when a file is set as well. For a stream the PDF is first built whole in
        // memory, so a page that fails to draw leaves the stream untouched.
        if (IPMStream* stream = streamData != nullptr ? streamData->GetStream() : nullptr) {
            std::string bytes;
            if (PagesPDF(pages, bytes, settings, &reason, &leftOut) != kSuccess)
                return Fail(reason);
            const int32 written = stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), static_cast<int32>(bytes.size()));
            // The state is checked after Flush, so that an error which shows only while buffered
            // data is written counts too. A short write fails as well.
            stream->Flush();
            if (written != static_cast<int32>(bytes.size()) || stream->GetStreamState() != kStreamStateGood)
                return Fail("the stream cannot be written");
        } else if (WritePagesPDF(pages, FileUtils::IDFileToPMString(*file->GetSysFile()), settings, &reason, &leftOut)
            != kSuccess)
            return Fail(reason);
        // The file holds the rest of the pages, but an export without its pictures is no success.
        if (!leftOut.empty())
            Fail(LeftOutImagesReason(leftOut));
    }
    PMString* CreateName() override { return new PMString("Export PDF"); }
};

// Writes one file per page, since an EPS file describes a single page. The pages are those of the
// document, not the command's item list.
class EPSExportCmd : public OutputCommand {
public:
    using OutputCommand::OutputCommand;

protected:
    void Do() override
    {
        LastFailure() = PMString();
        InterfacePtr<IEPSExportCmdData> data(this, UseDefaultIID());
        if (data == nullptr || data->GetDocument() == nullptr)
            return Fail("no document");
        const std::vector<UIDRef> pages = DocumentPages(data->GetDocument());
        if (pages.empty())
            return Fail("no pages");
        const std::string path = FileUtils::IDFileToPMString(data->GetFile()).GetUTF8String();
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.rfind('.');
        // A dot counts only after the last slash: "/out.d/ad" has no extension, and its second
        // page goes to "/out.d/ad_2".
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        const std::string stem = hasExtension ? path.substr(0, dot) : path;
        const std::string extension = hasExtension ? path.substr(dot) : std::string();
        for (std::size_t n = 0; n < pages.size(); ++n) {
            // The first page keeps the name asked for, and the others get their number before the
            // extension: "/out/ad.eps", "/out/ad_2.eps", "/out/ad_3.eps".
            const std::string target = n == 0 ? path : stem + "_" + std::to_string(n + 1) + extension;
            PMString reason;
            // Stops at the first page that fails; the files of the pages before it stay on disk.
            if (WritePageEPS(pages[n], PMString(target), &reason) != kSuccess)
                return Fail(reason);
        }
    }
    PMString* CreateName() override { return new PMString("Export EPS"); }
};

// The print settings of a job: the style's, with the output of the command's own print data.
PrintValues JobSettings(const IPrintCmdData* data)
{
    // Stays at the defaults of PrintValues when there is neither a style nor print data.
    PrintValues job;
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    InterfacePtr<IPrintData> style(styles != nullptr ? styles->QueryStyle(data->GetPrintStyle()) : nullptr);
    if (style != nullptr)
        job = ValuesOf(style.get());
    else if (data->GetPrintData() != nullptr)
        job = ValuesOf(data->GetPrintData()); // no style: the print data's own settings
    // Where the job goes is decided by the command's own print data, even when a style supplies
    // the rest. The printer is replaced only by a name that is not empty: a style that names
    // "Proofs" keeps it when the command names none.
    if (const IPrintData* own = data->GetPrintData()) {
        job.output = own->GetOutput();
        job.outputFile = own->GetOutputFile();
        if (!own->GetPrinterName().empty())
            job.printerName = own->GetPrinterName();
    }
    return job;
}

// The job's document: the print data's, else the one whose workspace the print object holds.
InterfacePtr<IDocument> JobDocument(const IPrintCmdData* data)
{
    if (IDocument* document = data->GetDocument()) {
        // The InterfacePtr returned releases its pointer at the end, while the print data only
        // borrows the document, so a reference is added to balance that.
        document->AddRef();
        return InterfacePtr<IDocument>(document);
    }
    IPrintObject* printObject = data->GetPrintObject();
    // The print object holds its workspace as a plain IPMUnknown, so the interface is asked for
    // here; a workspace without it leads to an empty result.
    InterfacePtr<IPrintWorkspace> workspace(
        printObject != nullptr && printObject->GetWorkspace() != nullptr
            ? static_cast<IPrintWorkspace*>(printObject->GetWorkspace()->QueryInterface(IID_IPRINTWORKSPACE))
            : nullptr);
    IDataBase* dataBase = workspace != nullptr ? workspace->GetDocumentDataBase() : nullptr;
    if (dataBase == nullptr)
        return InterfacePtr<IDocument>();
    // The document is the root object of its database.
    return InterfacePtr<IDocument>(dataBase, dataBase->GetRootUID(), UseDefaultIID());
}

// Draws the whole job as PostScript in memory and then either writes it to a file or pipes it to
// the spooler. A page that cannot be drawn therefore leaves neither a partial file nor a partial
// print job.
class PrintCmd : public OutputCommand {
public:
    using OutputCommand::OutputCommand;

protected:
    void Do() override
    {
        LastFailure() = PMString();
        InterfacePtr<IPrintCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail("no print data");
        std::vector<UIDRef> pages = CommandPages(this);
        // Last choice: with neither output pages nor pages in the item list, the whole document is
        // printed.
        if (pages.empty())
            pages = DocumentPages(JobDocument(data).get());
        const PrintValues job = JobSettings(data);
        // Collated copies: the whole run of pages once per copy.
        std::vector<UIDRef> copies;
        // Pages 1 and 2 in two copies become 1, 2, 1, 2.
        for (int32 n = 0; n < job.copies; ++n)
            copies.insert(copies.end(), pages.begin(), pages.end());
        PMString reason;
        std::string postScript;
        if (PagesPostScript(copies, postScript, &reason) != kSuccess)
            return Fail(reason);
        if (job.output == IPrintData::kToPostScriptFile) {
            if (WriteBytes(job.outputFile, postScript, &reason) != kSuccess)
                return Fail(reason);
            return;
        }
        // Returns only once the spooler has exited, so the command blocks until the job is
        // accepted or refused.
        if (SpoolPostScript(SpoolerCommand(), job.printerName, postScript, &reason) != kSuccess)
            Fail(reason);
    }
    PMString* CreateName() override { return new PMString("Print"); }
};

// Prepares a print job; headless there is nothing to ask, so it checks its data only.
class PrintSetupCmd : public OutputCommand {
public:
    using OutputCommand::OutputCommand;

protected:
    void Do() override
    {
        // Asks for more than PrintCmd does: without an IPrintData the set-up fails, while PrintCmd
        // goes on with the values of the style or the defaults.
        InterfacePtr<IPrintCmdData> data(this, UseDefaultIID());
        if (data == nullptr || data->GetPrintData() == nullptr)
            Fail("no print data");
    }
};

class SWFExportCmd : public OutputCommand {
public:
    using OutputCommand::OutputCommand;

protected:
    void Do() override
    {
        LastFailure() = PMString();
        InterfacePtr<ISWFExportCmdData> data(this, UseDefaultIID());
        if (data == nullptr || data->GetStream() == nullptr)
            return Fail("no stream");
        const std::vector<UIDRef> pages = CommandPages(this);
        if (pages.empty())
            return Fail("no pages");
        InterfacePtr<ISWFExportPreferences> prefs(this, UseDefaultIID());
        const SWFExportValues settings = ValuesOf(prefs.get());
        double pageWidth = 0, pageHeight = 0;
        // Width and height are taken separately, so the frame holds each page: 200 x 300 and 400 x
        // 100 give 400 x 300.
        for (const UIDRef& page : pages) {
            const PMRect bounds = PageBoundsOnPasteboard(page);
            pageWidth = std::max(pageWidth, double(bounds.Width())), pageHeight = std::max(pageHeight, double(bounds.Height()));
        }
        // Fit to a listed size or to the other size of the options (the pages scaled into it), a
        // percentage, or the pages' own size.
        double scale = 1;
        int32 width = 0, height = 0;
        if (settings.sizeKind == ISWFExportPreferences::kScale) {
            // 50 percent gives 0.5; a percentage that is zero, negative or not finite counts as
            // 100.
            scale = std::isfinite(settings.scalePercent) && settings.scalePercent > 0 ? settings.scalePercent / 100 : 1;
        } else {
            // The listed size comes first, and the width and height of the options are used only
            // when the index names none. With neither, width stays 0 and the pages keep their own
            // size.
            if (!SWFFitToSize(settings.fitToIndex, &width, &height) && settings.width > 0 && settings.height > 0)
                width = settings.width, height = settings.height;
            // The smaller ratio keeps the proportions and lets both sides fit: 612 x 792 in 640 x
            // 480 gives min(1.046, 0.606) = 0.606.
            if (width > 0)
                scale = std::min(width / pageWidth, height / pageHeight);
        }
        // Still 0 when a percentage was chosen or no size was found, so the frame follows from the
        // scaled pages, rounded to whole units.
        if (width == 0) {
            width = static_cast<int32>(std::lround(pageWidth * scale));
            height = static_cast<int32>(std::lround(pageHeight * scale));
        }
        // Checked after rounding, so a page scaled below half a unit, which rounds to 0, is
        // refused here and not written as an empty frame.
        if (width < 1 || height < 1 || width > 20000 || height > 20000)
            return Fail("frame size out of range");
        std::string bytes = WriteSwf(PagesMovie(pages, scale, width, height, settings.frameRate));
        IPMStream* stream = data->GetStream();
        // The string is not const because XferByte takes a pointer to writable bytes. As with the
        // PDF stream, the count and the state after Flush both have to be right.
        const int32 written = stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), static_cast<int32>(bytes.size()));
        stream->Flush();
        if (written != static_cast<int32>(bytes.size()) || stream->GetStreamState() != kStreamStateGood)
            Fail("the file cannot be written");
    }
    PMString* CreateName() override { return new PMString("Export SWF"); }
};

// Ties each implementation ID to the class that is built for it. The interface tables below name
// the same IDs, so a new class needs an entry here as well as in a table of its boss.
const ImplementationFactory kOutputCommandsFactories[] = {
    MakeFactory<SysFileData>(kSysFileDataImpl),
    MakeFactory<UIFlagData>(kUIFlagDataImpl),
    MakeFactory<OutputStreamData>(kOutputStreamDataImpl),
    MakeFactory<PrintWorkspace>(kPrintWorkspaceImpl),
    MakeFactory<OutputPages>(kOutputPagesImpl),
    MakeFactory<EPSExportCmdData>(kEPSExportCmdDataImpl),
    MakeFactory<PrintObject>(kPrintObjectImpl),
    MakeFactory<PrintCmdData>(kPrintCmdDataImpl),
    MakeFactory<SWFExportCmdData>(kSWFExportCmdDataImpl),
    MakeFactory<PDFExportCmd>(kPDFExportCmdImpl),
    MakeFactory<EPSExportCmd>(kEPSExportCmdImpl),
    MakeFactory<PrintCmd>(kPrintCmdImpl),
    MakeFactory<PrintSetupCmd>(kPrintSetupCmdImpl),
    MakeFactory<SWFExportCmd>(kSWFExportCmdImpl),
};

// What a command's Do finds when it queries itself comes from such a table: without the
// IID_ISYSFILEDATA entry, for example, the export would have no place for its file.
constexpr InterfaceEntry kPDFExportCmdInterfaces[] = {
    {IID_ICOMMAND, kPDFExportCmdImpl},
    {IID_ISYSFILEDATA, kSysFileDataImpl},
    {IID_IOUTPUTSTREAMDATA, kOutputStreamDataImpl},
    {IID_IUIFLAGDATA, kUIFlagDataImpl},
    {IID_IOUTPUTPAGES, kOutputPagesImpl},
    {IID_IPDFEXPORTPREFS, kPDFExportPrefsImpl},
};
// No output pages are listed, as this export takes its pages from the document in its data.
constexpr InterfaceEntry kEPSExportCmdInterfaces[] = {
    {IID_ICOMMAND, kEPSExportCmdImpl}, {IID_IEPSEXPORTCMDDATA, kEPSExportCmdDataImpl}};
// The output pages let a caller print a selection; left empty, they make the command fall back to
// its items and then to the document.
constexpr InterfaceEntry kPrintCmdInterfaces[] = {
    {IID_ICOMMAND, kPrintCmdImpl}, {IID_IPRINTCMDDATA, kPrintCmdDataImpl}, {IID_IOUTPUTPAGES, kOutputPagesImpl}};
// The same data interfaces as the print command, with only the command implementation exchanged.
constexpr InterfaceEntry kPrintSetupCmdInterfaces[] = {
    {IID_ICOMMAND, kPrintSetupCmdImpl}, {IID_IPRINTCMDDATA, kPrintCmdDataImpl}, {IID_IOUTPUTPAGES, kOutputPagesImpl}};
constexpr InterfaceEntry kPrintObjectInterfaces[] = {{IID_IPRINTOBJECT, kPrintObjectImpl}};
// Without an output page list here, the pages to export are named by the command's item list.
constexpr InterfaceEntry kSWFExportCmdInterfaces[] = {
    {IID_ICOMMAND, kSWFExportCmdImpl},
    {IID_ISWFEXPORTCMDDATA, kSWFExportCmdDataImpl},
    {IID_ISWFEXPORTPREFS, kSWFExportPrefsImpl},
};

// The second field is the boss to build on. The commands extend kCommandBoss, while the print
// object is no command and has kInvalidClass, that is, none.
constexpr ClassDescription kOutputCommandsClasses[] = {
    {kPDFExportCmdBoss, kCommandBoss, kPDFExportCmdInterfaces, "kPDFExportCmdBoss"},
    {kEPSExportCmdBoss, kCommandBoss, kEPSExportCmdInterfaces, "kEPSExportCmdBoss"},
    {kPrintCmdBoss, kCommandBoss, kPrintCmdInterfaces, "kPrintCmdBoss"},
    {kPrintSetupCmdBoss, kCommandBoss, kPrintSetupCmdInterfaces, "kPrintSetupCmdBoss"},
    {kPrintObjectBoss, kInvalidClass, kPrintObjectInterfaces, "kPrintObjectBoss"},
    {kSWFExportCmdBoss, kCommandBoss, kSWFExportCmdInterfaces, "kSWFExportCmdBoss"},
};

// Adds IPrintWorkspace to the document workspace boss, which is how JobDocument gets from a
// workspace to the database of its document.
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IPRINTWORKSPACE, kPrintWorkspaceImpl}};
constexpr AddInDescription kOutputCommandsAddIns[] = {{kDocWorkspaceBoss, kDocWorkspaceAddIns}};

// Constructed during static initialisation. Objects in one source file are initialised from top to
// bottom, so it has to stay below the tables it refers to.
const HostModuleRegistration outputCommandsRegistration{{kOutputCommandsFactories, kOutputCommandsClasses, kOutputCommandsAddIns}};

} // namespace

// Returns a copy, empty when the last export or print went well. The next export or print clears
// the reason, so it has to be read before that.
PMString LastOutputFailure() { return LastFailure(); }

// Starts the spooler with the job on its standard input and waits for it to exit. It succeeds only
// when every byte was written and the exit status is 0. `reason` may be null and is set only on
// failure.
ErrorCode SpoolPostScript(const PMString& spooler, const PMString& printer, const std::string& bytes, PMString* reason)
{
    auto failed = [reason](const char* text) {
        if (reason != nullptr)
            *reason = text;
        return kFailure;
    };
    if (spooler.empty())
        return failed("no print spooler is configured");
    // argv holds pointers into these strings, so they must live until the spawn is done.
    const std::string program = spooler.GetUTF8String();
    const std::string printerName = printer.GetUTF8String();
    // No shell is involved: the configured text is the program name as a whole, spaces included,
    // and cannot carry arguments of its own.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    std::string dashD = "-d";
    // Without a name, "-d" is left out and the spooler uses its default printer. With the spooler
    // "lp" and the printer "Office", argv is "lp", "-d", "Office".
    if (!printerName.empty()) {
        argv.push_back(dashD.data());
        argv.push_back(const_cast<char*>(printerName.c_str()));
    }
    // posix_spawnp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    int input[2];
    if (::pipe(input) != 0)
        return failed("the print spooler cannot be started");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the read end of the pipe becomes standard input. The child's copy of the write
    // end is closed, because while it held one itself it would never see the end of the job.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    pid_t child = 0;
    // The error is the return value, not errno. Some systems report a program that cannot be run
    // only as exit status 127, which the status check at the end catches.
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The host's own read end is closed as well. If it stayed open, a spooler that exits early
    // would leave write blocked on a full pipe, where it should fail.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (spawned != 0) {
        ::close(input[1]);
        return failed("the print spooler cannot be started");
    }
    // A spooler that stops reading must not kill the host with SIGPIPE.
    struct sigaction ignore {}, previous {};
    // Set after the spawn, because an ignored signal stays ignored in a started program. The
    // setting applies to the whole process, so the previous one is put back as soon as the writing
    // is over.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    bool sent = true;
    for (std::size_t done = 0; done < bytes.size();) {
        // A pipe may take only part of the data, so the loop goes on from `done`. An interrupted
        // call is repeated; any other error, such as EPIPE from a spooler that has gone, ends the
        // sending.
        const ssize_t n = ::write(input[1], bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sent = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(input[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    // The write end is closed by now, which gives the spooler its end of input; waiting before
    // that could block both sides for good. The wait happens also after a failed write, so no
    // zombie process is left.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A spooler killed by a signal has no exit status and counts as a refusal, as does one that
    // exits with 0 without having read the whole job when this made a write fail.
    if (!sent || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failed("the print spooler refused the job");
    return kSuccess;
}

} // namespace kx
