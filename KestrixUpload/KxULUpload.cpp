/*
 * Carries out an upload from the front document to either a shared workspace folder or a job
 * server. ApplyUpload measures the page, reads and checks the dialog's values, builds the ticket,
 * places the design on the spread and prepares the job's files in a temporary folder. The files
 * then go out through SendAll or CopyJobInto, depending on the connection type. The JobFolder
 * object removes the temporary files at the end unless a failure marks them to be kept. The grid,
 * the chosen design and the document name are globals shared with other code.
 */
#include "KxULUpload.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "FileUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IKXSQLRemote.h"
#include "ILayoutControlData.h"
#include "IMargins.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLID.h"
#include "KxULFindClientGroups.h"
#include "KxULGetSetDialog.h"
#include "KxULGlobals.h"
#include "KxULJobTexts.h"
#include "KxULPreview.h"
#include "KxULSnippetEdit.h"
#include "StreamUtil.h"
#include "TextExcerpt.h"
#include "Utils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "DorvelLayoutHandlers.h"

namespace fs = std::filesystem;

namespace
{
// The "/"-separated parts of a path (an empty path is one empty part).
std::vector<std::string> PathParts(const PMString& path)
{
    // Empty parts are kept on purpose: "a//b" gives "a", "" and "b", and "a/" gives "a" and "".
    // The folder checks below find doubled, leading and trailing slashes through them.
    std::vector<std::string> parts;
    const std::string text = path.GetUTF8String();
    for (std::size_t start = 0;;)
    {
        const std::size_t end = text.find('/', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}
} // namespace

// Also refuses the empty path, which PathParts returns as one empty part, and absolute paths,
// whose first part is empty.
bool IsPlainFolderPath(const PMString& path)
{
    const std::vector<std::string> parts = PathParts(path);
    return !HasParentOrSelfPart(path) &&
           std::none_of(parts.begin(), parts.end(), [](const std::string& part) { return part.empty(); });
}

// Compares whole parts, so a name that merely contains dots, such as "v1..2", is accepted.
bool HasParentOrSelfPart(const PMString& path)
{
    const std::vector<std::string> parts = PathParts(path);
    return std::any_of(parts.begin(), parts.end(),
                       [](const std::string& part) { return part == "." || part == ".."; });
}

// The two modes differ in strictness: "A//B" passes for the job server but not for a workspace
// folder, where an empty part is refused.
bool IsAllowedClientGroup(const UploadSettings& settings)
{
    // Group and sub-folder names may come from the job server's lists: in either mode they
    // must stay below the workspace's (or the server's) group folders. An empty group would
    // put the job into the groups folder itself.
    return settings.connectType == PMString("Http")
               ? !settings.clientGroup.empty() && !HasParentOrSelfPart(settings.clientGroup)
               : IsPlainFolderPath(settings.clientGroup);
}

bool IsAllowedSubFolder(const UploadSettings& settings)
{
    // "/" stands for no sub-folder and has to be tested first, because as a path it splits into
    // two empty parts and would be refused in file mode.
    return settings.subFolder == PMString("/") ||
           (settings.connectType == PMString("Http") ? !HasParentOrSelfPart(settings.subFolder)
                                                     : IsPlainFolderPath(settings.subFolder));
}

// An empty result means that both names are allowed; the caller shows any other text as it is.
PMString JobFolderNamesProblem(const UploadSettings& settings)
{
    if (IsAllowedClientGroup(settings) && IsAllowedSubFolder(settings))
        return PMString();
    return PMString("The client group \"" + kx::Excerpt(settings.clientGroup.GetUTF8String()) +
                    "\" and sub-folder \"" + kx::Excerpt(settings.subFolder.GetUTF8String()) +
                    "\" must be folder names of the " +
                    (settings.connectType == PMString("Http") ? "job server" : "workspace") +
                    " (no empty, \".\" or \"..\" part).");
}

PMString WorkspaceFolderProblem(const PMString& folder)
{
    if (folder.empty())
        return "No workspace folder is set: choose the shared workspace folder with its button.";
    std::error_code error;
    // The overload with an error code does not throw, and it follows links, so a link to a folder
    // counts as a folder. The same status then chooses between the two wordings below.
    const fs::file_status status = fs::status(fs::path(folder.GetUTF8String()), error);
    if (fs::is_directory(status))
        return PMString();
    return PMString("The workspace folder \"" + kx::Excerpt(folder.GetUTF8String()) +
                    (fs::exists(status) ? "\" is no folder." : "\" does not exist.") +
                    " Choose the shared workspace folder with its button.");
}

bool IsBareFileName(const PMString& name)
{
    const std::string text = name.GetUTF8String();
    // A name with a slash could lead out of the folder it is joined to, as "." and ".." would also
    // not name a file.
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

// Group "North" with sub-folder "Flyers" gives "GROUPS/North/Jobs/Flyers"; with "/" it gives
// "GROUPS/North/Jobs/".
PMString HttpJobsFolder(const PMString& clientGroup, const PMString& subFolder)
{
    PMString folder("GROUPS/");
    folder += clientGroup;
    folder += "/Jobs/";
    if (!(subFolder == PMString("/")))
        folder += subFolder;
    return folder;
}

// Ends without a slash in the no-sub-folder case: workspace "/Work" and group "North" give
// "/Work/North/Jobs". Callers add the slash before a file name.
PMString FileJobsFolder(const PMString& workspace, const PMString& clientGroup,
                        const PMString& subFolder)
{
    PMString folder = WithSeparator(workspace);
    folder += clientGroup;
    folder += "/Jobs";
    if (!(subFolder == PMString("/")))
    {
        folder += "/";
        folder += subFolder;
    }
    return folder;
}

namespace
{

// The measures of the first page of the spread shown in the front layout window.
struct FrontPage
{
    // A plain pointer that this struct does not release; it is used only while the upload runs.
    IDocument* document = nullptr;
    UIDRef spread;
    PMString documentName;
    PMReal height, width, left, top, right, bottom;

    // The page without its margins: height 800 with 50 at the top and 70 at the bottom leaves 680.
    // This is the area the ticket divides into tiles.
    PMReal TextAreaHeight() const { return height - top - bottom; }
    PMReal TextAreaWidth() const { return width - left - right; }
};

// Returns false as soon as a document, layout view, spread, page, geometry or margins is missing.
// `page` may be partly filled by then, so its values count only after true.
bool MeasureFrontPage(FrontPage& page)
{
    Utils<ILayoutUIUtils> layoutUtils;
    page.document = layoutUtils != nullptr ? layoutUtils->GetFrontDocument() : nullptr;
    if (page.document == nullptr)
        return false;
    page.document->GetName(page.documentName);
    InterfacePtr<ILayoutControlData> layout(layoutUtils->QueryFrontLayoutData());
    if (layout == nullptr)
        return false;
    page.spread = layout->GetSpreadRef();
    InterfacePtr<ISpread> spread(page.spread, UseDefaultIID());
    // The page count is checked first because page 0 is asked for right after.
    if (spread == nullptr || spread->GetNumPages() < 1)
        return false;
    const UIDRef pageRef(page.spread.GetDataBase(), spread->GetNthPageUID(0));
    InterfacePtr<IGeometry> geometry(pageRef, UseDefaultIID());
    InterfacePtr<IMargins> margins(pageRef, UseDefaultIID());
    if (geometry == nullptr || margins == nullptr)
        return false;
    // Only differences between the edges are used, so where the box lies does not matter.
    const PMRect box = geometry->GetPathBoundingBox();
    page.height = box.Bottom() - box.Top();
    page.width = box.Right() - box.Left();
    margins->GetMargins(&page.left, &page.top, &page.right, &page.bottom);
    return true;
}

void Alert(const std::string& text)
{
    CAlert::InformationAlert(PMString(text));
}

std::string Quoted(const PMString& text)
{
    return "\"" + kx::Excerpt(text.GetUTF8String()) + "\"";
}

// A folder of its own for the job's temporary files, owner-only, with a name no other job has.
// Removed when the job ends, unless kept for files that were not delivered.
class JobFolder
{
public:
    // mkdtemp creates the folder and writes the unique name over the six X's, so it needs a buffer
    // it may change. When it fails m_path stays empty, which IsValid reports and the destructor
    // relies on.
    JobFolder()
    {
        std::string pattern = (PrefLocation() + PMString("upload-XXXXXX")).GetUTF8String();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern + "/";
    }
    // Runs on every way out of ApplyUpload, early returns included. Errors are swallowed since a
    // destructor must not throw.
    ~JobFolder()
    {
        std::error_code ignored;
        if (!m_path.empty() && !m_keep)
            fs::remove_all(m_path, ignored);
    }
    // A second copy would delete the folder while the first still uses it, so copying is ruled
    // out.
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    PMString Path() const { return PMString(m_path); }
    // Relies on the slash that the constructor put at the end of the path.
    PMString File(const PMString& name) const { return Path() + name; }
    void Keep() { m_keep = true; }

private:
    std::string m_path;
    bool m_keep = false;
};

// Filled by position in braces, so the order of the fields matters: local file, remote folder,
// remote name, then whether it is temporary.
struct Transfer
{
    PMString localFile;
    PMString remoteFolder;
    PMString remoteName;
    // Deleted after its transfer (scripts stay).
    bool temporary = true;
};

// Places the design on the spread with its items labelled "Preview", as one undo step.
UIDList PlacePreview(const FrontPage& page)
{
    // Starts as an empty list tied to the spread's database; it is returned empty when the import
    // component cannot be created, and callers test its length.
    UIDList placed(page.spread.GetDataBase());
    InterfacePtr<IKXSQLRemote> linked(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (linked == nullptr)
        return placed;
    PMReal left = 0, top = 0;
    // Takes the position stored in the snippet, so the design lands where it was saved; 0, 0 are
    // the starting values.
    DorvelFindInfoInSnippet(PopFullItemSelection, left, top);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Upload Preview");
    linked->RemoteImportToElement(page.spread, PopFullItemSelection, placed, left, top, 1);
    // Inside the sequence, so that undoing the placement takes the labels with it. The label is
    // what DeletePreviewCmd goes by.
    InsertPreviewPersist(placed);
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
    return placed;
}

// The preview JPEG of the placed items, or an empty path when none was rendered now.
PMString RenderPreview(const FrontPage& page, const UIDList& placed)
{
    const PMString jpeg = PrefLocation() + PMString("tempJPG.jpg");
    // The path is the same for each job, so an older picture is deleted first; otherwise the check
    // at the end could take it for the new one.
    DeleteFile(jpeg);
    Utils<IGeometryFacade> geometry;
    if (placed.Length() == 0 || geometry == nullptr)
        return PMString();
    const PMRect box = geometry->GetItemsBounds(placed, 0, 0);
    // CreateFullPreview wants height before width, and sizes instead of edges, hence the
    // subtractions.
    if (!CreateFullPreview(jpeg, page.spread, box.Top(), box.Left(), box.Bottom() - box.Top(),
                           box.Right() - box.Left()))
        return PMString();
    IDFile file;
    FileUtils::PMStringToIDFile(jpeg, file);
    // A successful return is not taken as proof: the path is handed on only if the file is there.
    return FileUtils::DoesFileExist(file) ? jpeg : PMString();
}

// The scripts the design uses that can be sent: bare names of files in the script folder.
std::vector<Transfer> ScriptTransfers()
{
    std::vector<Transfer> scripts;
    // Lines are fetched by number starting from 1, so the loop includes `count`.
    const int32 count = CountUnicodeLines(WideString(UsedScriptList));
    for (int32 i = 1; i <= count; ++i)
    {
        const PMString name = myGetLine(UsedScriptList, PlatformChar('\r'), i);
        // Entries with a path and the word "None" are passed over without a message.
        if (!IsBareFileName(name) || name == PMString("None"))
            continue;
        const PMString file = WithSeparator(ScriptPath) + name;
        std::error_code error;
        // A script that is missing from the folder, or is itself a folder, is left out and the
        // upload goes on.
        if (!fs::is_regular_file(fs::path(file.GetUTF8String()), error))
            continue;
        // The false marks a file that is not the job's own: it lies in the script folder and must
        // survive the transfer.
        scripts.push_back({file, PMString("SCRIPTS/"), name, false});
    }
    return scripts;
}

// Sends the transfers in order; at the first failure the rest is not sent and one alert names
// what was not delivered. The job's files are kept for a job that reached the job server; one
// that never started (no connection for its first file) keeps nothing, as sending it again
// makes them anew. True when all went.
bool SendAll(const DialogValues& values, const std::vector<Transfer>& transfers, JobFolder& job)
{
    const PMString query = UploadQuery(values.clientGroup);
    for (std::size_t i = 0; i < transfers.size(); ++i)
    {
        const Transfer& t = transfers[i];
        const Sent sent = SendFilesHttp(values.workspaceHttp, values.workspacePort, query,
                                        t.localFile, t.remoteFolder, t.remoteName);
        if (sent == Sent::Delivered)
        {
            // Removed as soon as it has arrived, so a folder kept after a later failure holds just
            // the job files still to be delivered.
            if (t.temporary)
                DeleteFile(t.localFile);
            continue;
        }
        std::string notDelivered;
        // Lists the failed file and all after it. If the third of four fails, the third and fourth
        // are named and "were" is used; if the last one fails, it stands alone with "was".
        for (std::size_t j = i; j < transfers.size(); ++j)
            notDelivered += (j > i ? ", " : "") + Quoted(transfers[j].remoteName);
        notDelivered += i + 1 == transfers.size() ? " was not delivered" : " were not delivered";
        // Applies to the first file only. Without a call to Keep the JobFolder removes everything
        // when ApplyUpload returns. A later loss of connection goes on to the branch below, since
        // part of the job is already on the server.
        if (i == 0 && sent == Sent::NoConnection)
        {
            Alert("The upload did not start: no connection to the job server " +
                  Quoted(values.workspaceHttp) + " on port " + Quoted(values.workspacePort) +
                  " was made, so " + notDelivered + ". Nothing of the job is kept.");
            return false;
        }
        // Also reached when the first file fails for another reason than a missing connection.
        job.Keep();
        Alert("The upload stopped: " + notDelivered +
              " to the job server. The job's files are kept in " + Quoted(job.Path()) + ".");
        return false;
    }
    return true;
}

// Copies the job's files into the workspace as one: each is written under a temporary name in
// its folder and renamed into place only when all are written, so a failure (a full disk) leaves
// the folder as it was, an earlier job's files of the same names included. reason says why not.
bool CopyJobInto(const std::vector<std::pair<PMString, PMString>>& copies, PMString& reason)
{
    // Sized once before the loop because `files` holds views into these buffers; growing the
    // vector byte by byte or replacing a buffer later could leave a view pointing at freed memory.
    std::vector<std::vector<uint8>> contents(copies.size());
    std::vector<std::pair<IDFile, std::string_view>> files;
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        IDFile from, to;
        FileUtils::PMStringToIDFile(copies[i].first, from);
        FileUtils::PMStringToIDFile(copies[i].second, to);
        // All sources are read before the single write call, so an unreadable one ends the copy
        // before the workspace is touched.
        if (StreamUtil::ReadWholeFile(from, contents[i], &reason) != kSuccess)
            return false;
        files.emplace_back(to, std::string_view(reinterpret_cast<const char*>(contents[i].data()),
                                                contents[i].size()));
    }
    return StreamUtil::WriteWholeFiles(files, &reason) == kSuccess;
}

// A failure here is only reported; it does not change the outcome of the upload that came before.
void SaveSettings(const UploadSettings& settings)
{
    PMString reason;
    if (!SaveUploadSettings(UploadSettingsPath(), settings, reason))
        Alert("The upload settings could not be saved: " + reason.GetUTF8String() + ".");
}

} // namespace

// The order is deliberate: nothing is placed, created or written until the page is measured and
// the settings are accepted. Afterwards each exit past the preparation of the files saves the
// settings, whether or not the files were delivered, so that the user does not have to enter them
// again.
void ApplyUpload(IPanelControlData* panel)
{
    FrontPage page;
    if (panel == nullptr || !MeasureFrontPage(page))
        return;
    DialogValues values;
    if (!GetPrefsFromPalette(panel, values))
        return;
    const bool http = values.connectType == PMString("Http");
    // The dialog refused these before it closed; a caller that did not validate is refused here.
    PMString problem = http ? JobServerProblem(values.workspaceHttp, values.workspacePort)
                            : WorkspaceFolderProblem(values.workspaceFile);
    // Only the first problem found is shown; the folder names are looked at once the server or
    // workspace itself is in order.
    if (problem.empty())
        problem = JobFolderNamesProblem(values);
    if (!problem.empty())
    {
        CAlert::InformationAlert(problem);
        return;
    }

    const PMString itemFileName = ExtractImageNameFromPath(PopFullItemSelection);
    PMString ticket;
    // Besides building the ticket this stores the field shown in the dialog, so it needs the
    // panel.
    CreateJobTicket(panel, ticket, values.jobName, values.jobDescription, page.documentName,
                    values.jobHeight, values.jobWidth, page.TextAreaHeight(), page.TextAreaWidth());
    // The document name without its extension becomes the base of the page-info and template
    // names: "Card.indd" gives "Card.ist".
    DocName = RemoveExtention(page.documentName);
    DocName.SetTranslatable(kFalse);

    // Declared here so that it outlives every use of the files in it; they are gone once the
    // function returns, unless Keep was called.
    JobFolder job;
    if (!job.IsValid())
    {
        Alert("The upload could not make its temporary folder in " + Quoted(PrefLocation()) + ".");
        return;
    }
    const PMString jobsFolder =
        FileJobsFolder(values.workspaceFile, values.clientGroup, values.subFolder);
    // Creates the group's job folders in file mode only, and only below a workspace that exists,
    // so a wrong workspace path is not brought into being.
    if (!http && ifFolderExist(values.workspaceFile))
    {
        IDFile folder;
        FileUtils::PMStringToIDFile(WithSeparator(jobsFolder), folder);
        FileUtils::CreateFolderIfNeeded(folder, kTrue);
    }

    // Comes before the render, which needs the items on the spread to measure and draw them. The
    // list is also what the template branch deletes.
    const UIDList placed = PlacePreview(page);
    // An empty path means no thumbnail: EmbedServerInfoInSnippet then leaves the preview step out.
    const PMString preview = values.fullPreview ? RenderPreview(page, placed) : PMString();

    PMString pageInfo;
    // Rows take nAntalV and columns nAntalH, matching the vertical and horizontal counts of the
    // ticket.
    CreateISTfile(pageInfo, nAntalV, nAntalH, nColumnsGutter, nRowsGutter, page.left, page.top,
                  page.right, page.bottom, page.height, page.width);
    const PMString pageInfoName = DocName + PMString(".ist");
    const PMString pageInfoFile = job.File(pageInfoName);
    const PMString snippetCopy = job.File(itemFileName);
    PMString unreadable;
    // The page-info text is used twice: as a file of its own and inside the block in the snippet
    // copy. The snippet is prepared only after the file has been saved.
    if (!DorvelSaveFile(pageInfoFile, pageInfo, "TEXT") ||
        !EmbedServerInfoInSnippet(PopFullItemSelection, snippetCopy,
                                  ServerInfoBlock(ticket, pageInfo), preview, &unreadable))
    {
        Alert("The item design " + Quoted(PopFullItemSelection) +
              " could not be prepared for the upload: its copy with the job data is no readable "
              "snippet" +
              (unreadable.empty() ? "" : " (" + unreadable.GetUTF8String() + ")") +
              ". Nothing was delivered.");
        SaveSettings(values);
        return;
    }

    if (http)
    {
        std::vector<Transfer> transfers;
        const PMString remoteJobs = HttpJobsFolder(values.clientGroup, values.subFolder);
        if (values.sendTemplate)
        {
            const PMString templateFile = job.File(DocName + PMString(".indd"));
            IDFile file;
            FileUtils::PMStringToIDFile(templateFile, file);
            // The preview items have to go before the copy is saved, or the template would contain
            // the placed design. If deleting fails, no copy is made.
            if (DeletePageItems(placed) != kSuccess ||
                Utils<IDocumentCommands>()->SaveACopy(::GetUIDRef(page.document), file,
                                                      kSuppressUI) != kSuccess)
            {
                job.Keep();
                Alert("The template could not be written to " + Quoted(templateFile) +
                      ". Nothing was delivered; the job's files are kept in " + Quoted(job.Path()) +
                      ".");
                SaveSettings(values);
                return;
            }
            transfers.push_back(
                {templateFile, PMString("TEMPLATES/"), DocName + PMString(".indd")});
            // The page-info file goes to the server only together with the template; without it,
            // the same data still travels inside the snippet.
            transfers.push_back({pageInfoFile, remoteJobs, pageInfoName});
        }
        // The snippet follows the template and page info, so if one of those fails the design is
        // not sent without them. Scripts come last, and a failure there leaves the job's own files
        // delivered.
        transfers.push_back({snippetCopy, remoteJobs, itemFileName});
        for (const Transfer& script : ScriptTransfers())
            transfers.push_back(script);
        // The result is not needed: SendAll has already told the user, and the settings are saved
        // either way.
        SendAll(values, transfers, job);
    }
    else
    {
        const PMString snippetDestination = jobsFolder + PMString("/") + itemFileName;
        const PMString pageInfoDestination = jobsFolder + PMString("/") + pageInfoName;
        PMString reason;
        // Both files are handed over in one call so that the snippet and its page info appear in
        // the workspace together or not at all.
        if (!CopyJobInto({{snippetCopy, snippetDestination}, {pageInfoFile, pageInfoDestination}},
                         reason))
        {
            // Keeps both files, since on this path neither is counted as delivered and the folder
            // would otherwise be removed on return.
            job.Keep();
            Alert("The upload stopped: " + Quoted(snippetDestination) + " and " +
                  Quoted(pageInfoDestination) + " could not be written into the workspace (" +
                  reason.GetUTF8String() + "). The job's files are kept in " + Quoted(job.Path()) +
                  ".");
        }
    }
    SaveSettings(values);
}
