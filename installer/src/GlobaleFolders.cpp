// Folder copy and delete.
#include "Globale.h"

#include "GlobaleInternal.h"

namespace Globale
{

// Walks package folders into their targets and empties folders that are to go.
// CreateFolderHiearchy and IsFolder split the work: real folders go to IsFolder, which recurses,
// and single items go to CopyFiles, which applies the keep or replace policy. Both loops test stop
// before each item, so a stop set deep in the tree ends every level above it.
void CreateFolderHiearchy(const FolderItem& source, const FolderItem& destination)
{
    for (int position = 1; position <= source.Count() && !stop; ++position)
    {
        // Items as they are: CopyFiles skips links, so none is followed.
        auto item = source.TrueItem(position);
        if (!item)
            continue;
        if (item->Directory() && !item->IsAlias())
            IsFolder(*item, destination);
        else
            CopyFiles(*item, destination);
    }
}

void IsFolder(const FolderItem& source, const FolderItem& parent)
{
    FolderItem target = parent.Child(source.Name());
    if (!target.Exists())
    {
        InPlace("Creating folder " + Quoted(source.Name()));
        target.CreateAsFolder();
        if (target.LastErrorCode() != 0)
        {
            ReportFailure("create folder", source.Name(), target.LastErrorCode());
            return;
        }
    }
    for (int position = 1; position <= source.Count() && !stop; ++position)
    {
        auto item = source.TrueItem(position);
        if (!item)
            continue;
        const std::string name = item->Name();
        // Tested before ".exe", so "Both.app.exe" is copied while "Setup.exe" is left out.
        if (IsApplicationBundle(name))
            CopyFiles(*item, target);
        else if (name.find(".exe") != std::string::npos)
            continue;
        else if (!item->Directory() || item->IsAlias())
            CopyFiles(*item, target);
        else
            IsFolder(*item, target);
    }
}

void DeleteFilesFromFolder(const FolderItem& folder)
{
    const int count = folder.Count();
    // Runs from the last item down, because deleting item 1 of 3 first would move the others to
    // positions 1 and 2.
    for (int position = count; position >= 1; --position)
    {
        auto item = folder.TrueItem(position);
        if (!item)
            continue;
        // A link is deleted itself, never what it points to.
        if (item->Directory() && !item->IsAlias())
            DeleteFilesFromFolder(*item);
        item->Delete();
    }
}

} // namespace Globale
