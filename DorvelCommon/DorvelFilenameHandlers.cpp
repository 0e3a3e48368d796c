/*
 * Builds paths from folders and names and takes them apart again. GetFullItemName goes through
 * Joined to FileOfFolderAndName, which looks at the disk to choose between a plain prefix and a
 * join with "/", and falls back on JoinFolderAndName for the latter. The functions that extract,
 * remove or add a part of a name work on the text alone, as does IsNameInsideFolder. PrefLocation
 * asks the host for a folder and creates its own beside it.
 */
#include "DorvelFilenameHandlers.h"

#include "DorvelFolderNames.h"
#include "FileUtils.h"
#include "LocaleSetting.h"
#include "SDKUtilities.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr char kSeparator = '/';

bool Exists(const PMString& path)
{
    return SDKUtilities::FileExistsForRead(path) == kSuccess;
}

// The extension is added before the join, because FileOfFolderAndName decides by the file that
// exists under the complete name.
PMString Joined(const PMString& folder, const PMString& name, const char* extension = "")
{
    PMString named(name);
    named.Append(extension);
    return FileOfFolderAndName(folder, named);
}

// Kinds whose file is looked up with one extension.
struct KindExtension {
    std::string_view kind;
    const char* extension;
};
constexpr std::array kKindExtensions = {
    KindExtension{"Page", ".dkp"},
    KindExtension{"Cat", ".dkc"},
    KindExtension{"CatStyle", ".dac"},
    KindExtension{"InDesign", ".indd"},
};

} // namespace

PMString PrefLocation()
{
    IDFile dictionaries;
    FileUtils::GetUserDictionariesFolder(&dictionaries, PMString());
    PMString path;
    FileUtils::SysFileToPMString(dictionaries, path);

    // The Roman and all-languages editions keep their dictionaries one folder deeper.
    const int32 featureSet = LocaleSetting::GetLocale().GetFeatureSetId() & 0xFF00;
    const int32 up = featureSet == 0x0100 || featureSet == 0xFF00 ? 2 : 1;
    int32 separators = 0;
    for (int32 i = 0; i < path.CharCount(); ++i)
        separators += path.GetChar(i) == kSeparator ? 1 : 0;

    PMString result;
    // The final separator counts as well: "/a/b/c/" has four, so with up at 1 keep is 3, copying
    // stops before the third and "/a/b" becomes "/a/b/Dorvel/". With up at 2 the result is
    // "/a/Dorvel/".
    const int32 keep = separators - up;
    // A path with too few separators to go up is kept whole.
    if (keep <= 0) {
        result = path;
    } else {
        int32 seen = 0;
        for (int32 i = 0; i < path.CharCount(); ++i) {
            if (path.GetChar(i) == kSeparator && ++seen == keep)
                break;
            result.Append(path.GetChar(i));
        }
    }
    result.Append(PlatformChar(kSeparator));
    result.Append("Dorvel");
    result.Append(PlatformChar(kSeparator));
    FileUtils::CreateFolderIfNeeded(IDFile(result), 0);
    return result;
}

PMString JoinFolderAndName(const PMString& folder, const PMString& name)
{
    PMString path(folder);
    const int32 length = folder.CharCount();
    // An empty folder gets no separator, which would turn a relative name into an absolute path.
    if (length > 0 && folder.GetChar(length - 1) != kSeparator)
        path.Append(PlatformChar(kSeparator));
    path.Append(name);
    return path;
}

PMString PathLookedAt(const PMString& path)
{
    const std::string text = path.GetUTF8String();
    if (text.empty() || text.front() == kSeparator)
        return path;
    std::error_code failed;
    const std::filesystem::path current = std::filesystem::current_path(failed);
    // If the current folder cannot be told, the relative path is returned as it came.
    return failed ? path : PMString((current / text).string());
}

PMString FileOfFolderAndName(const PMString& folder, const PMString& name)
{
    PMString prefixed(folder);
    prefixed.Append(name);
    const int32 length = folder.CharCount();
    if (length == 0 || folder.GetChar(length - 1) == kSeparator)
        return prefixed;
    std::error_code error;
    const auto status = std::filesystem::status(prefixed.GetUTF8String(), error);
    // An existing file under the prefixed name wins, even if the folder exists too. "/pictures/p"
    // and "001.png" give "/pictures/p/001.png" only when "/pictures/p001.png" is no file and
    // "/pictures/p" is a folder.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return prefixed;
    return IsExistingFolder(folder) ? JoinFolderAndName(folder, name) : prefixed;
}

bool IsNameInsideFolder(const PMString& name)
{
    const std::string text = name.GetUTF8String();
    if (text.empty() || text.front() == kSeparator)
        return false;
    for (std::size_t start = 0; start <= text.size();)
    {
        std::size_t end = text.find(kSeparator, start);
        if (end == std::string::npos)
            end = text.size();
        // Whole parts are compared: "a/../b" and "a/.." are refused, while "a..b" and "..." pass.
        if (std::string_view(text).substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

PMString RemoveExtention(PMString name)
{
    // Cuts at the first dot, whereas ExtractExtention looks for the last: "p01.v2.png" gives "p01"
    // here and "png" there, so the two results need not make up the name again.
    const int32 dot = name.IndexOfCharacter('.');
    if (dot < 0)
        return name;
    return *name.Substring(0, dot);
}

PMString ExtractExtention(PMString name)
{
    // Stops before index 0, so ".png" has no extension; an empty name starts at -1 and skips the
    // loop.
    for (int32 i = name.CharCount() - 1; i > 0; --i)
        if (name.GetChar(i) == '.')
            return *name.Substring(i + 1);
    return PMString();
}

PMString WithImageExtension(const PMString& name, const PMString& extension)
{
    std::u16string bare = extension.GetUTF16String();
    // Only one leading dot is dropped, and an extension of just "." ends up empty and adds
    // nothing.
    if (!bare.empty() && bare.front() == u'.')
        bare.erase(0, 1);
    PMString named(name);
    if (!bare.empty())
    {
        named.Append('.');
        named.Append(PMString(bare));
    }
    return named;
}

PMString ExtractImageNameFromPath(PMString path)
{
    const int32 last = path.LastIndexOfCharacter(kSeparator);
    return last < 0 ? path : *path.Substring(last + 1);
}

// Complements ExtractImageNameFromPath: this result followed by that one is the path again, with
// or without a separator in it.
PMString ExtractPathFromImageName(PMString path)
{
    const int32 last = path.LastIndexOfCharacter(kSeparator);
    return last < 0 ? PMString() : *path.Substring(0, last + 1);
}

// folder, name and kind are copies, so the caller may pass the same variable as fullPath.
void GetFullItemName(PMString& fullPath, PMString folder, PMString name, PMString kind)
{
    fullPath = Joined(folder, name);
    if (kind == PMString("Item")) {
        if (Exists(fullPath))
            return;
        // Tried in this order, so ".inds" wins when both exist. If neither does, fullPath stays
        // without an extension.
        for (const char* extension : {".inds", ".idms"})
            if (const PMString file = Joined(folder, name, extension); Exists(file))
            {
                fullPath = file;
                return;
            }
        return;
    }
    for (const KindExtension& entry : kKindExtensions) {
        if (kind == PMString(std::string(entry.kind).c_str())) {
            // Unlike "Item", these kinds take the extension without testing that the longer name
            // exists, so a missing file is named with its extension.
            if (!Exists(fullPath))
                fullPath = Joined(folder, name, entry.extension);
            return;
        }
    }
}
