/*
 * Takes a snapshot of a path's stat data and compares two such snapshots, modification times to
 * the nanosecond.
 */
#include "FileBaseUpdateIdentity.h"

namespace FileUpdate
{

FileIdentity FileIdentity::Of(const PMString& path)
{
    FileIdentity identity;
    struct stat info
    {
    };
    // When stat fails the defaults stay, and their size of -1 matches no existing file.
    if (::stat(path.GetUTF8String().c_str(), &info) == 0)
        identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

} // namespace FileUpdate
