/*
 * Prints pages and exports EPS and SWF, each through a host command. PrintPages calls
 * CreateAndProcessPrintCmd once for the selection or once per page, and SelectedPages turns the
 * selection into page UIDs for print and SWF. EPS takes no selection. A print job needs two
 * commands in order, setup and then print, which share the same print data and print object.
 * Failures are logged and answered with 1.
 */
#include "KxIOPrint.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "KxIOFiles.h"
#include "KxIOPages.h"
#include "StreamUtil.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace
{

// The host's list of SWF fit-to screen sizes, in its order; any other name is index 7.
constexpr std::array<std::string_view, 7> kSWFSizeNames = {
    "1280 x 800 (Full Screen)", "1240 x 620", "1024 x 768 (Full Screen)", "984 x 588",
    "800 x 600 (Full Screen)",  "760 x 420",  "640 x 480 (Full Screen)",
};
// Also the count of the names above, since indexes 0 to 6 belong to them.
constexpr int32 kOtherSWFSize = 7;
// Stops the build when a name is added or removed without adjusting the index for other sizes.
static_assert(kSWFSizeNames.size() == kOtherSWFSize);

// Scales up to this count as "no scale": the size name decides.
constexpr PMReal kSWFScaleThreshold = 1.00000001;

// The pages of the selection on the document's database, in selection order.
UIDList SelectedPages(IDocument* document, IPageList* pageList, const PMString& pages)
{
    UIDList selected(document->GetDocumentDataBase());
    // Page numbers count from 1, page list indexes from 0. A repeated number appends its page
    // again. Callers must have checked document, database and page list, which are used here
    // without a test.
    for (int32 number : SelectedPageNumbers(pages, pageList->GetPageCount()))
        selected.Append(pageList->GetNthPageUID(number - 1));
    return selected;
}

} // namespace

int32 CreateAndProcessPrintCmd(const PMString& path, IDocument* document, const PMString& styleName,
                               const PMString& pages, const PMString& logPath)
{
    InterfacePtr<IPrintData> printData(CreateObject2<IPrintData>(kPrintDataBoss, IID_IPRINTDATA));
    if (printData == nullptr)
        return LogFailure(logPath, "Error:Print Print Info");
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    if (styles == nullptr)
        return LogFailure(logPath, "Error:Print Style List");
    const int32 styleIndex = styles->GetStyleIndexByName(styleName);
    // A negative index means that no style has this name; stopping here keeps it from being used
    // to fetch a style reference.
    if (styleIndex < 0)
        return LogFailure(logPath, "Error:Print Style does not exist");
    const UIDRef style = styles->GetNthStyleRef(styleIndex);
    // With a path the job goes to a PostScript file; without one the output setting of the newly
    // created print data is left alone.
    if (!path.empty())
    {
        printData->SetOutput(IPrintData::kToPostScriptFile);
        printData->SetOutputFile(path);
    }

    // The pointer is built before document is tested, which works because an InterfacePtr made
    // from a null object is simply null.
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (document == nullptr || pageList == nullptr || document->GetDocumentDataBase() == nullptr)
        return LogFailure(logPath, "Error:Print Document");
    const UIDList selected = SelectedPages(document, pageList, pages);
    // An empty list of output pages would print the whole document.
    if (selected.IsEmpty())
        return LogFailure(logPath, "Error:Print Pages");

    InterfacePtr<ICommand> print(CmdUtils::CreateCommand(kPrintCmdBoss));
    InterfacePtr<IPMUnknown> workspace(document->GetDocWorkSpace(), IID_IPRINTWORKSPACE);
    InterfacePtr<IPrintObject> printObject(
        CreateObject2<IPrintObject>(kPrintObjectBoss, IID_IPRINTOBJECT));
    InterfacePtr<ICommand> setup(CmdUtils::CreateCommand(kPrintSetupCmdBoss));
    InterfacePtr<IOutputPages> outputPages(print, IID_IOUTPUTPAGES);
    InterfacePtr<IPrintCmdData> printCmdData(print, IID_IPRINTCMDDATA);
    InterfacePtr<IOutputPages> setupPages(setup, IID_IOUTPUTPAGES);
    InterfacePtr<IPrintCmdData> setupData(setup, IID_IPRINTCMDDATA);
    // All interfaces of both commands are checked together, before the page lists and command data
    // are filled in below.
    if (workspace == nullptr || printObject == nullptr || outputPages == nullptr ||
        printCmdData == nullptr || setupPages == nullptr || setupData == nullptr)
        return LogFailure(logPath, "Error:Print Command");
    printObject->SetWorkspace(workspace);

    outputPages->Clear();
    // The list is emptied and tied to the document's database first, then receives the selected
    // pages in selection order.
    outputPages->InitializeFrom(document->GetDocumentDataBase());
    for (UID page : selected)
        outputPages->AppendOutputPageUIDRef(UIDRef(selected.GetDataBase(), page));
    printCmdData->Set(printObject, document, workspace, 4, printData, style);

    // Copied only after outputPages is complete, so that setup and print work on the same pages.
    setupPages->CopyFrom(outputPages);
    // Setup gets the same printData and printObject as the print command, so what it settles there
    // is what the job uses. The style goes to the print command only.
    setupData->Set(printData, printObject, 4);
    // The host's reason tells a refused or full folder, a cancel and a spooler apart.
    if (CmdUtils::ProcessCommand(setup) != kSuccess || CmdUtils::ExecuteCommand(print) != kSuccess)
        return LogHostFailure(logPath, "Error:Print Job");
    return 0;
}

