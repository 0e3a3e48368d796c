// Copy and replace policy.
#include "Globale.h"

#include "FileReplaceWIN.h"
#include "GlobaleInternal.h"
#include "gui/Date.h"
#include "gui/SpecialFolder.h"

namespace Globale
{

namespace
{

const std::string CONTACT_ADMIN =
    "Please contact your System Administrator in order to complete this installation.";

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void ReportPrivilegeFailure(const std::string& quotedName)
{
    stop = true;
    Status("Not enough privileges to process " + quotedName + ".\r\n\r\nInstallation aborted.");
}

// Removes the existing item; returns the error code of removing the item itself.
int RemoveExisting(const FolderItem& existing, bool afterQuestion)
{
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
    auto staged = StagedCopy(source, destination);
    if (!staged)
    {
        Status("An error occured while trying to install " + quoted + ".");
        return;
    }
    if (RemoveExisting(existing, afterQuestion) != 0)
    {
        RemoveTree(*staged);
        Status("An error occured while trying to delete " + quoted + ".");
        return;
    }
    staged->Rename(source.Name());
    if (staged->LastErrorCode() != 0)
    {
        RemoveTree(*staged);
        Status("An error occured while trying to install " + quoted + ".");
        return;
    }
    Status("Replacing existing " + quoted);
}

} // namespace

bool IsApplicationBundle(const std::string& name)
{
    return EndsWith(name, ".app");
}

void RemoveTree(const FolderItem& item)
{
    if (item.Directory() && !item.IsAlias())
        DeleteFilesFromFolder(item);
    item.Delete();
}

std::optional<FolderItem> StagedCopy(const FolderItem& source, const FolderItem& destination)
{
    FolderItem staged = destination.Child("." + source.Name() + ".installing");
    if (staged.Exists())
        RemoveTree(staged);
    source.CopyFileTo(destination, staged.Name());
    if (source.LastErrorCode() != 0 || !gui::SameTree(source, staged))
    {
        if (staged.Exists())
            RemoveTree(staged);
        return std::nullopt;
    }
    return staged;
}

void CopyFiles(const FolderItem& source, const FolderItem& destination)
{
    // After a stop nothing more happens, not even a second privilege alert.
    if (stop)
        return;
    const std::string name = source.Name();
    const std::string quoted = Quoted(name);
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
    if (name.rfind('.', 0) == 0 || name == "Thumbs_db")
        return;

    FolderItem existing = destination.Child(name);
    if (!existing.Exists())
    {
        auto staged = StagedCopy(source, destination);
        if (staged)
            staged->Rename(name);
        if (!staged || staged->LastErrorCode() != 0)
        {
            if (staged)
                RemoveTree(*staged);
            Status("An error occured while trying to install " + quoted + ".");
            return;
        }
        Status("Installing " + quoted);
        return;
    }
    if (KeepAll)
    {
        Status("Keeping existing " + quoted);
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
    Status("Keeping existing " + quoted);
}

void ShowReplace(const std::string& message, const std::string& explanation)
{
    FileReplaceWIN window;
    window.MsgTXT.Text(message);
    window.ExpTXT.Text(explanation);
    window.ShowModal();
}

} // namespace Globale
