/*
 * Wraps std::filesystem for callers that hold paths as IDFile and PMString, and reports errors
 * through bool16 or ErrorCode results by using the error_code overloads. The disk functions turn
 * down an empty path before they touch the disk. The user folder root is one shared string, set by
 * SetUserFolderRoot or filled from HOME at first use, and GetUserDictionariesFolder builds on it.
 * Set the root before deriving paths from it, since paths already handed out do not follow a later
 * change.
 */
#include "FileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace FileUtils
{
namespace
{
// A function-local static is built at first use, so the root can be used even while other static
// objects are being initialized. Empty means "not set yet" to GetUserFolderRoot.
std::string& userFolderRoot()
{
    static std::string root;
    return root;
}

// An empty path stays empty; adding a slash would turn it into the file system root.
std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}
} // namespace

bool16 PMStringToIDFile(const PMString& path, IDFile& file)
{
    file.SetString(path);
    return kTrue;
}

void IDFileToPMString(const IDFile& file, PMString& path)
{
    path = IDFileToPMString(file);
}

PMString IDFileToPMString(const IDFile& file)
{
    return file.GetString();
}

void SysFileToPMString(const SysFile& file, PMString& path)
{
    IDFileToPMString(file, path);
}

bool16 SpecInfoToIDFile(int16, int32, const PMString& name, IDFile& file)
{
    file.SetString(name);
    return kTrue;
}

// The path is stored in folder before the folder is created, so the caller has it even when kFalse
// comes back. A null folder just creates the directory. With subFolder "custom" the path ends in
// "en_US/Dictionaries/custom/".
bool16 GetUserDictionariesFolder(IDFile* folder, const PMString& subFolder)
{
    std::string path = GetUserFolderRoot().GetUTF8String() + "en_US/Dictionaries/";
    if (!subFolder.IsEmpty())
        path = withTrailingSlash(path + subFolder.GetUTF8String());
    const IDFile result{PMString(path)};
    if (folder)
        *folder = result;
    return CreateFolderIfNeeded(result, kTrue) == kSuccess ? kTrue : kFalse;
}

// With isFolder false, "/a/b/c.txt" creates "/a/b", while "/a/b/" counts as a folder because of
// its final slash. Missing parents are created too.
ErrorCode CreateFolderIfNeeded(const IDFile& file, bool16 isFolder)
{
    if (file.IsEmpty())
        return kFailure;
    const std::string& text = file.GetUTF8Path();
    fs::path folder =
        (isFolder || text.back() == '/') ? fs::path(text) : fs::path(text).parent_path();
    if (folder.empty())
        return kSuccess; // a bare name lives in the current folder
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false for a folder that already existed, so the result is
    // judged by what is on disk afterwards.
    return fs::is_directory(folder, ec) ? kSuccess : kFailure;
}

// Replaces an existing destination. The destination's folder must already exist, as it is not
// created here.
bool16 CopyFile(const IDFile& source, const IDFile& destination)
{
    std::error_code ec;
    if (source.IsEmpty() || destination.IsEmpty() || !fs::is_regular_file(source.GetPath(), ec))
        return kFalse;
    return fs::copy_file(source.GetPath(), destination.GetPath(),
                         fs::copy_options::overwrite_existing, ec) &&
                   !ec
               ? kTrue
               : kFalse;
}

bool16 DeleteFile(const IDFile& file)
{
    std::error_code ec;
    if (file.IsEmpty() || fs::is_directory(file.GetPath(), ec))
        return kFalse;
    fs::remove(file.GetPath(), ec);
    // Success means that nothing is left under the name, so deleting a missing file succeeds.
    // symlink_status looks at the link itself, so a remaining link with a missing target still
    // counts as present.
    return !fs::exists(fs::symlink_status(file.GetPath(), ec)) ? kTrue : kFalse;
}

bool16 DoesFileExist(const IDFile& file)
{
    std::error_code ec;
    return !file.IsEmpty() && fs::exists(file.GetPath(), ec) ? kTrue : kFalse;
}

bool16 IsDirectory(const IDFile& file)
{
    std::error_code ec;
    return !file.IsEmpty() && fs::is_directory(file.GetPath(), ec) ? kTrue : kFalse;
}

// Names are gathered first and entries filled last, so a listing that breaks off midway returns
// kFalse with entries empty, not half full.
bool16 ListFolder(const IDFile& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    if (folder.IsEmpty())
        return kFalse;
    std::error_code ec;
    fs::directory_iterator it(folder.GetPath(), ec);
    if (ec)
        return kFalse;
    std::vector<std::pair<std::string, bool>> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // A separate error code keeps one entry of unreadable type from ending the listing; such
        // an entry is listed as a non-folder.
        std::error_code typeError;
        names.emplace_back(it->path().filename().string(), it->is_directory(typeError));
    }
    // A failed increment turns the iterator into the end iterator, which ends the loop like a
    // normal finish; ec tells the two apart.
    if (ec)
        return kFalse;
    // Directory order is unspecified, so sorting makes the result repeatable. The order is by
    // bytes: "B" comes before "a".
    std::sort(names.begin(), names.end());
    entries.reserve(names.size());
    for (const auto& [name, isFolder] : names) {
        const std::size_t dot = name.rfind('.');
        FolderEntry entry;
        entry.name = PMString(name);
        // A leading dot marks a hidden name, not an extension: ".profile" has none, "a.tar.gz" has
        // "gz".
        if (dot != std::string::npos && dot > 0)
            entry.extension = PMString(name.substr(dot + 1));
        entry.isFolder = isFolder ? kTrue : kFalse;
        entries.push_back(std::move(entry));
    }
    return kTrue;
}

// Setting an empty root brings back the default, because GetUserFolderRoot fills an empty root
// again.
void SetUserFolderRoot(const PMString& root)
{
    userFolderRoot() = withTrailingSlash(root.GetUTF8String());
}

PMString GetUserFolderRoot()
{
    if (userFolderRoot().empty())
    {
        // An unset or empty HOME falls back to the current folder. The result is kept, so later
        // changes to HOME have no effect.
        const char* home = std::getenv("HOME");
        userFolderRoot() = std::string(home && *home ? home : ".") + "/.config/pagehost/";
    }
    return PMString(userFolderRoot());
}
} // namespace FileUtils

namespace FileUtils
{
// Shortens name so that added more bytes still fit within NAME_MAX, which counts bytes, not
// characters. If added uses up the whole limit, the result is empty.
std::string NameStartThatFits(const std::string& name, std::size_t added)
{
    const std::size_t room = added < NAME_MAX ? NAME_MAX - added : 0;
    if (name.size() <= room)
        return name;
    // Back to the first byte of a UTF-8 character (a name of other bytes loses at most three).
    std::size_t cut = room;
    // name[cut] is the first byte dropped; if it continues a character, that character would be
    // split. With room 250 and a three-byte character at 249 to 251, cut moves to 249 and the
    // character is dropped whole.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80;
         ++back)
        --cut;
    return name.substr(0, cut);
}
} // namespace FileUtils