int32 PrintPages(IDocument* document, const PMString& path, const PMString& styleName,
                 const PMString& pages, bool onePerPage, const PMString& logPath)
{
    if (!onePerPage)
        return CreateAndProcessPrintCmd(path, document, styleName, pages, logPath);

    if (document == nullptr)
        return LogFailure(logPath, "Error:Print Document");
    UIDList all(document->GetDocumentDataBase());
    GetPageList(document, all);
    // The number of pages in the list is the upper limit for the selection; a document without
    // pages therefore yields no numbers and ends with the log line below.
    const std::vector<int32> numbers = SelectedPageNumbers(pages, all.Length());
    if (numbers.empty())
        return LogFailure(logPath, "Error:Print Pages");
    int32 status = 0;
    for (int32 number : numbers)
    {
        PMString selection;
        selection.AppendNumber(number);
        // Without a path every page is its own job for the printer.
        const PMString jobPath = path.empty() ? path : PerPagePath(path, number, ".ps");
        // A failed page does not stop the following ones; the status is 1 if at least one job
        // failed. Each job creates its own print data and commands, so no settings carry over
        // between pages.
        status |= CreateAndProcessPrintCmd(jobPath, document, styleName, selection, logPath);
    }
    return status;
}

int32 CreateAndProcessExportEPSCmd(IDocument* document, const PMString& path,
                                   const PMString& logPath)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdBoss));
    InterfacePtr<IEPSExportCmdData> data(command, IID_IEPSEXPORTCMDDATA);
    // The data interface comes from the command, so its null test also covers a command that could
    // not be created.
    if (data == nullptr || document == nullptr || path.empty())
        return LogFailure(logPath, "Error:EPS Export");
    data->Set(FileOfPath(path), document, 1, 0);
    if (CmdUtils::ProcessCommand(command) != kSuccess)
        return LogHostFailure(logPath, "Error:EPS Export");
    return 0;
}

// Answers 1 at the first page that is a left or right page, and 0 when the selection holds only
// single-sided pages. Only the selected pages count, not the rest of the document.
int16 FacingPagesFlag(IPageList* pageList, const UIDList& pages)
{
    for (UID page : pages)
        if (pageList->GetPageType(page) != kUnisexPage)
            return 1;
    return 0;
}

// The match is exact: "1024 x 768 (Full Screen)" gives 2, but "1024 x 768" without the suffix
// gives 7, as does an empty name.
int32 SWFSizeIndex(const PMString& sizeName)
{
    const std::string name = sizeName.GetUTF8String();
    for (std::size_t i = 0; i < kSWFSizeNames.size(); ++i)
        if (kSWFSizeNames[i] == name)
            return static_cast<int32>(i);
    return kOtherSWFSize;
}

