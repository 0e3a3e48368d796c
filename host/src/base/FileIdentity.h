#pragma once
// What tells one version of a file from another without reading it: the file (device, inode)
// and its size, modification and change times in nanoseconds.

#include "IPMStream.h"

#include <cstdint>
#include <optional>

namespace kx {

struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file under a read stream of StreamUtil::CreateFileStreamRead; nothing for
// any other stream or when the file cannot be asked.
std::optional<FileIdentity> IdentityOfFileStream(IPMStream* stream);

} // namespace kx
