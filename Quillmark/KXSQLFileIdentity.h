// What tells one state of a file from another without reading it: the refresh takes a file
// base as unchanged while its identity stays.
#pragma once

#include <cstdint>
#include <string>

struct KXSQLFileIdentity
{
    std::string path;
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    // The inode change time too: setting the modification time back changes it.
    std::int64_t changedSeconds = 0, changedNanoseconds = 0;

    bool operator==(const KXSQLFileIdentity&) const = default;
};

// The identity of the file at path (UTF-8) now; exists false when there is none.
KXSQLFileIdentity IdentityOfFile(const std::string& path);