int32 CreateAndProcessExportSWFCmd(IDocument* document, const PMString& path, PMReal scale,
                                   const PMString& sizeName, const PMString& pages,
                                   const PMString& logPath)
{
    if (path.empty())
        return LogFailure(logPath, "Flash filename is empty");
    // Must come before the comparison with the threshold: infinity would pass as a scale, and a
    // NaN would silently fall through to the size name.
    if (!std::isfinite(scale))
        return LogFailure(logPath, "Flash scale is not a number");
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (document == nullptr || pageList == nullptr || document->GetDocumentDataBase() == nullptr)
        return LogFailure(logPath, "Flash document has no pages");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdBoss));
    if (command == nullptr)
        return LogFailure(logPath, "Flash swfExportCmd is nil");

    const UIDList selected = SelectedPages(document, pageList, pages);
    if (selected.IsEmpty())
        return LogFailure(logPath, "Flash no pages selected");
    const int16 facingPages = FacingPagesFlag(pageList, selected);

    InterfacePtr<ISWFExportCmdData> data(command, IID_ISWFEXPORTCMDDATA);
    InterfacePtr<ISWFExportPreferences> prefs(command, IID_ISWFEXPORTPREFS);
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    // The session workspace holds the user's current SWF settings, which serve as the starting
    // point for this export.
    InterfacePtr<ISWFExportPreferences> workspacePrefs(workspace, IID_ISWFEXPORTPREFS);
    if (data == nullptr || prefs == nullptr || workspacePrefs == nullptr)
        return LogFailure(logPath, "Flash swfExportCmd is nil");

    // The movie is made in memory and replaces the file whole, as the other exports write theirs:
    // a file stream on the path would cut an earlier file before the new one is written.
    BufferStream* movie = BufferStream::CreateWrite();
    // The stream pointer holds the object, while movie is a plain pointer to the same one for
    // reading its buffer; movie must not be used after stream is gone.
    IPMStreamPtr stream(movie);
    command->SetItemList(selected);
    data->Set(stream.get(), 0);
    // The copy must precede the calls that set options, as it would otherwise overwrite them with
    // the workspace's values.
    prefs->CopyPrefs(workspacePrefs);
    prefs->SetPageOptions(facingPages, 0, 1, 20.0);
    int32 kind = 0, index = 0, width = 0, height = 0;
    PMReal percent = 0;
    // Reads the copied values first because SetSizeOptions takes them all at once; those this
    // export does not decide are handed back unchanged.
    prefs->GetSizeOptions(&kind, &index, &width, &height, &percent);
    // A scale of 1.5 is used as it is and the size name is ignored. A scale of 1, 0 or less
    // selects fit-to with the named size: "800 x 600 (Full Screen)" becomes index 4.
    if (scale > kSWFScaleThreshold)
        prefs->SetSizeOptions(ISWFExportPreferences::kScale, index, width, height, scale);
    else
        prefs->SetSizeOptions(ISWFExportPreferences::kFitTo, SWFSizeIndex(sizeName), width, height,
                              percent);
    prefs->SetFurtherOption(2);

    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // Closed before its state and buffer are read, and also when the command failed.
    stream->Close();
    if (result != kSuccess)
        return LogHostFailure(logPath, "Flash export failed");
    // The command can succeed although writing to the stream failed, so the stream's state is
    // checked separately before the file is touched.
    if (stream->GetStreamState() != kStreamStateGood)
        return LogFailure(logPath, "Flash export failed");
    const std::vector<uint8>& bytes = movie->GetBuffer();
    PMString reason;
    // The view only borrows the buffer's bytes, so the stream has to outlive this call. Until this
    // point nothing has been written to path, so the earlier returns leave an existing file as it
    // was.
    if (ReplaceFileWhole(path,
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         reason) != kSuccess)
        return LogFailureWithReason(logPath, "Flash file cannot be written", reason);
    return 0;
}
