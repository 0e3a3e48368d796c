// Package processors: documentation tree, instructions, plug-ins and preference files.
#include "Globale.h"

#include "DorvelXMLEntities.h"
#include "GlobaleInternal.h"
#include "gui/Text.h"
#include "gui/TextFile.h"

#include <cerrno>
#include <vector>

namespace Globale
{

namespace
{

const std::string CONTACT_ADMIN =
    "Please contact your System Administrator in order to complete this installation.";

void Processing(const std::string& packageFolder)
{
    Status("Processing " + Quoted(packageFolder));
}

bool IsFolderThere(const std::optional<FolderItem>& folder)
{
    return folder && folder->Directory();
}

// A processor whose target folder is missing says so and leaves its package folder alone.
bool TargetReady(const std::optional<FolderItem>& target, const std::string& packageFolder,
                 const std::string& targetDescription)
{
    if (IsFolderThere(target))
        return true;
    Status("Skipping " + Quoted(packageFolder) + ": " + targetDescription + " was not found.");
    return false;
}

// text (UTF-8) in the file's encoding, without a byte-order mark.
std::string InFileEncoding(const std::string& text, gui::TextEncoding encoding)
{
    const std::string bytes = gui::EncodeFromUtf8(text, encoding);
    const std::string mark = gui::EncodeFromUtf8("", encoding);
    return bytes.compare(0, mark.size(), mark) == 0 ? bytes.substr(mark.size()) : bytes;
}

// Splits the bytes after the byte-order mark into lines at CR LF, CR or LF, each a whole code unit
// of the encoding; also returns the first line end met. A line keeps its bytes as they are.
std::vector<std::string> SplitLines(const std::string& bytes, gui::TextEncoding encoding,
                                    std::string& lineEnd)
{
    const size_t unit = gui::CodeUnitSize(encoding);
    const std::string cr = InFileEncoding("\r", encoding), lf = InFileEncoding("\n", encoding);
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = gui::ByteOrderMarkSize(encoding); i < bytes.size(); i += unit)
    {
        const std::string c = bytes.substr(i, unit);
        if (c != cr && c != lf)
        {
            line += c;
            continue;
        }
        std::string end = c;
        if (c == cr && bytes.compare(i + unit, unit, lf) == 0)
        {
            end += lf;
            i += unit;
        }
        if (lineEnd.empty())
            lineEnd = end;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The preference file with its placeholders filled in: the file is cut into lines and the
// placeholders replaced in its own code units (bytes, or UTF-16 units), so that every other byte
// is written as it was read (decoded and encoded again, bytes that the encoding leaves unassigned
// would change). Each line keeps the file's line end (CR when it has none) and is followed by one.
std::optional<std::string> FilledPreferenceFile(const FolderItem& file)
{
    auto in = gui::TextInputStream::Open(file);
    if (!in)
        return std::nullopt;
    const std::string bytes = in->ReadAll();
    const gui::TextEncoding encoding = gui::DetectEncoding(bytes);
    const size_t unit = gui::CodeUnitSize(encoding);
    auto encoded = [encoding](const std::string& text) { return InFileEncoding(text, encoding); };
    std::string lineEnd;
    const std::vector<std::string> lines = SplitLines(bytes, encoding, lineEnd);
    if (lineEnd.empty())
        lineEnd = encoded("\r");
    // Values in the suite's preference files carry the five XML entities (DorvelXMLEntities.h).
    const std::string docsPath = encoded(
        DorvelXMLEntities::Encode<char>(DorvelDocsFolder ? DorvelDocsFolder->AbsolutePath() : ""));
    const std::string delimiter = encoded(DorvelXMLEntities::Encode<char>(Delimiter));
    std::string text = bytes.substr(0, gui::ByteOrderMarkSize(encoding));
    for (const std::string& line : lines)
    {
        std::string filled = gui::ReplaceAllB(line, encoded("DORVEL_DOCS_PATH"), docsPath, unit);
        filled = gui::ReplaceAllB(filled, encoded("PATH_DELIMITER"), delimiter, unit);
        text += filled + lineEnd;
    }
    return text;
}

// The errno of the stream operation that just failed; EIO when the library left none.
int LastStreamError()
{
    return errno != 0 ? errno : EIO;
}

// Writes the file under a temporary name and swaps it in, so a failed write keeps the old file.
// 0, or the errno of what failed.
int InstallPreferenceFile(const FolderItem& source, const FolderItem& target)
{
    errno = 0;
    auto content = FilledPreferenceFile(source);
    if (!content)
        return LastStreamError();
    auto folder = target.Parent();
    if (!folder)
        return ENOENT;
    FolderItem staged = folder->Child(StagingName(*folder, target.Name()));
    errno = 0;
    auto out = gui::TextOutputStream::Create(staged);
    if (!out)
        return LastStreamError();
    out->Write(*content);
    errno = 0;
    if (!out->Close())
    {
        const int error = LastStreamError();
        staged.Delete();
        return error;
    }
    // rename() swaps the new file in for an existing one in one step.
    staged.Rename(target.Name());
    if (const int error = staged.LastErrorCode(); error != 0)
    {
        staged.Delete();
        return error;
    }
    return 0;
}

} // namespace

void ProcessDorvelDocs(const FolderItem& folder)
{
    if (!TargetReady(DorvelDocsFolder, "Dorvel Docs", "the Dorvel Docs folder"))
        return;
    Processing("Dorvel Docs");
    CreateFolderHiearchy(folder, *DorvelDocsFolder);
}

void ProcessInstructions(const FolderItem& folder)
{
    if (!TargetReady(DorvelDocsFolder, "Instructions", "the Dorvel Docs folder"))
        return;
    Processing("Instructions");
    FolderItem destination = DorvelDocsFolder->Child("Instructions");
    if (!destination.Exists())
        destination.CreateAsFolder();
    for (int position = 1; position <= folder.Count() && !stop; ++position)
    {
        auto item = folder.TrueItem(position);
        if (!item || item->Directory())
            continue;
        const std::string name = item->Name();
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            CopyFiles(*item, destination);
    }
}

void ProcessPlugins(const FolderItem& folder)
{
    std::optional<FolderItem> plugIns;
    if (InDesignFolder)
        plugIns = InDesignFolder->Child("Plug-Ins");
    if (!TargetReady(plugIns, "Plugins", "the \"Plug-Ins\" folder of the application folder"))
        return;
    const FolderItem source = folder.Child("Mac").Child("Dorvel");
    if (folder.Child("Mac").IsAlias() || source.IsAlias())
    {
        SkipLink(source.IsAlias() ? "Dorvel" : "Mac");
        return;
    }
    if (!source.Directory())
    {
        Status("Skipping \"Plugins\": the package holds no \"Mac/Dorvel\" folder.");
        return;
    }
    Processing("Plugins");
    Status("Checking for existing Dorvel Plugins folder...");
    const FolderItem destination = plugIns->Child("Dorvel");
    if (destination.Exists())
    {
        Status("Dorvel Plugins folder exists. Checking for write Permissions...");
        if (!destination.IsWriteable())
        {
            ShowError("Insufficient priviliges to write to the Dorvel Plugins folder.",
                      "You do not have sufficient priviliges to write to the Dorvel Plugins "
                      "folder.\n" +
                          CONTACT_ADMIN);
            Status("Not enough privileges to write to the Dorvel Plugins folder.\r\n\r\n"
                   "Installation aborted.");
            stop = true;
            return;
        }
        Status("Permissions granted to write to the Dorvel Plugins folder");
    }
    else if (plugIns->IsWriteable())
        destination.CreateAsFolder();
    else
    {
        ShowError("Insufficient priviliges to create the Dorvel Plugins folder.",
                  "You do not have sufficient priviliges to create the Dorvel Plugins folder.\n" +
                      CONTACT_ADMIN);
        Status("Not enough privileges to create the Dorvel Plugins folder.\r\n\r\n"
               "Installation aborted.");
        stop = true;
        return;
    }
    ErstatAlle = true;
    KeepAll = false;
    for (int position = 1; position <= source.Count() && !stop; ++position)
        if (auto item = source.TrueItem(position))
            CopyFiles(*item, destination);
}

void ProcessPreferences(const FolderItem& folder)
{
    if (!TargetReady(PreferenceFolder, "Preferences", "the Dorvel preference folder"))
        return;
    ErstatAlle = false;
    erstat = true;
    KeepAll = false;
    Processing("Preferences");
    for (int position = 1; position <= folder.Count(); ++position)
    {
        if (stop)
            continue;
        auto item = folder.TrueItem(position);
        if (!item || (item->Directory() && !item->IsAlias()))
            continue;
        const std::string name = item->Name();
        const std::string quoted = Quoted(name);
        if (item->IsAlias())
        {
            SkipLink(name);
            continue;
        }
        const FolderItem target = PreferenceFolder->Child(name);

        if (target.Exists() && !ErstatAlle && !KeepAll && name != ".DS_Store")
        {
            ShowReplace(
                "Preference file already exists.",
                "You already have a Preference file named " + quoted +
                    ".\n"
                    "If you replace it with the new one you must reapply your existing "
                    "Projects.\n\nThe new Preference file contains the Demo Projects for the "
                    "Tutorial.\nDo you want to keep the old or replace it?");
            // The run's end says that it was stopped, and what was not installed.
            if (stop)
            {
                StoppedAt = name;
                break;
            }
        }
        if (target.Exists() && !erstat)
        {
            InPlace("Keeping existing " + quoted);
            continue;
        }
        // The new file is written beside the target and renamed over it: both the folder and
        // an existing target must be writable.
        const bool writable =
            PreferenceFolder->IsWriteable() && (!target.Exists() || target.IsWriteable());
        if (!writable)
        {
            ShowError("Insufficient privileges to install the Preferences file.",
                      "You do not have the privileges to install the Preferences file.\n" +
                          CONTACT_ADMIN);
            stop = true;
            Status("Not enough privileges to install the Preferences file.\r\n\r\n"
                   "Installation aborted.");
            break;
        }
        if (const int error = InstallPreferenceFile(*item, target); error != 0)
        {
            ReportFailure("install", name, error);
            continue;
        }
        InPlace("Installing " + quoted);
    }
}

} // namespace Globale
