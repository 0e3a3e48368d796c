/*
 * Splits a stored path into last name and parent folder by its text alone, without asking the
 * disk.
 */
#include "IDFile.h"

namespace fs = std::filesystem;

IDFile::IDFile(const fs::path& path) : _path(path.string()) {}

PMString IDFile::GetFileName() const
{
    std::string path = _path;
    // Final slashes are ignored, so "/a/b/" is named "b"; the size test keeps the root's own
    // slash.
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
    // A bare name and the root have no parent.
    if (slash == std::string::npos || path == "/")
        return IDFile();
    return IDFile(PMString(path.substr(0, slash + 1)));
}
