#include "FileUtils.h"

#include "SDKFileHelper.h"
#include "SDKUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

IDFile::IDFile(const fs::path& path) : _path(path.string()) {}

PMString IDFile::GetFileName() const
{
    std::string path = _path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/")
        return PMString();
    const std::size_t slash = path.rfind('/');
    return PMString(slash == std::string::npos ? path : path.substr(slash + 1));
}

IDFile IDFile::GetParent() const
{
    std::string path = _path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return IDFile();
    return IDFile(PMString(path.substr(0, slash + 1)));
}

namespace FileUtils
{
namespace
{
std::string& userFolderRoot()
{
    static std::string root;
    return root;
}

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

void IDFileToPMString(const IDFile& file, PMString& path) { path = IDFileToPMString(file); }

PMString IDFileToPMString(const IDFile& file)
{
    std::string text = file.GetUTF8Path();
    if (!text.empty() && text.back() != '/' && IsDirectory(file))
        text.push_back('/');
    return PMString(text);
}

void SysFileToPMString(const SysFile& file, PMString& path) { IDFileToPMString(file, path); }

bool16 SpecInfoToIDFile(int16, int32, const PMString& name, IDFile& file)
{
    file.SetString(name);
    return kTrue;
}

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

ErrorCode CreateFolderIfNeeded(const IDFile& file, bool16 isFolder)
{
    if (file.IsEmpty())
        return kFailure;
    const std::string& text = file.GetUTF8Path();
    fs::path folder = (isFolder || text.back() == '/') ? fs::path(text)
                                                       : fs::path(text).parent_path();
    if (folder.empty())
        return kSuccess; // a bare name lives in the current folder
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) ? kSuccess : kFailure;
}

bool16 CopyFile(const IDFile& source, const IDFile& destination)
{
    std::error_code ec;
    if (source.IsEmpty() || destination.IsEmpty() || !fs::is_regular_file(source.GetPath(), ec))
        return kFalse;
    return fs::copy_file(source.GetPath(), destination.GetPath(),
                         fs::copy_options::overwrite_existing, ec) && !ec
               ? kTrue
               : kFalse;
}

bool16 DeleteFile(const IDFile& file)
{
    std::error_code ec;
    if (file.IsEmpty() || fs::is_directory(file.GetPath(), ec))
        return kFalse;
    fs::remove(file.GetPath(), ec);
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

void SetUserFolderRoot(const PMString& root)
{
    userFolderRoot() = withTrailingSlash(root.GetUTF8String());
}

PMString GetUserFolderRoot()
{
    if (userFolderRoot().empty())
    {
        const char* home = std::getenv("HOME");
        userFolderRoot() = std::string(home && *home ? home : ".") + "/.config/pagehost/";
    }
    return PMString(userFolderRoot());
}
} // namespace FileUtils

namespace SDKUtilities
{
ErrorCode FileExistsForRead(const PMString& path)
{
    if (path.IsEmpty())
        return kFailure;
    const std::string name = path.GetUTF8String();
    std::error_code ec;
    if (fs::is_directory(name, ec))
        return kFailure;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return kFailure;
    std::fclose(file);
    return kSuccess;
}

PMString GetPathName(const IDFile& file) { return FileUtils::IDFileToPMString(file); }
} // namespace SDKUtilities

PMString SDKFileHelper::GetPath() const { return FileUtils::IDFileToPMString(_file); }

bool16 SDKFileHelper::IsExisting() const { return FileUtils::DoesFileExist(_file); }

bool16 SDKFileHelper::IsReadable() const
{
    return !_file.IsEmpty() && ::access(_file.GetUTF8Path().c_str(), R_OK) == 0 ? kTrue : kFalse;
}

bool16 SDKFileHelper::IsWritable() const
{
    if (_file.IsEmpty())
        return kFalse;
    if (FileUtils::DoesFileExist(_file))
        return ::access(_file.GetUTF8Path().c_str(), W_OK) == 0 ? kTrue : kFalse;
    const IDFile parent = _file.GetParent();
    const std::string folder = parent.IsEmpty() ? "." : parent.GetUTF8Path();
    return ::access(folder.c_str(), W_OK) == 0 ? kTrue : kFalse;
}
