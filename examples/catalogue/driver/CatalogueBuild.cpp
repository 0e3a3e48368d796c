#include "CatalogueBuild.h"

#include "BuildLog.h"
#include "CAlert.h"
#include "CatalogueCheck.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelBaseSettingSentence.h"
#include "DorvelDesignRefusal.h"
#include "DorvelFileCheck.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelFolderNames.h"
#include "DorvelProjectPassword.h"
#include "DorvelRecordKeys.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IKXCOBaseCheck.h"
#include "IKXCOWaitScope.h"
#include "IKxIOInputOutput.h"
#include "IKxMainRemote.h"
#include "IMargins.h"
#include "InterfacePtr.h"
#include "KXSQLBaseSettingCheck.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedPrefs.h"
#include "KxIOPageSetupCheck.h"
#include "KxMainBuildReport.h"
#include "TextExcerpt.h"
#include "Utils.h"

#include <filesystem>
#include <string>

namespace
{

const PMString kProduct("Kestrix");

// A value as a refusal quotes it: a long one cut, with its length (TextExcerpt.h).
std::string Quoted(const PMString& text)
{
    return "\"" + kx::Excerpt(text.GetUTF8String()) + "\"";
}

bool Refuse(PMString& error, const std::string& sentence)
{
    error = PMString(sentence);
    return false;
}

// The item design's file, and how a refusal names it with the base setting.
struct DesignFile
{
    PMString path;
    std::string whose;
    bool named = false; // a bare name, of the setting's design folder
};

// " Did you mean "product.idms"?" for a design named in the design folder that has no such file,
// with the folder's design file nearest to the name; else empty.
std::string MisspeltDesignHint(const DesignFile& design)
{
    std::error_code failed;
    if (!design.named || std::filesystem::exists(design.path.GetUTF8String(), failed))
        return std::string();
    const std::string nearest = NearestFileName(design.path, {".idms", ".inds"});
    return nearest.empty() ? std::string() : " Did you mean " + Quoted(PMString(nearest)) + "?";
}

// The item design of a request, once the setting is loaded: a bare name is a file of the
// setting's design folder, as the palette joins the names it lists (with the snippet extension
// that exists); a path is read from the current folder.
DesignFile DesignOfRequest(const CatalogueRequest& request)
{
    const std::string name = request.design.GetUTF8String();
    if (!name.empty() && name.find('/') == std::string::npos)
    {
        PMString path;
        GetFullItemName(path, DesignPath, request.design, "Item");
        return {PathLookedAt(path), OfBaseSetting(request.baseSetting), true};
    }
    return {PathLookedAt(request.design),
            " given for the base setting " + Quoted(request.baseSetting)};
}

// Why the base cannot be read, naming the base setting whose records were read as every refusal
// does, and for its password the setting whose password the connection used (settings with the
// named setting's own, else the one the project settings lend).
std::string UnreadableNamedBase(const PMString& why, const PMString& settings,
                                const PMString& named)
{
    return WithPasswordLender(NamingBaseSetting(why, named), settings, named).GetUTF8String();
}

std::string EngineReason(const BuildLog& log)
{
    const std::string errors = log.Errors();
    return errors.empty() ? std::string() : " (" + errors + ")";
}

// Why no PDF can be written at path: its folder is not one; empty when it is.
std::string PdfFolderProblem(const PMString& path)
{
    const std::filesystem::path file(path.GetUTF8String());
    std::error_code failed;
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (std::filesystem::is_directory(folder, failed))
        return std::string();
    return "The PDF cannot be written: " + Quoted(PMString(folder.string())) + " is not a folder.";
}

// Loads the base setting, checks the item design (design: its file) and reads the data; false
// with error = the reason they cannot be used. unread: the sentence that a file base given is not
// read (a setting of a server or of an ODBC data source reads its records there), or empty.
bool ReadCatalogueBase(IDocument* document, const CatalogueRequest& request, PMString& settings,
                       DesignFile& design, CatalogueData& base, PMString& error,
                       std::string& unread)
{
    error = LoadBaseSetting(request.baseSetting, kProduct);
    if (!error.empty())
        return false;
    // A relative path of the setting is taken from the current folder (the repository's root for
    // the sample), so that the placed items keep a link that holds wherever the document is
    // opened.
    const PMString ownFileBase = PathLookedAt(FileBase);
    if (!request.fileBase.empty())
    {
        FileBase = request.fileBase;
        if (SelectedConnection == PMString("mySQL") || SelectedConnection == PMString("ODBC"))
            unread = "The base setting " + Quoted(request.baseSetting) +
                     " reads its records through its " + SelectedConnection.GetUTF8String() +
                     " connection; the file base " + Quoted(request.fileBase) +
                     " given is not read.";
    }
    for (PMString* path : {&FileBase, &ImagePath, &DesignPath, &WordStylingFile, &ScriptPath})
        *path = PathLookedAt(*path);
    design = DesignOfRequest(request);
    if (const std::string why =
            DorvelTable::WhyFileCannotBeOpened("The item design", design.path, design.whose);
        !why.empty())
        return Refuse(error, why + MisspeltDesignHint(design));
    // Told before anything is placed, rather than after the import's own "Import Failure".
    if (const std::string why = WhyDesignCannotBePlaced(document, design.path, design.whose);
        !why.empty())
        return Refuse(error, why);
    // The build connects with the password of the setting it names, not of another setting of
    // the same connection; the items keep their settings without it (SetKXSQLData).
    CreateConnectionDBInfo(settings);
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    if (check == nullptr)
        return Refuse(error, "The data-source connector KestrixConnect is not installed.");
    // Another file base given for the run is the file read: its refusals and its data's problems
    // name it as given for the setting, not the setting as reading its records there.
    const bool fileBaseGiven = !request.fileBase.empty() &&
                               SelectedConnection == PMString("File") && FileBase != ownFileBase;
    const auto unreadable = [&](const PMString& why)
    {
        return fileBaseGiven ? NamingGivenFileBase(why, request.baseSetting).GetUTF8String()
                             : UnreadableNamedBase(why, settings, request.baseSetting);
    };
    if (const PMString why =
            check->WhyUnreadableWithQuery(settings, request.baseSetting, DataQuery);
        !why.empty())
        return Refuse(error, unreadable(why));

    base.idField = BaseIDField;
    PMString failure;
    GetData(base.data, base.header, PMString(), settings, WideString(), &failure);
    // A source that failed to answer is told in its words, not as data without records.
    if (!failure.empty())
        return Refuse(error, unreadable(failure));
    error = BaseDataProblem(request.baseSetting, base.header, base.data,
                            fileBaseGiven ? FileBase : PMString());
    // Data lines that are no record by the base's line rule: told among the data problems, and
    // saying why none is left.
    base.leftUnread = check->WhatWasLeftUnread(settings);
    if (!error.empty() && !base.leftUnread.empty())
        error.Append(PMString(" ") + base.leftUnread);
    return error.empty();
}

} // namespace

