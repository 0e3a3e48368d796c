/*
 * Lists the host's style names and exports pages to PDF. ExportPagesAsPDF reads the preset names
 * once, then calls OutputPagesToPDF for the whole selection or once per page number. That function
 * checks preset, document, pages and path before it fills one export command and processes it.
 * Failures become log lines and a status of 1, and in per-page mode the remaining pages are still
 * tried.
 */
#include "KxIOPDF.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KxIOExport.h"
#include "KxIOFiles.h"
#include "KxIOPages.h"
#include "Utils.h"

#include <string>

namespace
{

// Separator of the style lists: the Get functions write it after each name and ListHolds splits by
// it, so both sides must change together.
const PlatformChar kCR('\r');
const std::string kPicturesLeftOut = "pictures left out:";

// The log entries of a failed export: each picture the host left out by its reason (the host's
// sentence gives one per line after its first), anything else as the export's error.
int32 LogExportFailure(const PMString& logPath, const PMString* reason)
{
    const std::string text = reason != nullptr ? reason->GetUTF8String() : std::string();
    // The host's reason tells a refused or full folder from the user's own cancel; the earlier
    // file stays in each case (the host replaces it only with a whole new one).
    if (text == "cancelled")
        return LogFailure(logPath, PMString("Error:PDF Export: cancelled by the user"));
    // Only a text that begins with the prefix is a picture list; rfind with position 0 tests just
    // the start. Any other reason, such as "disk full", is logged as "Error:PDF Export: disk
    // full", and an empty one as "Error:PDF Export".
    if (text.rfind(kPicturesLeftOut, 0) != 0)
        return LogFailure(logPath, PMString(text.empty() ? std::string("Error:PDF Export")
                                                         : "Error:PDF Export: " + text));
    // For "pictures left out:\na\nb" the first newline sits right at start, giving an empty piece
    // that is skipped; then "a" and "b" each get a log line. The last piece needs no newline, as a
    // missing one counts as the end of the text.
    std::size_t start = kPicturesLeftOut.size();
    for (std::size_t end; start < text.size(); start = end + 1)
    {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            DorvelLogFile(logPath, PMString("Error:Picture left out: " + text.substr(start, end - start)));
    }
    return 1;
}

// Compares whole names, so a preset whose name is merely part of another does not match. Lines are
// counted from 1.
bool ListHolds(const PMString& names, const PMString& name)
{
    const int32 count = CountNumber(names, kCR);
    for (int32 i = 1; i <= count; ++i)
        if (myGetLine(names, kCR, i) == name)
            return true;
    return false;
}

} // namespace

PMString GetPDFStyles(const PMString& logPath)
{
    PMString names;
    InterfacePtr<IPDFExportStyleListMgr> styles(QuerySessionPreferences<IPDFExportStyleListMgr>());
    if (styles == nullptr)
    {
        DorvelLogFile(logPath, PMString("Error:No PDF Style list"));
        return names;
    }
    for (int32 i = 0; i < styles->GetNumStyles(); ++i)
    {
        PMString name;
        // An unreadable style is logged and skipped, so positions in the returned text can differ
        // from the host's style indexes. That is why the export looks the preset up again by name.
        if (styles->GetNthStyleName(i, &name) != kSuccess)
        {
            DorvelLogFile(logPath, PMString("Error:PDF Style does not exist"));
            continue;
        }
        names.Append(name);
        names.Append(kCR);
    }
    return names;
}

PMString GetPrintStyles()
{
    PMString names;
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    if (styles == nullptr)
        return names;
    PMString name;
    // No count is asked for here: the first index without a name ends the list, unlike the PDF
    // list, which goes past a failing entry.
    for (int32 i = 0; styles->GetNthStyleName(i, &name) == kSuccess; ++i)
    {
        names.Append(name);
        names.Append(kCR);
    }
    return names;
}

PMString GetPreflightStyles()
{
    PMString names;
    Utils<IPreflightFacade> facade;
    if (static_cast<IPreflightFacade*>(facade) == nullptr)
    {
        CAlert::InformationAlert(PMString("No iFacade"));
        return names;
    }
    K2Vector<PMString> profiles;
    facade->GetAllProfiles(profiles);
    for (const PMString& profile : profiles)
    {
        names.Append(profile);
        names.Append(kCR);
    }
    return names;
}

