/*
 * Fills an identity from one stat call, which follows symbolic links to their target.
 */
#include "KXSQLFileIdentity.h"

#include <sys/stat.h>

KXSQLFileIdentity IdentityOfFile(const std::string& path)
{
    KXSQLFileIdentity identity;
    identity.path = path;
    struct stat status{};
    // Any failure leaves exists false and the numbers 0, so two failures on one path compare
    // equal.
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.device = std::uint64_t(status.st_dev);
    identity.inode = std::uint64_t(status.st_ino);
    identity.size = std::uint64_t(status.st_size);
    identity.modifiedSeconds = status.st_mtim.tv_sec;
    // Can tell apart same-size writes within one second.
    identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
    identity.changedSeconds = status.st_ctim.tv_sec;
    identity.changedNanoseconds = status.st_ctim.tv_nsec;
    return identity;
}
