// What tells one version of a file from another without reading it: a reader that keeps what it
// read of a file reads it again only when its version changes.
#pragma once

#include "PMString.h"

#include <array>
#include <optional>

// Device, inode, size, modification and change times (the change time moves when the
// modification time is set back).
using DorvelFileVersion = std::array<int64, 7>;

// The version of the regular file at path; nothing for a missing file or no regular file.
std::optional<DorvelFileVersion> FileVersionOf(const PMString& path);
