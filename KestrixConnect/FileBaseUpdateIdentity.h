// Internal: what identifies the file at a path, so that an update tells the file it read from
// one another program put in place (renamed over it) or wrote in place meanwhile.
#pragma once

#include "PMString.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace FileUpdate
{

// A file renamed over the path or written in place differs in one of these.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    struct timespec modified
    {
    };

    static FileIdentity Of(const PMString& path);
    bool operator==(const FileIdentity& other) const;
};

} // namespace FileUpdate
