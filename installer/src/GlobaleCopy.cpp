// Copy and replace policy.
#include "Globale.h"

#include "FileReplaceWIN.h"
#include "GlobaleInternal.h"
#include "gui/Date.h"
#include "gui/SpecialFolder.h"

#include <cstdint>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace Globale
{

namespace
{

const std::string CONTACT_ADMIN =
    "Please contact your System Administrator in order to complete this installation.";

void ReportPrivilegeFailure(const std::string& quotedName)
{
    stop = true;
    Status("Not enough privileges to process " + quotedName + ".\r\n\r\nInstallation aborted.");
}

// Removes the existing item; returns the error code of removing the item itself.
int RemoveExisting(const FolderItem& existing, bool afterQuestion)
{
    // After a question a bundle goes to the Trash, so that the user can get it back.
    if (afterQuestion && IsApplicationBundle(existing.Name()))
        return gui::SpecialFolder::MoveToTrash(existing);
    if (existing.Directory() && !existing.IsAlias())
        DeleteFilesFromFolder(existing);
    existing.Delete();
    return existing.LastErrorCode();
}

// Replaces existing by a copy of source. The copy is made under a temporary name and checked
// before the existing item is removed, so a failed copy leaves the existing item as it was.
void Replace(const FolderItem& source, const FolderItem& destination, const FolderItem& existing,
             bool afterQuestion)
{
    const std::string quoted = Quoted(source.Name());
    if (!existing.IsWriteable())
    {
        ShowError("Insufficient privileges to delete existing " + quoted + ".",
                  "You do not have sufficient privileges to delete " + quoted + ".\n" +
                      CONTACT_ADMIN);
        ReportPrivilegeFailure(quoted);
        return;
    }
    int error = 0;
    auto staged = StagedCopy(source, destination, error);
    if (!staged)
    {
        ReportFailure("install", source.Name(), error);
        return;
    }
    if (const int removeError = RemoveExisting(existing, afterQuestion); removeError != 0)
    {
        RemoveTree(*staged);
        ReportFailure("delete", source.Name(), removeError);
        return;
    }
    staged->Rename(source.Name());
    if (staged->LastErrorCode() != 0)
    {
        const int renameError = staged->LastErrorCode();
        RemoveTree(*staged);
        ReportFailure("install", source.Name(), renameError);
        return;
    }
    InPlace("Replacing existing " + quoted);
}

} // namespace

bool IsApplicationBundle(const std::string& name)
{
    return name.find(".app") != std::string::npos;
}

void RemoveTree(const FolderItem& item)
{
    if (item.Directory() && !item.IsAlias())
        DeleteFilesFromFolder(item);
    item.Delete();
}

std::string StagingName(const FolderItem& folder, const std::string& name)
{
    const long longest = pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    const std::string staging = "." + name + ".installing";
    if (staging.size() <= static_cast<std::size_t>(longest > 0 ? longest : 255))
        return staging;
    // FNV-1a of the name: the same item gets the same name, so a leftover is found again.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(hash));
    return ".installing-" + std::string(digits);
}

std::optional<FolderItem> StagedCopy(const FolderItem& source, const FolderItem& destination,
                                     int& error)
{
    FolderItem staged = destination.Child(StagingName(destination, source.Name()));
    if (staged.Exists())
        RemoveTree(staged);
    source.CopyFileTo(destination, staged.Name());
    error = source.LastErrorCode();
    if (error != 0 || !gui::SameTree(source, staged))
    {
        if (staged.Exists())
            RemoveTree(staged);
        return std::nullopt;
    }
    return staged;
}

void ReportFailure(const std::string& action, const std::string& name, int errorCode)
{
    const std::string reason = errorCode != 0 ? std::generic_category().message(errorCode)
                                              : "the copy differs from the original";
    Status("An error occured while trying to " + action + " " + Quoted(name) + ": " + reason + ".");
    Failures.push_back(Quoted(name) + ": " + reason);
}

void SkipLink(const std::string& name)
{
    Status("Skipping " + Quoted(name) + ": links in the package are not installed.");
}

void InPlace(const std::string& line)
{
    ++ItemsInPlace;
    Status(line);
}

void CopyFiles(const FolderItem& source, const FolderItem& destination)
{
    const std::string name = source.Name();
    const std::string quoted = Quoted(name);
    // The destination is tested before the stop: a copy into a folder that cannot be written
    // alerts even after a stop. Nothing else happens after a stop.
    if (!destination.IsWriteable())
    {
        const std::string path = Quoted(destination.AbsolutePath());
        ShowError("Insufficient privileges to install " + quoted + " into the " + path +
                      " directory.",
                  "You do not have sufficient privileges to install " + quoted + " into the " +
                      path + " directory.\n" + CONTACT_ADMIN);
        ReportPrivilegeFailure(quoted);
        return;
    }
    if (stop)
        return;
    if (name.rfind('.', 0) == 0 || name == "Thumbs_db")
        return;
    // A link may lead out of the package (a system file) or back into it (a tree without end).
    if (source.IsAlias())
    {
        SkipLink(name);
        return;
    }

    FolderItem existing = destination.Child(name);
    if (!existing.Exists())
    {
        int error = 0;
        auto staged = StagedCopy(source, destination, error);
        if (staged)
        {
            staged->Rename(name);
            error = staged->LastErrorCode();
        }
        if (!staged || error != 0)
        {
            if (staged)
                RemoveTree(*staged);
            ReportFailure("install", name, error);
            return;
        }
        InPlace("Installing " + quoted);
        return;
    }
    if (KeepAll)
    {
        InPlace("Keeping existing " + quoted);
        return;
    }
    if (ErstatAlle)
    {
        Replace(source, destination, existing, false);
        return;
    }

    const auto existingDate = existing.ModificationDate(), sourceDate = source.ModificationDate();
    const std::string opening = existingDate > sourceDate   ? "A newer "
                                : existingDate < sourceDate ? "An older "
                                                            : "A ";
    ShowReplace("File already exists.", opening + "copy of " + quoted +
                                            " already exists at this location.\n\n" +
                                            "Do you want to replace or keep the existing file?");
    if (erstat && !stop)
    {
        Replace(source, destination, existing, true);
        erstat = false;
        return;
    }
    if (stop && StoppedByUser)
        StoppedAt = name;
    InPlace("Keeping existing " + quoted);
}

void ShowReplace(const std::string& message, const std::string& explanation)
{
    FileReplaceWIN window;
    window.MsgTXT.Text(message);
    window.ExpTXT.Text(explanation);
    window.ShowModal();
}

} // namespace Globale
