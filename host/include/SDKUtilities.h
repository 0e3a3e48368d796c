// File helpers of the host SDK's sample code that the plug-ins call.
#pragma once

#include "IDFile.h"

namespace SDKUtilities
{
// kSuccess (0) when the path names a regular file that opens for reading; kFailure for a
// missing, unreadable or empty path, a folder, a FIFO or a device. Nothing but a regular file is
// opened, so a FIFO is refused without waiting for a writer.
ErrorCode FileExistsForRead(const PMString& path);
// The path text of file, as it is held (FileUtils::IDFileToPMString).
PMString GetPathName(const IDFile& file);
} // namespace SDKUtilities
