// File helpers of the host SDK's sample code that the plug-ins call.
#pragma once

#include "IDFile.h"

namespace SDKUtilities
{
// kSuccess (0) when the file opens for reading; kFailure for a missing, unreadable or empty
// path, or a folder.
ErrorCode FileExistsForRead(const PMString& path);
// The path text of file, as it is held (FileUtils::IDFileToPMString).
PMString GetPathName(const IDFile& file);
} // namespace SDKUtilities