// The parameter names is the CR-separated list from GetPDFStyles, passed in so that a per-page
// export does not rebuild it for each file.
int32 OutputPagesToPDF(const PMString& path, IDocument* document, const PMString& names,
                       const PMString& preset, const PMString& pages, const PMString& logPath)
{
    if (preset.empty())
        return LogFailure(logPath, PMString("Error: No PDF Style choosen"));
    if (!ListHolds(names, preset))
        return LogFailure(logPath,
                          PMString("Error: ") + preset + PMString("PDF Style does not exist"));
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (document == nullptr || pageList == nullptr)
        return LogFailure(logPath, PMString("Error:PDF Page List"));
    IDataBase* dataBase = document->GetDocumentDataBase();
    if (dataBase == nullptr)
        return LogFailure(logPath, PMString("Error:PDF DB"));
    // Tests the first page as a sample: a document without pages, or whose first page has no class
    // in the database, is refused before a command is built.
    const UID first = pageList->GetPageCount() > 0 ? pageList->GetNthPageUID(0) : kInvalidUID;
    if (first == kInvalidUID || dataBase->GetClass(first) == kInvalidClass)
        return LogFailure(logPath, PMString("Error:PDF Page"));
    UIDList all(dataBase);
    GetPageList(document, all);
    const std::vector<int32> selected = SelectedPageNumbers(pages, pageList->GetPageCount());
    // An empty selection stops here, for example "12" in a document of 10 pages.
    if (path.empty() || all.IsEmpty() || selected.empty())
        return LogFailure(logPath, PMString("Error:PDF Name or Page Length"));

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdBoss));
    InterfacePtr<IPDFExportPrefs> prefs(command, IID_IPDFEXPORTPREFS);
    InterfacePtr<IPDFExportStyleListMgr> styles(QuerySessionPreferences<IPDFExportStyleListMgr>());
    if (styles == nullptr)
        return LogFailure(logPath, PMString("Error:PDF Style List"));
    InterfacePtr<IPDFExportPrefs> style(styles->QueryNthStyle(styles->GetStyleIndexByName(preset)));
    if (command == nullptr || prefs == nullptr || style == nullptr)
        return LogFailure(logPath, PMString("Error:PDF Export"));
    // The command gets its own copy of the preset's settings, so the stored style is not what the
    // export works on.
    prefs->CopyPrefs(style);

    PMString fileName(path);
    // A path is data, not interface text, so it must not go through the host's string translation.
    fileName.SetTranslatable(kFalse);
    InterfacePtr<ISysFileData>(command, IID_ISYSFILEDATA)->Set(FileOfPath(fileName));
    InterfacePtr<IOutputStreamData>(command, IID_IOUTPUTSTREAMDATA)->Set(nullptr);
    InterfacePtr<IUIFlagData>(command, IID_IUIFLAGDATA)->Set(0);
    // The item list holds all pages of the document; which of them are output is decided by the
    // output page list filled below.
    command->SetItemList(all);

    InterfacePtr<IOutputPages> output(command, IID_IOUTPUTPAGES);
    output->Clear();
    output->InitializeFrom(dataBase);
    // Selection numbers count from 1 and the page list from 0, so page 3 is fetched with index 2.
    // Order and repeats of the selection are kept.
    for (int32 number : selected)
        output->AppendOutputPageUIDRef(UIDRef(dataBase, pageList->GetNthPageUID(number - 1)));
    InterfacePtr<IDocument> root(dataBase, dataBase->GetRootUID(), IID_IDOCUMENT);
    PMString name;
    if (root != nullptr)
        root->GetName(name);
    output->SetName(name);

    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // Runs after success and failure alike, so no snapshot stays behind from the export.
    CleanUp();
    return result == kSuccess ? 0 : LogExportFailure(logPath, ErrorUtils::PMGetGlobalErrorString());
}

int32 ExportPagesAsPDF(IDocument* document, const PMString& path, const PMString& preset,
                       const PMString& pages, bool onePerPage, const PMString& logPath)
{
    const PMString names = GetPDFStyles(logPath);
    if (!onePerPage)
        return OutputPagesToPDF(path, document, names, preset, pages, logPath);

    if (document == nullptr)
        return LogFailure(logPath, PMString("Error:PDF Page List"));
    UIDList all(document->GetDocumentDataBase());
    GetPageList(document, all);
    const std::vector<int32> numbers = SelectedPageNumbers(pages, all.Length());
    // Without a path the files would be "-1.pdf" ... in whatever the working folder is.
    if (path.empty() || numbers.empty())
        return LogFailure(logPath, PMString("Error:PDF Name or Page Length"));
    const PMString base = PerPageBase(path);
    int32 status = 0;
    for (int32 number : numbers)
    {
        // Each pass selects a single page by its number as text: "2,5" with path "/out/cat.pdf"
        // gives "/out/cat-2.pdf" and "/out/cat-5.pdf". A repeated number writes the same file
        // again.
        PMString selection;
        selection.AppendNumber(number);
        // Each result is 0 or 1, so the combined status stays 1 once a file has failed, while the
        // loop goes on.
        status |= OutputPagesToPDF(PerPagePath(base, number, ".pdf"), document, names, preset,
                                   selection, logPath);
    }
    return status;
}
