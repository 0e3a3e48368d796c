/*
 * Answers questions about a file: its path as text, and whether it exists, can be read or can be
 * written. FileExistsForRead really opens the file and refuses folders and devices, while
 * IsReadable and IsWritable only ask access() about permissions, so a folder can pass IsReadable.
 */
#include "SDKFileHelper.h"

#include "FileUtils.h"
#include "base/RegularFileRead.h"
#include "SDKUtilities.h"

#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace SDKUtilities
{
ErrorCode FileExistsForRead(const PMString& path)
{
    std::string reason;
    return kx::IsReadableRegularFile(path.GetUTF8String(), reason) ? kSuccess : kFailure;
}

PMString GetPathName(const IDFile& file)
{
    return FileUtils::IDFileToPMString(file);
}
} // namespace SDKUtilities

PMString SDKFileHelper::GetPath() const
{
    return FileUtils::IDFileToPMString(_file);
}

bool16 SDKFileHelper::IsExisting() const
{
    return FileUtils::DoesFileExist(_file);
}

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
    // A file that does not exist yet counts as writable when its folder is; a bare name without a
    // parent is checked against the current directory.
    const IDFile parent = _file.GetParent();
    const std::string folder = parent.IsEmpty() ? "." : parent.GetUTF8Path();
    return ::access(folder.c_str(), W_OK) == 0 ? kTrue : kFalse;
}
