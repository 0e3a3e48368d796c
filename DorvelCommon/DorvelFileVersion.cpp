/*
 * Packs what stat reports of a file into an array, so that two versions compare with a plain ==.
 * Since stat follows links, a link gives the version of its target.
 */
#include "DorvelFileVersion.h"

#include "FileUtils.h"

#include <sys/stat.h>

std::optional<DorvelFileVersion> FileVersionOf(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    struct stat status;
    if (::stat(file.GetUTF8Path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return DorvelFileVersion{int64(status.st_dev),          int64(status.st_ino),
                             int64(status.st_size),         int64(status.st_mtim.tv_sec),
                             int64(status.st_mtim.tv_nsec), int64(status.st_ctim.tv_sec),
                             int64(status.st_ctim.tv_nsec)};
}