bool BuildCatalogue(IDocument* document, const CatalogueRequest& request, int32& records,
                    PMString& error)
{
    records = 0;
    if (request.rows < 1 || request.columns < 1)
        return Refuse(error, "A catalogue grid needs at least one row and one column.");
    // The driver's read of the data and the engine's are of one state of a file base, whole.
    const InterfacePtr<IKXCOWaitScope> waits(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    if (waits != nullptr)
        waits->HoldFileBasesForBuild();
    PMString settings;
    DesignFile design;
    CatalogueData base;
    std::string unread;
    if (!ReadCatalogueBase(document, request, settings, design, base, error, unread))
        return false;
    // Told before a build that could not be written out.
    if (!request.pdf.empty())
        if (const std::string problem = PdfFolderProblem(request.pdf); !problem.empty())
            return Refuse(error, problem);
    // The build places a card for the lines that are records only (DorvelRecordKeys.h).
    const int32 recordCount = static_cast<int32>(DorvelTable::RecordLineCount(
        base.data.GetUTF16String(), GetIndexOfHeaderField(base.header, WideString(base.idField))));
    base = CatalogueData(); // the engine fetches the data itself: one copy at a time

    InterfacePtr<IKxMainRemote> engine(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    if (engine == nullptr)
        return Refuse(error, "The build engine KestrixMain is not installed.");
    const BuildLog log;
    const PMReal gutter = 12;
    const int32 status =
        engine->CreateCatalogWithGrid(document, 1, request.rows, request.columns, gutter, gutter,
                                      design.path, 1, false, log.Path(), 100, 100, settings);
    // 1: the engine refused the build before placing anything (IKxMainRemote.h).
    if (status == 1)
        return Refuse(error, "The build engine refused the build (status 1)" + EngineReason(log) +
                                 ".");
    if (status != 0)
    {
        if (const std::string placement = DesignRefusalSentence(design.path, design.whose);
            !placement.empty())
            return Refuse(error, placement);
        return Refuse(error,
                      "The build engine stopped before the last record" + EngineReason(log) + ".");
    }
    records = recordCount;
    // Told as the build engine tells the problems a build went on with, after them: the summary
    // of a build script lists it with theirs.
    if (!unread.empty())
        CAlert::InformationAlert(PMString(std::string(kxmain::kBuildReportHead) + "\r" + unread));
    return true;
}

bool ExportCataloguePDF(IDocument* document, const PMString& path, PMString& error)
{
    InterfacePtr<IKxIOInputOutput> output(CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss));
    if (output == nullptr)
        return Refuse(error, "The document output KestrixIO is not installed.");
    if (const std::string problem = PdfFolderProblem(path); !problem.empty())
        return Refuse(error, problem);
    const std::filesystem::path file(path.GetUTF8String());
    std::error_code failed;
    const BuildLog log;
    if (output->ExportAsPDF(document, path, "[High Quality Print]", "ALL", false, log.Path()) == 0)
        return true;
    // The document output writes the pages without the pictures it cannot read, and names them.
    const std::string kLeftOut = "Picture left out: ";
    std::string pictures;
    for (const std::string& entry : log.ErrorList())
        if (entry.rfind(kLeftOut, 0) == 0)
            pictures += (pictures.empty() ? "" : "; ") + entry.substr(kLeftOut.size());
    if (!pictures.empty() && std::filesystem::is_regular_file(file, failed))
        return Refuse(error, "The PDF " + Quoted(path) + " was written without these pictures: " +
                                 pictures + ".");
    return Refuse(error, "The PDF " + Quoted(path) + " could not be written" + EngineReason(log) +
                             ".");
}

PageSizeRequest DocumentMargins(IDocument* document)
{
    PageSizeRequest request;
    InterfacePtr<IPageSetupPrefs> setup(
        static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, document)));
    if (setup != nullptr)
        setup->GetMarginPref(&request.left, &request.top, &request.right, &request.bottom);
    return request;
}

bool SetPageSize(IDocument* document, const PageSizeRequest& request, PMString& error)
{
    InterfacePtr<IKxIOInputOutput> output(CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss));
    if (output == nullptr)
        return Refuse(error, "The document output KestrixIO is not installed.");
    PMString problem = kxio::PageSizeProblem(request.width, request.height);
    if (problem.empty())
        problem = kxio::MarginsProblem(request.left, request.top, request.right, request.bottom,
                                       request.width, request.height);
    if (!problem.empty())
        return Refuse(error, "The pages were not sized: " + problem.GetUTF8String() + ".");
    // What the host refuses after all (its alert names the step) is taken back whole.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return Refuse(error, "The pages were not sized: the host is busy with the document.");
    sequence->SetName("Page Size and Margins");
    UIDRef ref = ::GetUIDRef(document);
    if (output->ModifyPageAndMarginsDoc(ref, request.left, request.top, request.right,
                                        request.bottom, request.height, request.width) == 0 &&
        CmdUtils::EndCommandSequence(sequence) == kSuccess)
        return true;
    CmdUtils::AbortCommandSequence(sequence);
    return Refuse(error, "The pages were not sized: the host refused the size or the margins "
                         "(the margins are set first, so they must also fit the pages as they "
                         "are); nothing was changed.");
}

bool CheckCatalogue(IDocument* document, const CatalogueRequest& request,
                    std::vector<std::string>& problems, PMString& error)
{
    const InterfacePtr<IKXCOWaitScope> waits(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    if (waits != nullptr)
        waits->HoldFileBasesForBuild();
    PMString settings;
    DesignFile design;
    CatalogueData base;
    std::string unread;
    if (!ReadCatalogueBase(document, request, settings, design, base, error, unread))
        return false;
    base.settings = settings;
    problems = CatalogueProblems(document, base, design.path);
    if (!unread.empty())
        problems.push_back(unread);
    return true;
}
